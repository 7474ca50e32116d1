#pragma once

#include <set>
#include <string>
#include <vector>

#include "launcher/launch/Libraries.h"
#include "launcher/loader/LoaderInstall.h"

// The steps that every loader's install shares: fetching the libraries it adds, checked,
// and writing its version file.

// Fetches each file that has addresses and is not in place with the right content. A
// file whose SHA-1 is not stated is checked against the "<url>.sha1" its maven repository
// publishes beside it, asked of its addresses in order (the loader's own host first, a
// mirror only when that has none); without either it is taken as it comes. A file without
// addresses is skipped: the installer makes it. False, with the reason for the user naming
// the file, at the first that cannot be had, or once the flag is set. When checked is
// given, the paths of the files that may run go into it: those that match the SHA-1 their
// profile states, and those that match the ".sha1" of the maven at runnableMaven when that
// is an HTTPS address. A ".sha1" from anywhere else (a mirror, plain HTTP) comes from the
// same place as the file and so proves nothing about code that is to run.
bool FetchLoaderLibraries(std::vector<LibraryFile> files, const LoaderInstallContext& context,
                          std::string& failure, std::set<std::string>* checked = nullptr,
                          const std::string& runnableMaven = {});

// Writes the version file versions/<id>/<id>.json in one step, after checking that the
// text loads as a version file of that id inheriting from gameVersion. False with the
// reason for the user otherwise.
bool WriteLoaderVersionFile(const std::string& gamePath, const std::string& id,
                            const std::string& gameVersion, const std::string& text,
                            std::string& failure);

// The SHA-1 a maven repository publishes for url at url + ".sha1", or empty when it
// publishes none (or something else).
std::string FetchMavenSha1(const std::string& url, const std::atomic<int>* cancel);

// The text a cancelled install reports.
inline constexpr const char* kLoaderInstallCancelled = "已取消安装。";
