#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "launcher/net/DownloadSource.h"
#include "launcher/net/Endpoints.h"

// The authlib-injector agent that lets the game log in at a login server: one jar in the
// launcher's folder, fetched once from its publisher's release index or BMCLAPI's mirror of
// it, as the download source says, and kept only when it matches the SHA-256 the index
// publishes. Blocks its thread; callable from any thread, one call at a time per folder.

inline constexpr const char* kAgentFileName = "authlib-injector.jar";

// Where the agent is kept.
std::string AgentPath(const std::string& programFolder);

// The agent's path, fetching it first when it is missing; nothing, with the reason for the
// user in failure, when it could not be had.
std::optional<std::string> EnsureAgent(const std::string& programFolder, const Endpoints& endpoints,
                                       DownloadSource source, std::string& failure,
                                       const std::atomic<int>* cancel = nullptr);
