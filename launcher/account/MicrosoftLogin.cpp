/*
 * Signs a Microsoft account in to Minecraft, or renews a stored one, by a chain of web requests in
 * which each answer supplies the credential for the next. A new login runs RequestDeviceCode,
 * AwaitUser and SignIn in that order; Renew trades a stored refresh token for new tokens and then
 * joins the same SignIn path. Requests go out through Send, which gives them common limits and the
 * cancel flag. A step that fails records the reason in error_ through Fail and returns nothing, so
 * the caller reads Error() after an empty result.
 */
#include "launcher/account/MicrosoftLogin.h"

#include <json/json.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "launcher/meta/JsonFields.h"

namespace {

// What Microsoft's sign-in asks for: Xbox Live, and a refresh token to renew the login.
constexpr const char* kScope = "XboxLive.signin offline_access";
// The grant type that OAuth's device authorization flow (RFC 8628) defines for polling the token
// endpoint with a device code.
constexpr const char* kDeviceCodeGrant = "urn:ietf:params:oauth:grant-type:device_code";
// Microsoft's answers are a few kB; a token JWT under 2 kB.
constexpr std::size_t kAnswerLimit = 64 * 1024;
// Holds for one request, not for the login: SignIn alone can send five of them, one after the
// other.
constexpr std::chrono::seconds kRequestTimeLimit{30};
// Microsoft asks to slow down by this much.
constexpr std::chrono::seconds kSlowDownStep{5};
// A token that runs out within this much is renewed before a launch.
constexpr std::int64_t kRenewMargin = 3600;

// XSTS names why it refuses an account by a number (XErr).
MicrosoftFailure XstsFailure(const Json::Value& answer) {
    // The lookup is on a const value, so a missing XErr yields a null value and adds no member.
    // Null is neither a number nor a string, so xerr stays 0 and the answer ends as kRefused.
    const Json::Value& code = answer["XErr"];
    // 64 bits unsigned, because the codes lie above 2147483647 and would not fit a signed 32-bit
    // integer.
    std::uint64_t xerr = 0;
    if (code.isUInt64()) {
        xerr = code.asUInt64();
    } else if (code.isString()) {
        // Text without leading digits converts to 0, which no case matches, so it falls to
        // kRefused like an unknown code.
        xerr = std::strtoull(code.asCString(), nullptr, 10);
    }
    switch (xerr) {
        case 2148916227:
            return MicrosoftFailure::kBanned;
        // Two codes share one result, since the user's remedy is the same for both: a parent has
        // to act.
        case 2148916229:
        case 2148916238:
            return MicrosoftFailure::kChildNeedsFamily;
        case 2148916233:
            return MicrosoftFailure::kNoXboxProfile;
        case 2148916234:
            return MicrosoftFailure::kTermsNotAccepted;
        case 2148916235:
            return MicrosoftFailure::kXboxUnavailableInCountry;
        case 2148916236:
            return MicrosoftFailure::kAgeProofNeeded;
        case 2148916237:
            return MicrosoftFailure::kPlaytimeLimit;
        default:
            return MicrosoftFailure::kRefused;
    }
}

// Sleeps in slices of 100 ms and looks at the flag before each, so a cancel is noticed after about
// a tenth of a second even in a pause of 60 seconds. Without a flag it waits the full time. The
// steady clock keeps a change of the system time from stretching or cutting the pause.
bool WaitUnlessCancelled(std::chrono::seconds time, const std::atomic<int>* cancel) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        if (cancel != nullptr && cancel->load() != 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The flag may have been set during the last slice, after the loop's own check, so it is read
    // once more before the wait counts as complete.
    return cancel == nullptr || cancel->load() == 0;
}

// Seconds of wall-clock time, not of the steady clock, because the expiry computed from it is kept
// in the Account and compared again in a later call.
std::int64_t Now() {
    return std::int64_t(std::time(nullptr));
}

}  // namespace

