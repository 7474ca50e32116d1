// What the account services answer, whatever it is: a login server's metadata and token
// answers, and Microsoft's, Xbox Live's and Minecraft's answers along a device-code sign-in
// and a renewal. The input's first field chooses the conversation, every further one is the
// next answer of the loopback server (status line, headers, body). Each conversation ends
// with an account that has what a launch needs, or with a failure the user is told; it
// never asks without end.
#include <atomic>
#include <cstdint>

#include "fuzz/AnswerServer.h"
#include "fuzz/FuzzSupport.h"
#include "launcher/account/LoginServer.h"
#include "launcher/account/MicrosoftLogin.h"

namespace {

constexpr std::size_t kMaxAnswers = 8;
// A sign-in waits for the user a few times here, then gives up as a cancel would.
constexpr int kMaxWaits = 4;
// The longest conversation: a sign-in with every step, and its waits.
constexpr int kMaxRequests = 16;

// Called after a login-server call returned nothing: the client must then hold both a failure kind
// and a text.
void RequireLoginServerFailure(const LoginServerClient& client) {
    Require(client.Error().failure != LoginServerFailure::kNone && !client.Error().text.empty(),
            "a failed login-server call says why");
}

void RequireMicrosoftFailure(const MicrosoftLogin& login) {
    Require(login.Error().failure != MicrosoftFailure::kNone && !login.Error().text.empty(),
            "a failed Microsoft step says why");
}

// A stored login with the fields a renewal or a profile choice starts from, bound to the given API
// root.
Account LoginServerAccount(const std::string& apiRoot) {
    Account account;
    account.kind = AccountKind::kLoginServer;
    account.server = apiRoot;
    account.accessToken = "a0";
    account.clientToken = "c0ffee";
    account.uuid = "0123456789abcdef0123456789abcdef";
    account.profileName = "Alex";
    account.loginName = "alex@example.com";
    return account;
}

// Runs conversations 0 to 3: locate, authenticate, revalidate, choose a profile. Each stops at the
// first empty result, after checking its error, or goes on to check what came back.
void TalkToLoginServer(int conversation, const std::string& address) {
    const std::string apiRoot = address + "/api/yggdrasil/";
    LoginServerClient client;
    switch (conversation) {
        case 0: {
            const auto info = client.Locate(address);
            if (!info) {
                RequireLoginServerFailure(client);
                return;
            }
            // rfind with position 0 is a starts-with test. The slash added to the address ends the
            // port, so port 80801 does not pass for port 8080.
            Require(info->apiRoot.rfind(address + "/", 0) == 0 && info->apiRoot.back() == '/',
                    "the API root is a folder on the server that answered");
            // The loopback address is plain HTTP, so the result must be marked insecure.
            Require(!info->name.empty() && info->insecure, "a located server has a name");
            return;
        }
        case 1: {
            LoginServerInfo server;
            server.apiRoot = apiRoot;
            const auto result = client.Authenticate(server, "alex@example.com", "password");
            if (!result) {
                RequireLoginServerFailure(client);
                return;
            }
            Require(!result->account.accessToken.empty(), "a login carries a token");
            // While a profile is still to be chosen the account may lack a uuid, but then the list
            // must offer at least one; otherwise the uuid must be there already.
            Require(result->mustChoose ? !result->profiles.empty() : !result->account.uuid.empty(),
                    "a login has its profile or profiles to choose from");
            return;
        }
        case 2:
        case 3: {
            const Account account = LoginServerAccount(apiRoot);
            // Both calls give an optional account, so renewal and profile choice share the checks
            // below. The profile chosen is the account's own.
            const auto renewed = conversation == 2
                                     ? client.Revalidate(account)
                                     : client.ChooseProfile(account, {account.uuid, "Alex"});
            if (!renewed) {
                RequireLoginServerFailure(client);
                return;
            }
            Require(!renewed->accessToken.empty() && !renewed->uuid.empty(),
                    "a renewed login has a token and a profile");
            // The answer is arbitrary text, yet it must not replace the client token or the server
            // the login was made with.
            Require(renewed->clientToken == account.clientToken && renewed->server == apiRoot,
                    "a renewed login stays bound to its client and server");
            return;
        }
        default:
            return;
    }
}

// Conversation 4 is a whole device-code sign-in, any other a renewal from a stored refresh token;
// both meet at the checks on the account at the end.
void TalkToMicrosoft(int conversation, const std::string& address) {
    // Each service gets the same loopback address, so whichever one is asked next takes the next
    // answer in the list.
    AccountServices services{address, address, address, address, address, "fuzz-client"};
    int waits = 0;
    // The callback counts instead of sleeping, so waiting costs no time. It returns true for waits
    // 1 to 4 and false from the fifth on. It holds a reference to the counter, which is therefore
    // declared before the login.
    MicrosoftLogin login(services, nullptr, [&waits](std::chrono::seconds) { return ++waits <= kMaxWaits; });
    std::optional<Account> account;
    if (conversation == 4) {
        const auto code = login.RequestDeviceCode();
        if (!code) {
            RequireMicrosoftFailure(login);
            return;
        }
        Require(!code->userCode.empty() && !code->deviceCode.empty(), "a device code to show");
        const auto tokens = login.AwaitUser(*code);
        if (!tokens) {
            RequireMicrosoftFailure(login);
            return;
        }
        Require(!tokens->accessToken.empty(), "a signed-in user has a token");
        account = login.SignIn(*tokens);
    } else {
        // Only the kind and the refresh token are set, so the access token, uuid and name checked
        // below cannot be left over from the stored account.
        Account stored;
        stored.kind = AccountKind::kMicrosoft;
        stored.refreshToken = "M.R3_BAY.refresh";
        account = login.Renew(stored);
    }
    if (!account) {
        RequireMicrosoftFailure(login);
        return;
    }
    Require(account->kind == AccountKind::kMicrosoft, "a Microsoft login gives a Microsoft account");
    Require(!account->accessToken.empty() && !account->uuid.empty() && !account->profileName.empty(),
            "a Microsoft account has its token and profile");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One field more than the answers, for the choice of the conversation.
    const std::vector<std::string> fields = Fields(AsText(data, size), kMaxAnswers + 1);
    // The first byte modulo 6: '0' is 48 and gives 0, '5' is 53 and gives 5. The cast keeps bytes
    // above 127 from giving a negative remainder.
    const int conversation = fields[0].empty() ? 0 : static_cast<unsigned char>(fields[0][0]) % 6;
    std::vector<std::string> answers(fields.begin() + 1, fields.end());
    // The server repeats its last answer, so blank ones at the end would turn every later answer
    // into an empty 200. One answer is kept even when it is blank.
    while (answers.size() > 1 && answers.back().empty()) {
        answers.pop_back();
    }
    AnswerServer& server = AnswerServer::Instance();
    // Serve also resets the request count, so it has to come before the conversation for the limit
    // below to cover this input alone.
    server.Serve(answers);
    if (conversation < 4) {
        TalkToLoginServer(conversation, server.Address());
    } else {
        TalkToMicrosoft(conversation, server.Address());
    }
    // The repeated last answer never runs out, so a client that keeps asking on the same reply
    // shows up here as too many requests.
    Require(server.Requests() <= kMaxRequests, "a conversation ends after a few requests");
    return 0;
}
