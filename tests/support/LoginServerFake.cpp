/*
 * Plays a login service over loopback HTTP, so a client under test can discover the API, sign in,
 * and fetch the agent jar. The constructor registers the routes and starts the listening thread
 * last. The routes record their requests, and all but the home page then ask Handle for the reply.
 * Handle decides from the fixed answers and from two token tables, valid and expired, which the
 * test can change between requests. Tests and server threads share that state, so it is read and
 * written under one mutex.
 */
#include "tests/support/LoginServerFake.h"

#include <httplib.h>
#include <json/json.h>

#include <sstream>

#include "common/FileHash.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackListening.h"

namespace {

// The home page's header and the metadata route share this path, and Handle compares the whole
// request path with it, trailing slash included.
constexpr const char* kApi = "/api/yggdrasil/";

std::string Compact(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

// Every refusal carries the same error name, so only the message and the status tell one from
// another.
std::string Error(const std::string& message) {
    Json::Value error;
    error["error"] = "ForbiddenOperationException";
    error["errorMessage"] = message;
    return Compact(error);
}

Json::Value ProfileJson(const LoginServerFake::Profile& profile) {
    Json::Value value;
    value["id"] = profile.id;
    value["name"] = profile.name;
    return value;
}

}  // namespace

LoginServerFake::LoginServerFake(std::vector<Profile> profiles, std::string agentJar)
    : server_(std::make_unique<httplib::Server>()),
      profiles_(std::move(profiles)),
      agentJar_(std::move(agentJar)) {
    // Takes the mutex and releases it before the route calls Handle, which locks the same
    // non-recursive mutex again; holding it across both would deadlock.
    const auto record = [this](const httplib::Request& request) {
        const std::lock_guard lock(mutex_);
        requests_[request.path].push_back(request.body);
    };
    server_->Get("/", [this, record](const httplib::Request& request, httplib::Response& response) {
        record(request);
        response.set_header("X-Authlib-Injector-API-Location", kApi);
        response.set_content("<html><body>Skin site</body></html>", "text/html");
    });
    server_->Get(kApi,
                 [this, record](const httplib::Request& request, httplib::Response& response) {
                     record(request);
                     const Reply reply = Handle(request.path, "");
                     response.status = reply.status;
                     response.set_content(reply.body, "application/json");
                 });
    server_->Post(R"(/api/yggdrasil/authserver/(\w+))",
                  [this, record](const httplib::Request& request, httplib::Response& response) {
                      record(request);
                      const Reply reply = Handle(request.path, request.body);
                      response.status = reply.status;
                      // A 204 from validate has no body, so no content type is set for it either.
                      if (!reply.body.empty()) {
                          response.set_content(reply.body, "application/json");
                      }
                  });
    // The routes below capture the string itself, not the reference, so each holds its own copy of
    // the jar.
    const std::string& jar = agentJar_;
    server_->Get(R"((/ali|/bmclapi/mirrors/authlib-injector)/artifact/latest.json)",
                 [this, record, jar](const httplib::Request& request, httplib::Response& response) {
                     record(request);
                     Json::Value index;
                     std::string errors;
                     std::istringstream in(ReadFixture("accounts/authlib-injector-latest.json"));
                     Json::parseFromStream(Json::CharReaderBuilder(), in, &index, &errors);
                     // Group 1 is the source that was asked, so the download stays on it:
                     // /ali/artifact/latest.json yields a URL under /ali, never under the mirror.
                     const std::string base = request.matches[1];
                     index["download_url"] =
                         Address() + base + "/artifact/56/authlib-injector-1.2.8.jar";
                     // Computed from the bytes really served, so the checksum matches whichever
                     // jar the test gave.
                     index["checksums"]["sha256"] = TextSha256(jar);
                     const Reply reply = Handle(request.path, Compact(index));
                     response.status = reply.status;
                     response.set_content(reply.body, "application/json");
                 });
    server_->Get(
        R"((/ali|/bmclapi/mirrors/authlib-injector)/artifact/56/authlib-injector-1.2.8.jar)",
        [this, record, jar](const httplib::Request& request, httplib::Response& response) {
            record(request);
            const Reply reply = Handle(request.path, jar);
            response.status = reply.status;
            response.set_content(reply.body, "application/java-archive");
        });
    // Comes after all routes are registered, because requests can arrive as soon as it returns.
    // Address() is usable only from here on, when the port is known.
    port_ = ListenOnLoopback(*server_, thread_);
}

LoginServerFake::~LoginServerFake() {
    // The thread sits in the server's listening loop until stop(), so joining first would wait for
    // ever.
    server_->stop();
    thread_.join();
}

std::string LoginServerFake::Address() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

// Moves the valid tokens to the expired table, where validate no longer finds them but refresh
// still looks.
void LoginServerFake::ExpireTokens() {
    const std::lock_guard lock(mutex_);
    expired_.insert(valid_.begin(), valid_.end());
    valid_.clear();
}

void LoginServerFake::RevokeTokens() {
    const std::lock_guard lock(mutex_);
    valid_.clear();
    expired_.clear();
}

// Replaces an earlier answer for the same path and holds for every later request, since nothing
// here removes it.
void LoginServerFake::Answer(const std::string& path, int status, const std::string& body) {
    const std::lock_guard lock(mutex_);
    answers_[path] = {status, body};
}

std::vector<std::string> LoginServerFake::Requests(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    const auto found = requests_.find(path);
    return found == requests_.end() ? std::vector<std::string>{} : found->second;
}

void LoginServerFake::PadAnswers(std::size_t tokenBytes, std::size_t propertyBytes) {
    const std::lock_guard lock(mutex_);
    tokenPadding_ = tokenBytes;
    propertyPadding_ = propertyBytes;
}

// The caller must hold the mutex, as Handle does. The counter keeps tokens distinct: with a
// padding of 3 the first is "ygg-token-1xxx" and the next "ygg-token-2xxx".
std::string LoginServerFake::IssueToken(const std::string& clientToken,
                                        const std::string& profileId) {
    const std::string token =
        "ygg-token-" + std::to_string(++issued_) + std::string(tokenPadding_, 'x');
    valid_[token] = {clientToken, profileId};
    return token;
}

// Holds the mutex throughout, so looking up, erasing and issuing a token form one step for
// concurrent requests. A fixed answer wins over everything else, even over a malformed body.
LoginServerFake::Reply LoginServerFake::Handle(const std::string& path, const std::string& body) {
    const std::lock_guard lock(mutex_);
    if (const auto answer = answers_.find(path); answer != answers_.end()) {
        return answer->second;
    }
    if (path == kApi) {
        return {200, ReadFixture("accounts/yggdrasil-metadata.json")};
    }
    // The agent index and jar routes pass their finished content as the body, which comes back
    // unchanged unless a fixed answer replaced it.
    if (path.find("/authserver/") == std::string::npos) {
        return {200, body};
    }
    Json::Value request;
    std::string errors;
    std::istringstream in(body);
    if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &request, &errors)) {
        return {400, Error("Bad request")};
    }
    // A field that is missing reads as an empty string, not as an error.
    const std::string clientToken = request["clientToken"].asString();
    const std::string accessToken = request["accessToken"].asString();
    Json::Value answer;
    answer["clientToken"] = clientToken;
    Json::Value user;
    user["id"] = "cfa1a8ce3a1b4e3c9b6f1d2a3c4b5e6f";
    Json::Value language;
    language["name"] = "preferredLanguage";
    language["value"] = "zh_CN";
    user["properties"].append(language);
    if (propertyPadding_ > 0) {
        Json::Value textures;
        textures["name"] = "textures";
        textures["value"] = std::string(propertyPadding_, 'A');
        user["properties"].append(textures);
    }
    if (path == "/api/yggdrasil/authserver/authenticate") {
        if (request["username"].asString() != kUser ||
            request["password"].asString() != kPassword) {
            return {403, Error("Invalid credentials. Invalid username or password.")};
        }
        // Stays empty unless the user has exactly one profile; with two, the client has to choose
        // one through refresh.
        std::string bound;
        for (const Profile& profile : profiles_) {
            answer["availableProfiles"].append(ProfileJson(profile));
        }
        // Without a profile the loop appended nothing and the field would be missing, so an empty
        // array is set explicitly.
        if (profiles_.empty()) {
            answer["availableProfiles"] = Json::Value(Json::arrayValue);
        }
        if (profiles_.size() == 1) {
            answer["selectedProfile"] = ProfileJson(profiles_[0]);
            bound = profiles_[0].id;
        }
        answer["accessToken"] = IssueToken(clientToken, bound);
        if (request["requestUser"].asBool()) {
            answer["user"] = user;
        }
        return {200, Compact(answer)};
    }
    if (path == "/api/yggdrasil/authserver/validate") {
        const auto token = valid_.find(accessToken);
        // The client token must match the one the access token was issued with. An expired token
        // fails here as well, which tells the client to refresh.
        if (token == valid_.end() || token->second.first != clientToken) {
            return {403, Error("Invalid token.")};
        }
        return {204, ""};
    }
    if (path == "/api/yggdrasil/authserver/refresh") {
        auto token = valid_.find(accessToken);
        // Remembers which map the iterator came from, because comparing it with, or erasing it
        // from, the other map would be undefined.
        auto* table = &valid_;
        if (token == valid_.end()) {
            token = expired_.find(accessToken);
            table = &expired_;
        }
        if (token == table->end() || token->second.first != clientToken) {
            return {403, Error("Invalid token.")};
        }
        // Copied before the erase, which invalidates the iterator. From then on the old token is
        // gone, whichever answer follows.
        std::string bound = token->second.second;
        table->erase(token);
        if (request["selectedProfile"].isObject()) {
            const std::string wanted = request["selectedProfile"]["id"].asString();
            bool owned = false;
            for (const Profile& profile : profiles_) {
                owned = owned || profile.id == wanted;
            }
            // A profile can be chosen once, and only one the user owns. With two profiles, the
            // first refresh naming one binds it; a second refresh naming any profile gets this
            // 400.
            if (!bound.empty() || !owned) {
                return {400, Error("Access token already has a profile assigned.")};
            }
            bound = wanted;
        }
        answer["accessToken"] = IssueToken(clientToken, bound);
        // A token still unbound matches no profile here, so the answer then leaves selectedProfile
        // out.
        for (const Profile& profile : profiles_) {
            if (profile.id == bound) {
                answer["selectedProfile"] = ProfileJson(profile);
            }
        }
        if (request["requestUser"].asBool()) {
            answer["user"] = user;
        }
        return {200, Compact(answer)};
    }
    return {404, Error("Not found")};
}
