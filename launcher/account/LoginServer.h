#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "launcher/account/Account.h"
#include "launcher/net/ServiceRequest.h"

// Why a login at a login server ended without an account; each has its own words.
enum class LoginServerFailure {
    kNone,
    kBadAddress,  // not an http(s) address
    kNetwork,     // no answer (see LoginServerError::network)
    kNotAServer,  // the address answers, but not as a login server
    kMalformed,   // an answer that is not what a login server sends
    kWrongPassword,
    kRefused,       // an error answer without better words
    kNoProfile,     // the account has no character yet
    kLoginExpired,  // the server refused the stored tokens: the password is needed again
    kTooLarge,      // a token or the user's properties too long for the game's command line
};

struct LoginServerError {
    LoginServerFailure failure = LoginServerFailure::kNone;
    RequestFailure network = RequestFailure::kNone;
    std::string text;
};

std::string LoginServerFailureText(LoginServerFailure failure, RequestFailure network);

// A login server as its address leads to it: the API root (ending in "/"), its name and its
// metadata exactly as sent, which the game's agent is given so it need not ask again.
struct LoginServerInfo {
    std::string apiRoot;
    std::string name;
    std::string metadata;
    // The server takes a user name as well as an e-mail address.
    bool nonEmailLogin = false;
    // Reached over plain HTTP: passwords would travel readable.
    bool insecure = false;
    // The address led (by a redirect or the API location) to another host than the one
    // typed: the user should see where the password would go before it goes.
    bool otherHost = false;
};

struct ServerProfile {
    std::string id;
    std::string name;
};

// A login server that speaks the Yggdrasil protocol (authlib-injector's servers, and the
// build's own account host): finding its API root, logging in, choosing one of several
// profiles, and checking or renewing the tokens before a launch. Each call blocks its
// thread; one object on one thread. Requests that carry a password or a token go to the
// API root the user chose and never follow a redirect.
class LoginServerClient {
public:
    explicit LoginServerClient(const std::atomic<int>* cancel = nullptr) : cancel_(cancel) {}

    // The server behind an address as the user typed it: "https://" is assumed without a
    // scheme, and the server's API location header is followed.
    std::optional<LoginServerInfo> Locate(const std::string& address);

    struct LoginResult {
        // Filled but for the profile when the user must choose one.
        Account account;
        std::vector<ServerProfile> profiles;
        bool mustChoose = false;
    };
    std::optional<LoginResult> Authenticate(const LoginServerInfo& server,
                                            const std::string& loginName,
                                            const std::string& password);
    // The account logged in with the chosen profile.
    std::optional<Account> ChooseProfile(const Account& account, const ServerProfile& profile);
    // The account with tokens the server accepts: as it is when they are still valid,
    // renewed otherwise; kLoginExpired when the server wants the password again.
    std::optional<Account> Revalidate(const Account& account);

    const LoginServerError& Error() const { return error_; }

private:
    ServiceReply Post(const std::string& url, const std::string& body) const;
    ServiceReply Get(const std::string& url) const;
    // Reads a token answer (authenticate or refresh) into account.
    std::optional<LoginResult> ReadTokens(const ServiceReply& reply, Account account,
                                          const std::string& clientToken);
    std::nullopt_t Fail(LoginServerFailure failure, RequestFailure network = RequestFailure::kNone);

    const std::atomic<int>* cancel_;
    LoginServerError error_;
};

// The JVM options that start the game with authlib-injector for this account's server, and
// its metadata as the launcher fetched it when that fits in one argument.
std::vector<std::string> AgentOptions(const std::string& agentJar, const Account& account);
