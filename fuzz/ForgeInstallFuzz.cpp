// Forge's and NeoForge's installer on any install profile: the input's first field is the
// installer's install_profile.json, the second its version.json, the third the game version
// chosen (1.20.1 when empty). The install reads the profile and the version file, places
// what the installer carries and asks for the libraries (which no server answers here);
// it never starts a step without a Java. Whatever the profile says, the install writes
// nothing outside the game folder, leaves no scratch folder behind, and either names the
// version it wrote or says why it failed.
#include <chrono>
#include <cstdint>
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "launcher/loader/ForgeInstaller.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "tests/support/ZipWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> fields = Fields(AsText(data, size), 3);
    const std::string root = ScratchFolder() + "forge/";
    const std::string game = root + ".minecraft";
    const std::string installer = root + "installer.jar";
    platform::RemoveAll(root);
    platform::CreateFolder(root);
    WriteZip(installer, {{"install_profile.json", fields[0]},
                         {"version.json", fields[1]},
                         {"data/client.lzma", "LZMA"},
                         {"maven/net/minecraftforge/forge/1.20.1-47.4.10/forge-1.20.1-47.4.10.jar", "PK"}});

    const LoaderChoice choice{size % 2 == 0 ? LoaderKind::kForge : LoaderKind::kNeoForge,
                              fields[2].empty() ? "1.20.1" : fields[2], "1.20.1-47.4.10"};
    LoaderInstallContext context = UnreachableLoaderContext(
        game, size % 3 == 0 ? DownloadSource::kBmclapi : DownloadSource::kOfficial);
    // No Java: a profile's steps can never run here.
    context.javaPath.clear();

    std::string failure;
    const auto id = InstallFromForgeInstaller(choice, installer, context, failure);
    if (id) {
        Require(!id->empty() && platform::PathExists(game + "/versions/" + *id + "/" + *id + ".json"),
                "an installed loader has its version file");
        Require(platform::IsPathInside(game + "/versions/" + *id, game + "/versions"),
                "the version lies in the versions folder");
    } else {
        Require(!failure.empty(), "a failed install says why");
    }

    ForEachPathBelow(root, [&](const std::string& path) {
        Require(path == installer || path == game || platform::IsPathInside(path, game),
                "nothing written outside the game folder");
        Require(path.find("/.loader-install-") == std::string::npos,
                "the install's scratch folder goes away");
    });
    return 0;
}
