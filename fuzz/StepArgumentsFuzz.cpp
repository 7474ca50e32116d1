// The arguments of Forge's and NeoForge's installer steps on any profile text: the input's
// first field is an argument as a step lists it, the second a value of the profile's
// "data" (a maven coordinate, a quoted text or an installer item) and the third its key.
// A filled argument that is accepted never names a file outside the game folder, neither
// as a whole nor in a "--name=value" part, and a data value that names a file names one in
// the library folder or the unpacked installer item.
#include <cstdint>
#include <map>

#include "fuzz/FuzzSupport.h"
#include "launcher/loader/ProcessorArguments.h"
#include "platform/Path.h"

namespace {

// A path the step's Java program would open as it is: one that begins at the root.
bool NamesOnlyGameFiles(const std::string& text, const std::string& game) {
    return text.empty() || text.front() != '/' || platform::IsPathInside(text, game);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> fields = Fields(AsText(data, size), 3);
    const std::string game = ScratchFolder() + "steps/.minecraft";
    ProcessorValues values;
    values.gameFolder = game;
    values.libraryFolder = game + "/libraries";
    values.installerPath = game + "/versions/.loader-install-Forge-1.20.1-47.4.10/installer.jar";
    values.minecraftJar = game + "/versions/1.20.1/1.20.1.jar";
    values.minecraftVersion = "1.20.1";
    const std::map<std::string, std::string> unpacked{
        {"/data/client.lzma", game + "/versions/.loader-install-Forge-1.20.1-47.4.10/data/client.lzma"}};

    std::string failure;
    const auto resolved = ResolveDataValue(fields[1], values.libraryFolder, unpacked, failure);
    if (resolved) {
        if (!fields[1].empty() && fields[1].front() == '[') {
            Require(platform::IsPathInside(*resolved, values.libraryFolder),
                    "a coordinate names a file in the library folder");
        } else if (!fields[1].empty() && fields[1].front() == '/') {
            Require(unpacked.contains(fields[1]) && *resolved == unpacked.at(fields[1]),
                    "an installer item names its unpacked file");
        }
        values.data[fields[2].empty() ? "MAPPINGS" : fields[2]] = *resolved;
    } else {
        Require(!failure.empty(), "a refused data value says why");
    }

    failure.clear();
    const auto argument = FillProcessorArgument(fields[0], values, failure);
    if (!argument) {
        Require(!failure.empty(), "a refused argument says why");
        return 0;
    }
    Require(NamesOnlyGameFiles(*argument, game), "an argument names no file outside the game folder");
    for (std::size_t equals = argument->find('='); equals != std::string::npos;
         equals = argument->find('=', equals + 1)) {
        Require(NamesOnlyGameFiles(argument->substr(equals + 1), game),
                "no part after '=' names a file outside the game folder");
    }
    return 0;
}
