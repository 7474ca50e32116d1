#pragma once

#include <string>
#include <vector>

// One file for the download window.
struct DownloadEntry {
    std::string name;           // shown after "下载文件:"
    std::string path;           // local target file
    std::string url;
    bool extract = false;       // a ZIP archive to unpack once it is in place
    std::string archivePath;    // the archive to unpack
    std::string extractFolder;  // folder prefix of the archive's items, ending with "/"
    std::string sha1;           // expected SHA-1 of the content in hex; empty: not checked
};

using DownloadList = std::vector<DownloadEntry>;
