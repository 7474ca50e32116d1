/*
 * Serves a folder of files over HTTP and HTTPS on loopback and misbehaves on request, so that
 * download code can be tested against slow, broken or crowded servers. Both servers get the same
 * configuration and share one set of rules, counters and recorded requests under one mutex. Each
 * request first passes a pre-routing handler that counts it, copies the rule for its path and
 * either answers itself or lets the normal file and route handling go on. Tests set rules by path
 * and read the counters or wait on them. Destruction wakes whatever handler is waiting before it
 * joins the threads.
 */
#include "tests/support/LoopbackServer.h"

#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "tests/support/LoopbackListening.h"

namespace {

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first byte a "Range: bytes=N-" header asks for; 0 without one.
std::size_t RangeStart(const httplib::Request& request) {
    const std::string range = request.get_header_value("Range");
    if (range.rfind("bytes=", 0) != 0) {
        return 0;
    }
    // The conversion stops at the dash, so "bytes=100-" gives 100.
    return std::stoul(range.substr(6));
}

// How many connections were open, this one included, when the connection that this
// server thread serves was taken up.
thread_local int tOpenAtConnection = 0;

// The server's threads, each serving one connection at a time; counts the open ones.
class CountingPool : public httplib::ThreadPool {
public:
    CountingPool(std::size_t threads, std::atomic<int>& open) : ThreadPool(threads), open_(open) {}

    // The library queues one task per connection, not per request. Counting inside the task means
    // a connection counts once a thread takes it up, and the number stays the same for all
    // requests on it. The handler runs on this same thread, so it can read the thread-local value.
    void enqueue(std::function<void()> serveConnection) override {
        ThreadPool::enqueue([this, serveConnection = std::move(serveConnection)] {
            tOpenAtConnection = ++open_;
            serveConnection();
            --open_;
        });
    }

private:
    // Belongs to the LoopbackServer and is shared by the pools of both servers, so HTTP and HTTPS
    // connections count together.
    std::atomic<int>& open_;
};

}  // namespace

// Members are initialised in the order they are declared, so the key folder has to be declared
// before the certificates, and those before the HTTPS server that reads their files. Both servers
// are configured before either starts to listen.
LoopbackServer::LoopbackServer(int httpPort)
    : certificates_(TestCertificates::Create(keys_.Path(), "loopback-")),
      http_(std::make_unique<httplib::Server>()),
      https_(std::make_unique<httplib::SSLServer>(certificates_.certFile.c_str(),
                                                  certificates_.keyFile.c_str())) {
    Configure(*http_);
    Configure(*https_);
    httpPort_ = ListenOnLoopback(*http_, httpThread_, httpPort);
    httpsPort_ = ListenOnLoopback(*https_, httpsThread_);
}

