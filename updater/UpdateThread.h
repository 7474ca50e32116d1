#pragma once

#include "updater/UpdaterJob.h"

// The worker of update mode: fetches the launcher package of job.version from the mirror,
// checks the maker's signature, unpacks every entry over the launcher's folder (one status
// text per entry), deletes the package and reports "更新完毕". A package that fails the
// check installs nothing. Runs on the worker thread; ends early, without a text, when the
// download is cancelled or fails.
void UpdateThread(UpdaterJob& job);

// The status text shown before an entry is unpacked; the entry's name is cut so the text
// stays within 254 UTF-16 units and the counts stay visible.
std::string EntryStatusText(const std::string& name, int number, int count, bool downloadedNow);
