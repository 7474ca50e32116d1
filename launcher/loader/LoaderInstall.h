#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "launcher/launch/HostOs.h"
#include "launcher/loader/LoaderKind.h"
#include "launcher/net/DownloadSource.h"
#include "launcher/net/Endpoints.h"
#include "launcher/net/RetryPolicy.h"

// The loader, its version and the game version it is for, as the add-instance dialog
// chose them.
struct LoaderChoice {
    LoaderKind kind = LoaderKind::kNone;
    std::string gameVersion;
    std::string loaderVersion;
};

// Where and how a loader is installed. Installs run on a worker thread; the cancel flag
// may be set from any thread.
struct LoaderInstallContext {
    std::string gamePath;
    DownloadSource source = DownloadSource::kAutomatic;
    Endpoints endpoints = Endpoints::BuiltIn();
    HostOs host = HostOs::Current();
    RetryPolicy retry;
    const std::atomic<int>* cancel = nullptr;
    // The java executable that runs Forge's and NeoForge's installer steps.
    std::string javaPath;
    // How long one installer step may run: the slowest real one (remapping the game) takes
    // a few minutes on an old machine.
    std::chrono::milliseconds processorTimeLimit{std::chrono::minutes(15)};
};

// Installs the loader into the game folder: its version file (inheriting from the game
// version), the libraries it adds and, for Forge and NeoForge, what the installer's steps
// produce. The version file is written last and whole, so a loader that failed half-way
// is never listed. The id of the installed version, or nothing with the reason for the
// user in failure (also after a cancel).
std::optional<std::string> InstallLoader(const LoaderChoice& choice,
                                         const LoaderInstallContext& context,
                                         std::string& failure);
