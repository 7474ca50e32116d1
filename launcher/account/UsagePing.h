#pragma once

#include <atomic>

#include "launcher/net/Endpoints.h"

// The two usage events sent to the statistics service; the answer is ignored.
// The optional flag ends a ping early (the program quits).
bool PingOpen(const Endpoints& endpoints = Endpoints::BuiltIn(),
              const std::atomic<int>* cancel = nullptr);
bool PingLaunchGame(const Endpoints& endpoints = Endpoints::BuiltIn());
