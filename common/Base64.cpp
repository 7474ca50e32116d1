/*
 * Converts between bytes and Base64 text through OpenSSL's EVP block functions, correcting the
 * lengths those report.
 */
#include "common/Base64.h"

#include <openssl/evp.h>

std::string Base64Encode(std::string_view bytes) {
    // Every started group of 3 bytes becomes 4 symbols, and EVP_EncodeBlock also writes a closing
    // NUL: 4 bytes need 8 + 1. The resize below drops the NUL.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       int(bytes.size()));
    text.resize(std::size_t(length));
    return text;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.empty()) {
        return std::string();
    }
    const std::size_t lastSymbol = text.find_last_not_of('=');
    // "TQ==" has its last symbol at 1, so fill is 4 - 1 - 1 = 2, and the 3 decoded bytes shrink to
    // 1. Text of '=' alone counts whole, so "====" is refused.
    const std::size_t fill = lastSymbol == std::string_view::npos ? text.size()
                                                                  : text.size() - lastSymbol - 1;
    if (text.size() % 4 != 0 || fill > 2) {
        return std::nullopt;
    }
    std::string bytes(text.size() / 4 * 3 + 1, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()),
                                       int(text.size()));
    if (length < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts the fill symbols as zero bytes.
    bytes.resize(std::size_t(length) - fill);
    return bytes;
}
