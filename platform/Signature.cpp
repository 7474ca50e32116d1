#include "platform/Signature.h"

#include <openssl/evp.h>

#include <memory>

#include "platform/FileSystem.h"

namespace platform {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

using KeyHandle = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

}  // namespace

std::optional<std::string> PublicKeyFromHex(std::string_view hex) {
    if (hex.size() != 2 * kPublicKeySize) {
        return std::nullopt;
    }
    std::string key;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        key.push_back(char(high * 16 + low));
    }
    return key;
}

bool VerifyFileSignature(const std::string& filePath, const std::string& signature,
                         const std::string& publicKey) {
    if (signature.size() != kSignatureSize || publicKey.size() != kPublicKeySize) {
        return false;
    }
    // Ed25519 signs the message in one piece; OpenSSL has no streaming form of it.
    const std::optional<std::string> content = ReadFile(filePath);
    if (!content) {
        return false;
    }
    const KeyHandle key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(publicKey.data()),
                                    publicKey.size()),
        EVP_PKEY_free);
    const DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(),
                            reinterpret_cast<const unsigned char*>(content->data()),
                            content->size()) == 1;
}

}  // namespace platform