LoopbackServer::~LoopbackServer() {
    {
        // Setting the flag under the mutex keeps a waiting handler from missing it between testing
        // its condition and going to sleep.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Handlers that hold a request open wait on this condition; without the wake-up their threads
    // would not finish and the joins below would hang.
    stopped_.notify_all();
    http_->stop();
    https_->stop();
    httpThread_.join();
    httpsThread_.join();
}

template <typename ServerType>
void LoopbackServer::Configure(ServerType& server) {
    server.set_mount_point("/", mirror_.Path());
    // A reused connection gets its answer at once: without TCP_NODELAY the body waits for
    // the client's delayed acknowledgement of the headers (about 40 ms a request), and
    // without a high request count a busy connection is closed every few requests.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1000000);
    // Enough threads that the idle keep-alive connections of one client never keep a
    // second client (or a silent request) from being served.
    server.new_task_queue = [this] { return new CountingPool(kServerThreads, openConnections_); };
    server.set_pre_routing_handler([this](const httplib::Request& request,
                                          httplib::Response& response) {
        // The settings are copied under the lock and acted on after it is released, so a delayed
        // or stalled request does not hold up the others or the test's own calls.
        std::chrono::milliseconds delay;
        Misbehaviour rule;
        bool misbehaves = false;
        {
            std::unique_lock lock(mutex_);
            delay = delay_;
            // With a limit of 2, the connection taken up as the third has the number 3 and every
            // request on it is refused, even after the others have closed. The close header makes
            // the client open a new connection, which gets a new number. Refused requests are left
            // out of the other counters, and a limit of 0 turns this off.
            if (connectionLimit_ > 0 && tOpenAtConnection > connectionLimit_) {
                ++turnedAway_;
                response.status = 503;
                response.set_header("Connection", "close");
                response.set_content("<html>Too many connections</html>", "text/html");
                return httplib::Server::HandlerResponse::Handled;
            }
            // HEAD requests count only in requestCounts_. The range is overwritten by every GET,
            // so a GET without one leaves an empty string.
            if (request.method == "GET") {
                ++getCounts_[request.path];
                lastRanges_[request.path] = request.get_header_value("Range");
            }
            ++requestCounts_[request.path];
            requestArrived_.notify_all();
            // The first GET of each pair waits for the second, so both are answered together.
            const int arrival = request.method == "GET" ? getCounts_[request.path] : 0;
            // The first GET has arrival 1 and waits, which releases the mutex; the second raises
            // the count to 2, has already notified, and passes as even. A GET that stays alone
            // goes on when the wait runs out.
            if (pairWait_.count() > 0 && arrival % 2 == 1) {
                requestArrived_.wait_for(lock, pairWait_, [&] {
                    return getCounts_[request.path] > arrival || stopping_.load();
                });
            }
            const auto found = misbehaviour_.find(request.path);
            if (found != misbehaviour_.end()) {
                // The copy is taken before the counters go down, so the request that uses up the
                // last turn still misbehaves. With dropTimes 1, this GET sees 1 and drops, and the
                // next sees 0.
                rule = found->second;
                misbehaves = true;
                if (request.method == "GET" && rule.dropTimes > 0) {
                    --found->second.dropTimes;
                }
                // With statusTimes 2, two requests get the status and the third is served
                // normally. A count that starts at 0 never reaches this, so the status stays until
                // the rule is changed.
                if (rule.statusTimes > 0 && --found->second.statusTimes == 0) {
                    found->second.status = 0;
                }
            }
        }
        if (delay.count() > 0) {
            std::this_thread::sleep_for(delay);
        }
        if (!misbehaves) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        // The rules are tried in a fixed order and the first that applies answers, so a silent
        // path stays silent whatever else is set for it.
        if (rule.silent) {
            std::unique_lock lock(mutex_);
            // Keeps the server thread and the connection until the destructor runs; the client
            // sees an open connection without a byte of answer.
            stopped_.wait(lock, [this] { return stopping_.load(); });
            return httplib::Server::HandlerResponse::Handled;
        }
        if (rule.status != 0) {
            response.status = rule.status;
            if (!rule.location.empty()) {
                response.set_header("Location", rule.location);
            }
            if (!rule.retryAfter.empty()) {
                response.set_header("Retry-After", rule.retryAfter);
            }
            response.set_content(rule.body, "text/html");
            return httplib::Server::HandlerResponse::Handled;
        }
        const bool get = request.method == "GET";
        if (request.method == "HEAD" && rule.announcedLength) {
            // A HEAD answer carries the length of a body it does not send.
            response.set_content(std::string(*rule.announcedLength, ' '),
                                 "application/octet-stream");
            return httplib::Server::HandlerResponse::Handled;
        }
        // The chunked encoding is what leaves the length out. The provider runs after this handler
        // has returned, so it shares ownership of the content.
        if (rule.noLength) {
            auto content = std::make_shared<std::string>(ReadAll(mirror_.Path() + request.path));
            response.set_chunked_content_provider(
                "application/octet-stream", [content](std::size_t offset, httplib::DataSink& sink) {
                    if (offset < content->size()) {
                        sink.write(content->data() + offset, content->size() - offset);
                    }
                    sink.done();
                    return true;
                });
            return httplib::Server::HandlerResponse::Handled;
        }
        if (get && (rule.endless || rule.trickle.count() > 0)) {
            // A chunk at a time until the client hangs up: a body of no known end.
            const std::chrono::milliseconds interval = rule.trickle;
            // A trickle sends one byte per interval; an endless body sends 64 KiB at a time
            // without a pause.
            const std::size_t chunk = interval.count() > 0 ? 1 : 64 * 1024;
            response.set_chunked_content_provider(
                "application/octet-stream",
                [this, interval, chunk](std::size_t, httplib::DataSink& sink) {
                    if (stopping_) {
                        return false;
                    }
                    if (interval.count() > 0) {
                        // Waits on the condition instead of sleeping, so a long interval does not
                        // delay the destructor.
                        std::unique_lock lock(mutex_);
                        stopped_.wait_for(lock, interval, [this] { return stopping_.load(); });
                    }
                    const std::string bytes(chunk, 'e');
                    // A failed write means the client has gone, and returning false ends the
                    // response.
                    return sink.write(bytes.data(), bytes.size());
                });
            return httplib::Server::HandlerResponse::Handled;
        }
        if (get && rule.stall) {
            // Sends the first bytes of the file (from the range's start), then waits.
            auto content = std::make_shared<std::string>(ReadAll(mirror_.Path() + request.path));
            // Offsets count from the start of the file. With 1000 bytes, a range from 200 and
            // stallAfter 300, bytes 200 to 499 are sent and the stall begins at 500. Both limits
            // are capped at the file's size.
            const std::size_t start = std::min(RangeStart(request), content->size());
            const std::size_t stopAt = std::min(start + rule.stallAfter, content->size());
            auto stalled = std::make_shared<bool>(false);
            response.set_content_provider(
                std::max<std::size_t>(content->size(), 1), "application/octet-stream",
                [this, content, stopAt, stalled](std::size_t offset, std::size_t length,
                                                 httplib::DataSink& sink) {
                    if (offset < stopAt) {
                        sink.write(content->data() + offset, std::min(length, stopAt - offset));
                        return true;
                    }
                    // The library calls the provider again and again during the stall; the shared
                    // flag makes each response count once.
                    if (!*stalled) {
                        *stalled = true;
                        const std::lock_guard lock(mutex_);
                        ++stalls_;
                        requestArrived_.notify_all();
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    // Returning true without having written keeps the response open. The short
                    // sleep above keeps this from spinning and lets it notice the shutdown soon.
                    return !stopping_;
                });
            return httplib::Server::HandlerResponse::Handled;
        }
        if (get && (rule.dropTimes > 0 || rule.ignoreRange)) {
            // The server applies any Range itself and asks for absolute offsets; the
            // connection drops once this response has sent `dropAfter` bytes.
            std::size_t start = RangeStart(request);
            if (rule.ignoreRange) {
                // The request object is the server's own, made const only for handlers.
                const_cast<httplib::Request&>(request).ranges.clear();
                // With the ranges cleared the library sends the whole file, so the answer is a
                // plain 200 although the client asked for a part.
                response.status = 200;
                start = 0;
            }
            auto content = std::make_shared<std::string>(ReadAll(mirror_.Path() + request.path));
            // With a range from 200 and dropAfter 100, the connection breaks at offset 300. When
            // only the range is ignored, the limit is the end of the file and nothing is cut.
            const std::size_t stopAt =
                rule.dropTimes > 0 ? start + rule.dropAfter : content->size();
            response.set_content_provider(
                content->size(), "application/octet-stream",
                [content, stopAt](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    if (offset >= stopAt) {
                        // Aborts the response, so the client gets fewer bytes than the length it
                        // was promised.
                        return false;
                    }
                    sink.write(content->data() + offset, std::min(length, stopAt - offset));
                    return true;
                });
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.Post("/authenticate", [this](const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard lock(mutex_);
        authRequests_.push_back(request.body);
        response.status = authStatus_;
        response.set_content(authBody_, "application/json");
    });
    server.Get("/wapstat.php", [this](const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard lock(mutex_);
        // The target keeps the query string, which the path alone would lose.
        statisticsHits_.push_back({request.target, request.get_header_value("Referer")});
        response.set_content("counted", "text/plain");
    });
}

std::string LoopbackServer::HttpHost() const { return "127.0.0.1:" + std::to_string(httpPort_); }

std::string LoopbackServer::HttpsHost() const { return "127.0.0.1:" + std::to_string(httpsPort_); }

Endpoints LoopbackServer::MakeEndpoints() const {
    // Mojang's hosts and BMCLAPI live under their own paths here, so one server can play
    // every source and a file that reaches the wrong one is missing, not found by chance.
    const std::string base = "http://" + HttpHost();
    // Filled by position, so the order here must match the order of the fields in GameSources.
    GameSources sources{base + "/official/meta",      base + "/official/data",
                        base + "/official/launcher",  base + "/official/launchermeta",
                        base + "/official/libraries", base + "/official/resources",
                        base + "/bmclapi"};
    sources.fabricMeta = base + "/official/fabric-meta";
    sources.fabricMaven = base + "/official/fabric-maven";
    sources.quiltMeta = base + "/official/quilt-meta";
    sources.quiltMaven = base + "/official/quilt-maven";
    sources.forgeMaven = base + "/official/forge-maven";
    sources.neoforgeMaven = base + "/official/neoforge-maven";
    return {HttpHost(), HttpHost(), HttpsHost(), HttpHost(), "client.test", "4242",
            std::move(sources)};
}

// Like the other setters, creates the path's rule when there is none and otherwise adds to it.
// Rules for one path therefore combine until Behave removes them.
void LoopbackServer::SendNoContentLength(const std::string& path) {
    const std::lock_guard lock(mutex_);
    misbehaviour_[path].noLength = true;
}

// A times of 0 repeats the status without end. A location or retryAfter set earlier for the path
// stays and goes out with the new status, so call Behave first to start afresh.
void LoopbackServer::SendErrorStatus(const std::string& path, int status, const std::string& body,
                                     int times) {
    const std::lock_guard lock(mutex_);
    misbehaviour_[path].status = status;
    misbehaviour_[path].body = body;
    misbehaviour_[path].statusTimes = times;
}

void LoopbackServer::SendBusy(const std::string& path, const std::string& retryAfter) {
    const std::lock_guard lock(mutex_);
    misbehaviour_[path].status = 503;
    misbehaviour_[path].body = "<html>Service Unavailable</html>";
    misbehaviour_[path].retryAfter = retryAfter;
}

void LoopbackServer::SendEndless(const std::string& path) {
    const std::lock_guard lock(mutex_);
    misbehaviour_[path].endless = true;
}

// An interval of zero does not count as a trickle.
void LoopbackServer::Trickle(const std::string& path, std::chrono::milliseconds interval) {
    const std::lock_guard lock(mutex_);
    misbehaviour_[path].trickle = interval;
}

void LoopbackServer::SendRedirect(const std::string& path, const std::string& location,
                                  const std::string& body) {
    const std::lock_guard lock(mutex_);
    misbehaviour_[path].status = 302;
    misbehaviour_[path].location = location;
    misbehaviour_[path].body = body;
}

// Affects HEAD only; a GET of the path still gets the real file and its real length.
void LoopbackServer::AnnounceLength(const std::string& path, std::size_t length) {
    const std::lock_guard lock(mutex_);
    misbehaviour_[path].announcedLength = length;
}

void LoopbackServer::IgnoreRange(const std::string& path) {
    const std::lock_guard lock(mutex_);
    misbehaviour_[path].ignoreRange = true;
}

void LoopbackServer::NeverAnswer(const std::string& path) {
    const std::lock_guard lock(mutex_);
    misbehaviour_[path].silent = true;
}

// Only GETs use up the times, and the bytes count from where the requested range starts.
void LoopbackServer::DropAfter(const std::string& path, std::size_t bytes, int times) {
    const std::lock_guard lock(mutex_);
    misbehaviour_[path].dropAfter = bytes;
    misbehaviour_[path].dropTimes = times;
}

void LoopbackServer::Stall(const std::string& path, std::size_t bytes) {
    const std::lock_guard lock(mutex_);
    misbehaviour_[path].stall = true;
    misbehaviour_[path].stallAfter = bytes;
}

// Stalling responses notify the same condition as arriving requests. The count covers all paths
// since construction, and false means the wait limit passed first.
bool LoopbackServer::WaitForStalls(int count) const {
    std::unique_lock lock(mutex_);
    return requestArrived_.wait_for(lock, kWaitLimit, [&] { return stalls_ >= count; });
}

int LoopbackServer::Stalls() const {
    const std::lock_guard lock(mutex_);
    return stalls_;
}

// Responses already under way work from their own copy of the rule and carry on misbehaving.
void LoopbackServer::Behave(const std::string& path) {
    const std::lock_guard lock(mutex_);
    misbehaviour_.erase(path);
}

void LoopbackServer::LimitConnections(int count) {
    const std::lock_guard lock(mutex_);
    connectionLimit_ = count;
}

int LoopbackServer::TurnedAwayRequests() const {
    const std::lock_guard lock(mutex_);
    return turnedAway_;
}

// Empty both when the path had no GET and when its last GET had no Range header.
std::string LoopbackServer::LastRange(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    const auto found = lastRanges_.find(path);
    return found == lastRanges_.end() ? std::string() : found->second;
}

void LoopbackServer::DelayEveryResponse(std::chrono::milliseconds delay) {
    const std::lock_guard lock(mutex_);
    delay_ = delay;
}

// A wait of zero turns pairing off.
void LoopbackServer::PairRequests(std::chrono::milliseconds wait) {
    const std::lock_guard lock(mutex_);
    pairWait_ = wait;
}

void LoopbackServer::SetAuthAnswer(int status, const std::string& body) {
    const std::lock_guard lock(mutex_);
    authStatus_ = status;
    authBody_ = body;
}

std::vector<std::string> LoopbackServer::AuthRequestBodies() const {
    const std::lock_guard lock(mutex_);
    return authRequests_;
}

std::vector<LoopbackServer::Hit> LoopbackServer::StatisticsHits() const {
    const std::lock_guard lock(mutex_);
    return statisticsHits_;
}

// Counts GETs alone, including those a rule answered, but not those turned away by the connection
// limit.
int LoopbackServer::GetCount(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    const auto found = getCounts_.find(path);
    return found == getCounts_.end() ? 0 : found->second;
}

// Counts requests of any method, unlike GetCount, and from construction on, so count is a total
// and not a number of further requests. Returns false when the wait limit passes first.
bool LoopbackServer::WaitForRequests(const std::string& path, int count) const {
    std::unique_lock lock(mutex_);
    return requestArrived_.wait_for(lock, kWaitLimit, [&] {
        const auto found = requestCounts_.find(path);
        return found != requestCounts_.end() && found->second >= count;
    });
}
