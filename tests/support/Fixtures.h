#pragma once

#include <string>

// Files under tests/data, found through the TEST_DATA_DIR that ctest sets.
std::string FixturePath(const std::string& relative);
std::string ReadFixture(const std::string& relative);

// Puts the fixture descriptor tests/data/meta/<id>.json where a game folder keeps it.
void InstallFixtureDescriptor(const std::string& gameFolder, const std::string& versionId);
