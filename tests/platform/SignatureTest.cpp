/*
 * Runs signature checks, file digests and key parsing against good and bad input. The signature
 * cases start from one message signed by one key and change a single thing each, so a failing row
 * points at the check that let it through. The digest cases write real files into a temporary
 * folder and compare with fixed SHA-256 values. The key cases compare the parsed hex with the raw
 * key from the same TestSigningKey.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/Signature.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSigningKey.h"

namespace {

TEST(SignatureTest, OnlyTheMakersSignatureOfTheWholeMessagePasses) {
    const TestSigningKey maker;
    const TestSigningKey stranger;
    const std::string message = "kind=launcher\nversion=0.1.4\n";
    const std::string good = maker.Sign(message);
    std::string flipped = good;
    // XOR with 1 turns over the lowest bit, so the byte differs from the original whatever the
    // signature holds. The length stays the same, so only the signature check itself can refuse
    // it.
    flipped[10] = char(flipped[10] ^ 1);

    struct Case {
        const char* what;
        std::string message;
        std::string signature;
        std::string key;
        bool passes;
    };
    // The short and long signatures, 63 bytes and one byte over the full length, sit on either
    // side of the right size. They begin with genuine bytes, so ignoring the length would be
    // noticed.
    const Case cases[] = {
        {"the maker's signature", message, good, maker.PublicKey(), true},
        {"another key's signature", message, stranger.Sign(message), maker.PublicKey(), false},
        {"checked with another key", message, good, stranger.PublicKey(), false},
        {"one bit of the signature changed", message, flipped, maker.PublicKey(), false},
        {"one byte of the message changed", "kind=launcher\nversion=0.1.5\n", good,
         maker.PublicKey(), false},
        {"a byte added to the message", message + "\n", good, maker.PublicKey(), false},
        {"a signature cut short", message, good.substr(0, 63), maker.PublicKey(), false},
        {"a signature with a byte too many", message, good + "x", maker.PublicKey(), false},
        {"no signature (an error page instead)", message, "<html>404</html>", maker.PublicKey(),
         false},
        {"no key", message, good, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::VerifySignature(c.message, c.signature, c.key), c.passes) << c.what;
    }
}

TEST(SignatureTest, FileSha256ReadsTheWholeFileInPieces) {
    const TempFolder folder;
    // Larger than the read buffer, so the digest spans several pieces.
    const std::string large(600 * 1024, 'x');
    struct Case {
        const char* what;
        std::string path;
        // No value means the file could not be read; an empty file still has a digest.
        std::optional<std::string> digest;
    };
    // Write gives back the path of the file it made, so the files exist before the loop starts.
    const Case cases[] = {
        {"an empty file", folder.Write("empty", ""),
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"three bytes", folder.Write("abc", "abc"),
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"600 KiB", folder.Write("large", large),
         "565f868bfcd92464c97462f9d25b6820ba92712256b03730fd8186f0f02215ce"},
        {"a file that is missing", folder.Path() + "missing", std::nullopt},
        {"a folder", folder.Path(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::FileSha256Hex(c.path), c.digest) << c.what;
    }
}

TEST(SignatureTest, PublicKeyFromHexTakesExactly64HexDigits) {
    const TestSigningKey maker;
    EXPECT_EQ(platform::PublicKeyFromHex(maker.PublicKeyHex()), maker.PublicKey());
    const std::string upper = "00FF" + std::string(60, 'a');
    // The length 2 is needed because the first expected byte is zero, which would otherwise end
    // the string. "00FF" gives the bytes 0x00 and 0xFF, so capital digits count as well.
    EXPECT_EQ(platform::PublicKeyFromHex(upper)->substr(0, 2), std::string("\x00\xff", 2));
    // 62 and 66 digits still form whole bytes, so an even count alone is not enough. The last two
    // strings are 64 characters long and can only be refused for the "g" or the leading space.
    for (const std::string& bad : {std::string(), std::string(62, 'a'), std::string(66, 'a'),
                                   std::string(63, 'a') + "g", " " + std::string(63, 'a')}) {
        EXPECT_FALSE(platform::PublicKeyFromHex(bad)) << bad;
    }
}

}  // namespace
