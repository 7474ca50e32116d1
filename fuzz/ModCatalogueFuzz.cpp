// The mod files on any bytes: the catalogue index from the download site loads or is
// refused with a reason, and whatever loads names only places inside the instance's mods
// and icon folders; the launcher's two parsers take the same bytes without failing.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "launcher/mods/ModCatalogue.h"
#include "platform/Path.h"
#include "tools/zot/CatalogueIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(AsText(data, size));
    std::vector<CatalogueMod> catalogue;
    ParseCatalogue(bytes, catalogue);
    std::vector<InstalledMod> installed;
    ParseInstalledMods(bytes, installed);

    std::string error;
    const auto mods = ParseCatalogueIndex(bytes, "1.7.10", error);
    if (!mods) {
        Require(!error.empty(), "a refused index says why");
        return 0;
    }
    for (const CatalogueEntry& mod : *mods) {
        Require(mod.icon.empty() ||
                    platform::IsPathInside("/i/.zot/.cache/" + mod.icon, "/i/.zot/.cache/"),
                "every icon inside the icon cache");
        Require(!mod.files.empty(), "every mod has a file");
        for (const CatalogueFile& file : mod.files) {
            Require(platform::IsPathInside("/i/mods/" + file.name, "/i/mods/"),
                    "every file inside mods");
        }
    }
    return 0;
}
