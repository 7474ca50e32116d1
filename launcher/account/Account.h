#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How the launcher vouches for a player: not at all (offline), through a Microsoft account,
// or through a login server that speaks the Yggdrasil protocol (authlib-injector).
enum class AccountKind { kOffline, kMicrosoft, kLoginServer };

// One account of the accounts list: the profile the game is given and what the last login
// left. The tokens are secrets: the list stores them protected, and a launch masks them in
// everything it shows.
struct Account {
    AccountKind kind = AccountKind::kOffline;
    std::string profileName;
    // 32 hexadecimal digits without hyphens, as the services write it.
    std::string uuid;
    std::string accessToken;
    // Microsoft: the OAuth refresh token that renews the login without the user.
    std::string refreshToken;
    // Login server: the client token its tokens are bound to.
    std::string clientToken;
    // Microsoft: the Xbox user id.
    std::string xuid;
    // Login server: the user's properties as JSON; empty when it gave none.
    std::string userProperties;
    // Login server: its API root. Empty for the build's own account host, whose name and
    // password stay in the settings as earlier versions kept them.
    std::string server;
    std::string serverName;
    // Login server: its metadata as it sent it, handed to the game's agent.
    std::string serverMetadata;
    // Login server: the name the user logs in with (often an e-mail address).
    std::string loginName;
    // When the access token runs out, in seconds since 1970; 0 when not known.
    std::int64_t accessExpiresAt = 0;
    // The build's own account host marked the profile as a legacy one (an account from
    // before Mojang accounts): the game then gets the "legacy" user type.
    bool legacyProfile = false;

    bool UsesBuiltInHost() const { return kind == AccountKind::kLoginServer && server.empty(); }
};

// The game's user type of an account: "msa" for Microsoft, "mojang" for login servers (what
// authlib-injector expects), "legacy" offline and for legacy profiles.
std::string UserTypeOf(const Account& account);

// The text the account menu shows for an account: its name and where it comes from.
std::string AccountLabel(const Account& account);

// The question asked when the account's service refused its stored login, so the user
// logs in again before the game starts.
std::string LogInAgainQuestion(const Account& account);

// An offline account named name, with the UUID servers give that name.
Account OfflineAccount(std::string name);

// The stored name of a kind and back; an unknown name reads as offline.
std::string_view KindName(AccountKind kind);
AccountKind KindFromName(std::string_view name);
