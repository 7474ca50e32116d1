#pragma once

#include "updater/UpdaterJob.h"

// The worker of update mode: undoes an update that a kill cut short, fetches the launcher
// package of job.version from the mirror once the maker's signed statement says it is that
// version of the launcher (and none older than the running one), checks it against the
// statement, unpacks every entry beside the launcher's folder (one status text per entry),
// switches the folder over to the new files at once, deletes the package and reports
// "更新完毕". A package that cannot be fetched, fails a check, cannot be unpacked whole or
// cannot be switched to installs nothing, and the last text says what failed. Runs on the
// worker thread; ends early, without a text, when the download is cancelled.
WorkerEnd UpdateThread(UpdaterJob& job);

// The status text shown before an entry is unpacked; the entry's name is cut so the text
// stays within 254 UTF-16 units and the counts stay visible.
std::string EntryStatusText(const std::string& name, int number, int count, bool downloadedNow);
