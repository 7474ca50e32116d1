#pragma once

#include <string>
#include <string_view>

// Hides one secret in a stream of text that arrives in pieces, such as a game's output,
// where old game versions print their session id and with it the access token. A piece
// that ends with the start of the secret is held back until the next piece shows whether
// the secret follows, so a secret split across two reads is still hidden. One owner
// thread.
class SecretMask {
public:
    static constexpr std::string_view kMask = "********";

    // An empty secret hides nothing and holds nothing back.
    explicit SecretMask(std::string secret) : secret_(std::move(secret)) {}

    // The part of the text seen so far that is safe to pass on.
    std::string Feed(std::string_view piece);
    // What was held back, at the end of the stream.
    std::string Flush();

private:
    std::string secret_;
    std::string pending_;
};
