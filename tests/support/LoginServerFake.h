#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}  // namespace httplib

// A login server (Yggdrasil protocol, as authlib-injector's servers speak it) on a loopback
// HTTP server: a home page whose API location header leads to /api/yggdrasil/, the
// metadata of tests/data/accounts there, and authenticate, refresh and validate with one
// user who owns the profiles the test gives. It also publishes an authlib-injector build
// under /ali (the publisher) and /bmclapi/mirrors/authlib-injector (the mirror). Started by
// the constructor, stopped by the destructor.
class LoginServerFake {
public:
    static constexpr const char* kUser = "alex@example.com";
    static constexpr const char* kPassword = "correct horse";
    // The bytes of the agent jar it publishes unless given a real one.
    static constexpr const char* kAgentBytes = "PK\x03\x04 authlib-injector test build";

    struct Profile {
        std::string id;
        std::string name;
    };

    // agentJar: the agent it publishes (a real one for tests that start a JVM with it).
    explicit LoginServerFake(std::vector<Profile> profiles, std::string agentJar = kAgentBytes);
    ~LoginServerFake();
    LoginServerFake(const LoginServerFake&) = delete;
    LoginServerFake& operator=(const LoginServerFake&) = delete;

    // "http://127.0.0.1:port", the address a user would paste.
    std::string Address() const;
    std::string ApiRoot() const { return Address() + "/api/yggdrasil/"; }

    // Every token handed out so far stops being valid; a refresh still renews them.
    void ExpireTokens();
    // Every token handed out so far is refused by validate and refresh alike.
    void RevokeTokens();
    // Tokens handed out from now on are this many bytes longer, and the user's properties
    // carry one more of this many bytes, as a server gone wrong might send.
    void PadAnswers(std::size_t tokenBytes, std::size_t propertyBytes);
    // Every request of the path gets this answer instead.
    void Answer(const std::string& path, int status, const std::string& body);
    // The bodies received at the path, in order.
    std::vector<std::string> Requests(const std::string& path) const;

private:
    struct Reply {
        int status;
        std::string body;
    };
    Reply Handle(const std::string& path, const std::string& body);
    std::string IssueToken(const std::string& clientToken, const std::string& profileId);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::vector<Profile> profiles_;
    const std::string agentJar_;
    mutable std::mutex mutex_;
    int issued_ = 0;
    std::size_t tokenPadding_ = 0;
    std::size_t propertyPadding_ = 0;
    // Valid tokens: access token -> client token and bound profile id.
    std::map<std::string, std::pair<std::string, std::string>> valid_;
    std::map<std::string, std::pair<std::string, std::string>> expired_;
    std::map<std::string, Reply> answers_;
    std::map<std::string, std::vector<std::string>> requests_;
};
