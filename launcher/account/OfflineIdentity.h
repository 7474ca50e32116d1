#pragma once

#include <string>
#include <string_view>

// The identity offline servers and mods give a player by name.

// The version-3 (MD5, name-based) UUID of "OfflinePlayer:" + name, as Java's
// UUID.nameUUIDFromBytes makes it: 32 lower-case hexadecimal digits without hyphens.
std::string OfflineUuid(std::string_view name);

// True for a name servers accept: 3 to 16 of A-Z, a-z, 0-9 and "_". Other names (Chinese
// ones are common offline) still play, on servers that do not check.
bool IsServerFriendlyName(std::string_view name);

// What the user is told about a name servers may refuse.
inline constexpr const char* kUnfriendlyNameWarning =
    "这个名字不是 3 到 16 个英文字母、数字或下划线，多人游戏服务器可能拒绝它；单人游戏不受影响。"
    "如需进入服务器，请改用符合要求的名字。";
