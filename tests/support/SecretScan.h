#pragma once

#include <string>
#include <vector>

// Where any of the secrets stands in clear in a file below the folder: one "<secret> in
// <path>" for each, so a test expects none.
std::vector<std::string> SecretsInFiles(const std::string& folder,
                                        const std::vector<std::string>& secrets);
