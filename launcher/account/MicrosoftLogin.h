#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "launcher/account/Account.h"
#include "launcher/net/Endpoints.h"
#include "launcher/net/ServiceRequest.h"

// Why a Microsoft login ended without an account. Each has its own text saying what to do.
enum class MicrosoftFailure {
    kNone,
    kNetwork,       // the request brought no answer (see MicrosoftError::network)
    kMalformed,     // an answer that is not what the service sends
    kRefused,       // an error answer the launcher has no better words for
    kDeclined,      // the user declined on Microsoft's page
    kCodeExpired,   // the code was not entered in time
    kLoginExpired,  // Microsoft refused the refresh token: the user must log in again
    kNoXboxProfile,
    kXboxUnavailableInCountry,
    kChildNeedsFamily,
    kBanned,
    kAgeProofNeeded,
    kTermsNotAccepted,
    kPlaytimeLimit,
    kClientNotAllowed,  // Minecraft's services do not accept this build's client id yet
    kNoGame,            // the account owns no copy of the game
    kNoProfile,         // owns the game, has not chosen a profile name yet
};

struct MicrosoftError {
    MicrosoftFailure failure = MicrosoftFailure::kNone;
    RequestFailure network = RequestFailure::kNone;
    std::string text;
};

// The user's words for a failure.
std::string MicrosoftFailureText(MicrosoftFailure failure, RequestFailure network);

// What the user is shown to sign in on another device.
struct DeviceCode {
    std::string userCode;
    std::string deviceCode;
    std::string verificationUri;
    std::chrono::seconds interval{5};
    std::chrono::seconds expiresIn{900};
};

struct MicrosoftTokens {
    std::string accessToken;
    std::string refreshToken;
};

// A Microsoft login by device code, step by step: the code to show, the wait for the user,
// then Xbox Live, XSTS, Minecraft's login, the profile (and the ownership check when there
// is none); and the silent renewal of a stored account from its refresh token. Each call
// blocks its thread; one object for one login on one thread. The cancel flag ends any step
// early.
class MicrosoftLogin {
public:
    // Waits the given time, or less when the login is cancelled; false when it was.
    using Wait = std::function<bool(std::chrono::seconds)>;

    MicrosoftLogin(AccountServices services, const std::atomic<int>* cancel = nullptr,
                   Wait wait = {});

    // False when this build has no client id: it offers no Microsoft login.
    static bool Available(const AccountServices& services);

    std::optional<DeviceCode> RequestDeviceCode();
    // Asks Microsoft at the interval it names (longer when it asks to slow down) until the
    // user signed in, declined or let the code expire.
    std::optional<MicrosoftTokens> AwaitUser(const DeviceCode& code);
    // The account behind Microsoft's tokens.
    std::optional<Account> SignIn(const MicrosoftTokens& tokens);
    // The account logged in afresh from its refresh token; kLoginExpired when Microsoft
    // refuses the token.
    std::optional<Account> Renew(const Account& account);

    const MicrosoftError& Error() const { return error_; }

private:
    struct XboxToken {
        std::string token;
        std::string userHash;
        std::string xuid;
    };

    std::optional<XboxToken> AuthenticateXbox(const std::string& microsoftAccessToken);
    std::optional<XboxToken> AuthorizeXsts(const XboxToken& user);
    bool OwnsGame(const std::string& minecraftToken);
    std::optional<MicrosoftTokens> ReadTokens(const ServiceReply& reply);

    ServiceReply Send(ServiceRequest request) const;
    // Records the failure; always nothing, so a step can return it.
    std::nullopt_t Fail(MicrosoftFailure failure, RequestFailure network = RequestFailure::kNone);

    AccountServices services_;
    const std::atomic<int>* cancel_;
    Wait wait_;
    MicrosoftError error_;
};

// True when the account's access token is missing, expired or about to run out, so a
// launch renews it first.
bool NeedsRenewal(const Account& account);
