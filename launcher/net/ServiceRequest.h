#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// One request to an account service (Microsoft, Xbox, Minecraft, a login server), whose
// answer is read whatever its status, because services explain a refusal in the body.
// Blocks its thread; callable from any thread; every call makes its own handle. Redirects
// are never followed unless asked for, so nothing a request carries (a password, a token)
// reaches a host the caller did not name.

// Why a request brought no answer to read; each is told to the user in its own words.
enum class RequestFailure {
    kNone,
    kCertificate,  // the server's certificate is not trusted (or TLS failed)
    kUnreachable,  // no such host, or the connection was refused
    kTimeout,      // no answer within the time limits
    kTooLarge,     // the answer was larger than any real one
    kCancelled,
    kOther,
};

struct ServiceRequest {
    // A GET of url, or with a body a POST of it.
    ServiceRequest(std::string target, std::string content = {},
                   std::string type = "application/json")
        : url(std::move(target)), body(std::move(content)), contentType(std::move(type)) {}

    std::string url;
    // Empty: a GET.
    std::string body;
    std::string contentType;
    // Further "Name: value" lines, an "Authorization" one for instance.
    std::vector<std::string> headers;
    bool followRedirects = false;
    // A longer answer fails as kTooLarge.
    std::size_t maxBytes = 64 * 1024;
    std::chrono::milliseconds totalLimit{30000};
    const std::atomic<int>* cancel = nullptr;
};

struct ServiceReply {
    RequestFailure failure = RequestFailure::kNone;
    long status = 0;
    std::string body;
    // The URL the answer came from (after redirects, when followed).
    std::string finalUrl;
    // Response headers, names in lower case, of the last answer.
    std::vector<std::pair<std::string, std::string>> headers;

    bool Ok() const { return failure == RequestFailure::kNone; }
    // The value of the named header (lower case); empty without one.
    std::string Header(const std::string& name) const;
};

ServiceReply SendServiceRequest(const ServiceRequest& request);

// The user's words for a failure of the network, saying what to do.
std::string FailureText(RequestFailure failure);

// "a=b&c=d" with every key and value percent-encoded, for form bodies.
std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields);
