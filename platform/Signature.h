#pragma once

#include <optional>
#include <string>
#include <string_view>

// Checking that downloaded data comes from the maker: an Ed25519 signature made over a small
// message (a release statement that names a package and its SHA-256), kept in a file of
// its own (64 bytes, as "openssl pkeyutl -sign -rawin" writes it), checked against the
// maker's public key (32 bytes). Large files are tied to a signed message by their digest,
// which is computed while reading the file piece by piece.
namespace platform {

inline constexpr std::size_t kSignatureSize = 64;
inline constexpr std::size_t kPublicKeySize = 32;

// The raw public key written as 64 hexadecimal digits (either case); nothing when the text
// is anything else, so a build without a key trusts nothing.
std::optional<std::string> PublicKeyFromHex(std::string_view hex);

// True only when signature is a valid Ed25519 signature of message under the public key.
// A key or a signature of the wrong length fail.
bool VerifySignature(std::string_view message, const std::string& signature,
                     const std::string& publicKey);

// The SHA-256 of the file's content as 64 lowercase hexadecimal digits, read in pieces so
// a file of any size costs a small buffer; nothing when the file cannot be read.
std::optional<std::string> FileSha256Hex(const std::string& filePath);

}  // namespace platform
