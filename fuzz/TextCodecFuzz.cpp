// The text codec, Base64 and the data protection: every encoding decodes to its input,
// and any stored text decodes or reveals without harm.
#include <cstdint>

#include "common/Base64.h"
#include "fuzz/FuzzSupport.h"
#include "launcher/account/ProtectedText.h"
#include "launcher/account/TextCodec.h"
#include "platform/DataProtection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScratchFolder();
    const std::string_view text = AsText(data, size);
    Require(DecodeText(EncodeText(text)) == text, "codec round trip");
    Require(Base64Decode(Base64Encode(text)) == std::string(text), "Base64 round trip");
    DecodeText(text);
    Base64Decode(text);
    RevealText(text);
    platform::UnprotectData(text);
    if (size <= 512) {
        const auto stored = ProtectText(text);
        Require(stored.has_value(), "protection works with a private key folder");
        Require(RevealText(*stored) == std::string(text), "protection round trip");
    }
    return 0;
}