// The network argument matters for kNetwork alone, where the text comes from FailureText. The
// switch has no default, so a compiler that warns about unhandled enumerators can point out a new
// failure without a text; the last return covers values outside the enumeration.
std::string MicrosoftFailureText(MicrosoftFailure failure, RequestFailure network) {
    switch (failure) {
        case MicrosoftFailure::kNone:
            return "";
        case MicrosoftFailure::kNetwork:
            return FailureText(network);
        case MicrosoftFailure::kMalformed:
            return "登录服务返回了无法识别的数据。请稍后再试；若一直如此，请检查网络是否被代理或网"
                   "页拦截。";
        case MicrosoftFailure::kRefused:
            return "微软或 Xbox 服务拒绝了登录。请稍后再试；若一直如此，请先在 minecraft.net "
                   "用这个账号登录一次，确认账号正常。";
        case MicrosoftFailure::kDeclined:
            return "你在微软的页面上拒绝了授权。如需使用这个账号，请重新添加并在页面上选择“允许”。";
        case MicrosoftFailure::kCodeExpired:
            return "验证码已过期。请重新添加微软账号，并在 15 分钟内输入新的验证码。";
        case MicrosoftFailure::kLoginExpired:
            return "微软账号的登录已失效。请在账号菜单中重新登录这个账号。";
        case MicrosoftFailure::kNoXboxProfile:
            return "这个微软账号还没有 Xbox 档案。请先在 xbox.com 登录一次并创建档案，然后再试。";
        case MicrosoftFailure::kXboxUnavailableInCountry:
            return "Xbox Live 在这个账号所属的国家或地区不可用。请在微软账号设置中确认国家或地区，"
                   "或使用其他账号。";
        case MicrosoftFailure::kChildNeedsFamily:
            return "这是一个未成年人账号，需要由家长把它加入微软家庭组并允许联机游戏。"
                   "请家长在 account.microsoft.com/family 中完成设置后再试。";
        case MicrosoftFailure::kBanned:
            return "这个账号已被 Xbox 封禁，无法登录。请访问 xbox.com 了解详情。";
        case MicrosoftFailure::kAgeProofNeeded:
            return "微软要求这个账号先验证年龄。请在 login.live.com 登录并完成验证后再试。";
        case MicrosoftFailure::kTermsNotAccepted:
            return "这个账号还没有接受 Xbox 服务条款。请先在 xbox.com 登录并接受条款后再试。";
        case MicrosoftFailure::kPlaytimeLimit:
            return "这个账号今天的游戏时间已用完（家长设置的限制）。请稍后再试或联系家长。";
        case MicrosoftFailure::kClientNotAllowed:
            return "Minecraft 服务暂不接受这个启动器版本的微软登录。请更新启动器，"
                   "或暂时使用离线账号。";
        case MicrosoftFailure::kNoGame:
            return "这个微软账号没有购买 Minecraft: Java Edition。请确认登录的是购买游戏的账号，"
                   "或使用离线账号。";
        case MicrosoftFailure::kNoProfile:
            return "这个账号拥有游戏，但还没有设置角色名。请先在 minecraft.net 设置角色名后再试。";
    }
    return "";
}

// The object keeps the pointer to the cancel flag, not a copy of its value, so the flag must
// outlive the login. Passing a Wait replaces the real pause, and that function must then watch for
// cancellation itself.
MicrosoftLogin::MicrosoftLogin(AccountServices services, const std::atomic<int>* cancel, Wait wait)
    : services_(std::move(services)), cancel_(cancel), wait_(std::move(wait)) {
    // The member is tested, not the parameter, which has already been moved from. The lambda
    // captures the flag's pointer by value and so does not depend on this object's address.
    if (!wait_) {
        wait_ = [cancel](std::chrono::seconds time) { return WaitUnlessCancelled(time, cancel); };
    }
}

bool MicrosoftLogin::Available(const AccountServices& services) {
    return !services.microsoftClientId.empty();
}

// Sets the limits on its own copy of the request, overriding what the caller put there. That is
// why AwaitUser can send one const request again and again. It records no error: each caller
// checks Ok() and reports the failure itself.
ServiceReply MicrosoftLogin::Send(ServiceRequest request) const {
    request.maxBytes = kAnswerLimit;
    request.totalLimit = kRequestTimeLimit;
    request.cancel = cancel_;
    return SendServiceRequest(request);
}

// Replaces the whole error, so the last failure recorded is the one the user sees. No step clears
// it on success, so Error() has meaning only after a step came back empty. The nullopt_t result
// converts to whatever optional type the calling step returns.
std::nullopt_t MicrosoftLogin::Fail(MicrosoftFailure failure, RequestFailure network) {
    error_ = {failure, network, MicrosoftFailureText(failure, network)};
    return std::nullopt;
}

