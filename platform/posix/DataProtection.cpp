#include "platform/DataProtection.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>

#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/System.h"

namespace platform {
namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr char kBlobVersion = 1;

std::mutex& KeyMutex() {
    static std::mutex mutex;
    return mutex;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<std::string> ReadKey() {
    auto key = ReadFile(DataProtectionKeyFile());
    if (!key || key->size() != kKeySize) {
        return std::nullopt;
    }
    return key;
}

// Only a missing key is created, and only a key file that reads but cannot be a key is
// replaced: it opens nothing. A key file that exists but cannot be read right now is
// left alone, because replacing it would lose every secret it protects for good. The
// creation runs under a lock shared by every process of the user and looks again once it
// holds it, so of two processes that find no key (or a broken one) at once the second
// uses the key the first made instead of replacing it.
std::optional<std::string> ReadOrCreateKey() {
    const std::lock_guard lock(KeyMutex());
    const std::string file = DataProtectionKeyFile();
    if (file.empty()) {
        return std::nullopt;
    }
    if (const auto existing = ReadFile(file); existing && existing->size() == kKeySize) {
        return existing;
    }
    // The folder is private from the moment it exists.
    const std::string folder = file.substr(0, file.rfind('/'));
    const std::string parent = folder.substr(0, folder.rfind('/'));
    CreateFolder(parent, 0700);
    if (!CreateFolder(folder, 0700)) {
        return std::nullopt;
    }
    const FileLock creating(file + ".lock");
    if (!creating.Held()) {
        return std::nullopt;
    }
    if (PathExists(file)) {
        const auto existing = ReadFile(file);
        if (!existing) {
            return std::nullopt;
        }
        if (existing->size() == kKeySize) {
            return existing;
        }
        // Removed rather than overwritten, so the new key gets the private mode whatever
        // mode the broken file had.
        ::unlink(file.c_str());
    }
    std::string key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), int(kKeySize)) != 1) {
        return std::nullopt;
    }
    if (!WriteNewFile(file, key, 0600)) {
        return std::nullopt;
    }
    return key;
}

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

}  // namespace

std::string DataProtectionKeyFile() {
    const std::string folder = UserConfigFolder();
    return folder.empty() ? std::string() : folder + "vorlane/data-protection.key";
}

std::optional<std::string> ProtectData(std::string_view plain) {
    const auto key = ReadOrCreateKey();
    if (!key) {
        return std::nullopt;
    }
    std::string blob(1 + kNonceSize + plain.size() + kTagSize, '\0');
    blob[0] = kBlobVersion;
    unsigned char* nonce = Bytes(blob) + 1;
    unsigned char* cipherText = nonce + kNonceSize;
    if (RAND_bytes(nonce, int(kNonceSize)) != 1) {
        return std::nullopt;
    }
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    const bool ok =
        context &&
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(*key), nonce) == 1 &&
        EVP_EncryptUpdate(context.get(), cipherText, &length, Bytes(plain), int(plain.size())) ==
            1 &&
        EVP_EncryptFinal_ex(context.get(), cipherText + length, &finalLength) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(kTagSize),
                            cipherText + plain.size()) == 1;
    if (!ok) {
        return std::nullopt;
    }
    return blob;
}

std::optional<std::string> UnprotectData(std::string_view blob) {
    if (blob.size() < 1 + kNonceSize + kTagSize || blob[0] != kBlobVersion) {
        return std::nullopt;
    }
    std::optional<std::string> key;
    {
        const std::lock_guard lock(KeyMutex());
        key = ReadKey();
    }
    if (!key) {
        return std::nullopt;
    }
    const std::string_view nonce = blob.substr(1, kNonceSize);
    const std::size_t plainSize = blob.size() - 1 - kNonceSize - kTagSize;
    const std::string_view cipherText = blob.substr(1 + kNonceSize, plainSize);
    std::string tag(blob.substr(1 + kNonceSize + plainSize));
    std::string plain(plainSize, '\0');
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    const bool ok =
        context &&
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(*key), Bytes(nonce)) ==
            1 &&
        EVP_DecryptUpdate(context.get(), Bytes(plain), &length, Bytes(cipherText),
                          int(cipherText.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(kTagSize), tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context.get(), Bytes(plain) + length, &finalLength) == 1;
    if (!ok) {
        return std::nullopt;
    }
    return plain;
}

}  // namespace platform
