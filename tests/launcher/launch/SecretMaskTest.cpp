/*
 * Tests a filter that replaces secrets in a stream of log text with a fixed mask. Text goes in
 * through Feed in pieces of any size, Feed returns what can already be shown, and Flush gives up
 * the rest at the end. The tests cover secrets cut between pieces, escaped, wrapped or
 * Base64-encoded, and the amount of text held back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/Base64.h"
#include "launcher/launch/SecretMask.h"

namespace {

// Feeds the text in two pieces split at every position and returns what came out.
std::vector<std::string> EverySplit(const std::vector<std::string>& secrets,
                                    const std::string& text) {
    std::vector<std::string> results;
    // The cut runs from 0 to the full length, so the first and last splits feed one empty piece.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        // A new mask for each split, since a mask carries held text from one Feed to the next.
        SecretMask mask(secrets);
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
    // In "aaaaaaab" the match fails at the sixth "a" and has to resume inside the text already
    // read: two letters stay and the last six are the secret. Two secrets in a row give two masks
    // of eight, and an empty secret hides nothing.
    const std::vector<Case> cases = {
        {"tok123", "Setting user: Steve, token:tok123:id\n", "Setting user: Steve, token:********:id\n"},
        {"tok123", "tok123tok123", "****************"},
        {"tok123", "tok12 tok1tok123", "tok12 tok1********"},
        {"aaaaab", "aaaaaaab", "aa********"},
        {"tok123", "no secret here\n", "no secret here\n"},
        {"", "token:tok123", "token:tok123"},
    };
    for (const Case& c : cases) {
        for (const std::string& out : EverySplit({c.secret}, c.text)) {
            EXPECT_EQ(out, c.shown) << c.text;
        }
    }
}

TEST(SecretMaskTest, HoldsBackOnlyWhatCouldStartTheSecret) {
    SecretMask mask({"secret"});
    // "se" could begin the secret and is held. The "a" that follows rules that out, so "sea" comes
    // out at once; a start still open at the end is released by Flush.
    EXPECT_EQ(mask.Feed("line one\nse"), "line one\n");
    EXPECT_EQ(mask.Feed("a"), "sea");
    EXPECT_EQ(mask.Feed("x secr"), "x ");
    EXPECT_EQ(mask.Flush(), "secr");
}

// A Microsoft refresh token holds characters that URL and JSON encoders escape; logs give
// it escaped, wrapped at their width, or both.
TEST(SecretMaskTest, HidesTheEscapedAndWrappedFormsOfEverySecret) {
    // The last two, "{}" and the empty string, must hide nothing: a case below has "{}" in its
    // text and expects it back.
    const std::vector<std::string> secrets = {"M.C5_BAY.0.U.-Cj!xYz*9/Qw+e$", "old-token-0123",
                                              "pass word", "{}", ""};
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    // A line break inside a hidden secret is kept as a plain newline after the mask, while the
    // carriage return and the indentation go: two CRLF breaks leave two newlines. A break that the
    // secret does not continue across stays where it was.
    const std::vector<Case> cases = {
        {"URL-encoded", "refresh_token=M.C5_BAY.0.U.-Cj%21xYz%2A9%2FQw%2Be%24&scope=x",
         "refresh_token=********&scope=x"},
        {"URL-encoded, lower-case digits, every byte",
         "t=%4d%2e%43%35%5f%42%41%59.0.U.-Cj!xYz*9%2fQw+e$", "t=********"},
        {"form-encoded space", "password=pass+word&x", "password=********&x"},
        {"JSON-escaped", R"({"refresh_token":"M.C5_BAY\u002E0.U.-Cj!xYz*9\/Qw+e$"})",
         R"({"refresh_token":"********"})"},
        {"wrapped, with indentation", "token: M.C5_BAY.0.U.-Cj!x\n    Yz*9/Qw+e$ end\n",
         "token: ********\n end\n"},
        {"wrapped twice, CRLF", "M.C5_BAY.0.U\r\n.-Cj!xYz*9\r\n\t/Qw+e$", "********\n\n"},
        {"escaped and wrapped", "\"M.C5_BAY.0.U.-Cj!xYz*9\\/Q\n  w+e$\"", "\"********\n\""},
        {"an older token beside", "old-token-0123 M.C5_BAY.0.U.-Cj!xYz*9/Qw+e$",
         "******** ********"},
        {"blank lines and other escapes stay", "a%20b \\n {} \\u00e9\n\n\nend",
         "a%20b \\n {} \\u00e9\n\n\nend"},
        {"a break where the secret does not go on", "old-token-01\n24", "old-token-01\n24"},
    };
    for (const Case& c : cases) {
        for (const std::string& out : EverySplit(secrets, c.text)) {
            EXPECT_EQ(out, c.shown) << c.what;
        }
    }
}

// Base64 mixes a secret's edge bits with its neighbours', so only what lies between can be
// found; at most the few characters at each edge remain.
TEST(SecretMaskTest, HidesASecretInBase64WhereverItStarts) {
    const std::string token = "eyJraWQiOiJhYyJ9.payload_0123-abc";
    // With the colon, these names put the token at offsets 2, 3 and 4. Base64 works in groups of
    // three bytes, so this covers all three ways the token can lie in a group.
    for (const std::string user : {"u", "us", "usr"}) {
        for (const bool urlAlphabet : {false, true}) {
            std::string encoded = Base64Encode(user + ":" + token + "\n");
            if (urlAlphabet) {
                std::replace(encoded.begin(), encoded.end(), '+', '-');
                std::replace(encoded.begin(), encoded.end(), '/', '_');
            }
            for (const bool wrapped : {false, true}) {
                std::string text = encoded;
                if (wrapped) {
                    // The break falls in the middle of the encoded text, with one space of
                    // indentation after it.
                    text.insert(text.size() / 2, "\n ");
                }
                SecretMask mask({token});
                const std::string out = mask.Feed("Basic " + text + "\n") + mask.Flush();
                const std::size_t at = out.find(SecretMask::kMask);
                ASSERT_NE(at, std::string::npos) << user << " " << urlAlphabet << " " << out;
                // "Basic ", the user's characters and two of the edge.
                EXPECT_LE(at, 6 + (user.size() + 1) * 4 / 3 + 2) << out;
                const std::size_t after = out.size() - at - SecretMask::kMask.size();
                // Up to four characters of the last group may remain, plus the final newline; a
                // wrapped text adds the break that is put after the mask.
                EXPECT_LE(after, 4u + (wrapped ? 2 : 1)) << out;
            }
        }
    }
}

// Logs can be a gigabyte: what is held back stays within one secret and one line break,
// and text built to look like a secret over and over costs no more than any other.
TEST(SecretMaskTest, HoldsBackABoundedPartOfAnyText) {
    // 301 characters, so the limit below is 3 * 301 + 70 = 973. None of the texts contains the
    // closing "b", so they keep looking like a beginning and are never masked.
    const std::string secret = std::string(300, 'a') + "b";
    struct Case {
        const char* what;
        std::string start;
        std::string repeated;
    };
    const Case cases[] = {
        {"blank lines after a start", "aaaa", "\n"},
        {"indentation after a break", "aaaa\n", " "},
        {"the start of the secret over and over", "", "a"},
        {"escapes of its start", "", "%61"},
    };
    for (const Case& c : cases) {
        SecretMask mask({secret});
        std::size_t fed = 0;
        std::size_t passed = 0;
        std::size_t mostHeld = 0;
        std::string piece = c.start;
        while (fed < 4 * 1024 * 1024) {
            // The start text goes into the first piece only, because the piece is cleared after
            // feeding; later pieces hold nothing but the repeated text.
            while (piece.size() < 4096) {
                piece += c.repeated;
            }
            fed += piece.size();
            passed += mask.Feed(piece).size();
            // What went in less what came out is what the mask holds. This works only while
            // nothing is masked, since a mask would change the length.
            mostHeld = std::max(mostHeld, fed - passed);
            piece.clear();
        }
        passed += mask.Flush().size();
        // Equal totals after Flush show that no held text was lost or replaced.
        EXPECT_EQ(passed, fed) << c.what;
        EXPECT_LE(mostHeld, 3 * secret.size() + 70) << c.what;
    }
}

}  // namespace
