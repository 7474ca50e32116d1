#pragma once

#include <optional>
#include <string>
#include <string_view>

// Checking that a downloaded file comes from the maker: an Ed25519 signature made over the
// file's whole content, kept in a file of its own (64 bytes, as "openssl pkeyutl -sign
// -rawin" writes it), checked against the maker's public key (32 bytes).
namespace platform {

inline constexpr std::size_t kSignatureSize = 64;
inline constexpr std::size_t kPublicKeySize = 32;

// The raw public key written as 64 hexadecimal digits (either case); nothing when the text
// is anything else, so a build without a key trusts nothing.
std::optional<std::string> PublicKeyFromHex(std::string_view hex);

// True only when signature is a valid Ed25519 signature of the file's content under the
// public key. A file that cannot be read, a key or a signature of the wrong length fail.
bool VerifyFileSignature(const std::string& filePath, const std::string& signature,
                         const std::string& publicKey);

}  // namespace platform
