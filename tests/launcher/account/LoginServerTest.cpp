/*
 * Checks the login at a third-party Yggdrasil server and the preparation of the authlib-injector
 * agent that the game needs for it. Locate turns what the user typed into an API root with
 * metadata, Authenticate uses that to get an account or a list of profiles to choose from, and
 * ChooseProfile and Revalidate carry the account further. EnsureAgent then fetches and verifies
 * the jar, and AgentOptions turns an account into arguments for the Java command line. The servers
 * run on loopback, and they record requests, so the tests can also prove that something was not
 * sent.
 */
#include <gtest/gtest.h>

#include "common/CurlHandle.h"
#include "common/FileHash.h"
#include "launcher/account/AuthlibInjectorAgent.h"
#include "launcher/account/LoginServer.h"
#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoginServerFake.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace {

// Both ids have 32 hexadecimal digits and no dashes, the form in which the account keeps its uuid.
const LoginServerFake::Profile kAlex{"a0789aeb7b4643f686fbcb671fed5775", "Alex"};
const LoginServerFake::Profile kSteve{"5627dd98e6be3c21b8a8e92344183641", "Steve_Builds"};
// The fake is asked for its recorded requests, and given replacement answers, by these paths. They
// must match the API root plus the endpoint name.
constexpr const char* kAuthenticate = "/api/yggdrasil/authserver/authenticate";
constexpr const char* kRefresh = "/api/yggdrasil/authserver/refresh";

// Gives the other tests a located server. If Locate fails, the test is marked as failed and goes
// on with an empty info, so no empty optional is dereferenced.
LoginServerInfo Located(const LoginServerFake& fake) {
    LoginServerClient client;
    const auto info = client.Locate(fake.Address());
    EXPECT_TRUE(info) << client.Error().text;
    return info.value_or(LoginServerInfo{});
}

TEST(LoginServerTest, TheAddressLeadsToTheApiAndItsMetadata) {
    LoginServerFake fake({kAlex});
    // Three spellings must end at the same API root: the bare address, the address with a trailing
    // slash, and the API root itself surrounded by blanks and a line feed, as pasted text often
    // is.
    for (const std::string& address :
         {fake.Address(), fake.Address() + "/", "  " + fake.ApiRoot() + "\n"}) {
        LoginServerClient client;
        const auto info = client.Locate(address);
        ASSERT_TRUE(info) << address << ": " << client.Error().text;
        EXPECT_EQ(info->apiRoot, fake.ApiRoot()) << address;
        EXPECT_EQ(info->name, "yushijinhun's Example Authentication Server");
        EXPECT_EQ(info->metadata, ReadFixture("accounts/yggdrasil-metadata.json"));
        EXPECT_TRUE(info->nonEmailLogin);
        EXPECT_TRUE(info->insecure);
        EXPECT_FALSE(info->otherHost);
    }
}

TEST(LoginServerTest, AnAddressThatLeadsToAnotherHostIsMarked) {
    LoginServerFake fake({kAlex});
    LoopbackServer elsewhere;
    // The address typed belongs to one server and the redirect leads to another. Locate may follow
    // it, since no password is involved yet, but it must set otherHost so that the caller can tell
    // the user where the login would go.
    elsewhere.SendRedirect("/skins", fake.Address() + "/", "");
    LoginServerClient client;
    const auto info = client.Locate("http://" + elsewhere.HttpHost() + "/skins");
    ASSERT_TRUE(info) << client.Error().text;
    EXPECT_EQ(info->apiRoot, fake.ApiRoot());
    EXPECT_TRUE(info->otherHost);
}

