#include <gtest/gtest.h>

#include "launcher/launch/SecretMask.h"

namespace {

// Feeds the text in two pieces split at every position and returns what came out.
std::vector<std::string> EverySplit(const std::string& secret, const std::string& text) {
    std::vector<std::string> results;
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        SecretMask mask(secret);
        std::string out = mask.Feed(text.substr(0, cut));
        out += mask.Feed(text.substr(cut));
        out += mask.Flush();
        results.push_back(out);
    }
    return results;
}

TEST(SecretMaskTest, HidesTheSecretWhereverThePiecesAreCut) {
    struct Case {
        std::string secret;
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"tok123", "Setting user: Steve, token:tok123:id\n", "Setting user: Steve, token:********:id\n"},
        {"tok123", "tok123tok123", "****************"},
        {"tok123", "tok12 tok1tok123", "tok12 tok1********"},
        {"aab", "aaab", "a********"},
        {"tok123", "no secret here\n", "no secret here\n"},
        {"", "token:tok123", "token:tok123"},
    };
    for (const Case& c : cases) {
        for (const std::string& out : EverySplit(c.secret, c.text)) {
            EXPECT_EQ(out, c.shown) << c.text;
        }
    }
}

TEST(SecretMaskTest, HoldsBackOnlyWhatCouldStartTheSecret) {
    SecretMask mask("secret");
    EXPECT_EQ(mask.Feed("line one\nse"), "line one\n");
    EXPECT_EQ(mask.Feed("a"), "sea");
    EXPECT_EQ(mask.Feed("x secr"), "x ");
    EXPECT_EQ(mask.Flush(), "secr");
}

}  // namespace
