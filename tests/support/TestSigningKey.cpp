/*
 * Holds one Ed25519 key pair, generated or read from a PEM file, and uses it to sign and to export
 * its public and private parts. Both constructors either leave a key in key_ or throw, so the
 * other methods use it without a check.
 */
#include "tests/support/TestSigningKey.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

struct TestSigningKey::KeyPair {
    EVP_PKEY* key = nullptr;
};

TestSigningKey::TestSigningKey() : key_(new KeyPair) {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (context == nullptr || EVP_PKEY_keygen_init(context) != 1 ||
        EVP_PKEY_keygen(context, &key_->key) != 1) {
        EVP_PKEY_CTX_free(context);
        // The destructor does not run when a constructor throws, so key_ is deleted here.
        delete key_;
        throw std::runtime_error("cannot make an Ed25519 key");
    }
    EVP_PKEY_CTX_free(context);
}

TestSigningKey::TestSigningKey(const std::string& pemFile) : key_(new KeyPair) {
    std::FILE* file = std::fopen(pemFile.c_str(), "rb");
    if (file != nullptr) {
        key_->key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
        std::fclose(file);
    }
    // A file that cannot be opened and one without a readable key both leave the pointer null and
    // end here.
    if (key_->key == nullptr) {
        delete key_;
        throw std::runtime_error("cannot read the key " + pemFile);
    }
}

TestSigningKey::~TestSigningKey() {
    EVP_PKEY_free(key_->key);
    delete key_;
}

std::string TestSigningKey::Sign(const std::string& content) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    std::string signature(64, '\0');
    std::size_t length = signature.size();
    // No digest is named because Ed25519 does its own hashing and takes the message in one call.
    // length goes in as the buffer's size, the 64 bytes of a signature.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_->key) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(content.data()),
                       content.size()) != 1) {
        throw std::runtime_error("cannot sign");
    }
    return signature;
}

std::string TestSigningKey::PublicKey() const {
    std::string raw(32, '\0');
    std::size_t length = raw.size();
    EVP_PKEY_get_raw_public_key(key_->key, reinterpret_cast<unsigned char*>(raw.data()), &length);
    return raw;
}

std::string TestSigningKey::PublicKeyHex() const {
    std::string hex;
    for (const char c : PublicKey()) {
        char digits[3];
        // Without the unsigned char cast, a negative char would widen to something like ffffff80
        // instead of 80. The buffer fits two digits and the terminator.
        std::snprintf(digits, sizeof digits, "%02x", unsigned(static_cast<unsigned char>(c)));
        hex += digits;
    }
    return hex;
}

std::string TestSigningKey::PrivateKeyPem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> memory(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PrivateKey(memory.get(), key_->key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(memory.get(), &data);
    // data points into the BIO's own memory, so it is copied before the BIO is freed on return.
    return std::string(data, std::size_t(size));
}
