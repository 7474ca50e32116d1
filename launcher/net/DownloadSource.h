#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Endpoints;

// Where the game's files come from, as the settings choose.
enum class DownloadSource {
    // Mojang's servers first; a file that fails there is tried on BMCLAPI.
    kAutomatic,
    kOfficial,
    // The BMCLAPI mirror, fast from China.
    kBmclapi,
    // The build's own mirror with its own layout.
    kMirror,
};

// The settings file's word for each source; an unknown or missing word is automatic.
std::string_view DownloadSourceSetting(DownloadSource source);
DownloadSource DownloadSourceFromSetting(std::string_view setting);

// Every source in the order the settings list shows them, with its label there.
const std::vector<DownloadSource>& AllDownloadSources();
std::string_view DownloadSourceLabel(DownloadSource source);

// The addresses to try, in order, for a file that Mojang publishes at officialUrl: the
// URL itself, its BMCLAPI twin, or both, as the source says. A URL outside Mojang's hosts
// (a loader's maven) is tried as it is. The build's own mirror names its files by its own
// layout, so it never reaches here: it gives the URL as it is.
std::vector<std::string> CandidateUrls(const std::string& officialUrl, DownloadSource source,
                                       const Endpoints& endpoints);

// The BMCLAPI address of a file on one of Mojang's hosts; empty for any other URL.
std::string BmclapiUrl(const std::string& officialUrl, const Endpoints& endpoints);
