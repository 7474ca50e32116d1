#pragma once

#include <optional>
#include <string>
#include <string_view>

// The stored form of secrets (password, tokens): the platform's per-user protection of
// the value, in standard Base64, behind a marker that no codec text can begin with.

extern const std::string_view kProtectedMarker;

// The stored text of a value; nothing when the platform cannot protect it, so a secret
// never falls back to plain text.
std::optional<std::string> ProtectText(std::string_view value);

// The value of a stored text. A text without the marker was written by an earlier version
// in the codec form and is decoded (cut first to the 259 characters such a value was read
// with); a protected text that cannot be revealed gives nothing, so a caller can tell a
// lost secret from an empty one.
std::optional<std::string> RevealText(std::string_view stored);
