/*
 * Turns a loader and a game version into a sorted list of installable loader versions. Fetching
 * builds the list's address, tries each candidate address in turn and hands the text to the
 * parser, whose first success ends the search. The parser picks a reader by loader, narrows the
 * maven lists to the game version by name prefix, drops names unfit for paths and sorts what is
 * left. The failure text is set before the first attempt and is not cleared on success, so it has
 * meaning only when the result is false.
 */
#include "launcher/loader/LoaderVersions.h"

#include <algorithm>
#include <chrono>
#include <cctype>

#include "launcher/meta/DescriptorNames.h"
#include "launcher/meta/JsonFields.h"
#include "launcher/net/HttpTransfer.h"

namespace {

// Passed to each transfer separately, so several slow addresses can together take longer than
// this.
constexpr std::chrono::minutes kListTimeLimit{2};

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A pre-release of a loader: Fabric marks it, the others name it so.
bool LooksUnstable(const std::string& version) {
    std::string lower = version;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // The words match anywhere in the lowercased name, so both "21.0.3-beta" and "1.0-RC1" count
    // as unstable.
    for (const char* word : {"alpha", "beta", "pre", "rc", "snapshot"}) {
        if (lower.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The per-game list of Fabric's and Quilt's services: [{"loader": {"version", "stable"}}].
bool ParseMetaList(const std::string& text, std::vector<LoaderVersion>& versions) {
    using namespace json_fields;
    const auto root = Parse(text);
    if (!root || !root->isArray()) {
        return false;
    }
    try {
        for (Json::ArrayIndex i = 0; i < root->size(); ++i) {
            const Json::Value& loader = Object(ObjectElement(*root, i), "loader");
            LoaderVersion version{Text(loader, "version"), true};
            // Quilt's list has no flag: its pre-releases say so in their names.
            version.stable = loader.isMember("stable") ? Text(loader, "stable") == "true"
                                                       : !LooksUnstable(version.version);
            versions.push_back(version);
        }
    } catch (const JsonTypeError&) {
        // Entries read before the bad one stay in the vector, so the caller must ignore it after
        // false; ParseLoaderVersions passes a local vector for that reason.
        return false;
    }
    return true;
}

// Forge's own index of its maven: {"<game version>": ["<game>-<build>", ...], ...}.
bool ParseForgeIndex(const std::string& text, const std::string& gameVersion,
                     std::vector<std::string>& names) {
    using namespace json_fields;
    const auto root = Parse(text);
    if (!root || !root->isObject()) {
        return false;
    }
    try {
        const Json::Value& list = Array(*root, gameVersion);
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            names.push_back(Text(list[i]));
        }
    } catch (const JsonTypeError&) {
        return false;
    }
    return true;
}

// The <version> elements of a maven-metadata.xml, in order.
bool ParseMavenMetadata(const std::string& text, std::vector<std::string>& names) {
    // Without this test, some other page with no <version> in it would pass as a valid but empty
    // list.
    if (text.find("<metadata") == std::string::npos) {
        return false;
    }
    static const std::string open = "<version>";
    static const std::string close = "</version>";
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        // For "<version>21.1.77</version>" at index 0, this moves to 9, the closing tag is found
        // at 16, and the 7 characters between them are the name. The search then goes on behind
        // the closing tag. An opening tag that is never closed, as in a text cut short, fails the
        // whole list.
        at += open.size();
        const std::size_t end = text.find(close, at);
        if (end == std::string::npos) {
            return false;
        }
        names.push_back(text.substr(at, end - at));
        at = end + close.size();
    }
    return true;
}

// NeoForge numbers its builds after the game version without its leading "1.": 1.21.1
// gives 21.1.x, 1.21 gives 21.0.x; game versions that dropped the "1." keep theirs.
std::string NeoForgePrefix(const std::string& gameVersion) {
    if (!StartsWith(gameVersion, "1.")) {
        return gameVersion + ".";
    }
    const std::string rest = gameVersion.substr(2);
    // The closing dot is part of the match: "21.1." accepts "21.1.77" but not "21.10.5", which
    // belongs to another game version.
    return rest.find('.') == std::string::npos ? rest + ".0." : rest + ".";
}

}  // namespace

// Fabric and Quilt take the game version in the address, while the Forge and NeoForge addresses
// are the same for every game version, so ParseLoaderVersions has to select from those lists. An
// empty result means there is no list to fetch.
std::string LoaderVersionListUrl(LoaderKind kind, const std::string& gameVersion,
                                 const Endpoints& endpoints) {
    const GameSources& sources = endpoints.sources;
    switch (kind) {
        case LoaderKind::kFabric:
            return sources.fabricMeta + "/v2/versions/loader/" + PercentEncode(gameVersion);
        case LoaderKind::kQuilt:
            return sources.quiltMeta + "/v3/versions/loader/" + PercentEncode(gameVersion);
        case LoaderKind::kForge:
            return sources.forgeMaven + "/net/minecraftforge/forge/maven-metadata.json";
        case LoaderKind::kNeoForge:
            return sources.neoforgeMaven + "/net/neoforged/neoforge/maven-metadata.xml";
        case LoaderKind::kNone:
            break;
    }
    return {};
}

// Walks both names together: where both stand at a digit, whole digit runs are compared as
// numbers, otherwise single characters. For "47.4.10" and "47.4.9" the runs 47 and 4 are equal,
// then "10" has more digits than "9", so the result is 1.
int CompareLoaderVersions(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) &&
            std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA]))) {
                ++endA;
            }
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB]))) {
                ++endB;
            }
            // The runs stay strings, so a build number of any length compares without overflow.
            // With leading zeros removed, the longer run is the larger number, and runs of equal
            // length order correctly as text.
            std::string numberA = a.substr(i, endA - i);
            std::string numberB = b.substr(j, endB - j);
            // For a run of zeros only, find_first_not_of gives npos; min reduces that to the
            // length, so the run becomes empty and "0" equals "00".
            numberA.erase(0, std::min(numberA.find_first_not_of('0'), numberA.size()));
            numberB.erase(0, std::min(numberB.find_first_not_of('0'), numberB.size()));
            if (numberA.size() != numberB.size()) {
                return numberA.size() < numberB.size() ? -1 : 1;
            }
            if (numberA != numberB) {
                return numberA < numberB ? -1 : 1;
            }
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) {
            // A release ("1.0") is newer than its pre-releases ("1.0-beta"): the one that
            // goes on with a '-' where the other goes on with a '.' or a digit is older.
            if (a[i] == '-' || b[j] == '-') {
                return a[i] == '-' ? -1 : 1;
            }
            return a[i] < b[j] ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // One name is the start of the other here. A remainder that begins with '-' marks a
    // pre-release and makes its name older ("1.0-beta" before "1.0"); any other remainder makes it
    // newer ("1.0.1" after "1.0").
    if (i < a.size()) {
        return a[i] == '-' ? -1 : 1;
    }
    if (j < b.size()) {
        return b[j] == '-' ? 1 : -1;
    }
    return 0;
}

