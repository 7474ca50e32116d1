// Archive extraction on any bytes: whatever the archive holds, nothing is written
// outside the destination folder.
#include <cstdint>
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "launcher/net/ZipExtractor.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = ScratchFolder() + "zip/";
    const std::string archive = folder + "in.zip";
    const std::string destination = folder + "out/";
    // What an earlier input unpacked has to go first, or the walk at the end would report its
    // files against this input.
    platform::RemoveAll(folder);
    platform::CreateFolder(folder);
    platform::WriteFileAtomic(archive, std::string(AsText(data, size)));

    // The input need not be an archive at all, so nothing is required of the outcome; only the
    // paths left on disk are judged.
    ExtractArchive(archive, destination);

    ForEachPathBelow(folder, [&](const std::string& path) {
        // Adding the slash lets the destination folder itself pass when the walk names it without
        // one.
        Require(path == archive || path + "/" == destination ||
                    platform::IsPathInside(path, destination),
                "nothing written outside the destination");
    });
    return 0;
}
