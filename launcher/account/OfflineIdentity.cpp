/*
 * Derives a player's offline UUID from the name alone, so the same name gives the same id on every
 * computer, and checks names against the rules of servers. The two functions keep no state and do
 * not call each other.
 */
#include "launcher/account/OfflineIdentity.h"

#include <openssl/evp.h>

#include <array>

std::string OfflineUuid(std::string_view name) {
    const std::string source = "OfflinePlayer:" + std::string(name);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(source.data(), source.size(), digest.data(), &length, EVP_md5(), nullptr);
    // Version 3 in the high nibble of byte 6, the IETF variant in the top bits of byte 8.
    digest[6] = static_cast<unsigned char>((digest[6] & 0x0f) | 0x30);
    // Keeps the low six bits: 0xff becomes 0xbf and 0x00 becomes 0x80, so the 17th digit is 8, 9,
    // a or b.
    digest[8] = static_cast<unsigned char>((digest[8] & 0x3f) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < 16; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0f];
    }
    return text;
}

bool IsServerFriendlyName(std::string_view name) {
    if (name.size() < 3 || name.size() > 16) {
        return false;
    }
    for (const char c : name) {
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!allowed) {
            return false;
        }
    }
    return true;
}