TEST(LoginServerTest, AddressesThatLeadNowhereUsefulAreToldSo) {
    LoopbackServer web;
    // An ordinary page that loads without error but describes no API, which must be told apart
    // from a host that cannot be reached.
    web.Mirror().Write("index.html", "<html>a shop</html>");
    struct Case {
        std::string address;
        LoginServerFailure failure;
    };
    // An empty address and schemes other than HTTP are refused as bad addresses. The last two are
    // well formed and fail only once they are tried: the page is no login server, and nothing is
    // expected to listen on port 1.
    const Case cases[] = {
        {"", LoginServerFailure::kBadAddress},
        {"ftp://skin.example.com/", LoginServerFailure::kBadAddress},
        {"file:///etc/passwd", LoginServerFailure::kBadAddress},
        {"http://" + web.HttpHost() + "/index.html", LoginServerFailure::kNotAServer},
        {"http://127.0.0.1:1/", LoginServerFailure::kNetwork},
    };
    for (const Case& c : cases) {
        LoginServerClient client;
        EXPECT_FALSE(client.Locate(c.address)) << c.address;
        EXPECT_EQ(client.Error().failure, c.failure) << c.address;
        EXPECT_FALSE(client.Error().text.empty());
    }
}

TEST(LoginServerTest, OneProfileLogsInAtOnceWithTheUsersProperties) {
    LoginServerFake fake({kAlex});
    LoginServerClient client;
    const auto result =
        client.Authenticate(Located(fake), LoginServerFake::kUser, LoginServerFake::kPassword);
    ASSERT_TRUE(result) << client.Error().text;
    // With a single profile there is nothing to choose, so the account is already complete and
    // needs no call to ChooseProfile.
    EXPECT_FALSE(result->mustChoose);
    const Account& account = result->account;
    EXPECT_EQ(account.kind, AccountKind::kLoginServer);
    EXPECT_EQ(account.profileName, "Alex");
    EXPECT_EQ(account.uuid, kAlex.id);
    EXPECT_EQ(account.accessToken, "ygg-token-1");
    EXPECT_EQ(account.server, fake.ApiRoot());
    EXPECT_EQ(account.serverName, "yushijinhun's Example Authentication Server");
    EXPECT_EQ(account.loginName, LoginServerFake::kUser);
    EXPECT_EQ(account.userProperties, R"({"preferredLanguage":["zh_CN"]})");
    EXPECT_EQ(UserTypeOf(account), "mojang");
    // The client token in the request must be the one kept in the account, because later renewals
    // have to present the same pair of tokens.
    const std::string sent = fake.Requests(kAuthenticate).at(0);
    EXPECT_NE(sent.find(R"("agent":{"name":"Minecraft","version":1})"), std::string::npos) << sent;
    EXPECT_NE(sent.find(R"("clientToken":")" + account.clientToken + "\""), std::string::npos);
    EXPECT_EQ(account.clientToken.size(), 32u);
}

TEST(LoginServerTest, WithSeveralProfilesTheUserChoosesOne) {
    LoginServerFake fake({kAlex, kSteve});
    LoginServerClient client;
    const auto result =
        client.Authenticate(Located(fake), LoginServerFake::kUser, LoginServerFake::kPassword);
    ASSERT_TRUE(result) << client.Error().text;
    // Asserted rather than expected, because the lines below index the list and would read past
    // its end if it were shorter.
    ASSERT_TRUE(result->mustChoose);
    ASSERT_EQ(result->profiles.size(), 2u);
    EXPECT_EQ(result->profiles[1].name, "Steve_Builds");

    // The choice is made through the refresh endpoint: the request carries the id of the chosen
    // profile, and the answer brings a new token. The token from Authenticate, number 1, is
    // thereby replaced by number 2, so the account to keep is the returned one and not the one
    // passed in.
    const auto chosen = client.ChooseProfile(result->account, result->profiles[1]);
    ASSERT_TRUE(chosen) << client.Error().text;
    EXPECT_EQ(chosen->uuid, kSteve.id);
    EXPECT_EQ(chosen->profileName, "Steve_Builds");
    EXPECT_EQ(chosen->accessToken, "ygg-token-2");
    EXPECT_NE(fake.Requests(kRefresh).at(0).find(kSteve.id), std::string::npos);
}

