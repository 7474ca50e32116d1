/*
 * Checks the Microsoft sign-in from the device code to the Minecraft profile, with a fake for the
 * services involved. RequestDeviceCode, AwaitUser and SignIn run in that order, each taking what
 * the one before returned, while Renew starts from a stored refresh token and needs no browser.
 * The waiting between polls is passed in as a function, so the tests record the intervals without
 * spending the time. When a step returns nothing, Error holds the kind of failure, the text for
 * the user and, where the transfer failed, the network cause.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "common/CurlHandle.h"
#include "launcher/account/MicrosoftLogin.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/MicrosoftServicesFake.h"

namespace {

// Polling for the user's approval and renewing with a refresh token both post to this path, so a
// test that does both would find the requests in one list.
constexpr const char* kTokenPath = "/ms/consumers/oauth2/v2.0/token";

class MicrosoftLoginTest : public ::testing::Test {
protected:
    // A wait that returns at once and notes how long the login meant to wait; the user
    // approves at the browser once the login has waited `approveAfter` times.
    MicrosoftLogin::Wait RecordingWait(int approveAfter = 1) {
        // The wait is noted before the count is compared, so approval falls within the given wait
        // and the poll right after it succeeds. With 2, the first poll is still pending and the
        // second gets the tokens. Returning true lets the login go on.
        return [this, approveAfter](std::chrono::seconds interval) {
            waits_.push_back(int(interval.count()));
            if (int(waits_.size()) == approveAfter) {
                fake_.Approve();
            }
            return true;
        };
    }

    // Stops at the first step that gives nothing, so login.Error() still describes that step when
    // the test looks at it.
    std::optional<Account> SignInThroughTheBrowser(MicrosoftLogin& login) {
        const auto code = login.RequestDeviceCode();
        if (!code) {
            return std::nullopt;
        }
        const auto tokens = login.AwaitUser(*code);
        return tokens ? login.SignIn(*tokens) : std::nullopt;
    }

    MicrosoftServicesFake fake_;
    std::vector<int> waits_;
};

TEST_F(MicrosoftLoginTest, TheWholeChainGivesTheAccountOfTheProfile) {
    // Takes the three steps one by one instead of using the helper, so that the code shown to the
    // user and the recorded waits can be checked in between.
    MicrosoftLogin login(fake_.Services(), nullptr, RecordingWait(2));
    const auto code = login.RequestDeviceCode();
    ASSERT_TRUE(code) << login.Error().text;
    EXPECT_EQ(code->userCode, "YZMYLD4K");
    EXPECT_EQ(code->verificationUri, "https://www.microsoft.com/link");
    const auto tokens = login.AwaitUser(*code);
    ASSERT_TRUE(tokens) << login.Error().text;
    // Pending once, then signed in; each poll after the interval Microsoft named.
    EXPECT_EQ(waits_, (std::vector<int>{5, 5}));
    const auto account = login.SignIn(*tokens);
    ASSERT_TRUE(account) << login.Error().text;

    EXPECT_EQ(account->kind, AccountKind::kMicrosoft);
    EXPECT_EQ(account->profileName, "HowDoesAuthWork");
    EXPECT_EQ(account->uuid, "986dec87b7ec47ff89ff033fdb95c4b5");
    EXPECT_EQ(account->accessToken, "eyJhbGciOiJIUzI1NiJ9.mc-access");
    EXPECT_EQ(account->refreshToken, "M.R3_BAY.-CQPQzqVVq3rnk");
    // A lower bound, since the clock moves during the test; 86000 seconds is 400 short of a full
    // day. An account this fresh must not ask for renewal.
    EXPECT_GT(account->accessExpiresAt, std::int64_t(std::time(nullptr)) + 86000);
    EXPECT_FALSE(NeedsRenewal(*account));

    // From here on the recorded requests show that each service was handed what the one before it
    // gave out. The Microsoft token goes to Xbox Live with "d=" in front, the Xbox token goes to
    // XSTS, the user hash and the XSTS token together go to Minecraft, and the Minecraft token
    // opens the profile.
    const auto poll = fake_.Requests(kTokenPath).at(0).body;
    EXPECT_NE(poll.find("client_id=00000000-4242-4242-4242-000000000042"), std::string::npos);
    EXPECT_NE(poll.find("grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code"),
              std::string::npos)
        << poll;
    EXPECT_NE(fake_.Requests("/xbl/user/authenticate")
                  .at(0)
                  .body.find(R"("RpsTicket":"d=EwAIA+pvBAAUKods63Ys1fGlwiccIFJ+9u")"),
              std::string::npos);
    EXPECT_NE(fake_.Requests("/xsts/xsts/authorize").at(0).body.find(R"(["xbl-user-token"])"),
              std::string::npos);
    EXPECT_NE(fake_.Requests("/mc/authentication/login_with_xbox")
                  .at(0)
                  .body.find(R"("identityToken":"XBL3.0 x=2535405290989012;xsts-token")"),
              std::string::npos);
    EXPECT_EQ(fake_.Requests("/mc/minecraft/profile").at(0).authorization,
              "Bearer eyJhbGciOiJIUzI1NiJ9.mc-access");
    // With a profile there is nothing for the store's list to explain.
    EXPECT_TRUE(fake_.Requests("/mc/entitlements/mcstore").empty());
}

TEST_F(MicrosoftLoginTest, PollingFollowsWhatMicrosoftSays) {
    struct Case {
        std::string name;
        std::vector<std::string> answers;  // error codes answered before the user approves
        std::vector<int> waits;
        MicrosoftFailure failure;
    };
    // "slow_down" lengthens the interval by 5 seconds for good: wait 5 and be told to slow down,
    // wait 10 and be told it is pending, wait 10 and get the tokens. The other errors, apart from
    // "authorization_pending", end the polling at once, so no further wait is recorded.
    const Case cases[] = {
        {"slow down", {"slow_down", "authorization_pending"}, {5, 10, 10}, MicrosoftFailure::kNone},
        {"declined", {"authorization_declined"}, {5}, MicrosoftFailure::kDeclined},
        {"expired",
         {"authorization_pending", "expired_token"},
         {5, 5},
         MicrosoftFailure::kCodeExpired},
        {"unknown error", {"invalid_client"}, {5}, MicrosoftFailure::kRefused},
    };
    for (const Case& c : cases) {
        MicrosoftServicesFake fake;
        for (const std::string& error : c.answers) {
            // Queued answers are used up before the fake's own, one per poll. That is why the
            // approval can be given beforehand without cutting the sequence short.
            fake.QueueTokenAnswer(400, R"({"error":")" + error + R"(","error_description":"x"})");
        }
        fake.Approve();
        std::vector<int> waits;
        MicrosoftLogin login(fake.Services(), nullptr, [&](std::chrono::seconds interval) {
            waits.push_back(int(interval.count()));
            return true;
        });
        const auto tokens = login.AwaitUser(*login.RequestDeviceCode());
        // kNone marks the case that must end with tokens; in the others AwaitUser has to return
        // nothing.
        EXPECT_EQ(tokens.has_value(), c.failure == MicrosoftFailure::kNone) << c.name;
        EXPECT_EQ(login.Error().failure, c.failure) << c.name;
        EXPECT_EQ(waits, c.waits) << c.name;
    }
}

TEST_F(MicrosoftLoginTest, ACodeNobodyEntersExpiresAfterItsTime) {
    // The code lives for 12 seconds and is polled every 5. After two waits 10 seconds have passed
    // and it is still good; the third wait brings the total to 15, and the login gives up. The
    // count goes by the waits asked for, as no real time passes here.
    fake_.Answer(
        "/ms/consumers/oauth2/v2.0/devicecode", 200,
        R"({"user_code":"A","device_code":"B","verification_uri":"https://www.microsoft.com/link","expires_in":12,"interval":5})");
    // The hundredth wait is never reached, so the user never approves.
    MicrosoftLogin login(fake_.Services(), nullptr, RecordingWait(100));
    EXPECT_FALSE(login.AwaitUser(*login.RequestDeviceCode()));
    EXPECT_EQ(login.Error().failure, MicrosoftFailure::kCodeExpired);
    EXPECT_EQ(waits_, (std::vector<int>{5, 5, 5}));
}

TEST_F(MicrosoftLoginTest, EachRefusalAndBadAnswerIsToldInItsOwnWords) {
    struct Case {
        std::string path;
        int status;
        std::string body;
        MicrosoftFailure failure;
        // The account has no profile either (the store is asked only then).
        bool withoutProfile = false;
    };
    // The code is inserted without quotes because XErr is a number in the JSON and not a string.
    const auto xerr = [](const std::string& code) {
        return R"({"Identity":"0","XErr":)" + code +
               R"(,"Message":"","Redirect":"https://start.ui.xboxlive.com/"})";
    };
    // The XSTS refusals share the status 401 and are told apart by XErr alone; an unlisted code
    // such as 1 falls back to kRefused. A user hash that differs from the one Xbox Live gave
    // before is malformed even in a valid answer, and so is a profile id that is not a plain id.
    // The 200 KiB of blanks count as a network failure, unlike the short page that is not JSON.
    const std::vector<Case> cases = {
        {"/xsts/xsts/authorize", 401, xerr("2148916233"), MicrosoftFailure::kNoXboxProfile},
        {"/xsts/xsts/authorize", 401, xerr("2148916235"),
         MicrosoftFailure::kXboxUnavailableInCountry},
        {"/xsts/xsts/authorize", 401, ReadFixture("accounts/xsts-child.json"),
         MicrosoftFailure::kChildNeedsFamily},
        {"/xsts/xsts/authorize", 401, xerr("2148916227"), MicrosoftFailure::kBanned},
        {"/xsts/xsts/authorize", 401, xerr("2148916236"), MicrosoftFailure::kAgeProofNeeded},
        {"/xsts/xsts/authorize", 401, xerr("2148916234"), MicrosoftFailure::kTermsNotAccepted},
        {"/xsts/xsts/authorize", 401, xerr("2148916237"), MicrosoftFailure::kPlaytimeLimit},
        {"/xsts/xsts/authorize", 401, xerr("1"), MicrosoftFailure::kRefused},
        {"/mc/entitlements/mcstore", 200, R"({"items":[],"signature":"jwt sig","keyId":"1"})",
         MicrosoftFailure::kNoGame, true},
        {"/mc/minecraft/profile", 404, ReadFixture("accounts/profile-missing.json"),
         MicrosoftFailure::kNoProfile},
        {"/mc/authentication/login_with_xbox", 403, "", MicrosoftFailure::kClientNotAllowed},
        // Answers that are not the service's.
        {"/xbl/user/authenticate", 200, "<html><body>Wi-Fi login</body></html>",
         MicrosoftFailure::kMalformed},
        {"/xbl/user/authenticate", 200, R"({"Token":5,"DisplayClaims":{"xui":[{"uhs":"1"}]}})",
         MicrosoftFailure::kMalformed},
        {"/xbl/user/authenticate", 200, R"({"Token":"t"})", MicrosoftFailure::kMalformed},
        {"/xsts/xsts/authorize", 200,
         R"({"Token":"t","DisplayClaims":{"xui":[{"uhs":"someone else"}]}})",
         MicrosoftFailure::kMalformed},
        {"/mc/authentication/login_with_xbox", 200, R"({"access_token":""})",
         MicrosoftFailure::kMalformed},
        {"/mc/minecraft/profile", 200, R"({"id":"../../../etc","name":"x"})",
         MicrosoftFailure::kMalformed},
        {"/mc/minecraft/profile", 200, std::string(200 * 1024, ' '), MicrosoftFailure::kNetwork},
        {"/xbl/user/authenticate", 500, "", MicrosoftFailure::kRefused},
    };
    std::set<std::string> texts;
    for (const Case& c : cases) {
        MicrosoftServicesFake fake;
        // Replaces one answer in the chain. The steps before it succeed as usual, so the failure
        // must come from this step.
        fake.Answer(c.path, c.status, c.body);
        if (c.withoutProfile) {
            // The store's list is asked for only when the profile is missing, so without this
            // answer the empty list would never be read and the sign-in would succeed.
            fake.Answer("/mc/minecraft/profile", 404, ReadFixture("accounts/profile-missing.json"));
        }
        fake.Approve();
        MicrosoftLogin login(fake.Services(), nullptr, [](std::chrono::seconds) { return true; });
        EXPECT_FALSE(SignInThroughTheBrowser(login)) << c.path << " " << c.body.substr(0, 80);
        EXPECT_EQ(login.Error().failure, c.failure) << c.path << " " << c.body.substr(0, 80);
        EXPECT_FALSE(login.Error().text.empty());
        // A set keeps equal texts once. Several cases share a kind, for example the six malformed
        // answers, and add only one text between them.
        texts.insert(login.Error().text);
    }
    // Every kind of failure above has words of its own.
    EXPECT_EQ(texts.size(), 13u);
}

// Xbox Game Pass players often have the game missing from the store's list, but a profile.
TEST_F(MicrosoftLoginTest, AProfileIsEnoughWhereTheStoreListsNoGame) {
    // The list names only a Game Pass product. The profile answer stays as the fake gives it, and
    // that alone must decide that the player may log in.
    fake_.Answer("/mc/entitlements/mcstore", 200,
                 R"({"items":[{"name":"product_game_pass_pc","signature":"jwt sig"}],"signature":"jwt sig","keyId":"1"})");
    fake_.Approve();
    MicrosoftLogin login(fake_.Services(), nullptr, [](std::chrono::seconds) { return true; });
    const auto account = SignInThroughTheBrowser(login);
    ASSERT_TRUE(account) << login.Error().text;
    EXPECT_EQ(account->profileName, "HowDoesAuthWork");
}

TEST_F(MicrosoftLoginTest, RenewalUsesTheRefreshTokenAndARefusalAsksToLogInAgain) {
    Account stored;
    stored.kind = AccountKind::kMicrosoft;
    stored.refreshToken = "old-refresh";
    stored.accessToken = "old-access";
    // No expiry time was set for this account, and that counts as due for renewal even though an
    // access token is there.
    EXPECT_TRUE(NeedsRenewal(stored));

    // No wait function is passed, since renewal neither polls nor involves the user.
    MicrosoftLogin login(fake_.Services());
    const auto renewed = login.Renew(stored);
    ASSERT_TRUE(renewed) << login.Error().text;
    EXPECT_EQ(renewed->accessToken, "eyJhbGciOiJIUzI1NiJ9.mc-access");
    // The refresh token is replaced along with the access token. The caller has to store the
    // returned account, not just its new access token.
    EXPECT_EQ(renewed->refreshToken, "M.R3_BAY.-CQPQzqVVq3rnk");
    EXPECT_NE(fake_.Requests(kTokenPath).at(0).body.find("refresh_token=old-refresh"),
              std::string::npos);

    fake_.RefuseRefresh();
    // A new object for each attempt, so that its Error can only come from that attempt.
    MicrosoftLogin refused(fake_.Services());
    EXPECT_FALSE(refused.Renew(stored));
    EXPECT_EQ(refused.Error().failure, MicrosoftFailure::kLoginExpired);

    // A client id Microsoft no longer knows would fail a new sign-in as well: it is told as
    // it is rather than sending the user to sign in again.
    fake_.Answer(
        kTokenPath, 400,
        R"({"error":"unauthorized_client","error_description":"AADSTS700016: Application with identifier '00000000-4242-4242-4242-000000000042' was not found in the directory 'Microsoft Accounts'.","error_codes":[700016]})");
    MicrosoftLogin unknownClient(fake_.Services());
    EXPECT_FALSE(unknownClient.Renew(stored));
    EXPECT_EQ(unknownClient.Error().failure, MicrosoftFailure::kRefused);
}

TEST_F(MicrosoftLoginTest, NetworkFailuresAreToldApart) {
    LoopbackServer server;
    server.NeverAnswer("/silent/consumers/oauth2/v2.0/devicecode");
    // The target is the fake's working endpoint, so a followed redirect would succeed and leave a
    // request there. The check at the end of the test looks for just that.
    server.SendRedirect("/moved/consumers/oauth2/v2.0/devicecode",
                        fake_.Services().microsoftLogin + "/consumers/oauth2/v2.0/devicecode", "");
    // A silent server is given up after a second instead of half a minute.
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::seconds(1)});
    struct Case {
        std::string base;
        MicrosoftFailure failure;
        RequestFailure network;
    };
    const Case cases[] = {
        // The loopback CA is not among the trusted ones.
        {"https://" + server.HttpsHost(), MicrosoftFailure::kNetwork, RequestFailure::kCertificate},
        {"http://127.0.0.1:1", MicrosoftFailure::kNetwork, RequestFailure::kUnreachable},
        {"http://" + server.HttpHost() + "/silent", MicrosoftFailure::kNetwork,
         RequestFailure::kTimeout},
        // A redirect is not followed: what the request carries stays with the host named.
        {"http://" + server.HttpHost() + "/moved", MicrosoftFailure::kMalformed,
         RequestFailure::kNone},
    };
    std::set<std::string> texts;
    for (const Case& c : cases) {
        // A copy in which only the Microsoft address differs, so the first request already meets
        // the failure under test.
        AccountServices services = fake_.Services();
        services.microsoftLogin = c.base;
        MicrosoftLogin login(services);
        EXPECT_FALSE(login.RequestDeviceCode()) << c.base;
        EXPECT_EQ(login.Error().failure, c.failure) << c.base;
        EXPECT_EQ(login.Error().network, c.network) << c.base;
        texts.insert(login.Error().text);
    }
    // Three of the four cases share kNetwork, yet all four texts differ: the wording has to follow
    // the network cause as well as the kind of failure.
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_TRUE(fake_.Requests("/ms/consumers/oauth2/v2.0/devicecode").empty());
    // The shortened limits would otherwise carry over to tests that run later in the same process.
    SetRequestTimeLimits({});
}

TEST_F(MicrosoftLoginTest, ABuildWithoutAClientIdOffersNoMicrosoftLogin) {
    AccountServices services = fake_.Services();
    EXPECT_TRUE(MicrosoftLogin::Available(services));
    // The client id is compiled into the services, and without one Microsoft would have no
    // application to sign in to. Callers ask Available before they offer this kind of login.
    services.microsoftClientId.clear();
    EXPECT_FALSE(MicrosoftLogin::Available(services));
}

}  // namespace
