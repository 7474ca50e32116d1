#include <gtest/gtest.h>

#include <cstring>

#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipWriter.h"
#include "ui/SkinArchive.h"

namespace {

std::string Zip(const std::vector<std::pair<std::string, std::string>>& items) {
    TempFolder folder;
    WriteZip(folder.Path() + "skin.zip", items);
    return *platform::ReadFile(folder.Path() + "skin.zip");
}

// Overwrites the 32-bit field at offset of every header that starts with signature.
void PatchHeaders(std::string& zip, const char* signature, std::size_t offset,
                  std::uint32_t value) {
    for (std::size_t at = zip.find(signature); at != std::string::npos;
         at = zip.find(signature, at + 4)) {
        std::memcpy(&zip[at + offset], &value,
                    sizeof value);  // ZIP fields are little-endian, as here
    }
}

SkinArchive Read(const std::string& zip) {
    return SkinArchive::FromMemory(reinterpret_cast<const unsigned char*>(zip.data()), zip.size());
}

TEST(SkinArchiveTest, ReadsItemsWhateverTheSeparatorOrCase) {
    const SkinArchive skin = Read(Zip({{"xmls/Main.xml", "<Window/>"}, {"image/A.png", "png"}}));
    EXPECT_EQ(skin.Read("xmls\\main.XML"), QByteArray("<Window/>"));
    EXPECT_TRUE(skin.Contains("IMAGE\\a.png"));
    EXPECT_FALSE(skin.Contains("image/b.png"));
}

// A hostile archive of a few hundred bytes must not make the reader allocate what its
// headers claim, nor keep an item whose size does not match.
TEST(SkinArchiveTest, DeclaredSizesAreNotTrusted) {
    const std::string honest = Zip({{"xmls/A.xml", std::string(100, 'a')}, {"xmls/B.xml", "b"}});
    struct Case {
        std::uint32_t declared;
        const char* what;
    };
    for (const Case& c :
         {Case{0xFFFFFFF0u, "4 GB"}, Case{200u, "longer than the data"}, Case{10u, "shorter"}}) {
        std::string zip = honest;
        PatchHeaders(zip, "PK\x01\x02", 24, c.declared);  // central directory: uncompressed size
        PatchHeaders(zip, "PK\x03\x04", 22, c.declared);  // local header: uncompressed size
        const SkinArchive skin = Read(zip);
        EXPECT_FALSE(skin.Contains("xmls/A.xml")) << c.what;
    }
    EXPECT_FALSE(Read("PK\x03\x04 not a zip").Contains("xmls/A.xml"));
}

}  // namespace
