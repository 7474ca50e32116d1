// The mod tool's records on any bytes: an instance whose installed.json holds the input
// (up to a NUL; after it, the mod to remove) goes through the real uninstall and list
// commands. Whatever the record says, nothing outside the instance's mods folder is
// removed, and a record the tool refuses stays as it was.
#include <cstdint>

#include "common/FileUtil.h"
#include "fuzz/FuzzSupport.h"
#include "platform/FileSystem.h"
#include "tools/zot/ZotCommands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> fields = Fields(AsText(data, size), 2);
    const std::string& record = fields[0];
    const std::string id = fields[1].empty() ? "NotEnoughItems" : fields[1];

    const std::string program = ScratchFolder() + "zot/";
    platform::RemoveAll(program);
    const std::string instance = program + "Instance/f/";
    const std::string installed = instance + ".zot/installed.json";
    const std::vector<std::string> kept = {program + "outside.jar", instance + "keep.jar",
                                           instance + ".zot/source.json"};
    for (const std::string& path : kept) {
        Require(MakeDirectories(path) && platform::WriteFileAtomic(path, "kept"), "fixture file");
    }
    Require(platform::WriteFileAtomic(installed, record), "fuzzed record");

    std::vector<std::string> notes;
    const std::string failure = RunZotCommand(program, {"uninstall", "f", id}, notes);
    if (!failure.empty()) {
        Require(platform::ReadFile(installed) == record, "a refused record stays as it was");
    }
    RunZotCommand(program, {"list", "f"}, notes);
    for (const std::string& path : kept) {
        Require(platform::ReadFile(path) == "kept", "nothing outside mods is removed");
    }
    return 0;
}
