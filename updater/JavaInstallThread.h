#pragma once

#include "updater/UpdaterJob.h"

// The worker of Java mode: fetches the Java runtime archive for the machine's bitness,
// checks the maker's signature and unpacks it into the launcher's "runtime/" folder, where
// Java discovery looks. Reports "正在安装JAVA..." while unpacking, then "JAVA安装成功" (the
// archive deleted) or a text that starts with "JAVA安装失败" and says what failed. Runs on
// the worker thread; ends early, without a text, when the download is cancelled.
WorkerEnd JavaInstallThread(UpdaterJob& job);
