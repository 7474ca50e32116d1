/*
 * Wraps OpenSSL for two jobs that callers can join: checking an Ed25519 signature over a message
 * in memory, and hashing a file of any size in blocks. The handles free the OpenSSL objects on
 * every return path, and a failed step ends in false or nothing, so no partial result gets out.
 */
#include "platform/Signature.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <vector>

#include "platform/Text.h"

namespace platform {
namespace {

using KeyHandle = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

}  // namespace

std::optional<std::string> PublicKeyFromHex(std::string_view hex) {
    if (hex.size() != 2 * kPublicKeySize) {
        return std::nullopt;
    }
    std::string key;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigitValue(hex[i]);
        const int low = HexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // Two digits make one byte, the high one first: "4f" gives 4 * 16 + 15 = 79.
        key.push_back(char(high * 16 + low));
    }
    return key;
}

bool VerifySignature(std::string_view message, const std::string& signature,
                     const std::string& publicKey) {
    if (signature.size() != kSignatureSize || publicKey.size() != kPublicKeySize) {
        return false;
    }
    const KeyHandle key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(publicKey.data()),
                                    publicKey.size()),
        EVP_PKEY_free);
    const DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 hashes the message itself.
    if (!key || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    // Ed25519 takes the whole message in one call; a bad signature gives 0 and other errors may be
    // negative, so only 1 counts.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()),
                            message.size()) == 1;
}

std::optional<std::string> FileSha256Hex(const std::string& filePath) {
    std::ifstream file(filePath, std::ios::binary);
    const DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!file || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    std::vector<char> buffer(256 * 1024);
    // The last block is usually short, which ends the loop, but its bytes are counted by gcount
    // and hashed first. An empty file gives the digest of no bytes.
    while (file) {
        file.read(buffer.data(), std::streamsize(buffer.size()));
        if (file.gcount() > 0 &&
            EVP_DigestUpdate(context.get(), buffer.data(), std::size_t(file.gcount())) != 1) {
            return std::nullopt;
        }
    }
    // A read that stopped before the end (a folder, an I/O error) is no digest of the file.
    if (!file.eof()) {
        return std::nullopt;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        return std::nullopt;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of a byte comes first: 0xa3 is written as "a3".
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 15]);
    }
    return hex;
}

}  // namespace platform
