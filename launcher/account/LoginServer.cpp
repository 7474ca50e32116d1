#include "launcher/account/LoginServer.h"

#include <json/json.h>
#include <openssl/rand.h>

#include <chrono>

#include "common/Base64.h"
#include "launcher/meta/JsonFields.h"

namespace {

// Metadata carries a public key and links, a few kB; token answers less.
constexpr std::size_t kAnswerLimit = 256 * 1024;
constexpr std::chrono::seconds kRequestTimeLimit{30};
// Linux refuses to start a program with any one argument over 128 kB, and the token, the
// user's properties and the prefetched metadata each become one argument of the game.
// Real ones are a few kB at most.
constexpr std::size_t kGameArgumentLimit = 64 * 1024;

std::string NewClientToken() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        return "";
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char b : bytes) {
        text += kHex[b >> 4];
        text += kHex[b & 0x0f];
    }
    return text;
}

// Profile ids and names reach the game's command line and the settings file.
bool IsProfile(const ServerProfile& profile) {
    if (profile.id.size() != 32 ||
        profile.id.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return false;
    }
    if (profile.name.empty() || profile.name.size() > 64) {
        return false;
    }
    for (const char c : profile.name) {
        if (static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

ServerProfile ReadProfile(const Json::Value& object) {
    return {json_fields::Text(object, "id"), json_fields::Text(object, "name")};
}

// The user's properties as the game reads them: each name with its list of values.
std::string GameProperties(const Json::Value& properties) {
    Json::Value map(Json::objectValue);
    for (Json::ArrayIndex i = 0; i < properties.size(); ++i) {
        const Json::Value& property = json_fields::ObjectElement(properties, i);
        const std::string name = json_fields::Text(property, "name");
        if (!name.empty()) {
            map[name].append(json_fields::Text(property, "value"));
        }
    }
    return map.empty() ? "" : json_fields::Compact(map);
}

// The host (and port) of an http(s) URL.
std::string HostOf(const std::string& url) {
    const std::size_t start = url.find("://");
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t end = url.find_first_of("/?#", start + 3);
    return url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
}

bool EndsWithSlash(const std::string& url) {
    return !url.empty() && url.back() == '/';
}

std::string WithoutTrailingSlash(const std::string& url) {
    return EndsWithSlash(url) ? url.substr(0, url.size() - 1) : url;
}

// The location header against the URL it came with: absolute, from the host's root, or
// relative to the URL's folder.
std::string Resolve(const std::string& base, const std::string& location) {
    if (location.rfind("https://", 0) == 0 || location.rfind("http://", 0) == 0) {
        return location;
    }
    const std::size_t hostStart = base.find("://") + 3;
    const std::size_t pathStart = base.find('/', hostStart);
    const std::string origin = pathStart == std::string::npos ? base : base.substr(0, pathStart);
    if (!location.empty() && location.front() == '/') {
        return origin + location;
    }
    const std::size_t lastSlash = base.rfind('/');
    return (lastSlash == std::string::npos || lastSlash < hostStart
                ? origin + "/"
                : base.substr(0, lastSlash + 1)) +
           location;
}

}  // namespace

std::string LoginServerFailureText(LoginServerFailure failure, RequestFailure network) {
    switch (failure) {
        case LoginServerFailure::kNone:
            return "";
        case LoginServerFailure::kBadAddress:
            return "服务器地址无效。请粘贴以 https:// "
                   "开头的登录服务器地址（可在服务器的网站上找到）。";
        case LoginServerFailure::kNetwork:
            return FailureText(network);
        case LoginServerFailure::kNotAServer:
            return "这个地址不是登录服务器（外置登录）的地址。请在服务器的网站上找到"
                   "“外置登录”或“authlib-injector”的 API 地址后重新粘贴。";
        case LoginServerFailure::kMalformed:
            return "登录服务器返回了无法识别的数据。请稍后再试；若一直如此，请联系服务器管理员。";
        case LoginServerFailure::kWrongPassword:
            return "账号或密码错误。请检查后重新输入；忘记密码请到服务器的网站上找回。";
        case LoginServerFailure::kRefused:
            return "登录服务器拒绝了登录。请稍后再试，或联系服务器管理员。";
        case LoginServerFailure::kNoProfile:
            return "这个账号还没有角色。请先到服务器的网站上创建角色，然后再登录。";
        case LoginServerFailure::kLoginExpired:
            return "登录已失效，请在账号菜单中重新输入这个账号的密码。";
        case LoginServerFailure::kTooLarge:
            return "登录服务器发来的令牌或角色属性过长，游戏无法带着它启动。请联系服务器管理员，"
                   "或改用其他账号。";
    }
    return "";
}

ServiceReply LoginServerClient::Post(const std::string& url, const std::string& body) const {
    ServiceRequest request{url, body};
    request.maxBytes = kAnswerLimit;
    request.totalLimit = kRequestTimeLimit;
    request.cancel = cancel_;
    return SendServiceRequest(request);
}

ServiceReply LoginServerClient::Get(const std::string& url) const {
    ServiceRequest request{url};
    // Nothing secret goes with it: a server that moved may send the launcher on.
    request.followRedirects = true;
    request.maxBytes = kAnswerLimit;
    request.totalLimit = kRequestTimeLimit;
    request.cancel = cancel_;
    return SendServiceRequest(request);
}

std::nullopt_t LoginServerClient::Fail(LoginServerFailure failure, RequestFailure network) {
    error_ = {failure, network, LoginServerFailureText(failure, network)};
    return std::nullopt;
}

std::optional<LoginServerInfo> LoginServerClient::Locate(const std::string& address) {
    const std::size_t first = address.find_first_not_of(" \t\r\n");
    const std::size_t last = address.find_last_not_of(" \t\r\n");
    std::string url = first == std::string::npos ? "" : address.substr(first, last - first + 1);
    if (url.find("://") == std::string::npos) {
        url = "https://" + url;
    }
    const bool https = url.rfind("https://", 0) == 0;
    if ((!https && url.rfind("http://", 0) != 0) || url.size() <= std::string("https://").size() ||
        url.find_first_of(" \t\r\n\"<>\\") != std::string::npos) {
        return Fail(LoginServerFailure::kBadAddress);
    }
    ServiceReply reply = Get(url);
    if (!reply.Ok()) {
        return Fail(LoginServerFailure::kNetwork, reply.failure);
    }
    const std::string location = reply.Header("x-authlib-injector-api-location");
    if (!location.empty()) {
        const std::string root = Resolve(reply.finalUrl, location);
        if (WithoutTrailingSlash(root) != WithoutTrailingSlash(reply.finalUrl)) {
            reply = Get(root);
            if (!reply.Ok()) {
                return Fail(LoginServerFailure::kNetwork, reply.failure);
            }
        }
    }
    const auto metadata = json_fields::ParseObject(reply.body);
    if (reply.status != 200 || !metadata || !(*metadata)["meta"].isObject()) {
        return Fail(LoginServerFailure::kNotAServer);
    }
    LoginServerInfo info;
    info.apiRoot = reply.finalUrl + (EndsWithSlash(reply.finalUrl) ? "" : "/");
    info.metadata = reply.body;
    info.insecure = info.apiRoot.rfind("https://", 0) != 0;
    info.otherHost = HostOf(info.apiRoot) != HostOf(url);
    try {
        const Json::Value& meta = json_fields::Object(*metadata, "meta");
        info.name = json_fields::Text(meta, "serverName");
        info.nonEmailLogin = json_fields::Text(meta, "feature.non_email_login") == "true";
    } catch (const json_fields::JsonTypeError&) {
        return Fail(LoginServerFailure::kNotAServer);
    }
    if (info.name.empty() || info.name.size() > 128) {
        info.name = info.apiRoot;
    }
    return info;
}

std::optional<LoginServerClient::LoginResult> LoginServerClient::ReadTokens(
    const ServiceReply& reply, Account account, const std::string& clientToken) {
    const auto answer = json_fields::ParseObject(reply.body);
    if (reply.status != 200) {
        std::string error;
        if (answer && (*answer)["error"].isString()) {
            error = (*answer)["error"].asString();
        }
        if (error == "ForbiddenOperationException") {
            return Fail(LoginServerFailure::kWrongPassword);
        }
        return Fail(answer ? LoginServerFailure::kRefused : LoginServerFailure::kMalformed);
    }
    if (!answer) {
        return Fail(LoginServerFailure::kMalformed);
    }
    LoginResult result;
    try {
        account.accessToken = json_fields::Text(*answer, "accessToken");
        // An answer for another client is not the answer to this request.
        if (json_fields::Text(*answer, "clientToken") != clientToken) {
            return Fail(LoginServerFailure::kMalformed);
        }
        account.clientToken = clientToken;
        const Json::Value& available = json_fields::Array(*answer, "availableProfiles");
        for (Json::ArrayIndex i = 0; i < available.size(); ++i) {
            result.profiles.push_back(ReadProfile(json_fields::ObjectElement(available, i)));
            if (!IsProfile(result.profiles.back())) {
                return Fail(LoginServerFailure::kMalformed);
            }
        }
        const Json::Value& user = json_fields::Object(*answer, "user");
        if (user.isObject()) {
            account.userProperties = GameProperties(json_fields::Array(user, "properties"));
        }
        const Json::Value& selected = json_fields::Object(*answer, "selectedProfile");
        if (selected.isObject()) {
            const ServerProfile profile = ReadProfile(selected);
            if (!IsProfile(profile)) {
                return Fail(LoginServerFailure::kMalformed);
            }
            account.uuid = profile.id;
            account.profileName = profile.name;
        }
    } catch (const json_fields::JsonTypeError&) {
        return Fail(LoginServerFailure::kMalformed);
    }
    if (account.accessToken.empty()) {
        return Fail(LoginServerFailure::kMalformed);
    }
    if (account.accessToken.size() > kGameArgumentLimit ||
        account.userProperties.size() > kGameArgumentLimit) {
        return Fail(LoginServerFailure::kTooLarge);
    }
    result.mustChoose = account.uuid.empty();
    if (result.mustChoose && result.profiles.empty()) {
        return Fail(LoginServerFailure::kNoProfile);
    }
    result.account = std::move(account);
    return result;
}

std::optional<LoginServerClient::LoginResult> LoginServerClient::Authenticate(
    const LoginServerInfo& server, const std::string& loginName, const std::string& password) {
    const std::string clientToken = NewClientToken();
    Json::Value body;
    body["agent"]["name"] = "Minecraft";
    body["agent"]["version"] = 1;
    body["username"] = loginName;
    body["password"] = password;
    body["clientToken"] = clientToken;
    body["requestUser"] = true;
    const ServiceReply reply =
        Post(server.apiRoot + "authserver/authenticate", json_fields::Compact(body));
    if (!reply.Ok()) {
        return Fail(LoginServerFailure::kNetwork, reply.failure);
    }
    Account account;
    account.kind = AccountKind::kLoginServer;
    account.server = server.apiRoot;
    account.serverName = server.name;
    account.serverMetadata = server.metadata;
    account.loginName = loginName;
    return ReadTokens(reply, std::move(account), clientToken);
}

std::optional<Account> LoginServerClient::ChooseProfile(const Account& account,
                                                        const ServerProfile& profile) {
    Json::Value body;
    body["accessToken"] = account.accessToken;
    body["clientToken"] = account.clientToken;
    body["requestUser"] = true;
    body["selectedProfile"]["id"] = profile.id;
    body["selectedProfile"]["name"] = profile.name;
    const ServiceReply reply =
        Post(account.server + "authserver/refresh", json_fields::Compact(body));
    if (!reply.Ok()) {
        return Fail(LoginServerFailure::kNetwork, reply.failure);
    }
    Account chosen = account;
    chosen.uuid.clear();
    auto result = ReadTokens(reply, std::move(chosen), account.clientToken);
    if (!result) {
        return std::nullopt;
    }
    if (result->account.uuid != profile.id) {
        return Fail(LoginServerFailure::kMalformed);
    }
    return result->account;
}

std::optional<Account> LoginServerClient::Revalidate(const Account& account) {
    Json::Value body;
    body["accessToken"] = account.accessToken;
    body["clientToken"] = account.clientToken;
    const ServiceReply valid =
        Post(account.server + "authserver/validate", json_fields::Compact(body));
    if (!valid.Ok()) {
        return Fail(LoginServerFailure::kNetwork, valid.failure);
    }
    if (valid.status == 204) {
        return account;
    }
    body["requestUser"] = true;
    const ServiceReply reply =
        Post(account.server + "authserver/refresh", json_fields::Compact(body));
    if (!reply.Ok()) {
        return Fail(LoginServerFailure::kNetwork, reply.failure);
    }
    if (reply.status == 403 || reply.status == 401) {
        return Fail(LoginServerFailure::kLoginExpired);
    }
    auto result = ReadTokens(reply, account, account.clientToken);
    if (!result) {
        return std::nullopt;
    }
    // A refresh keeps the profile; one that names none keeps the account's.
    if (result->account.uuid.empty()) {
        result->account.uuid = account.uuid;
        result->account.profileName = account.profileName;
    }
    return result->account;
}

std::vector<std::string> AgentOptions(const std::string& agentJar, const Account& account) {
    std::vector<std::string> options = {"-javaagent:" + agentJar + "=" + account.server,
                                        "-Dauthlibinjector.side=client"};
    // Metadata whose base64 would not fit in one argument is left for the agent to fetch
    // itself.
    if (!account.serverMetadata.empty() && account.serverMetadata.size() <= kGameArgumentLimit) {
        options.push_back("-Dauthlibinjector.yggdrasil.prefetched=" +
                          Base64Encode(account.serverMetadata));
    }
    return options;
}
