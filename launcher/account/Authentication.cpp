#include "launcher/account/Authentication.h"

#include <json/json.h>

#include <chrono>
#include <memory>

#include "launcher/account/AccountStore.h"
#include "launcher/meta/JsonFields.h"
#include "launcher/net/ServiceRequest.h"
#include "launcher/store/CLauncherConfig.h"
#include "platform/DebugOutput.h"

namespace {

constexpr std::size_t kResponseCapacity = 4096;
// The user waits in the login window; a service that does not answer by then is down.
constexpr std::chrono::seconds kLoginTimeLimit{30};

bool Fail(std::string* errorText, const std::string& text) {
    if (errorText != nullptr) {
        *errorText = text;
    }
    return false;
}

// The service names a refusal by an exception name, which tells a player nothing: the
// sentence that follows it says what to do.
std::string AdviceFor(const std::string& error) {
    if (error == "ForbiddenOperationException") {
        return "请在设置中检查账号和密码是否正确，然后再试一次。";
    }
    return "验证服务器拒绝了登录，请稍后再试，或在设置中取消“正版登录”以离线方式进入游戏。";
}

}  // namespace

std::string AuthRequestBody(const std::string& userName, const std::string& password) {
    Json::Value request;
    request["agent"]["name"] = "minecraft";
    request["agent"]["version"] = 14;
    request["clientToken"] = "";
    request["password"] = password;
    request["username"] = userName;
    return json_fields::Compact(request) + "\n";
}

bool LoginWith(const std::string& userName, const std::string& password, std::string* errorText,
               const Endpoints& endpoints, const std::string& iniPath,
               const std::atomic<int>* cancel) {
    ServiceRequest request(endpoints.AuthenticateUrl(), AuthRequestBody(userName, password));
    request.maxBytes = kResponseCapacity;
    request.totalLimit = kLoginTimeLimit;
    request.cancel = cancel;
    const ServiceReply reply = SendServiceRequest(request);
    // An untrusted certificate, a refused connection and a silent service each need
    // something else from the user, so each is told as what it is.
    if (reply.failure == RequestFailure::kTimeout) {
        return Fail(errorText, std::string("登录超时：") + FailureText(reply.failure));
    }
    if (!reply.Ok()) {
        return Fail(errorText, FailureText(reply.failure));
    }
    AccountStore store(iniPath);
    if (!ReadLoginReply(reply.body, store, errorText)) {
        return false;
    }
    if (!store.Save()) {
        return Fail(errorText, "登录成功,但无法保存登录信息");
    }
    return true;
}

bool ReadLoginReply(const std::string& body, AccountStore& store, std::string* errorText) {
    if (body.empty()) {
        return Fail(errorText, "未请求到数据");
    }
    const auto root = json_fields::Parse(body);
    if (!root || !root->isObject()) {
        return Fail(errorText, "登录失败:服务器返回了无法识别的数据");
    }
    try {
        const std::string error = json_fields::Text(*root, "error");
        if (!error.empty()) {
            const std::string text = "错误:" + error +
                                     " 错误信息:" + json_fields::Text(*root, "errorMessage") +
                                     "\n" + AdviceFor(error);
            platform::DebugOutput(text);
            return Fail(errorText, text);
        }
        const Json::Value& profile = json_fields::Object(*root, "selectedProfile");
        store.accessToken = json_fields::Text(*root, "accessToken");
        store.clientToken = json_fields::Text(*root, "clientToken");
        store.selectedProfileId = json_fields::Text(profile, "id");
        store.selectedProfileName = json_fields::Text(profile, "name");
        store.legacy = json_fields::Text(profile, "legacy") == "true";
    } catch (const json_fields::JsonTypeError&) {
        return Fail(errorText, "登录失败:服务器返回了无法识别的数据");
    }
    if (store.accessToken.empty()) {
        return Fail(errorText, "登录失败:服务器未返回登录凭据");
    }
    return true;
}

bool Login(std::string* errorText, const Endpoints& endpoints, const std::string& programFolder,
           const std::atomic<int>* cancel) {
    CLauncherConfig settings(programFolder);
    settings.Load();
    if (settings.PWDUnreadable()) {
        return Fail(errorText, kPasswordUnreadable);
    }
    return LoginWith(settings.UserName(), settings.PWD(), errorText, endpoints, settings.File(),
                     cancel);
}