TEST(LoginServerTest, TokensAreCheckedThenRenewedThenThePasswordIsAskedFor) {
    LoginServerFake fake({kAlex});
    LoginServerClient client;
    const Account account =
        client.Authenticate(Located(fake), LoginServerFake::kUser, LoginServerFake::kPassword)
            ->account;
    // A token the server still accepts is kept as it is. The empty list of refresh requests proves
    // that the check alone was enough.
    const auto valid = client.Revalidate(account);
    ASSERT_TRUE(valid) << client.Error().text;
    EXPECT_EQ(valid->accessToken, account.accessToken);
    EXPECT_TRUE(fake.Requests(kRefresh).empty());

    // An expired token fails the check but can still be refreshed. The access token moves on from
    // number 1 to number 2, while the profile and the client token stay the same.
    fake.ExpireTokens();
    const auto renewed = client.Revalidate(account);
    ASSERT_TRUE(renewed) << client.Error().text;
    EXPECT_EQ(renewed->accessToken, "ygg-token-2");
    EXPECT_EQ(renewed->uuid, kAlex.id);
    EXPECT_EQ(renewed->clientToken, account.clientToken);

    // Now the refresh is refused too, so only the password can help. The renewed account is passed
    // because it holds the latest token.
    fake.RevokeTokens();
    EXPECT_FALSE(client.Revalidate(*renewed));
    EXPECT_EQ(client.Error().failure, LoginServerFailure::kLoginExpired);
}

TEST(LoginServerTest, RefusalsAndAnswersThatAreNotTheServersAreToldApart) {
    // Status 0 leaves the fake's own answer in place. The network field separates failures of the
    // transfer, such as an oversized answer, from answers that arrived whole but were refused.
    struct Case {
        std::vector<LoginServerFake::Profile> profiles;
        std::string password;
        int status;
        std::string body;  // empty: the fake's own answer
        LoginServerFailure failure;
        RequestFailure network;
    };
    // The answer with a foreign client token is refused although its status is 200 and its JSON is
    // valid, since it does not belong to this request. The 300 KiB of braces are not valid JSON
    // either, but the transfer is given up for its size first, so the failure is kNetwork with
    // kTooLarge and not kMalformed.
    const std::vector<Case> cases = {
        {{kAlex}, "wrong", 0, "", LoginServerFailure::kWrongPassword, RequestFailure::kNone},
        {{},
         LoginServerFake::kPassword,
         0,
         "",
         LoginServerFailure::kNoProfile,
         RequestFailure::kNone},
        {{kAlex},
         LoginServerFake::kPassword,
         200,
         "<html><body>Please log in to the Wi-Fi</body></html>",
         LoginServerFailure::kMalformed,
         RequestFailure::kNone},
        {{kAlex},
         LoginServerFake::kPassword,
         200,
         R"({"accessToken":5})",
         LoginServerFailure::kMalformed,
         RequestFailure::kNone},
        {{kAlex},
         LoginServerFake::kPassword,
         200,
         R"({"accessToken":"t","clientToken":"someone else's","availableProfiles":[]})",
         LoginServerFailure::kMalformed,
         RequestFailure::kNone},
        {{kAlex},
         LoginServerFake::kPassword,
         200,
         std::string(300 * 1024, '{'),
         LoginServerFailure::kNetwork,
         RequestFailure::kTooLarge},
        {{kAlex},
         LoginServerFake::kPassword,
         500,
         R"({"error":"InternalError","errorMessage":"x"})",
         LoginServerFailure::kRefused,
         RequestFailure::kNone},
    };
    for (const Case& c : cases) {
        LoginServerFake fake(c.profiles);
        // Only the authenticate answer is replaced, so Located still succeeds and the failure
        // comes from the login step.
        if (c.status != 0) {
            fake.Answer(kAuthenticate, c.status, c.body);
        }
        LoginServerClient client;
        EXPECT_FALSE(client.Authenticate(Located(fake), LoginServerFake::kUser, c.password))
            << c.body.substr(0, 60);
        EXPECT_EQ(client.Error().failure, c.failure) << c.body.substr(0, 60);
        EXPECT_EQ(client.Error().network, c.network) << c.body.substr(0, 60);
    }
}

