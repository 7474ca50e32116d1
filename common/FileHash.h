#pragma once

#include <string>

// Digests of a file's content in lowercase hex; empty when the file cannot be read.
std::string FileSha1(const std::string& path);
std::string FileMd5(const std::string& path);
