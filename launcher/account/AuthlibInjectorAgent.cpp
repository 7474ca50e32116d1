#include "launcher/account/AuthlibInjectorAgent.h"

#include <vector>

#include "common/FileHash.h"
#include "launcher/meta/JsonFields.h"
#include "launcher/net/HttpTransfer.h"
#include "launcher/net/ServiceRequest.h"
#include "platform/FileSystem.h"

namespace {

// The agent is about 300 kB; its index a few hundred bytes.
constexpr TransferLimit kAgentLimit{16 * 1024 * 1024, std::chrono::minutes(2)};
constexpr std::size_t kIndexLimit = 64 * 1024;

struct Release {
    std::string url;
    std::string sha256;
};

std::vector<std::string> IndexUrls(const Endpoints& endpoints, DownloadSource source) {
    const std::string official = endpoints.accounts.authlibInjector + "/artifact/latest.json";
    const std::string mirror =
        endpoints.sources.bmclapi + "/mirrors/authlib-injector/artifact/latest.json";
    switch (source) {
        case DownloadSource::kBmclapi:
            return {mirror, official};
        case DownloadSource::kOfficial:
            return {official};
        case DownloadSource::kAutomatic:
        case DownloadSource::kMirror:
            break;
    }
    return {official, mirror};
}

std::optional<Release> ReadRelease(const ServiceReply& reply) {
    if (!reply.Ok() || reply.status != 200) {
        return std::nullopt;
    }
    const auto index = json_fields::Parse(reply.body);
    if (!index || !index->isObject()) {
        return std::nullopt;
    }
    try {
        Release release{json_fields::Text(*index, "download_url"),
                        json_fields::Text(json_fields::Object(*index, "checksums"), "sha256")};
        const bool hex = release.sha256.size() == 64 &&
                         release.sha256.find_first_not_of("0123456789abcdef") == std::string::npos;
        const bool web =
            release.url.rfind("https://", 0) == 0 || release.url.rfind("http://", 0) == 0;
        if (!hex || !web) {
            return std::nullopt;
        }
        return release;
    } catch (const json_fields::JsonTypeError&) {
        return std::nullopt;
    }
}

}  // namespace

std::string AgentPath(const std::string& programFolder) {
    return programFolder + kAgentFileName;
}

std::optional<std::string> EnsureAgent(const std::string& programFolder, const Endpoints& endpoints,
                                       DownloadSource source, std::string& failure,
                                       const std::atomic<int>* cancel) {
    const std::string path = AgentPath(programFolder);
    if (platform::PathExists(path)) {
        return path;
    }
    const std::string fetched = path + ".new";
    for (const std::string& indexUrl : IndexUrls(endpoints, source)) {
        ServiceRequest request{indexUrl};
        request.followRedirects = true;
        request.maxBytes = kIndexLimit;
        request.cancel = cancel;
        const std::optional<Release> release = ReadRelease(SendServiceRequest(request));
        if (!release || !DownloadToFile(fetched, release->url, kAgentLimit, cancel)) {
            continue;
        }
        // The index names the content; a jar that differs is not the agent it published.
        if (FileSha256(fetched) == release->sha256 && platform::ReplacePath(fetched, path)) {
            return path;
        }
        platform::RemoveAll(fetched);
    }
    failure =
        "无法下载外置登录所需的 authlib-injector，请检查网络连接后再次启动游戏；"
        "也可以在设置中换一个下载源。";
    return std::nullopt;
}
