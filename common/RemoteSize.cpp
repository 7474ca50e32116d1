/*
 * Learns a resource's length from one transfer without a body on a fresh handle, and gives -1.0
 * for each way this can fail.
 */
#include "common/RemoteSize.h"

#include "common/CurlHandle.h"

double QueryRemoteSize(const std::string& url, const std::atomic<int>* cancel,
                       std::chrono::milliseconds totalLimit) {
    const CurlHandle handle;
    if (!handle) {
        return -1.0;
    }
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_NOBODY, 1L);
    handle.FollowRedirects();
    handle.LimitTotalTime(totalLimit);
    if (cancel != nullptr) {
        handle.CancelWhen(*cancel);
    }
    // A redirect or a page of another kind announces the length of something else.
    if (curl_easy_perform(handle.get()) != CURLE_OK || handle.Status() != 200) {
        return -1.0;
    }
    // libcurl also reports -1 for a length it does not know, so an answer without one becomes -1.0
    // without a branch.
    curl_off_t length = -1;
    if (curl_easy_getinfo(handle.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) {
        return -1.0;
    }
    return double(length);
}
