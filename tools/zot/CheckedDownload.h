#pragma once

#include <cstdint>
#include <string>

// Fetches url into target, resuming the partial file target + ".tmp" that an earlier,
// interrupted run left, and puts it at target only when its size and SHA-1 are the ones
// given. A file that arrives with another size or SHA-1 is discarded, and only a 200 (or
// 206 for a resumed file) answer is ever written, so an error page never takes a file's
// place. A few attempts; the requests have the time limits of every request. Empty when
// the file is at target, else why not.
std::string DownloadChecked(const std::string& url, const std::string& target,
                            std::uint64_t size, const std::string& sha1);
