#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Hides secrets in a stream of text that arrives in pieces, such as a game's output, where
// old game versions print their session id and with it the access token, or a log that
// the crash export packs. A secret is found in the forms logs give it: as it is,
// URL-encoded ("%2F"), JSON-escaped ("\/", "\u002f"), broken by a line break (and the next
// line's indentation), in base64 (either alphabet, at any alignment) and in mixes of these.
// A piece that ends with what could start a secret is held back until the next piece
// shows whether the secret follows, so a secret split across two reads is still hidden.
// Each byte is decoded once and taken through one automaton of every form of every secret,
// so the cost grows with the text, never with the text times the secrets. One owner thread.
class SecretMask {
public:
    static constexpr std::string_view kMask = "********";
    // Shorter secrets (an empty token, "{}") are left out: such a text turns up in ordinary
    // output, and hiding it everywhere would hide the log.
    static constexpr std::size_t kShortestSecret = 6;

    // Secrets shorter than kShortestSecret hide nothing; with none left nothing is held
    // back.
    explicit SecretMask(const std::vector<std::string>& secrets);

    // The part of the text seen so far that is safe to pass on.
    std::string Feed(std::string_view piece);
    // What was held back, at the end of the stream.
    std::string Flush();

private:
    // One state of the automaton: the text read so far ends with the first depth bytes of
    // some form.
    struct Node {
        std::vector<std::pair<unsigned char, int>> next;
        int fail = 0;
        int depth = 0;
        // The length of the longest form that ends here, 0 when none does.
        int found = 0;
        // How many of the last bytes could still grow into a form.
        int open = 0;
    };
    // A stretch of the stream, by offsets from its start.
    struct Span {
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
    };

    void AddForm(const std::string& form);
    void Link();
    int Step(int state, unsigned char byte) const;
    int Child(int state, unsigned char byte) const;

    // Decodes what the buffer holds; at the end of the stream an escape cut short is text.
    void Decode(bool atEnd);
    void Take(unsigned char byte, std::uint64_t begin, std::uint64_t end);
    // Passes on the buffer up to the offset, the secrets in it masked.
    std::string Release(std::uint64_t upTo);

    std::vector<Node> nodes_;
    std::array<int, 256> fromRoot_{};
    std::size_t longest_ = 0;

    // The text not yet passed on, from offset base_ of the stream.
    std::string buffer_;
    std::uint64_t base_ = 0;
    std::uint64_t decoded_ = 0;
    int state_ = 0;
    // Where the last longest_ decoded bytes began, by their count modulo longest_.
    std::vector<std::uint64_t> starts_;
    std::uint64_t count_ = 0;
    std::vector<Span> found_;
    // A line break and its indentation are read as nothing, once between two bytes.
    enum class Gap { kNone, kAfterCarriageReturn, kIndentation };
    Gap gap_ = Gap::kNone;
    int indentation_ = 0;
    bool breakIsText_ = false;
};
