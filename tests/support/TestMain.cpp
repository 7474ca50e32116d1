#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "common/CurlHandle.h"
#include "tests/support/TempFolder.h"

namespace {

// Keeps the data-protection key and anything else per-user inside a private folder, so
// tests never touch the real user's configuration.
class PrivateUserConfig : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = std::make_unique<TempFolder>();
        ::setenv("XDG_CONFIG_HOME", folder_->Path().c_str(), 1);
    }
    void TearDown() override { folder_.reset(); }

private:
    std::unique_ptr<TempFolder> folder_;
};

}  // namespace

int main(int argc, char** argv) {
    const HttpLibrary http;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new PrivateUserConfig);
    return RUN_ALL_TESTS();
}
