#include <gtest/gtest.h>

#include "platform/Signature.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestSigningKey.h"

namespace {

TEST(SignatureTest, OnlyTheMakersSignatureOfTheWholeFilePasses) {
    const TestSigningKey maker;
    const TestSigningKey stranger;
    const TempFolder folder;
    const std::string content = "PK\x03\x04 the package " + std::string(100000, 'x');
    const std::string file = folder.Write("package.zip", content);
    const std::string good = maker.Sign(content);
    std::string flipped = good;
    flipped[10] = char(flipped[10] ^ 1);

    struct Case {
        const char* what;
        std::string path;
        std::string signature;
        std::string key;
        bool passes;
    };
    const Case cases[] = {
        {"the maker's signature", file, good, maker.PublicKey(), true},
        {"another key's signature", file, stranger.Sign(content), maker.PublicKey(), false},
        {"checked with another key", file, good, stranger.PublicKey(), false},
        {"one bit of the signature changed", file, flipped, maker.PublicKey(), false},
        {"a signature of other content", file, maker.Sign(content + "!"), maker.PublicKey(), false},
        {"a signature cut short", file, good.substr(0, 63), maker.PublicKey(), false},
        {"a signature with a byte too many", file, good + "x", maker.PublicKey(), false},
        {"no signature (an error page instead)", file, "<html>404</html>", maker.PublicKey(),
         false},
        {"no key", file, good, "", false},
        {"a file that is missing", folder.Path() + "missing.zip", good, maker.PublicKey(), false},
        {"a folder", folder.Path(), good, maker.PublicKey(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::VerifyFileSignature(c.path, c.signature, c.key), c.passes) << c.what;
    }
}

TEST(SignatureTest, AChangedFileFails) {
    const TestSigningKey maker;
    const TempFolder folder;
    const std::string file = folder.Write("a.bin", "original");
    const std::string signature = maker.Sign("original");
    ASSERT_TRUE(platform::VerifyFileSignature(file, signature, maker.PublicKey()));
    folder.Write("a.bin", "0riginal");
    EXPECT_FALSE(platform::VerifyFileSignature(file, signature, maker.PublicKey()));
    folder.Write("a.bin", "original ");
    EXPECT_FALSE(platform::VerifyFileSignature(file, signature, maker.PublicKey()));
}

TEST(SignatureTest, PublicKeyFromHexTakesExactly64HexDigits) {
    const TestSigningKey maker;
    EXPECT_EQ(platform::PublicKeyFromHex(maker.PublicKeyHex()), maker.PublicKey());
    const std::string upper = "00FF" + std::string(60, 'a');
    EXPECT_EQ(platform::PublicKeyFromHex(upper)->substr(0, 2), std::string("\x00\xff", 2));
    for (const std::string& bad : {std::string(), std::string(62, 'a'), std::string(66, 'a'),
                                   std::string(63, 'a') + "g", " " + std::string(63, 'a')}) {
        EXPECT_FALSE(platform::PublicKeyFromHex(bad)) << bad;
    }
}

}  // namespace
