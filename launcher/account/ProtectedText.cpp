/*
 * Turns secrets into text for storage and back. The marker in front decides how RevealText reads a
 * text: through the platform's protection or through the older codec.
 */
#include "launcher/account/ProtectedText.h"

#include "common/Base64.h"
#include "launcher/account/TextCodec.h"
#include "platform/DataProtection.h"
#include "platform/Profile.h"
#include "platform/Text.h"

const std::string_view kProtectedMarker = "$VP1$";

std::optional<std::string> ProtectText(std::string_view value) {
    const auto blob = platform::ProtectData(value);
    if (!blob) {
        return std::nullopt;
    }
    return std::string(kProtectedMarker) + Base64Encode(*blob);
}

std::optional<std::string> RevealText(std::string_view stored) {
    // For a text shorter than the marker, substr returns what there is, so the comparison fails
    // without an exception.
    if (stored.substr(0, kProtectedMarker.size()) != kProtectedMarker) {
        return DecodeText(platform::CutToUtf16Units(stored, platform::kProfileValueLimit));
    }
    const auto blob = Base64Decode(stored.substr(kProtectedMarker.size()));
    if (!blob) {
        return std::nullopt;
    }
    return platform::UnprotectData(*blob);
}
