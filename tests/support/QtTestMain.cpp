#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "common/CurlHandle.h"
#include "tests/support/TempFolder.h"

// Windows in tests run on the offscreen platform unless the caller chose a display.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const TempFolder runtime;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 0);
    const TempFolder config;
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    const HttpLibrary http;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
