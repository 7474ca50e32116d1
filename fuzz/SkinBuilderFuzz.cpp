// The skin builder on any skin: the input's first field is a window's XML, the second an
// image item it may name. Building succeeds or fails with a message; it never crashes.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "platform/FileSystem.h"
#include "tests/support/ZipWriter.h"
#include "ui/CControlUI.h"
#include "ui/CDialogBuilder.h"
#include "ui/CPaintManagerUI.h"
#include "ui/SkinArchive.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("XDG_RUNTIME_DIR", ScratchFolder().c_str(), 0);
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> fields = Fields(AsText(data, size), 2);
    const std::string archive = ScratchFolder() + "skin.zip";
    WriteZip(archive, {{"xmls/x.xml", fields[0]}, {"image/a.png", fields[1]}});
    const std::string bytes = platform::ReadFile(archive).value_or("");
    const SkinArchive skin = SkinArchive::FromMemory(
        reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());

    CPaintManagerUI manager;
    CDialogBuilder builder;
    const std::unique_ptr<CControlUI> root(builder.Create("xmls/x.xml", skin, manager));
    if (root) {
        root->SetPos(QRect(0, 0, 400, 300));
    } else {
        Require(!builder.Error().isEmpty(), "a failed build says why");
    }
    return 0;
}
