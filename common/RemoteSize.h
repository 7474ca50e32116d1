#pragma once

#include <string>

// The length the server announces for the URL (a HEAD request with a 10-second connect
// time-out); -1.0 when the request fails, the server answers with an error status or
// announces no length.
double QueryRemoteSize(const std::string& url);
