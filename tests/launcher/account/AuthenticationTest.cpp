/*
 * Checks the password login against a loopback HTTPS server that plays the authentication service.
 * The login tests prepare the server's answer, call LoginWith or Login, and then compare three
 * things: the result, the error text for the user, and the account read back from the ini file.
 * The fixture saves an earlier account first, so a failed login can be shown to leave it alone.
 * Trusted certificates and request time limits are set through free functions and outlive a single
 * test, so whoever changes them must put them back.
 */
#include <gtest/gtest.h>

#include "common/CurlHandle.h"
#include "launcher/account/AccountStore.h"
#include "launcher/account/Authentication.h"
#include "launcher/net/ServiceRequest.h"
#include "launcher/store/CLauncherConfig.h"
#include "platform/DataProtection.h"
#include "platform/FileSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace {

class AuthenticationTest : public ::testing::Test {
protected:
    // The loopback server's own CA has to be trusted before a login can reach it over HTTPS. The
    // account saved here is what the failure tests expect to find unchanged afterwards.
    void SetUp() override {
        SetTrustedCertificates(server_.CaFile());
        AccountStore earlier(Ini());
        earlier.accessToken = "earlier-token";
        earlier.selectedProfileName = "Earlier";
        earlier.Save();
    }
    void TearDown() override { SetTrustedCertificates(""); }

    std::string Ini() const { return folder_.Path() + "VlCfg.ini"; }
    // Loads a fresh store from disk on each call, so the checks see what the login saved and not a
    // copy in memory.
    AccountStore Stored() const {
        AccountStore store(Ini());
        store.Load();
        return store;
    }

    LoopbackServer server_;
    TempFolder folder_;
};

TEST_F(AuthenticationTest, RequestBodyIsCompactSortedUtf8) {
    EXPECT_EQ(AuthRequestBody("steve@example.com", "pa\"ss"),
              "{\"agent\":{\"name\":\"minecraft\",\"version\":14},\"clientToken\":\"\","
              "\"password\":\"pa\\\"ss\",\"username\":\"steve@example.com\"}\n");
    EXPECT_EQ(AuthRequestBody("玩家", "密码"),
              "{\"agent\":{\"name\":\"minecraft\",\"version\":14},\"clientToken\":\"\","
              "\"password\":\"密码\",\"username\":\"玩家\"}\n");
}

TEST_F(AuthenticationTest, SuccessStoresTheAccount) {
    server_.SetAuthAnswer(200, R"({"accessToken":"tok-1","clientToken":"cli-1",
        "selectedProfile":{"id":"0123abcd","name":"Steve","legacy":true},
        "availableProfiles":[{"id":"0123abcd","name":"Steve"}]})");
    // A successful login must not write to the error text, which an initial empty string could not
    // show.
    std::string error = "untouched";
    ASSERT_TRUE(LoginWith("steve@example.com", "secret", &error, server_.MakeEndpoints(), Ini()));
    EXPECT_EQ(error, "untouched");
    const AccountStore store = Stored();
    EXPECT_EQ(store.accessToken, "tok-1");
    EXPECT_EQ(store.clientToken, "cli-1");
    EXPECT_EQ(store.selectedProfileId, "0123abcd");
    EXPECT_EQ(store.selectedProfileName, "Steve");
    EXPECT_TRUE(store.legacy);
    EXPECT_EQ(server_.AuthRequestBodies().back(), AuthRequestBody("steve@example.com", "secret"));

    // An empty "error" member does not make the answer a failure, and a null error pointer is
    // accepted. The file still holds Steve with legacy set from the first login, so the two checks
    // below prove that an answer without a profile clears the old values.
    server_.SetAuthAnswer(200, R"({"accessToken":"tok-2","clientToken":"cli-2","error":""})");
    ASSERT_TRUE(LoginWith("a", "b", nullptr, server_.MakeEndpoints(), Ini()));
    EXPECT_EQ(Stored().selectedProfileName, "") << "no profile: empty id and name";
    EXPECT_FALSE(Stored().legacy);
}

