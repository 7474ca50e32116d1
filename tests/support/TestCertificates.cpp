/*
 * Makes a self-signed P-256 authority and a server certificate signed by it, in memory with
 * OpenSSL, then writes them as PEM files. Each certificate gets its key, subject and dates first,
 * then its issuer and extensions, and is signed last, because the signature covers all of these.
 */
#include "tests/support/TestCertificates.h"

#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace {

EVP_PKEY* NewKey() { return EVP_EC_gen("P-256"); }

// The "hash" value is computed from the certificate's public key, and "keyid" is copied from the
// issuer's subject key identifier. So the key must be set before, and the authority's own
// extensions must be in place before the server's are added.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) {
        throw std::runtime_error("cannot make certificate extension");
    }
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

X509* NewCertificate(EVP_PKEY* key, const char* commonName, long serial) {
    X509* cert = X509_new();
    // X.509 versions count from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Valid from an hour ago until 7 * 24 * 3600 = 604800 seconds, one week, from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    return cert;
}

void WritePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path);
    }
    if (cert != nullptr) {
        PEM_write_X509(file, cert);
    }
    if (key != nullptr) {
        PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
    }
    std::fclose(file);
}

}  // namespace

TestCertificates TestCertificates::Create(const std::string& folder, const std::string& prefix) {
    EVP_PKEY* caKey = NewKey();
    X509* ca = NewCertificate(caKey, "Vorlane Test CA", 1);
    X509_set_issuer_name(ca, X509_get_subject_name(ca));
    AddExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(ca, ca, NID_subject_key_identifier, "hash");
    X509_sign(ca, caKey, EVP_sha256());

    EVP_PKEY* serverKey = NewKey();
    X509* server = NewCertificate(serverKey, "127.0.0.1", 2);
    X509_set_issuer_name(server, X509_get_subject_name(ca));
    AddExtension(server, ca, NID_basic_constraints, "critical,CA:FALSE");
    // Clients match the host against these names, and an address needs an IP entry to match.
    AddExtension(server, ca, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    AddExtension(server, ca, NID_ext_key_usage, "serverAuth");
    AddExtension(server, ca, NID_authority_key_identifier, "keyid");
    X509_sign(server, caKey, EVP_sha256());

    // The parts are simply joined, so the folder must end with a slash: "/tmp/x/" and "a-" give
    // "/tmp/x/a-ca.pem". The authority's key is not written, so nothing more can be signed with it
    // later.
    TestCertificates files{folder + prefix + "ca.pem", folder + prefix + "server.pem",
                           folder + prefix + "server.key"};
    WritePem(files.caFile, ca, nullptr);
    WritePem(files.certFile, server, nullptr);
    WritePem(files.keyFile, nullptr, serverKey);
    X509_free(server);
    X509_free(ca);
    EVP_PKEY_free(serverKey);
    EVP_PKEY_free(caKey);
    return files;
}
