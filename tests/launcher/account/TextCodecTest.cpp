/*
 * Pins the text codec, which turns three bytes into four symbols of a 64-symbol alphabet, by round
 * trips and by odd input. The marker of protected text must begin outside that alphabet, so plain
 * codec output cannot be taken for marked text.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "launcher/account/ProtectedText.h"
#include "launcher/account/TextCodec.h"

namespace {

TEST(TextCodecTest, AlphabetIsSixtyFourPrintableSymbolsTheMarkerCannotStartWith) {
    EXPECT_EQ(kCodecAlphabet.size(), 64u);
    EXPECT_EQ(std::set<char>(kCodecAlphabet.begin(), kCodecAlphabet.end()).size(), 64u);
    for (char c : kCodecAlphabet) {
        EXPECT_TRUE(c > ' ' && c < 127) << int(c);
    }
    EXPECT_EQ(kCodecAlphabet.find(kProtectedMarker.front()), std::string_view::npos);
}

TEST(TextCodecTest, RoundTripsRandomBytesOfEveryLength) {
    // The fixed seed makes a failing length repeatable.
    std::mt19937 random(20261215);
    for (std::size_t length = 0; length <= 300; ++length) {
        std::string bytes(length, '\0');
        for (char& b : bytes) {
            b = static_cast<char>(random());
        }
        const std::string symbols = EncodeText(bytes);
        // There is no padding: one byte left over takes two symbols and two bytes take three, so 4
        // bytes give 4 + 2 = 6 symbols.
        EXPECT_EQ(symbols.size(), 4 * (length / 3) + (length % 3 == 0 ? 0 : length % 3 + 1));
        EXPECT_EQ(symbols.find_first_not_of(kCodecAlphabet), std::string::npos);
        EXPECT_EQ(DecodeText(symbols), bytes) << length;
    }
}

TEST(TextCodecTest, DecodesRemaindersAndForeignSymbols) {
    const std::string group = EncodeText("abc");
    ASSERT_EQ(group.size(), 4u);
    // 4k+1 symbols: the last one is ignored.
    EXPECT_EQ(DecodeText(group + kCodecAlphabet[5]), "abc");
    // One symbol carries six bits, too few for a byte.
    EXPECT_EQ(DecodeText(std::string(1, kCodecAlphabet[9])), "");
    EXPECT_EQ(DecodeText(""), "");
    // A symbol outside the alphabet decodes as index 0.
    const std::string zeroSymbol(1, kCodecAlphabet[0]);
    EXPECT_EQ(DecodeText("!!!!"), DecodeText(zeroSymbol + zeroSymbol + zeroSymbol + zeroSymbol));
    EXPECT_EQ(DecodeText("!!!!"), std::string(3, '\0'));
}

}  // namespace
