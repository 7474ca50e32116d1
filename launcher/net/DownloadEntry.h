#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "launcher/net/TransferLimits.h"

// One file for the download window.
struct DownloadEntry {
    std::string name;  // shown after "下载文件:"
    std::string path;  // local target file
    std::string url;
    bool extract = false;       // a ZIP archive to unpack once it is in place
    std::string archivePath;    // the archive to unpack
    std::string extractFolder;  // folder prefix of the archive's items, ending with "/"
    std::string sha1;           // expected SHA-1 of the content in hex; empty: not checked
    // The length its list declares; -1 when none does, and then sizeLimit bounds it.
    std::int64_t size = -1;
    std::int64_t sizeLimit = transfer_limits::kUndeclaredGameFile;
    // Where the same file is to be had when url fails, in order (another download source).
    std::vector<std::string> fallbackUrls{};

    // The most its download may bring: a body that is longer is not this file.
    std::int64_t MaxBytes() const { return size >= 0 ? size : sizeLimit; }
};

using DownloadList = std::vector<DownloadEntry>;
