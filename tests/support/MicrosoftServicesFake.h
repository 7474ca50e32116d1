#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "launcher/net/Endpoints.h"

namespace httplib {
class Server;
}  // namespace httplib

// Microsoft's sign-in, Xbox Live's user and XSTS services and Minecraft's services on one
// loopback HTTP server, answering with the published answers of tests/data/accounts. The
// test plays the user at the browser: until Approve() the token endpoint says the
// authorization is pending. Started by the constructor, stopped by the destructor.
class MicrosoftServicesFake {
public:
    static constexpr const char* kClientId = "00000000-4242-4242-4242-000000000042";

    MicrosoftServicesFake();
    ~MicrosoftServicesFake();
    MicrosoftServicesFake(const MicrosoftServicesFake&) = delete;
    MicrosoftServicesFake& operator=(const MicrosoftServicesFake&) = delete;

    // The services at this server, with the test's client id.
    AccountServices Services() const;

    // The user signed in at the browser: the next poll gets the tokens.
    void Approve();
    // The next polls of the device code get these answers, in order, before the usual one.
    void QueueTokenAnswer(int status, const std::string& body);
    // Every request of the path (e.g. "/xsts/xsts/authorize") gets this answer instead.
    void Answer(const std::string& path, int status, const std::string& body);
    // Refresh tokens are refused as expired.
    void RefuseRefresh();

    struct Received {
        std::string body;
        std::string authorization;
    };
    std::vector<Received> Requests(const std::string& path) const;

private:
    struct Reply {
        int status;
        std::string body;
    };
    Reply Handle(const std::string& path, const std::string& body);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    bool approved_ = false;
    bool refuseRefresh_ = false;
    std::vector<Reply> queuedTokenAnswers_;
    std::map<std::string, Reply> answers_;
    std::map<std::string, std::vector<Received>> requests_;
};
