#include "launcher/net/DownloadSource.h"

#include <array>

#include "launcher/net/Endpoints.h"

namespace {

struct SourceEntry {
    DownloadSource source;
    std::string_view setting;
    std::string_view label;
};

constexpr std::array<SourceEntry, 4> kSources{{
    {DownloadSource::kAutomatic, "auto", "自动 (官方优先, 失败时用 BMCLAPI)"},
    {DownloadSource::kOfficial, "official", "官方 (Mojang)"},
    {DownloadSource::kBmclapi, "bmclapi", "BMCLAPI 镜像"},
    {DownloadSource::kMirror, "mirror", "本启动器的镜像"},
}};

// Where BMCLAPI keeps what each of Mojang's hosts serves: the rest of the URL is kept.
// Mirrors move things around now and then, so this is the one place that knows.
struct HostMapping {
    std::string GameSources::*official;
    std::string_view mirrorPath;
};

// Quilt has no copy there: its files are fetched from Quilt's own hosts whatever the source.
constexpr std::array<HostMapping, 10> kBmclapiPaths{{
    {&GameSources::meta, ""},
    {&GameSources::data, ""},
    {&GameSources::launcher, ""},
    {&GameSources::launcherMeta, ""},
    {&GameSources::libraries, "/maven"},
    {&GameSources::resources, "/assets"},
    {&GameSources::fabricMeta, "/fabric-meta"},
    {&GameSources::fabricMaven, "/maven"},
    {&GameSources::forgeMaven, "/maven"},
    {&GameSources::neoforgeMaven, "/maven"},
}};

const SourceEntry& EntryOf(DownloadSource source) {
    for (const SourceEntry& entry : kSources) {
        if (entry.source == source) {
            return entry;
        }
    }
    return kSources.front();
}

}  // namespace

std::string_view DownloadSourceSetting(DownloadSource source) { return EntryOf(source).setting; }

DownloadSource DownloadSourceFromSetting(std::string_view setting) {
    for (const SourceEntry& entry : kSources) {
        if (entry.setting == setting) {
            return entry.source;
        }
    }
    return DownloadSource::kAutomatic;
}

const std::vector<DownloadSource>& AllDownloadSources() {
    static const std::vector<DownloadSource> all = [] {
        std::vector<DownloadSource> sources;
        for (const SourceEntry& entry : kSources) {
            sources.push_back(entry.source);
        }
        return sources;
    }();
    return all;
}

std::string_view DownloadSourceLabel(DownloadSource source) { return EntryOf(source).label; }

std::string BmclapiUrl(const std::string& officialUrl, const Endpoints& endpoints) {
    for (const HostMapping& mapping : kBmclapiPaths) {
        const std::string& base = endpoints.sources.*mapping.official;
        // The base must end where a path begins, so "https://libraries.minecraft.net.evil"
        // is not taken for Mojang's host.
        if (!base.empty() && officialUrl.compare(0, base.size(), base) == 0 &&
            (officialUrl.size() == base.size() || officialUrl[base.size()] == '/')) {
            return endpoints.sources.bmclapi + std::string(mapping.mirrorPath) +
                   officialUrl.substr(base.size());
        }
    }
    return {};
}

std::vector<std::string> CandidateUrls(const std::string& officialUrl, DownloadSource source,
                                       const Endpoints& endpoints) {
    const std::string twin = BmclapiUrl(officialUrl, endpoints);
    if (twin.empty()) {
        return {officialUrl};
    }
    switch (source) {
        case DownloadSource::kAutomatic:
            return {officialUrl, twin};
        case DownloadSource::kBmclapi:
            return {twin};
        case DownloadSource::kOfficial:
        case DownloadSource::kMirror:
            break;
    }
    return {officialUrl};
}
