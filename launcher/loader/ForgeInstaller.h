#pragma once

#include <optional>
#include <string>

#include "launcher/loader/LoaderInstall.h"

// Forge's and NeoForge's install from their installer jar: the install profile and the
// version file inside it, the libraries they list, and the profile's steps (small Java
// programs that patch the game) run in order with the chosen Java. Installers for 1.7.10
// to 1.12.2 without steps carry the loader's jar and version file themselves.

// The address of the installer jar of a Forge or NeoForge version in its maven repository.
std::string ForgeInstallerUrl(const LoaderChoice& choice, const Endpoints& endpoints);

// Downloads the installer (checked against the repository's ".sha1" where it offers one)
// and installs from it. The installed version's id, or nothing with the reason for the
// user.
std::optional<std::string> InstallForge(const LoaderChoice& choice,
                                        const LoaderInstallContext& context,
                                        std::string& failure);

// Installs from an installer jar on disk: everything InstallForge does after the download.
// Every name the installer gives is checked, so nothing is written outside the game
// folder; a step that fails, runs past the time limit or is cancelled ends the install
// with its name and the last lines of its output, and the version file is not written.
std::optional<std::string> InstallFromForgeInstaller(const LoaderChoice& choice,
                                                     const std::string& installerPath,
                                                     const LoaderInstallContext& context,
                                                     std::string& failure);
