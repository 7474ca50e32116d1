#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
    static constexpr int kServerThreads = 32;

    // With httpPort, HTTP listens there instead of on an ephemeral port: for a program
    // under test that was built with its mirror's address.
    explicit LoopbackServer(int httpPort = 0);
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
    // Every request of the path gets this status and body (an error page, or with 200 a
    // captive portal's page); with times, only the next that many, then the path behaves.
    void SendErrorStatus(const std::string& path, int status, const std::string& body,
                         int times = 0);
    // Every request of the path gets 503 with this Retry-After header (none when empty).
    void SendBusy(const std::string& path, const std::string& retryAfter);
    // GET requests of the path get a body without a length that never ends: the server
    // sends on until the client gives up or the server stops.
    void SendEndless(const std::string& path);
    // GET requests of the path get a body without a length that brings one byte per
    // interval, for ever.
    void Trickle(const std::string& path, std::chrono::milliseconds interval);
    // A 302 answer with this Location (empty: none) and body.
    void SendRedirect(const std::string& path, const std::string& location,
                      const std::string& body);
    // HEAD requests announce this length; GET requests send the real file.
    void AnnounceLength(const std::string& path, std::size_t length);
    // GET requests get the whole file with status 200, whatever Range they ask for.
    void IgnoreRange(const std::string& path);
    // Requests of the path (any method) get no answer at all until the server stops. Each
    // one holds a server thread till then (there are kServerThreads per protocol).
    void NeverAnswer(const std::string& path);
    // The next `times` GET requests of the path end after `bytes` bytes of the body.
    void DropAfter(const std::string& path, std::size_t bytes, int times = 1);
    // GET requests of the path send their headers and the first `bytes` bytes of the body,
    // then nothing until the server stops.
    void Stall(const std::string& path, std::size_t bytes = 0);
    // Waits (at most kWaitLimit) until count requests in all have reached their stall;
    // false when they did not.
    [[nodiscard]] bool WaitForStalls(int count) const;
    // Requests that have reached their stall so far.
    int Stalls() const;
    // The path behaves again.
    void Behave(const std::string& path);
    // A connection opened while `count` others are open gets 503 for every request, with
    // "Connection: close"; 0 lifts the limit.
    void LimitConnections(int count);
    int TurnedAwayRequests() const;
    // Every response waits this long first.
    void DelayEveryResponse(std::chrono::milliseconds delay);
    // Every first GET of a path (and third, fifth, ...) waits for the next GET of the same
    // path, at most this long, so that two clients fetching the same files are answered
    // side by side, as two programs on one slow network would be.
    void PairRequests(std::chrono::milliseconds wait);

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
    // The Range header of the last GET of the path; empty without one.
    std::string LastRange(const std::string& path) const;
    // Waits (at most kWaitLimit) until the server has received count requests of the path
    // (any method); false when it did not.
    [[nodiscard]] bool WaitForRequests(const std::string& path, int count) const;

    // The longest any wait above blocks: a test that waits for an event that never comes
    // fails with its name instead of hanging.
    static constexpr std::chrono::seconds kWaitLimit{60};

private:
    struct Misbehaviour {
        bool noLength = false;
        int status = 0;
        int statusTimes = 0;
        std::string body;
        std::size_t dropAfter = 0;
        int dropTimes = 0;
        bool stall = false;
        std::size_t stallAfter = 0;
        std::string location;
        std::optional<std::size_t> announcedLength;
        bool ignoreRange = false;
        bool silent = false;
        std::string retryAfter;
        bool endless = false;
        std::chrono::milliseconds trickle{0};
    };

    template <typename ServerType>
    void Configure(ServerType& server);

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
    std::condition_variable stopped_;  // with mutex_, wakes the requests that never answer

    mutable std::mutex mutex_;
    std::map<std::string, Misbehaviour> misbehaviour_;
    std::map<std::string, int> getCounts_;
    std::map<std::string, int> requestCounts_;
    std::map<std::string, std::string> lastRanges_;
    int stalls_ = 0;
    int connectionLimit_ = 0;
    int turnedAway_ = 0;
    std::atomic<int> openConnections_{0};
    mutable std::condition_variable requestArrived_;
    std::chrono::milliseconds delay_{0};
    std::chrono::milliseconds pairWait_{0};
    int authStatus_ = 200;
    std::string authBody_;
    std::vector<std::string> authRequests_;
    std::vector<Hit> statisticsHits_;
};
