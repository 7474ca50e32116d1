#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/loader/LoaderInstall.h"

// What every fuzz target shares: its input as text, a private scratch folder, and a
// property check that stops the run with a message when a rule is broken.

// A private folder for this run below the temporary folder, ending with "/" (libFuzzer
// ends without running exit handlers, so ./dev fuzz removes its temporary folder; the
// replay of the seeds removes it itself). The user's configuration folder points into it
// as well, so the data-protection key of the run never touches the real one. Its first
// call also keeps every request to another host than this machine off the network.
const std::string& ScratchFolder();

// Calls visit with every path below root (files, folders and links, not followed), so a
// target can check that nothing appeared where it must not.
void ForEachPathBelow(const std::string& root, const std::function<void(const std::string&)>& visit);

// A loader install into game whose every host is a closed port of this machine: each
// library fetch fails at once, without a second try.
LoaderInstallContext UnreachableLoaderContext(const std::string& game, DownloadSource source);

// Stops the run (the fuzzer records the input) when the property does not hold.
void Require(bool property, const char* what);

std::string_view AsText(const std::uint8_t* data, std::size_t size);

// The input cut at NUL bytes into at most count fields (missing ones are empty), so one
// input can feed several values.
std::vector<std::string> Fields(std::string_view text, std::size_t count);
