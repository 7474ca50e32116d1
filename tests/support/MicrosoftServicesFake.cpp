/*
 * Answers a whole sign-in chain from one plain HTTP server. The constructor registers a handler
 * per path and then starts listening; each request is recorded first and then answered by Handle,
 * which picks a scripted answer or a stored fixture. The test changes the script through Approve,
 * Answer and the like while server threads read it, so one mutex guards the script and the request
 * log.
 */
#include "tests/support/MicrosoftServicesFake.h"

#include <httplib.h>

#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackListening.h"

namespace {

constexpr const char* kPaths[] = {
    "/ms/consumers/oauth2/v2.0/devicecode",
    "/ms/consumers/oauth2/v2.0/token",
    "/xbl/user/authenticate",
    "/xsts/xsts/authorize",
    "/mc/authentication/login_with_xbox",
    "/mc/entitlements/mcstore",
    "/mc/minecraft/profile",
};

}  // namespace

MicrosoftServicesFake::MicrosoftServicesFake() : server_(std::make_unique<httplib::Server>()) {
    for (const char* path : kPaths) {
        // `path` is a copied pointer into kPaths, which lives as long as the program; `this` stays
        // valid because the object can't be copied and its destructor joins the server thread.
        const auto handler = [this, path](const httplib::Request& request,
                                          httplib::Response& response) {
            {
                // The lock ends with this block because Handle takes the same non-recursive mutex;
                // holding it across that call would deadlock.
                const std::lock_guard lock(mutex_);
                requests_[path].push_back(
                    {request.body, request.get_header_value("Authorization")});
            }
            const Reply reply = Handle(path, request.body);
            response.status = reply.status;
            response.set_content(reply.body, "application/json");
        };
        server_->Post(path, handler);
        server_->Get(path, handler);
    }
    port_ = ListenOnLoopback(*server_, thread_);
}

MicrosoftServicesFake::~MicrosoftServicesFake() {
    // Stop comes first: join returns only once the listening loop has ended, and a thread still
    // joinable at its destruction would terminate the program.
    server_->stop();
    thread_.join();
}

AccountServices MicrosoftServicesFake::Services() const {
    const std::string base = "http://127.0.0.1:" + std::to_string(port_);
    return {base + "/ms", base + "/xbl", base + "/xsts", base + "/mc", base + "/ali", kClientId};
}

void MicrosoftServicesFake::Approve() {
    const std::lock_guard lock(mutex_);
    approved_ = true;
}

void MicrosoftServicesFake::QueueTokenAnswer(int status, const std::string& body) {
    const std::lock_guard lock(mutex_);
    queuedTokenAnswers_.push_back({status, body});
}

void MicrosoftServicesFake::Answer(const std::string& path, int status, const std::string& body) {
    const std::lock_guard lock(mutex_);
    answers_[path] = {status, body};
}

void MicrosoftServicesFake::RefuseRefresh() {
    const std::lock_guard lock(mutex_);
    refuseRefresh_ = true;
}

std::vector<MicrosoftServicesFake::Received> MicrosoftServicesFake::Requests(
    const std::string& path) const {
    const std::lock_guard lock(mutex_);
    const auto found = requests_.find(path);
    return found == requests_.end() ? std::vector<Received>{} : found->second;
}

MicrosoftServicesFake::Reply MicrosoftServicesFake::Handle(const std::string& path,
                                                           const std::string& body) {
    const std::lock_guard lock(mutex_);
    // A fixed answer for the path beats everything below, the token endpoint's rules included, and
    // uses up no queued answer.
    if (const auto answer = answers_.find(path); answer != answers_.end()) {
        return answer->second;
    }
    if (path == std::string("/ms/consumers/oauth2/v2.0/token")) {
        // A refresh depends neither on Approve nor on the queue: it succeeds until RefuseRefresh
        // is called, even while the device code is still pending.
        if (body.find("grant_type=refresh_token") != std::string::npos) {
            if (refuseRefresh_) {
                return {
                    400,
                    R"({"error":"invalid_grant","error_description":"AADSTS70000: The provided value for the 'refresh_token' is not valid.","error_codes":[70000]})"};
            }
            return {200, ReadFixture("accounts/token.json")};
        }
        if (!queuedTokenAnswers_.empty()) {
            const Reply reply = queuedTokenAnswers_.front();
            queuedTokenAnswers_.erase(queuedTokenAnswers_.begin());
            return reply;
        }
        return approved_ ? Reply{200, ReadFixture("accounts/token.json")}
                         : Reply{400, ReadFixture("accounts/token-pending.json")};
    }
    static const std::map<std::string, std::string> kFixtures = {
        {"/ms/consumers/oauth2/v2.0/devicecode", "accounts/devicecode.json"},
        {"/xbl/user/authenticate", "accounts/xbox-user.json"},
        {"/xsts/xsts/authorize", "accounts/xsts.json"},
        {"/mc/authentication/login_with_xbox", "accounts/minecraft-login.json"},
        {"/mc/entitlements/mcstore", "accounts/entitlements.json"},
        {"/mc/minecraft/profile", "accounts/profile.json"},
    };
    // Every path of kPaths except the token one needs an entry above; at() throws
    // std::out_of_range for a path without one.
    return {200, ReadFixture(kFixtures.at(path))};
}