// A token or user properties too long for one argument of the game's command line would
// make every start fail with "Argument list too long": such a login is refused at once.
TEST(LoginServerTest, ATokenOrPropertiesTooLongForTheCommandLineAreRefusedAtLogin) {
    // Linux takes at most 131072 bytes for one argument where pages are 4 KiB, and 200 KiB is
    // 204800. The padding goes once into the token and once into the properties, as each becomes
    // an argument of its own. The answer still passes the transfer limit that 300 KiB exceeds in
    // the test above, so the failure is LoginServerFailure::kTooLarge and not kNetwork.
    const std::vector<std::pair<std::size_t, std::size_t>> paddings = {{200 * 1024, 0},
                                                                        {0, 200 * 1024}};
    for (const auto& [tokenBytes, propertyBytes] : paddings) {
        LoginServerFake fake({kAlex});
        fake.PadAnswers(tokenBytes, propertyBytes);
        LoginServerClient client;
        EXPECT_FALSE(
            client.Authenticate(Located(fake), LoginServerFake::kUser, LoginServerFake::kPassword));
        EXPECT_EQ(client.Error().failure, LoginServerFailure::kTooLarge) << tokenBytes;
        EXPECT_FALSE(client.Error().text.empty());
    }
    // What real servers send passes.
    LoginServerFake fake({kAlex});
    fake.PadAnswers(2 * 1024, 4 * 1024);
    LoginServerClient client;
    EXPECT_TRUE(
        client.Authenticate(Located(fake), LoginServerFake::kUser, LoginServerFake::kPassword))
        << client.Error().text;
}

TEST(LoginServerTest, AProfileThatCouldEscapeItsPlaceIsRefused) {
    // The first id is exactly 32 characters long, so a check of the length alone would let it
    // through; its characters must be checked as well. The other two have a good id and fail by
    // the name, which may be neither empty nor hold a line break.
    for (const LoginServerFake::Profile& bad :
         {LoginServerFake::Profile{"../../../../etc/passwd0000000000", "x"},
          LoginServerFake::Profile{kAlex.id, ""},
          LoginServerFake::Profile{kAlex.id, "line\nbreak"}}) {
        LoginServerFake fake({bad});
        LoginServerClient client;
        EXPECT_FALSE(
            client.Authenticate(Located(fake), LoginServerFake::kUser, LoginServerFake::kPassword));
        EXPECT_EQ(client.Error().failure, LoginServerFailure::kMalformed) << bad.id;
    }
}

TEST(LoginServerTest, APasswordIsNeverSentOnToAnotherHost) {
    LoginServerFake other({kAlex});
    LoopbackServer server;
    // Unlike Locate, the login request must not follow a redirect, since its body holds the
    // password. The redirect itself is then taken as the answer, and as it is no login answer the
    // failure is kMalformed.
    server.SendRedirect(kAuthenticate, other.ApiRoot() + "authserver/authenticate", "");
    // Filled by hand because only the login step is of interest here. The API root ends with a
    // slash, and adding "authserver/authenticate" to it gives the path redirected above.
    LoginServerInfo info;
    info.apiRoot = "http://" + server.HttpHost() + "/api/yggdrasil/";
    LoginServerClient client;
    EXPECT_FALSE(client.Authenticate(info, LoginServerFake::kUser, LoginServerFake::kPassword));
    EXPECT_EQ(client.Error().failure, LoginServerFailure::kMalformed);
    EXPECT_TRUE(other.Requests(kAuthenticate).empty());
}

class AgentTest : public ::testing::Test {
protected:
    // Both download sources point to the same fake and differ only by the prefix of the path, so
    // the recorded path tells which source was used.
    Endpoints AgentEndpoints() const {
        Endpoints endpoints;
        endpoints.accounts.authlibInjector = fake_.Address() + "/ali";
        endpoints.sources.bmclapi = fake_.Address() + "/bmclapi";
        return endpoints;
    }

    LoginServerFake fake_{{kAlex}};
    TempFolder program_;
};