std::optional<DeviceCode> MicrosoftLogin::RequestDeviceCode() {
    ServiceRequest request{
        services_.DeviceCodeUrl(),
        FormBody({{"client_id", services_.microsoftClientId}, {"scope", kScope}}),
        "application/x-www-form-urlencoded"};
    const ServiceReply reply = Send(request);
    if (!reply.Ok()) {
        return Fail(MicrosoftFailure::kNetwork, reply.failure);
    }
    // The body is parsed before the status is looked at, so an answer that is no JSON object
    // counts as kMalformed whatever its status, while a JSON error answer gets as far as the
    // status check below and becomes kRefused.
    const auto answer = json_fields::ParseObject(reply.body);
    if (!answer) {
        return Fail(MicrosoftFailure::kMalformed);
    }
    // Reading a field of the wrong type throws JsonTypeError. Catching it here turns a changed or
    // foreign answer into kMalformed instead of letting the exception leave the login.
    try {
        DeviceCode code;
        code.userCode = json_fields::Text(*answer, "user_code");
        code.deviceCode = json_fields::Text(*answer, "device_code");
        code.verificationUri = json_fields::Text(*answer, "verification_uri");
        const int interval = json_fields::Int(*answer, "interval");
        const int expiresIn = json_fields::Int(*answer, "expires_in");
        if (reply.status != 200 || code.userCode.empty() || code.deviceCode.empty() ||
            code.verificationUri.rfind("https://", 0) != 0) {
            return Fail(reply.status == 200 ? MicrosoftFailure::kMalformed
                                            : MicrosoftFailure::kRefused);
        }
        // A server that asks for no pause, or for a long one, gets a sensible one.
        code.interval = std::chrono::seconds(interval > 0 && interval <= 60 ? interval : 5);
        // A lifetime of 600 seconds is kept, while 0, a negative number or 1800 becomes 900. This
        // matches the 15 minutes that the kCodeExpired text names, and it bounds the polling in
        // AwaitUser.
        code.expiresIn = std::chrono::seconds(expiresIn > 0 && expiresIn <= 900 ? expiresIn : 900);
        return code;
    } catch (const json_fields::JsonTypeError&) {
        return Fail(MicrosoftFailure::kMalformed);
    }
}

// Shared by AwaitUser, which calls it for status 200 only, and by Renew, which also passes error
// answers on; hence the status check in here. An empty refresh token is let through, because Renew
// can fill it in from the stored account.
std::optional<MicrosoftTokens> MicrosoftLogin::ReadTokens(const ServiceReply& reply) {
    const auto answer = json_fields::ParseObject(reply.body);
    if (!answer) {
        return Fail(MicrosoftFailure::kMalformed);
    }
    try {
        MicrosoftTokens tokens{json_fields::Text(*answer, "access_token"),
                               json_fields::Text(*answer, "refresh_token")};
        if (reply.status != 200 || tokens.accessToken.empty()) {
            return Fail(reply.status == 200 ? MicrosoftFailure::kMalformed
                                            : MicrosoftFailure::kRefused);
        }
        return tokens;
    } catch (const json_fields::JsonTypeError&) {
        return Fail(MicrosoftFailure::kMalformed);
    }
}

// Pauses first and asks afterwards, since the user cannot have entered the code yet. The time
// counted is the sum of the pauses: with an interval of 5 and a lifetime of 900 seconds it asks at
// most 180 times, then the check at the top of the loop ends it with kCodeExpired.
std::optional<MicrosoftTokens> MicrosoftLogin::AwaitUser(const DeviceCode& code) {
    std::chrono::seconds interval = code.interval;
    std::chrono::seconds waited{0};
    const ServiceRequest request{services_.TokenUrl(),
                                 FormBody({{"grant_type", kDeviceCodeGrant},
                                           {"client_id", services_.microsoftClientId},
                                           {"device_code", code.deviceCode}}),
                                 "application/x-www-form-urlencoded"};
    while (true) {
        if (waited >= code.expiresIn) {
            return Fail(MicrosoftFailure::kCodeExpired);
        }
        if (!wait_(interval)) {
            // A cancel during the pause is reported as a network failure of kind kCancelled, so
            // callers can look for it in MicrosoftError::network.
            return Fail(MicrosoftFailure::kNetwork, RequestFailure::kCancelled);
        }
        waited += interval;
        const ServiceReply reply = Send(request);
        if (!reply.Ok()) {
            return Fail(MicrosoftFailure::kNetwork, reply.failure);
        }
        if (reply.status == 200) {
            return ReadTokens(reply);
        }
        const auto answer = json_fields::ParseObject(reply.body);
        if (!answer) {
            return Fail(MicrosoftFailure::kMalformed);
        }
        // A missing error field, or one that is not text, becomes an empty string. It matches none
        // of the known words and ends as kMalformed at the bottom of the loop, while an unknown
        // word ends as kRefused.
        const std::string error =
            (*answer)["error"].isString() ? (*answer)["error"].asString() : "";
        // Not a failure: the user has not finished on Microsoft's page, so polling goes on at the
        // same interval.
        if (error == "authorization_pending") {
            continue;
        }
        if (error == "slow_down") {
            // The longer interval stays for the rest of the wait and grows with each such answer:
            // 5 seconds become 10, then 15.
            interval += kSlowDownStep;
            continue;
        }
        if (error == "authorization_declined" || error == "access_denied") {
            return Fail(MicrosoftFailure::kDeclined);
        }
        if (error == "expired_token" || error == "code_expired") {
            return Fail(MicrosoftFailure::kCodeExpired);
        }
        return Fail(error.empty() ? MicrosoftFailure::kMalformed : MicrosoftFailure::kRefused);
    }
}

