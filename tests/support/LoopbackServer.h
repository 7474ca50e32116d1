#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "launcher/net/Endpoints.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestCertificates.h"

namespace httplib {
class Server;
class SSLServer;
}  // namespace httplib

// The one loopback server of the network tests: HTTP and HTTPS on 127.0.0.1 with
// ephemeral ports, serving a mirror folder (HEAD, Content-Length, Range), the account
// service at /authenticate, the statistics endpoint at /wapstat.php, and switches that
// make single paths misbehave. The HTTPS side uses a certificate from a CA made at start.
// Started by the constructor, stopped by the destructor.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // The folder served at "/"; files written here appear on the mirror.
    const TempFolder& Mirror() const { return mirror_; }
    std::string HttpHost() const;
    std::string HttpsHost() const;
    const std::string& CaFile() const { return certificates_.caFile; }

    // Every service on this server: the account service over HTTPS, the rest over HTTP.
    Endpoints MakeEndpoints() const;

    // Misbehaviour of one path (as requested, e.g. "/libs/a.jar").
    void SendNoContentLength(const std::string& path);
    void SendErrorStatus(const std::string& path, int status, const std::string& body);
    // The next `times` GET requests of the path end after `bytes` bytes of the body.
    void DropAfter(const std::string& path, std::size_t bytes, int times = 1);
    // GET requests of the path send their headers and then nothing until the server stops.
    void Stall(const std::string& path);
    // Every response waits this long first.
    void DelayEveryResponse(std::chrono::milliseconds delay);

    // The account service answers every request with this status and body.
    void SetAuthAnswer(int status, const std::string& body);
    std::vector<std::string> AuthRequestBodies() const;

    struct Hit {
        std::string target;  // path and query as received
        std::string referer;
    };
    std::vector<Hit> StatisticsHits() const;

    // GET requests received for a path, misbehaving or not.
    int GetCount(const std::string& path) const;

private:
    struct Misbehaviour {
        bool noLength = false;
        int status = 0;
        std::string body;
        std::size_t dropAfter = 0;
        int dropTimes = 0;
        bool stall = false;
    };

    template <typename ServerType>
    void Configure(ServerType& server);
    template <typename ServerType>
    int StartListening(ServerType& server, std::thread& thread);

    TempFolder mirror_;
    TempFolder keys_;
    TestCertificates certificates_;
    std::unique_ptr<httplib::Server> http_;
    std::unique_ptr<httplib::SSLServer> https_;
    std::thread httpThread_;
    std::thread httpsThread_;
    int httpPort_ = 0;
    int httpsPort_ = 0;
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    std::map<std::string, Misbehaviour> misbehaviour_;
    std::map<std::string, int> getCounts_;
    std::chrono::milliseconds delay_{0};
    int authStatus_ = 200;
    std::string authBody_;
    std::vector<std::string> authRequests_;
    std::vector<Hit> statisticsHits_;
};
