// The settings file reader and writer on any file content: reads never fail, a write
// reads back as written, a value cannot add lines of its own, and a write leaves
// nothing behind but the file and its lock.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = ScratchFolder() + "profile/";
    const std::string file = folder + "VlCfg.ini";
    platform::RemoveAll(folder);
    platform::CreateFolder(folder);
    platform::WriteFileAtomic(file, std::string(AsText(data, size)));

    {
        const platform::ProfileReader reader(file);
        for (const std::string& section : reader.SectionNames()) {
            reader.GetString(section, "InstanceName", "");
            reader.GetInt(section, "InstanceNum", 0);
        }
    }
    const std::string injected =
        platform::GetPrivateProfileString("Injected", "Key", "<none>", file);

    Require(platform::WritePrivateProfileString("Fuzz", "Key", "written\n[Injected]\nKey=x", file),
            "a write to a writable file succeeds");
    Require(platform::GetPrivateProfileString("Fuzz", "Key", "", file) ==
                "written [Injected] Key=x",
            "a written value reads back, line breaks as blanks");
    Require(platform::GetPrivateProfileString("Injected", "Key", "<none>", file) == injected,
            "a value adds no section");
    Require(platform::DeletePrivateProfileSection("Fuzz", file), "a section delete succeeds");
    Require(platform::ListFolder(folder) == std::vector<std::string>{"VlCfg.ini", "VlCfg.ini.lock"},
            "no temporary copy stays behind");
    return 0;
}