// Trades Microsoft's access token for an Xbox Live user token. The user hash that comes with it is
// needed later, when AuthorizeXsts checks that its own answer belongs to the same user. The xuid
// stays empty here; only the XSTS answer supplies it.
std::optional<MicrosoftLogin::XboxToken> MicrosoftLogin::AuthenticateXbox(
    const std::string& microsoftAccessToken) {
    Json::Value body;
    body["Properties"]["AuthMethod"] = "RPS";
    body["Properties"]["SiteName"] = "user.auth.xboxlive.com";
    body["Properties"]["RpsTicket"] = "d=" + microsoftAccessToken;
    body["RelyingParty"] = "http://auth.xboxlive.com";
    body["TokenType"] = "JWT";
    ServiceRequest request{services_.XboxUserUrl(), json_fields::Compact(body)};
    request.headers = {"x-xbl-contract-version: 1"};
    const ServiceReply reply = Send(request);
    if (!reply.Ok()) {
        return Fail(MicrosoftFailure::kNetwork, reply.failure);
    }
    if (reply.status != 200) {
        return Fail(MicrosoftFailure::kRefused);
    }
    const auto answer = json_fields::ParseObject(reply.body);
    if (!answer) {
        return Fail(MicrosoftFailure::kMalformed);
    }
    try {
        const Json::Value& users =
            json_fields::Array(json_fields::Object(*answer, "DisplayClaims"), "xui");
        XboxToken token{json_fields::Text(*answer, "Token"), "", ""};
        // An empty xui list leaves userHash empty, so the check below reports kMalformed and
        // element 0 is never read from an empty array.
        if (users.size() > 0) {
            token.userHash = json_fields::Text(json_fields::ObjectElement(users, 0), "uhs");
        }
        if (token.token.empty() || token.userHash.empty()) {
            return Fail(MicrosoftFailure::kMalformed);
        }
        return token;
    } catch (const json_fields::JsonTypeError&) {
        return Fail(MicrosoftFailure::kMalformed);
    }
}

// Trades the user token for an XSTS token meant for the relying party named in the request, here
// Minecraft's services. SignIn takes the hash and token for Minecraft's login from this result,
// and the xuid for the account.
std::optional<MicrosoftLogin::XboxToken> MicrosoftLogin::AuthorizeXsts(const XboxToken& user) {
    Json::Value body;
    body["Properties"]["SandboxId"] = "RETAIL";
    // Calling append on the still empty value makes UserTokens an array, the form XSTS expects
    // even for a single token.
    body["Properties"]["UserTokens"].append(user.token);
    body["RelyingParty"] = "rp://api.minecraftservices.com/";
    body["TokenType"] = "JWT";
    const ServiceReply reply = Send({services_.XstsUrl(), json_fields::Compact(body)});
    if (!reply.Ok()) {
        return Fail(MicrosoftFailure::kNetwork, reply.failure);
    }
    const auto answer = json_fields::ParseObject(reply.body);
    // Must come before the general status check, because a 401 can carry the XErr number that
    // tells the user what to do. If its body cannot be parsed there is no number to read, and
    // plain kRefused is reported.
    if (reply.status == 401) {
        return Fail(answer ? XstsFailure(*answer) : MicrosoftFailure::kRefused);
    }
    if (reply.status != 200) {
        return Fail(MicrosoftFailure::kRefused);
    }
    if (!answer) {
        return Fail(MicrosoftFailure::kMalformed);
    }
    try {
        const Json::Value& users =
            json_fields::Array(json_fields::Object(*answer, "DisplayClaims"), "xui");
        XboxToken token{json_fields::Text(*answer, "Token"), "", ""};
        if (users.size() > 0) {
            const Json::Value& first = json_fields::ObjectElement(users, 0);
            token.userHash = json_fields::Text(first, "uhs");
            token.xuid = json_fields::Text(first, "xid");
        }
        // Both tokens must name the same user, or the login would mix two accounts.
        if (token.token.empty() || token.userHash != user.userHash) {
            return Fail(MicrosoftFailure::kMalformed);
        }
        return token;
    } catch (const json_fields::JsonTypeError&) {
        return Fail(MicrosoftFailure::kMalformed);
    }
}

