#pragma once

#include <optional>
#include <string>

#include "launcher/loader/LoaderInstall.h"

// Fabric's and Quilt's install: their meta service builds a ready version file (a
// "profile") that inherits from the game version; it is saved as the loader's version
// file once the libraries it names are in place.

// The address of the profile of a loader version for a game version.
std::string MetaProfileUrl(const LoaderChoice& choice, const Endpoints& endpoints);

// Fetches the profile, fetches and checks its libraries (each from the maven repository
// the profile names, or its BMCLAPI copy as the source says), then writes the version
// file. The installed version's id, or nothing with the reason for the user.
std::optional<std::string> InstallMetaProfile(const LoaderChoice& choice,
                                              const LoaderInstallContext& context,
                                              std::string& failure);

// Installs a profile already fetched (its text): the steps of InstallMetaProfile after
// the fetch.
std::optional<std::string> InstallMetaProfileText(const LoaderChoice& choice,
                                                  const std::string& text,
                                                  const LoaderInstallContext& context,
                                                  std::string& failure);
