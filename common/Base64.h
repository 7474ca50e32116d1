#pragma once

#include <optional>
#include <string>
#include <string_view>

// Standard Base64 (RFC 4648) with fill symbols.
std::string Base64Encode(std::string_view bytes);

// Nothing when the text is not well-formed Base64.
std::optional<std::string> Base64Decode(std::string_view text);
