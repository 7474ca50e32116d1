/*
 * Turns the content of a file or a string into a digest, through OpenSSL's EVP interface, and
 * returns it as lowercase hex. The exported functions only choose the algorithm: one shared helper
 * streams a file through a digest context, the other hashes a string in one call, and both end in
 * the same hex conversion. Nothing is kept between calls.
 */
#include "common/FileHash.h"

#include <openssl/evp.h>

#include <cstdio>

namespace {

std::string Hex(const unsigned char* digest, unsigned length) {
    std::string hex;
    for (unsigned i = 0; i < length; ++i) {
        // Two digits and the terminating NUL: byte 10 becomes "0a", so the leading zero is kept.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

std::string FileDigest(const std::string& path, const EVP_MD* kind) {
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr) {
        return {};
    }
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, kind, nullptr);
    char buffer[64 * 1024];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        EVP_DigestUpdate(context, buffer, read);
    }
    // fread returns 0 both at the end and on an error; only ferror, asked before fclose, tells a
    // full read from a partial one, whose digest is dropped below.
    const bool readAll = std::ferror(file) == 0;
    std::fclose(file);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    return readAll ? Hex(digest, length) : std::string();
}

std::string TextDigest(const std::string& text, const EVP_MD* kind) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, kind, nullptr);
    return Hex(digest, length);
}

}  // namespace

std::string FileSha1(const std::string& path) { return FileDigest(path, EVP_sha1()); }

std::string FileMd5(const std::string& path) { return FileDigest(path, EVP_md5()); }

std::string FileSha256(const std::string& path) { return FileDigest(path, EVP_sha256()); }

std::string TextSha1(const std::string& text) { return TextDigest(text, EVP_sha1()); }

std::string TextSha256(const std::string& text) { return TextDigest(text, EVP_sha256()); }