TEST_F(AgentTest, TheAgentIsFetchedOnceFromTheSourceAndCheckedByItsDigest) {
    struct Case {
        DownloadSource source;
        std::string brokenIndex;  // this index answers 500
        std::string fetchedFrom;
    };
    // The automatic choice asks the direct source first. In the last case its index answers 500,
    // so the jar must come from the mirror; choosing the mirror outright gives the same path
    // without that detour.
    const Case cases[] = {
        {DownloadSource::kAutomatic, "", "/ali/artifact/56/authlib-injector-1.2.8.jar"},
        {DownloadSource::kBmclapi, "",
         "/bmclapi/mirrors/authlib-injector/artifact/56/authlib-injector-1.2.8.jar"},
        {DownloadSource::kAutomatic, "/ali/artifact/latest.json",
         "/bmclapi/mirrors/authlib-injector/artifact/56/authlib-injector-1.2.8.jar"},
    };
    for (const Case& c : cases) {
        // Each case needs its own fake and folder: a jar kept from the case before would be found
        // again, and nothing would be fetched.
        LoginServerFake fake({kAlex});
        TempFolder program;
        Endpoints endpoints;
        endpoints.accounts.authlibInjector = fake.Address() + "/ali";
        endpoints.sources.bmclapi = fake.Address() + "/bmclapi";
        if (!c.brokenIndex.empty()) {
            fake.Answer(c.brokenIndex, 500, "");
        }
        std::string failure;
        const auto path = EnsureAgent(program.Path(), endpoints, c.source, failure);
        ASSERT_TRUE(path) << failure;
        EXPECT_EQ(*path, program.Path() + "authlib-injector.jar");
        EXPECT_EQ(platform::ReadFile(*path), std::string(LoginServerFake::kAgentBytes));
        EXPECT_EQ(fake.Requests(c.fetchedFrom).size(), 1u);
        // Kept: the next launch asks nobody.
        EXPECT_TRUE(EnsureAgent(program.Path(), endpoints, c.source, failure));
        EXPECT_EQ(fake.Requests(c.fetchedFrom).size(), 1u);
    }
}

TEST_F(AgentTest, AJarThatDiffersFromItsPublishedDigestIsNotKept) {
    // Both sources deliver the wrong bytes, as otherwise the second one could make up for the
    // first. The indexes stay as the fake gives them, so the digest they publish no longer fits
    // the jar.
    fake_.Answer("/ali/artifact/56/authlib-injector-1.2.8.jar", 200, "tampered");
    fake_.Answer("/bmclapi/mirrors/authlib-injector/artifact/56/authlib-injector-1.2.8.jar", 200,
                 "tampered");
    std::string failure;
    EXPECT_FALSE(
        EnsureAgent(program_.Path(), AgentEndpoints(), DownloadSource::kAutomatic, failure));
    EXPECT_FALSE(failure.empty());
    // Neither the final jar nor the ".new" file beside it may remain. A jar left under the final
    // name could be taken for a good one at the next launch.
    EXPECT_FALSE(platform::PathExists(program_.Path() + "authlib-injector.jar"));
    EXPECT_FALSE(platform::PathExists(program_.Path() + "authlib-injector.jar.new"));
}

TEST(AgentOptionsTest, TheAgentGetsTheServerAndItsPrefetchedMetadata) {
    Account account;
    account.kind = AccountKind::kLoginServer;
    account.server = "https://skin.example.com/api/yggdrasil/";
    account.serverMetadata = R"({"meta":{}})";
    // The agent and its server share one argument, joined by "=". The metadata follows in base64,
    // which keeps quotes and braces out of the command line: the 11 bytes of {"meta":{}} become 16
    // characters, the last of them padding.
    EXPECT_EQ(AgentOptions("/p/authlib-injector.jar", account),
              (std::vector<std::string>{
                  "-javaagent:/p/authlib-injector.jar=https://skin.example.com/api/yggdrasil/",
                  "-Dauthlibinjector.side=client",
                  "-Dauthlibinjector.yggdrasil.prefetched=eyJtZXRhIjp7fX0="}));

    // Metadata too long for one argument is fetched by the agent itself.
    account.serverMetadata = R"({"meta":{},"skinDomains":[")" + std::string(70 * 1024, 'a') + "\"]}";
    EXPECT_EQ(AgentOptions("/p/authlib-injector.jar", account).size(), 2u);
}

}  // namespace