bool ParseLoaderVersions(LoaderKind kind, const std::string& gameVersion, const std::string& text,
                         std::vector<LoaderVersion>& versions, std::string& failure) {
    // Results gather here first, so the caller's list keeps its old content when reading fails.
    std::vector<LoaderVersion> found;
    bool read = false;
    if (kind == LoaderKind::kFabric || kind == LoaderKind::kQuilt) {
        read = ParseMetaList(text, found);
    } else if (kind == LoaderKind::kForge || kind == LoaderKind::kNeoForge) {
        std::vector<std::string> names;
        read = kind == LoaderKind::kForge ? ParseForgeIndex(text, gameVersion, names)
                                          : ParseMavenMetadata(text, names);
        // Forge names begin with the game version and a dash, so "1.20.1-" keeps "1.20.1-47.4.10"
        // and the dash stops "1.20" from matching it.
        const std::string prefix =
            kind == LoaderKind::kForge ? gameVersion + "-" : NeoForgePrefix(gameVersion);
        for (const std::string& name : names) {
            if (StartsWith(name, prefix)) {
                found.push_back({name, !LooksUnstable(name)});
            }
        }
    }
    // Only an unreadable text fails, and so does kNone, which has no reader. A readable list with
    // no version for the game is a success with an empty result.
    if (!read) {
        failure = std::string(LoaderName(kind)) + " 的版本列表无法读取，请稍后再试或换一个下载源。";
        return false;
    }
    std::erase_if(found, [](const LoaderVersion& v) { return !IsSafeFileId(v.version); });
    // Stable versions go before all others whatever their numbers. Equal versions must give false
    // in both directions, as the sort requires, and then keep the order of the list.
    std::stable_sort(found.begin(), found.end(), [](const LoaderVersion& a, const LoaderVersion& b) {
        if (a.stable != b.stable) {
            return a.stable;
        }
        return CompareLoaderVersions(a.version, b.version) > 0;
    });
    versions = std::move(found);
    return true;
}

bool FetchLoaderVersions(LoaderKind kind, const std::string& gameVersion, DownloadSource source,
                         const Endpoints& endpoints, std::vector<LoaderVersion>& versions,
                         std::string& failure, const std::atomic<int>* cancel) {
    const std::string url = LoaderVersionListUrl(kind, gameVersion, endpoints);
    failure = std::string(LoaderName(kind)) + " 的版本列表无法下载，请检查网络连接后再试，或在设置中换一个下载源。";
    if (url.empty() || !IsSafeFileId(gameVersion)) {
        return false;
    }
    for (const std::string& candidate : CandidateUrls(url, source, endpoints)) {
        if (cancel != nullptr && cancel->load() != 0) {
            return false;
        }
        std::string text;
        // The buffer is one byte larger than the limit, so a text that reaches the limit can be
        // told from one below it and is refused next.
        if (!FetchToBuffer(text, kMaxLoaderListBytes + 1, candidate, kListTimeLimit, cancel)) {
            continue;
        }
        if (text.size() >= kMaxLoaderListBytes) {
            failure = std::string(LoaderName(kind)) + " 的版本列表过大，不是有效的列表，请换一个下载源后再试。";
            continue;
        }
        // A text that cannot be read leaves its own reason in failure, and the next address is
        // tried.
        if (ParseLoaderVersions(kind, gameVersion, text, versions, failure)) {
            return true;
        }
    }
    return false;
}
