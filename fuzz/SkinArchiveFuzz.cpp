// The skin archive reader on any bytes: an archive item's declared size, name or method
// must not make it crash or allocate without bound.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "ui/SkinArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SkinArchive skin = SkinArchive::FromMemory(data, size);
    skin.Contains("xmls/x.xml");
    skin.Read("xmls\\x.xml");
    return 0;
}
