// The updater's package reader on any bytes: every entry it reads names a place below the
// target folder and plain permission bits, and unpacking whatever the package holds
// writes nothing outside the target folder.
#include <cstdint>
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "updater/PackageArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = ScratchFolder() + "update/";
    const std::string package = folder + "Update.zip";
    const std::string target = folder + "install/";
    platform::RemoveAll(folder);
    platform::CreateFolder(folder);
    platform::WriteFileAtomic(package, std::string(AsText(data, size)));

    {
        PackageArchive archive(package);
        for (int i = 0; i < archive.EntryCount(); ++i) {
            const auto entry = archive.ReadEntry(i);
            if (!entry) {
                continue;
            }
            Require((entry->mode & ~0777u) == 0, "an entry's mode holds permission bits only");
            if (entry->relative.empty()) {
                continue;
            }
            Require(platform::IsPathInside(target + entry->relative, target),
                    "every entry below the target folder");
            archive.ExtractCurrent(*entry, target);
        }
    }

    ForEachPathBelow(folder, [&](const std::string& path) {
        Require(path == package || path + "/" == target || platform::IsPathInside(path, target),
                "nothing written outside the target folder");
    });
    return 0;
}
