/*
 * Feeds text in pieces to a log buffer with two limits, lines and bytes, and checks what is left,
 * how many lines were dropped and that a line split over several calls is joined again. The oldest
 * text goes first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "launcher/launch/LogBuffer.h"

namespace {

TEST(LogBufferTest, KeepsTheMostRecentLines) {
    LogBuffer buffer(3, 1000);
    buffer.Append("one\ntwo\nth");
    buffer.Append("ree\nfour\nfi");
    // The unfinished last line counts towards the limit of three, so "one" and "two" are dropped.
    EXPECT_EQ(buffer.Text(), "three\nfour\nfi");
    EXPECT_EQ(buffer.LineCount(), 3u);
    EXPECT_EQ(buffer.DroppedLines(), 2u);
    buffer.Append("ve\n");
    EXPECT_EQ(buffer.Text(), "three\nfour\nfive\n");

    buffer.Clear();
    EXPECT_EQ(buffer.Text(), "");
    EXPECT_EQ(buffer.DroppedLines(), 0u);
    buffer.Append("after\n");
    EXPECT_EQ(buffer.Text(), "after\n");
}

TEST(LogBufferTest, StaysWithinItsBytesWhateverTheLines) {
    LogBuffer buffer(100, 10);
    buffer.Append("aaaa\nbbbb\ncccc\n");
    EXPECT_EQ(buffer.Text(), "bbbb\ncccc\n");
    // One endless line keeps only its last bytes.
    buffer.Append(std::string(25, 'x') + "end");
    EXPECT_EQ(buffer.Text(), "xxxxxxxend");
    EXPECT_EQ(buffer.Bytes(), 10u);
}

TEST(LogBufferTest, ALineThatGrowsInPiecesKeepsItsLastBytes) {
    LogBuffer buffer(100, 10);
    std::string line;
    for (int piece = 0; piece < 40; ++piece) {
        const std::string text(1 + piece % 3, char('a' + piece % 26));
        line += text;
        buffer.Append(text);
        ASSERT_EQ(buffer.Text(), line.substr(line.size() - std::min<std::size_t>(line.size(), 10)))
            << piece;
        ASSERT_EQ(buffer.Bytes(), std::min<std::size_t>(line.size(), 10)) << piece;
    }
    buffer.Append("\n");
    EXPECT_EQ(buffer.Text(), line.substr(line.size() - 9) + "\n");
    // The closed line fills all 10 bytes; adding 5 more drops it whole, and only that counts as a
    // dropped line, not the earlier trimming.
    buffer.Append("next\n");
    EXPECT_EQ(buffer.Text(), "next\n");
    EXPECT_EQ(buffer.Bytes(), 5u);
    EXPECT_EQ(buffer.DroppedLines(), 1u);
}

TEST(LogBufferTest, TheDefaultKeepsAtLeastTenThousandLines) {
    LogBuffer buffer;
    std::string chunk;
    for (int line = 0; line < 25000; ++line) {
        chunk += "[Client thread/INFO]: line " + std::to_string(line) + "\n";
    }
    buffer.Append(chunk);
    EXPECT_EQ(buffer.LineCount(), 10000u);
    EXPECT_TRUE(buffer.Text().starts_with("[Client thread/INFO]: line 15000\n"));
}

}  // namespace