// Called by SignIn once the profile request has answered 404. False covers both "no game" and
// "could not find out"; which of them it was stands in error_, recorded before each false return.
bool MicrosoftLogin::OwnsGame(const std::string& minecraftToken) {
    ServiceRequest request{services_.EntitlementsUrl()};
    request.headers = {"Authorization: Bearer " + minecraftToken};
    const ServiceReply reply = Send(request);
    if (!reply.Ok()) {
        Fail(MicrosoftFailure::kNetwork, reply.failure);
        return false;
    }
    const auto answer = json_fields::ParseObject(reply.body);
    if (reply.status != 200 || !answer) {
        Fail(reply.status != 200 ? MicrosoftFailure::kRefused : MicrosoftFailure::kMalformed);
        return false;
    }
    try {
        const Json::Value& items = json_fields::Array(*answer, "items");
        for (Json::ArrayIndex i = 0; i < items.size(); ++i) {
            const std::string name =
                json_fields::Text(json_fields::ObjectElement(items, i), "name");
            // Either name is enough, so the search stops at the first match and later items are
            // not read.
            if (name == "game_minecraft" || name == "product_minecraft") {
                return true;
            }
        }
    } catch (const json_fields::JsonTypeError&) {
        Fail(MicrosoftFailure::kMalformed);
        return false;
    }
    // Reached when the whole list was read without a match, which includes an empty list.
    Fail(MicrosoftFailure::kNoGame);
    return false;
}

