#pragma once

#include <string>
#include <utility>
#include <vector>

// Writes a ZIP archive holding the given items (name, content) exactly as named, so tests
// can craft archives with hostile names.
void WriteZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& items);
