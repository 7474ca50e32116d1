/*
 * Runs one blocking HTTP exchange through libcurl and turns its outcome into a ServiceReply.
 * SendServiceRequest sets up the handle; while curl_easy_perform runs, libcurl calls OnHeader for
 * header lines and OnBody for pieces of the body, both writing straight into the reply. FailureOf
 * then combines the curl result with the flag OnBody may have left, and FailureText words that
 * reason for the user. The HTTP status plays no part in the failure, so a caller looks at status
 * as well as Ok().
 */
#include "launcher/net/ServiceRequest.h"

#include <algorithm>
#include <cctype>

#include "common/CurlHandle.h"
#include "launcher/net/Endpoints.h"

namespace {

// What OnBody needs across its calls. The body pointer refers to the reply being built, so that
// reply has to stay in place until the transfer ends.
struct Collected {
    std::string* body;
    std::size_t maxBytes;
    bool tooLarge = false;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* collected = static_cast<Collected*>(user);
    const std::size_t bytes = size * count;
    // Checked before appending, so the body never grows past maxBytes. With a limit of 65536 and
    // 60000 bytes held, a piece of 5536 still fits and one of 5537 is refused.
    if (collected->body->size() + bytes > collected->maxBytes) {
        collected->tooLarge = true;
        // Returning fewer bytes than were delivered makes libcurl abort the transfer.
        return 0;
    }
    collected->body->append(data, bytes);
    return bytes;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(user);
    const std::string line(data, size * count);
    // A new status line starts the headers of the next answer (after a redirect).
    if (line.rfind("HTTP/", 0) == 0) {
        headers->clear();
        return size * count;
    }
    // Only the first colon splits the line, so a value such as a URL keeps its own colons. The
    // blank line that ends the headers has none and is passed over.
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        std::string value = line.substr(colon + 1);
        const auto first = value.find_first_not_of(" \t");
        const auto last = value.find_last_not_of(" \t\r\n");
        // For " 42\r\n" first is 1 and last is 2, so two characters are kept: "42".
        value = first == std::string::npos ? "" : value.substr(first, last - first + 1);
        headers->emplace_back(std::move(name), std::move(value));
    }
    return size * count;
}

RequestFailure FailureOf(CURLcode code, const Collected& collected) {
    // Tested before the code, because a transfer stopped by OnBody ends in curl's general write
    // error, which the switch would report as kOther.
    if (collected.tooLarge) {
        return RequestFailure::kTooLarge;
    }
    switch (code) {
        case CURLE_OK:
            return RequestFailure::kNone;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
            return RequestFailure::kCertificate;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return RequestFailure::kUnreachable;
        case CURLE_OPERATION_TIMEDOUT:
            return RequestFailure::kTimeout;
        case CURLE_ABORTED_BY_CALLBACK:
            return RequestFailure::kCancelled;
        default:
            return RequestFailure::kOther;
    }
}

}  // namespace

// The comparison is exact and OnHeader stores lower-case names, so "Location" finds nothing where
// "location" does. Of a repeated header the first value is returned.
std::string ServiceReply::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (key == name) {
            return value;
        }
    }
    return "";
}

ServiceReply SendServiceRequest(const ServiceRequest& request) {
    ServiceReply reply;
    const CurlHandle handle;
    if (!handle) {
        reply.failure = RequestFailure::kOther;
        return reply;
    }
    curl_slist* headers = nullptr;
    for (const std::string& header : request.headers) {
        headers = curl_slist_append(headers, header.c_str());
    }
    headers = curl_slist_append(headers, "Accept: application/json");
    curl_easy_setopt(handle.get(), CURLOPT_URL, request.url.c_str());
    if (!request.body.empty()) {
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).c_str());
        curl_easy_setopt(handle.get(), CURLOPT_POST, 1L);
        // The explicit size keeps libcurl from measuring the body with strlen, which would stop at
        // a NUL byte.
        curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDSIZE, long(request.body.size()));
        // libcurl keeps this pointer without copying the data; the request outlives the blocking
        // call, so it stays valid.
        curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDS, request.body.c_str());
    }
    curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, headers);
    if (request.followRedirects) {
        handle.FollowRedirects();
    }
    Collected collected{&reply.body, request.maxBytes};
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &collected);
    curl_easy_setopt(handle.get(), CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(handle.get(), CURLOPT_HEADERDATA, &reply.headers);
    handle.LimitTotalTime(request.totalLimit);
    if (request.cancel != nullptr) {
        handle.CancelWhen(*request.cancel);
    }
    const CURLcode code = curl_easy_perform(handle.get());
    // libcurl does not copy the header list, so it may be freed only once the transfer is over.
    curl_slist_free_all(headers);
    reply.failure = FailureOf(code, collected);
    reply.status = handle.Status();
    char* finalUrl = nullptr;
    curl_easy_getinfo(handle.get(), CURLINFO_EFFECTIVE_URL, &finalUrl);
    // The string curl hands out belongs to the handle, so it is copied before the handle goes.
    reply.finalUrl = finalUrl != nullptr ? finalUrl : request.url;
    if (!reply.Ok()) {
        // A body cut off by a limit, timeout or cancel must not pass for an answer; status and
        // headers are kept.
        reply.body.clear();
    }
    return reply;
}

std::string FailureText(RequestFailure failure) {
    switch (failure) {
        case RequestFailure::kCertificate:
            return "服务器的安全证书不受信任，连接已中止。请确认地址正确，并检查系统时间；"
                   "若在使用代理或公共网络，请换一个网络再试。";
        case RequestFailure::kUnreachable:
            return "无法连接到服务器。请检查网络连接和地址是否正确，稍后再试。";
        case RequestFailure::kTimeout:
            return "服务器长时间没有回应。请检查网络连接，稍后再试。";
        case RequestFailure::kTooLarge:
            return "服务器返回的数据异常（过大），不是登录服务的回答。请确认地址正确，稍后再试。";
        case RequestFailure::kCancelled:
            return "登录已取消。";
        case RequestFailure::kNone:
        case RequestFailure::kOther:
            break;
    }
    return "网络请求失败。请检查网络连接，稍后再试。";
}

std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [key, value] : fields) {
        // Each pair adds at least "=", so the body is empty only before the first pair, and even
        // an empty key and value get their separator.
        if (!body.empty()) {
            body += '&';
        }
        body += PercentEncode(key) + "=" + PercentEncode(value);
    }
    return body;
}
