#pragma once

#include "launcher/net/Endpoints.h"

// The two usage events sent to the statistics service; the answer is ignored.
bool PingOpen(const Endpoints& endpoints = Endpoints::BuiltIn());
bool PingLaunchGame(const Endpoints& endpoints = Endpoints::BuiltIn());
