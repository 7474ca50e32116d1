#pragma once

#include <string>

// A certificate authority and a server certificate for 127.0.0.1 and localhost, made
// fresh at test time and written as PEM files into a folder.
struct TestCertificates {
    std::string caFile;
    std::string certFile;
    std::string keyFile;

    static TestCertificates Create(const std::string& folder, const std::string& prefix);
};