// Runs the chain from Microsoft's tokens to a complete Account: Xbox Live, XSTS, Minecraft's
// login, then the profile. The Account is returned only after every check has passed, so a caller
// never gets one that is half filled.
std::optional<Account> MicrosoftLogin::SignIn(const MicrosoftTokens& tokens) {
    const auto user = AuthenticateXbox(tokens.accessToken);
    if (!user) {
        return std::nullopt;
    }
    const auto xsts = AuthorizeXsts(*user);
    if (!xsts) {
        return std::nullopt;
    }
    Json::Value loginBody;
    // The user hash and the XSTS token travel in one string: hash 123 and token abc give "XBL3.0
    // x=123;abc".
    loginBody["identityToken"] = "XBL3.0 x=" + xsts->userHash + ";" + xsts->token;
    const ServiceReply login =
        Send({services_.MinecraftLoginUrl(), json_fields::Compact(loginBody)});
    if (!login.Ok()) {
        return Fail(MicrosoftFailure::kNetwork, login.failure);
    }
    // Singled out before the general status check, because at this step a 403 is taken to mean
    // that the launcher's client id is not accepted, and the user is told to update and not to try
    // again.
    if (login.status == 403) {
        return Fail(MicrosoftFailure::kClientNotAllowed);
    }
    const auto loginAnswer = json_fields::ParseObject(login.body);
    if (login.status != 200) {
        return Fail(MicrosoftFailure::kRefused);
    }
    Account account;
    account.kind = AccountKind::kMicrosoft;
    account.refreshToken = tokens.refreshToken;
    account.xuid = xsts->xuid;
    try {
        if (!loginAnswer) {
            return Fail(MicrosoftFailure::kMalformed);
        }
        account.accessToken = json_fields::Text(*loginAnswer, "access_token");
        const int expiresIn = json_fields::Int(*loginAnswer, "expires_in");
        // Stored as a point in time: 86400 seconds received at 1700000000 give 1700086400. Without
        // a positive lifetime it is 0, which NeedsRenewal treats as long expired, so the token is
        // renewed before the next launch.
        account.accessExpiresAt = expiresIn > 0 ? Now() + expiresIn : 0;
    } catch (const json_fields::JsonTypeError&) {
        return Fail(MicrosoftFailure::kMalformed);
    }
    if (account.accessToken.empty()) {
        return Fail(MicrosoftFailure::kMalformed);
    }
    // A profile means the account may play: the store's list often leaves out the game for
    // Xbox Game Pass players. The list only tells apart why there is no profile.
    ServiceRequest profileRequest{services_.ProfileUrl()};
    profileRequest.headers = {"Authorization: Bearer " + account.accessToken};
    const ServiceReply profile = Send(profileRequest);
    if (!profile.Ok()) {
        return Fail(MicrosoftFailure::kNetwork, profile.failure);
    }
    if (profile.status == 404) {
        if (!OwnsGame(account.accessToken)) {
            // OwnsGame has already recorded why it said no, be it kNoGame or a failed request.
            // Calling Fail here would overwrite that reason.
            return std::nullopt;
        }
        return Fail(MicrosoftFailure::kNoProfile);
    }
    const auto profileAnswer = json_fields::ParseObject(profile.body);
    if (profile.status != 200) {
        return Fail(MicrosoftFailure::kRefused);
    }
    try {
        if (!profileAnswer) {
            return Fail(MicrosoftFailure::kMalformed);
        }
        account.uuid = json_fields::Text(*profileAnswer, "id");
        account.profileName = json_fields::Text(*profileAnswer, "name");
    } catch (const json_fields::JsonTypeError&) {
        return Fail(MicrosoftFailure::kMalformed);
    }
    // The id and name reach the game's command line and the settings file.
    const bool hexId =
        account.uuid.size() == 32 &&
        account.uuid.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    // The id must be exactly 32 hexadecimal digits, so a UUID written with hyphens (36 characters)
    // is turned down. The name is limited by its length in bytes, not in characters.
    if (!hexId || account.profileName.empty() || account.profileName.size() > 64) {
        return Fail(MicrosoftFailure::kMalformed);
    }
    return account;
}

// Gets new tokens without the user and passes them to SignIn. The account passed in is not
// changed; the caller has to keep the returned one, whose refresh token may be a new one.
std::optional<Account> MicrosoftLogin::Renew(const Account& account) {
    // Without a refresh token there is nothing to send, so the user is asked to log in again and
    // no request is made.
    if (account.refreshToken.empty()) {
        return Fail(MicrosoftFailure::kLoginExpired);
    }
    const ServiceReply reply = Send({services_.TokenUrl(),
                                     FormBody({{"client_id", services_.microsoftClientId},
                                               {"grant_type", "refresh_token"},
                                               {"refresh_token", account.refreshToken},
                                               {"scope", kScope}}),
                                     "application/x-www-form-urlencoded"});
    if (!reply.Ok()) {
        return Fail(MicrosoftFailure::kNetwork, reply.failure);
    }
    // Only these two statuses are searched for a reason to log in again. With any other error word
    // the reply falls through to ReadTokens, which sees that the status is not 200 and reports
    // kRefused.
    if (reply.status == 400 || reply.status == 401) {
        const auto answer = json_fields::ParseObject(reply.body);
        const std::string error =
            answer && (*answer)["error"].isString() ? (*answer)["error"].asString() : "";
        // The refresh token expired or was revoked, or Microsoft wants the user to sign in
        // again. Other errors (a client id no longer accepted, say) would only fail again
        // after a new sign-in, so they are told as they are.
        if (error == "invalid_grant" || error == "interaction_required") {
            return Fail(MicrosoftFailure::kLoginExpired);
        }
    }
    const auto tokens = ReadTokens(reply);
    if (!tokens) {
        return std::nullopt;
    }
    MicrosoftTokens renewed = *tokens;
    // Microsoft may keep the refresh token as it is; the old one then stays valid.
    if (renewed.refreshToken.empty()) {
        renewed.refreshToken = account.refreshToken;
    }
    return SignIn(renewed);
}

bool NeedsRenewal(const Account& account) {
    // At time 10000 a token that expires at 13599 has 3599 seconds left and is renewed, while one
    // that expires at 13600 is not. An unknown expiry, stored as 0, gives a negative remainder and
    // is renewed too.
    return account.accessToken.empty() || account.accessExpiresAt - Now() < kRenewMargin;
}
