#pragma once

#include <optional>
#include <string>
#include <string_view>

// Per-user protection of small secrets, so that a copied settings file reveals nothing.
// On Linux: AES-256-GCM under a random key kept in the user's configuration folder
// (mode 0600), created by the first protection. Safe to call from any thread.
namespace platform {

// The protected blob, or nothing when no key could be read or created.
std::optional<std::string> ProtectData(std::string_view plain);

// The plain bytes, or nothing when the blob was not made with this user's key or was
// altered.
std::optional<std::string> UnprotectData(std::string_view blob);

// Where the key lives.
std::string DataProtectionKeyFile();

}  // namespace platform
