#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// Filling the arguments of a Forge or NeoForge installer step. The install profile names
// files three ways: "[group:artifact:version[:classifier][@ext]]" is a file in the
// library folder, "'text'" is the text itself, and "/data/..." is an item of the
// installer, unpacked beforehand. "{KEY}" inside an argument is replaced by a value of
// the profile's "data" for the client side, or by one of the installer's own values.

// The values the steps of one install see.
struct ProcessorValues {
    std::string gameFolder;       // {ROOT}
    std::string libraryFolder;    // {LIBRARY_DIR}; maven paths resolve below it
    std::string installerPath;    // {INSTALLER}
    std::string minecraftJar;     // {MINECRAFT_JAR}
    std::string minecraftVersion; // {MINECRAFT_VERSION}
    std::string side = "client";  // {SIDE}
    // The profile's data for this side, already resolved to plain values.
    std::map<std::string, std::string> data;
};

// One data value of the profile as the steps see it: a maven coordinate as its path
// below the library folder, a quoted text as the text, an installer item ("/data/x") as
// the path it was unpacked to (unpacked maps the item name to that path). Nothing, with
// the reason, for a coordinate that would leave the library folder, an installer item
// that was not unpacked, or any other form.
std::optional<std::string> ResolveDataValue(const std::string& value,
                                            const std::string& libraryFolder,
                                            const std::map<std::string, std::string>& unpacked,
                                            std::string& failure);

// The path below libraryFolder of a maven coordinate, or nothing when the coordinate has
// fewer than three parts or a part that could leave the folder.
std::optional<std::string> MavenFile(const std::string& coordinate,
                                     const std::string& libraryFolder);

// One argument filled in: a whole "[coordinate]" becomes its path; every "{KEY}" is
// replaced. Nothing, with the reason, for an unknown key, a bad coordinate, or a result
// that names a path outside the game folder (an absolute path elsewhere or a ".." step).
std::optional<std::string> FillProcessorArgument(const std::string& argument,
                                                 const ProcessorValues& values,
                                                 std::string& failure);
