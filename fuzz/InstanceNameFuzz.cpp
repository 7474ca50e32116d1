// Instance names: a name that passes the check names a folder inside "Instance" and
// comes back from the registry exactly as it was stored.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "launcher/store/CInstanceList.h"
#include "launcher/store/InstanceFolders.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(AsText(data, size));
    if (!IsSafeInstanceName(name)) {
        return 0;
    }
    Require(platform::IsPathInside(InstanceFolder("/p/.minecraft/", name), "/p/Instance/"),
            "the folder lies inside Instance");

    const std::string program = ScratchFolder() + "registry/";
    platform::RemoveAll(program);
    platform::CreateFolder(program);
    {
        CInstanceList list(false, program);
        list.Add({name, "1.7.10"});
        list.Save();
    }
    const CInstanceList reloaded(false, program);
    Require(reloaded.Entries().size() == 1 && reloaded.Entries()[0].Name == name,
            "the registry reads the name back unchanged");
    return 0;
}
