#pragma once

#include <string>

// Digests in lowercase hex of a file's content (empty when the file cannot be read) or of
// a text.
std::string FileSha1(const std::string& path);
std::string FileMd5(const std::string& path);
std::string FileSha256(const std::string& path);
std::string TextSha1(const std::string& text);
std::string TextSha256(const std::string& text);
