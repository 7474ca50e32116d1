/*
 * Finds test data below the folder named by TEST_DATA_DIR, reads it whole and copies version
 * descriptors into a game folder. Missing data throws, so a test stops there instead of working on
 * empty text.
 */
#include "tests/support/Fixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

std::string FixturePath(const std::string& relative) {
    const char* root = std::getenv("TEST_DATA_DIR");
    if (root == nullptr) {
        throw std::runtime_error("TEST_DATA_DIR is not set; run the tests through ctest");
    }
    return std::string(root) + "/" + relative;
}

std::string ReadFixture(const std::string& relative) {
    // Binary mode keeps the bytes as stored, which matters for hashes and sizes.
    std::ifstream in(FixturePath(relative), std::ios::binary);
    if (!in) {
        throw std::runtime_error("missing fixture " + relative);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void InstallFixtureDescriptor(const std::string& gameFolder, const std::string& versionId) {
    const std::filesystem::path folder = gameFolder + "/versions/" + versionId;
    std::filesystem::create_directories(folder);
    // The unnamed stream closes at the end of the statement, so the descriptor is complete on
    // return.
    std::ofstream(folder / (versionId + ".json"), std::ios::binary)
        << ReadFixture("meta/" + versionId + ".json");
}
