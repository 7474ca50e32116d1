/*
 * Pins the size and speed texts where the unit changes; the two functions format the same number
 * alike and differ in label and "/S" suffix.
 */
#include <gtest/gtest.h>

#include "launcher/net/SizeText.h"

namespace {

TEST(SizeTextTest, UnitBoundaries) {
    // KB starts at exactly 1024, but MB starts only above 1048576, so 1048576 still reads
    // 1024.00KB.
    const std::vector<std::tuple<int, std::string, std::string>> cases = {
        {-1, "文件大小:-1B", "下载速度:-1B/S"},
        {0, "文件大小:0B", "下载速度:0B/S"},
        {1023, "文件大小:1023B", "下载速度:1023B/S"},
        {1024, "文件大小:1.00KB", "下载速度:1.00KB/S"},
        {1536, "文件大小:1.50KB", "下载速度:1.50KB/S"},
        {1048576, "文件大小:1024.00KB", "下载速度:1024.00KB/S"},
        {1048577, "文件大小:1.00MB", "下载速度:1.00MB/S"},
        {2147483647, "文件大小:2048.00MB", "下载速度:2048.00MB/S"},
    };
    for (const auto& [bytes, size, speed] : cases) {
        EXPECT_EQ(FileSizeText(bytes), size);
        EXPECT_EQ(SpeedText(bytes), speed);
    }
}

}  // namespace
