#include "launcher/launch/SecretMask.h"

std::string SecretMask::Feed(std::string_view piece) {
    if (secret_.empty()) {
        return std::string(piece);
    }
    pending_ += piece;
    std::string safe;
    std::size_t from = 0;
    for (std::size_t at = pending_.find(secret_); at != std::string::npos;
         at = pending_.find(secret_, from)) {
        safe.append(pending_, from, at - from);
        safe += kMask;
        from = at + secret_.size();
    }
    // Hold back the longest tail that could still grow into the secret.
    const std::string_view tail = std::string_view(pending_).substr(from);
    std::size_t held = std::min(tail.size(), secret_.size() - 1);
    while (held > 0 && tail.substr(tail.size() - held) != secret_.substr(0, held)) {
        --held;
    }
    safe.append(tail.substr(0, tail.size() - held));
    pending_ = std::string(tail.substr(tail.size() - held));
    return safe;
}

std::string SecretMask::Flush() {
    std::string rest;
    rest.swap(pending_);
    return rest;
}
