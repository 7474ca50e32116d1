/*
 * Keeps one table of loaders, which supplies both the list of choices and the displayed names, and
 * reads the loader of an installed version from its id alone. Finding the game version takes a
 * file read: the id is classified first, and only an id that names a loader leads to its version
 * file being opened and the inherited version returned.
 */
#include "launcher/loader/LoaderKind.h"

#include <array>

#include "common/FileUtil.h"
#include "launcher/meta/DescriptorNames.h"
#include "launcher/meta/VersionDescriptor.h"

namespace {

struct LoaderEntry {
    LoaderKind kind;
    std::string_view name;
};

// AllLoaderKinds returns the kinds in row order, and the kNone row has to stay first because
// LoaderName falls back to it.
constexpr std::array<LoaderEntry, 5> kLoaders{{
    {LoaderKind::kNone, "无"},
    {LoaderKind::kFabric, "Fabric"},
    {LoaderKind::kQuilt, "Quilt"},
    {LoaderKind::kForge, "Forge"},
    {LoaderKind::kNeoForge, "NeoForge"},
}};

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr stops at the end of the text, so a text shorter than the prefix simply compares
    // unequal.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

const std::vector<LoaderKind>& AllLoaderKinds() {
    static const std::vector<LoaderKind> all = [] {
        std::vector<LoaderKind> kinds;
        for (const LoaderEntry& entry : kLoaders) {
            kinds.push_back(entry.kind);
        }
        return kinds;
    }();
    return all;
}

std::string_view LoaderName(LoaderKind kind) {
    for (const LoaderEntry& entry : kLoaders) {
        if (entry.kind == kind) {
            return entry.name;
        }
    }
    return kLoaders.front().name;
}

LoaderKind LoaderOfVersion(std::string_view versionId) {
    if (StartsWith(versionId, "fabric-loader-")) {
        return LoaderKind::kFabric;
    }
    if (StartsWith(versionId, "quilt-loader-")) {
        return LoaderKind::kQuilt;
    }
    if (StartsWith(versionId, "neoforge-")) {
        return LoaderKind::kNeoForge;
    }
    // Forge named its versions "<game>-forge-<build>" from 1.12.2 on and
    // "<game>-Forge<build>" before.
    if (versionId.find("-forge-") != std::string_view::npos ||
        versionId.find("-Forge") != std::string_view::npos) {
        return LoaderKind::kForge;
    }
    return LoaderKind::kNone;
}

std::string LoaderGameVersion(const std::string& gamePath, const std::string& versionId) {
    // The id becomes part of a path below, so it is checked before any file is opened.
    if (LoaderOfVersion(versionId) == LoaderKind::kNone || !IsSafeFileId(versionId)) {
        return {};
    }
    VersionDescriptor descriptor;
    const auto text = ReadWholeFile(VersionDescriptorPath(gamePath, versionId));
    return text && ParseVersionDescriptor(*text, descriptor) ? descriptor.inheritsFrom
                                                             : std::string{};
}
