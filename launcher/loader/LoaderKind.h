#pragma once

#include <string>
#include <string_view>
#include <vector>

// The mod loaders the add-instance dialog can install, and how an instance's version id
// tells which one it runs.
enum class LoaderKind {
    kNone,
    kFabric,
    kQuilt,
    kForge,
    kNeoForge,
};

// Every choice in the order the dialog lists them.
const std::vector<LoaderKind>& AllLoaderKinds();

// The loader's name as players know it ("Fabric"); "无" for none.
std::string_view LoaderName(LoaderKind kind);

// The loader a version id was installed as, from the ids the loaders give their versions
// ("fabric-loader-0.19.3-1.21.11", "quilt-loader-...", "1.20.1-forge-47.4.10",
// "1.7.10-Forge10.13.4.1614-1.7.10", "neoforge-21.1.77"); kNone for a plain game version.
LoaderKind LoaderOfVersion(std::string_view versionId);

// The game version a loader's version runs on: the "inheritsFrom" of its version file in
// the game folder; empty for a plain game version or a version file that cannot be read.
std::string LoaderGameVersion(const std::string& gamePath, const std::string& versionId);
