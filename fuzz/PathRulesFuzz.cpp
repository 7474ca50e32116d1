// The path rules: normalisation is stable, an archive item lands below its folder, a
// split path puts itself back together, and every name the descriptor checks accept
// stays inside its folder.
#include <cstdint>

#include "common/FileUtil.h"
#include "fuzz/FuzzSupport.h"
#include "launcher/launch/Libraries.h"
#include "launcher/meta/AssetIndex.h"
#include "launcher/meta/DescriptorNames.h"
#include "launcher/meta/VersionDescriptor.h"
#include "launcher/net/ZipExtractor.h"
#include "platform/Path.h"

// Cuts the input at its first NUL into a and b; without a NUL, b is empty. Each rule below stands
// behind its own check, so a text refused by one is still tried on the others. The folders named
// here are only prefixes for the comparison.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> fields = Fields(AsText(data, size), 2);
    const std::string& a = fields[0];
    const std::string& b = fields[1];

    const std::string normal = platform::NormalizePath(a);
    Require(platform::NormalizePath(normal) == normal, "normalisation is stable");
    // No answer is wrong for two arbitrary texts, so the result is dropped and the call only has
    // to return.
    platform::IsPathInside(a, b);

    if (const auto item = SafeItemPath(a)) {
        Require(platform::IsPathInside("/dest/" + *item, "/dest/"), "an archive item stays below");
    }
    if (const auto parts = SplitPath(a)) {
        // The parts are joined with nothing between them, so for "x/y" the slash must survive in
        // one of them.
        Require(parts->folder + parts->file == a, "a split path puts itself back together");
    }
    if (IsSafeLibraryName(a) && IsSafeClassifier(b)) {
        // The local path depends on the host, so the rule is held against both.
        for (const HostOs& host : {HostOs::Linux(64), HostOs::Windows(32)}) {
            Require(platform::IsPathInside(LibraryLocalPath("/g/", a, b, host), "/g/libraries/"),
                    "a safe library stays in the library root");
        }
    }
    // One check guards two uses, so a name it accepts must be harmless both as version id and as
    // asset index id.
    if (IsSafeFileId(a)) {
        Require(platform::IsPathInside(VersionDescriptorPath("/g/", a), "/g/versions/"),
                "a safe version id stays in versions");
        Require(platform::IsPathInside(AssetIndexPath("/g/", a), "/g/assets/indexes/"),
                "a safe index id stays in the indexes");
    }
    if (IsAssetHash(a)) {
        // Objects are grouped by the first two characters: a hash starting "ab12" lies in "ab/"
        // under its full name.
        Require(platform::IsPathInside("/g/assets/objects/" + a.substr(0, 2) + "/" + a,
                                       "/g/assets/objects/"),
                "an asset hash stays in the objects");
    }
    return 0;
}
