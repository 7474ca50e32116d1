#pragma once

#include <string>

// An Ed25519 key pair made when the object is constructed, for tests that sign packages
// the way the maker does. Nothing of it is ever written to the source tree.
class TestSigningKey {
public:
    TestSigningKey();
    // The key pair of a PEM private key file (made in the build tree for a program that was
    // built with its public key).
    explicit TestSigningKey(const std::string& pemFile);
    ~TestSigningKey();
    TestSigningKey(const TestSigningKey&) = delete;
    TestSigningKey& operator=(const TestSigningKey&) = delete;

    // The 64-byte detached signature of content.
    std::string Sign(const std::string& content) const;
    // The raw 32-byte public key, and the same as hexadecimal digits.
    std::string PublicKey() const;
    std::string PublicKeyHex() const;
    // The private key in PEM form, for the signing step of the release packaging.
    std::string PrivateKeyPem() const;

private:
    struct KeyPair;
    KeyPair* key_;
};
