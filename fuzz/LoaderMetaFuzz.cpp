// The loaders' services on any answer. The input's first byte chooses the loader (Fabric,
// Quilt, Forge, NeoForge), the first field's rest is the game version (1.21.11 when
// empty) and the second field the answer. Every loader's version list reads as safe
// version names, stable ones first and each part newest first, or fails with a reason;
// a Fabric or Quilt profile installs (its libraries are asked of servers that do not
// answer here) writing nothing outside the game folder, and an installed one has its
// version file.
#include <chrono>
#include <cstdint>
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "launcher/loader/LoaderVersions.h"
#include "launcher/loader/MetaProfileInstaller.h"
#include "launcher/meta/DescriptorNames.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

void CheckVersionList(LoaderKind kind, const std::string& gameVersion, const std::string& text) {
    std::vector<LoaderVersion> versions;
    std::string failure;
    if (!ParseLoaderVersions(kind, gameVersion, text, versions, failure)) {
        Require(!failure.empty(), "an unreadable list says why");
        return;
    }
    for (std::size_t i = 0; i < versions.size(); ++i) {
        Require(IsSafeFileId(versions[i].version), "every listed version is one safe name");
        Require(CompareLoaderVersions(versions[i].version, versions[i].version) == 0,
                "a version is as new as itself");
        if (i == 0) {
            continue;
        }
        const LoaderVersion& before = versions[i - 1];
        Require(before.stable || !versions[i].stable, "stable versions come first");
        if (before.stable == versions[i].stable) {
            Require(CompareLoaderVersions(before.version, versions[i].version) >= 0 &&
                        CompareLoaderVersions(versions[i].version, before.version) <= 0,
                    "newest first");
        }
    }
}

void CheckProfileInstall(LoaderKind kind, const std::string& gameVersion, const std::string& text) {
    const std::string root = ScratchFolder() + "meta/";
    const std::string game = root + ".minecraft";
    platform::RemoveAll(root);
    platform::CreateFolder(root);

    LoaderInstallContext context = UnreachableLoaderContext(
        game, text.size() % 2 == 0 ? DownloadSource::kOfficial : DownloadSource::kBmclapi);

    std::string failure;
    const auto id = InstallMetaProfileText({kind, gameVersion, "0.19.3"}, text, context, failure);
    if (id) {
        Require(IsSafeFileId(*id) &&
                    platform::PathExists(game + "/versions/" + *id + "/" + *id + ".json"),
                "an installed loader has its version file");
    } else {
        Require(!failure.empty(), "a failed install says why");
    }
    ForEachPathBelow(root, [&](const std::string& path) {
        Require(path == game || platform::IsPathInside(path, game),
                "nothing written outside the game folder");
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static constexpr LoaderKind kKinds[] = {LoaderKind::kFabric, LoaderKind::kQuilt,
                                            LoaderKind::kForge, LoaderKind::kNeoForge};
    const LoaderKind kind = kKinds[data[0] % 4];
    const std::vector<std::string> fields = Fields(AsText(data + 1, size - 1), 2);
    const std::string gameVersion = fields[0].empty() ? "1.21.11" : fields[0];
    CheckVersionList(kind, gameVersion, fields[1]);
    if (kind == LoaderKind::kFabric || kind == LoaderKind::kQuilt) {
        CheckProfileInstall(kind, gameVersion, fields[1]);
    }
    return 0;
}
