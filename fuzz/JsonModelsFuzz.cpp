// The game's JSON models on any bytes from the mirror: the descriptor, the asset index
// and the version list load or fail cleanly, and whatever loads never makes the
// download list write outside the game folder.
#include <cstdint>

#include "common/FileUtil.h"
#include "fuzz/FuzzSupport.h"
#include "launcher/launch/GameFiles.h"
#include "launcher/launch/Libraries.h"
#include "launcher/meta/AssetIndex.h"
#include "launcher/meta/JsonFields.h"
#include "launcher/meta/VersionDescriptor.h"
#include "launcher/meta/VersionManifest.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

// One input plays every role: the same bytes are written as descriptor, asset index and version
// list. Only the descriptor's result decides whether the run goes on; the other two loads may
// fail, and the download list is then built with whatever assets holds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(AsText(data, size));
    json_fields::Parse(bytes);

    const std::string game = ScratchFolder() + "json/.minecraft/";
    // The scratch folder outlives a single input, so files left by the one before are cleared
    // first.
    platform::RemoveAll(ScratchFolder() + "json/");
    // The "v" and "i" in these paths are the ids handed to the loaders below, and have to change
    // together with them.
    for (const char* relative : {"versions/v/v.json", "assets/indexes/i.json", "manifest.json"}) {
        const std::string path = game + relative;
        MakeDirectories(path);
        platform::WriteFileAtomic(path, bytes);
    }

    VersionManifest manifest;
    LoadVersionManifest(game + "manifest.json", manifest);
    std::vector<AssetObject> assets;
    LoadAssetIndex(game, "i", assets);
    VersionDescriptor descriptor;
    if (!LoadVersionDescriptor(game, "v", descriptor)) {
        return 0;
    }
    const Endpoints endpoints{"mirror.test", "dl.test", "auth.test", "stat.test", "site.test", "1"};
    // Two hosts and two sources make four library lists per descriptor. The results are dropped:
    // these calls only have to return.
    for (const HostOs& host : {HostOs::Linux(64), HostOs::Windows(32)}) {
        ClassPathList(descriptor, game, host);
        for (const DownloadSource source : {DownloadSource::kMirror, DownloadSource::kOfficial}) {
            ResolveLibraries(descriptor, game, host, source, endpoints);
        }
    }
    DownloadList list;
    std::string failure;
    // Takes the id the loaded descriptor holds, not the fixed "v" of its folder.
    if (BuildDownloadList({game, descriptor.id, descriptor, assets}, endpoints, list, failure,
                          HostOs::Linux(64))) {
        for (const DownloadEntry& entry : list) {
            Require(platform::IsPathInside(entry.path, game), "every target inside the game folder");
            // The extract folder counts only for entries marked for extraction; the others pass
            // whatever it holds.
            Require(!entry.extract || platform::IsPathInside(entry.extractFolder, game),
                    "every extract folder inside the game folder");
        }
    } else {
        // Both halves matter: a refusal must not leave a partly filled list behind.
        Require(list.empty() && !failure.empty(), "a refused list is empty and says why");
    }
    return 0;
}