TEST_F(AuthenticationTest, FailuresGiveATextAndKeepTheStore) {
    struct Case {
        int status;
        std::string body;
        std::string text;
    };
    // The text depends on the answer: 403 and 405 with a JSON error quote the service and add
    // advice, an empty body has its own text, and a body of the wrong shape is called
    // unrecognisable whatever its status. The last case is well-formed JSON nested 1100 arrays
    // deep, which must be refused in the same way.
    const std::vector<Case> cases = {
        // The service's exception name stays, followed by what to do.
        {403, R"({"error":"ForbiddenOperationException","errorMessage":"Invalid credentials."})",
         "错误:ForbiddenOperationException 错误信息:Invalid credentials.\n"
         "请在设置中检查账号和密码是否正确，然后再试一次。"},
        {405,
         R"({"error":"Method Not Allowed","errorMessage":"The method specified in the request is not allowed for the resource identified by the request URI"})",
         "错误:Method Not Allowed 错误信息:The method specified in the request is not allowed "
         "for the resource identified by the request URI\n"
         "验证服务器拒绝了登录，请稍后再试，或在设置中取消“正版登录”以离线方式进入游戏。"},
        {200, "", "未请求到数据"},
        {502, "<html><body>Bad Gateway</body></html>", "登录失败:服务器返回了无法识别的数据"},
        {200, "[1,2]", "登录失败:服务器返回了无法识别的数据"},
        {200, R"({"selectedProfile":{"name":"x"}})", "登录失败:服务器未返回登录凭据"},
        {200, R"({"accessToken":["x"]})", "登录失败:服务器返回了无法识别的数据"},
        {200, std::string(1100, '[') + std::string(1100, ']'), "登录失败:服务器返回了无法识别的数据"},
    };
    for (const auto& c : cases) {
        server_.SetAuthAnswer(c.status, c.body);
        std::string error;
        EXPECT_FALSE(LoginWith("steve", "secret", &error, server_.MakeEndpoints(), Ini())) << c.body;
        EXPECT_EQ(error, c.text) << c.body;
        EXPECT_EQ(Stored().accessToken, "earlier-token") << c.body;
    }
    Endpoints nowhere = server_.MakeEndpoints();
    // Nothing is expected to listen on port 1, so the connection itself fails and no answer is
    // ever read.
    nowhere.authHost = "127.0.0.1:1";
    std::string error;
    EXPECT_FALSE(LoginWith("steve", "secret", &error, nowhere, Ini()));
    EXPECT_EQ(error, FailureText(RequestFailure::kUnreachable));
    EXPECT_EQ(Stored().selectedProfileName, "Earlier");
}

TEST_F(AuthenticationTest, AnUntrustedCertificateIsToldAsSuchAndNothingIsSent) {
    // Takes back the trust given in SetUp, so the handshake fails before the password could leave
    // the client.
    SetTrustedCertificates("");
    std::string error;
    EXPECT_FALSE(LoginWith("steve", "secret", &error, server_.MakeEndpoints(), Ini()));
    EXPECT_EQ(error, FailureText(RequestFailure::kCertificate));
    EXPECT_TRUE(server_.AuthRequestBodies().empty());
    EXPECT_EQ(Stored().accessToken, "earlier-token");
}

TEST_F(AuthenticationTest, LoginUsesTheStoredNameAndPassword) {
    CLauncherConfig settings(folder_.Path());
    settings.SetUserName("玩家@example.com");
    settings.SetPWD("s3cret");
    settings.Save();
    server_.SetAuthAnswer(200, R"({"accessToken":"t","selectedProfile":{"id":"i","name":"n"}})");
    // Login takes the folder and reads the name and password from the settings there, while
    // LoginWith takes the path of the ini file.
    ASSERT_TRUE(Login(nullptr, server_.MakeEndpoints(), folder_.Path()));
    EXPECT_EQ(server_.AuthRequestBodies().back(), AuthRequestBody("玩家@example.com", "s3cret"));
    EXPECT_EQ(Stored().selectedProfileName, "n");
    // Searches the raw bytes because a loaded store would show the values already revealed. The
    // token is a single letter, so it is looked for together with its key and line end; "t" alone
    // would match almost anywhere.
    const std::string bytes = platform::ReadFile(Ini()).value();
    EXPECT_EQ(bytes.find("s3cret"), std::string::npos);
    EXPECT_EQ(bytes.find("AccessToken=t\n"), std::string::npos);

    // Without the key the stored password cannot be revealed: nothing is sent, least of
    // all an empty password, and the user is asked to type it again.
    platform::RemoveAll(platform::DataProtectionKeyFile());
    // The successful login above has already left a request, so the count must stay the same and
    // not be zero.
    const std::size_t requests = server_.AuthRequestBodies().size();
    std::string error;
    EXPECT_FALSE(Login(&error, server_.MakeEndpoints(), folder_.Path()));
    EXPECT_EQ(error, kPasswordUnreadable);
    EXPECT_EQ(server_.AuthRequestBodies().size(), requests);
}

TEST_F(AuthenticationTest, ASilentServiceEndsTheLoginAsATimeOut) {
    // Shortened so that the silent server costs the test about a second. The limits apply beyond
    // this test and are reset right after the login.
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::seconds(1)});
    server_.NeverAnswer("/authenticate");
    std::string error;
    EXPECT_FALSE(LoginWith("steve", "secret", &error, server_.MakeEndpoints(), Ini()));
    SetRequestTimeLimits({});
    EXPECT_EQ(error, "登录超时：" + FailureText(RequestFailure::kTimeout));
    EXPECT_EQ(Stored().accessToken, "earlier-token");
}

}  // namespace
