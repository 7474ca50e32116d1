#include "launcher/launch/SecretMask.h"

#include <algorithm>
#include <deque>
#include <set>

#include "common/Base64.h"
#include "platform/Text.h"

namespace {

// Logs that wrap a long line indent the rest by a few columns; more is not a wrap.
constexpr int kMaxIndentation = 64;

// The bytes one escape (or one plain byte) at pos stands for, and how long it is; length 0
// when the text ends inside what more text could make an escape.
struct Unit {
    unsigned char bytes[3] = {};
    int count = 0;
    std::size_t length = 0;
};

Unit DecodeAt(std::string_view text, std::size_t pos, bool atEnd) {
    const Unit plain{{static_cast<unsigned char>(text[pos])}, 1, 1};
    // The escape's digits start at first and need count of them; a cut-short escape waits
    // for more text while what it has is still digits.
    const auto digits = [&](std::size_t first, std::size_t count, unsigned& value) -> int {
        value = 0;
        for (std::size_t i = first; i < first + count; ++i) {
            if (pos + i >= text.size()) {
                return atEnd ? -1 : 0;
            }
            const int digit = platform::HexDigitValue(text[pos + i]);
            if (digit < 0) {
                return -1;
            }
            value = value * 16 + unsigned(digit);
        }
        return 1;
    };
    unsigned value = 0;
    if (text[pos] == '%') {
        const int read = digits(1, 2, value);
        return read > 0 ? Unit{{static_cast<unsigned char>(value)}, 1, 3} : read == 0 ? Unit{} : plain;
    }
    if (text[pos] != '\\') {
        return plain;
    }
    if (pos + 1 >= text.size()) {
        return atEnd ? plain : Unit{};
    }
    const char escaped = text[pos + 1];
    if (escaped == '/' || escaped == '"' || escaped == '\\') {
        return {{static_cast<unsigned char>(escaped)}, 1, 2};
    }
    if (escaped != 'u') {
        return plain;
    }
    const int read = digits(2, 4, value);
    if (read <= 0) {
        return read == 0 ? Unit{} : plain;
    }
    if (value < 0x80) {
        return {{static_cast<unsigned char>(value)}, 1, 6};
    }
    if (value < 0x800) {
        return {{static_cast<unsigned char>(0xC0 | (value >> 6)),
                 static_cast<unsigned char>(0x80 | (value & 0x3F))},
                2, 6};
    }
    // Half of a surrogate pair names no character by itself.
    if (value >= 0xD800 && value <= 0xDFFF) {
        return plain;
    }
    return {{static_cast<unsigned char>(0xE0 | (value >> 12)),
             static_cast<unsigned char>(0x80 | ((value >> 6) & 0x3F)),
             static_cast<unsigned char>(0x80 | (value & 0x3F))},
            3, 6};
}

// The text with its escapes read, as the stream is read: a secret that itself holds
// "%41" is found as it stands once the stream has read that as "A".
std::string Unescaped(std::string_view text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const Unit unit = DecodeAt(text, pos, true);
        out.append(reinterpret_cast<const char*>(unit.bytes), std::size_t(unit.count));
        pos += unit.length;
    }
    return out;
}

// The base64 characters that depend on the text alone when it starts shift bytes (0 to 2)
// after a multiple of three in the encoded data: they are the same whatever surrounds the
// text, while the characters at its edges mix in its neighbours' bits.
std::string Base64Core(std::string_view text, std::size_t shift) {
    const std::string encoded = Base64Encode(std::string(shift, '\0') + std::string(text));
    const std::size_t first = (8 * shift + 5) / 6;
    const std::size_t last = 8 * (shift + text.size()) / 6;
    return encoded.substr(first, last - first);
}

// The same characters in the URL-safe alphabet ("-" and "_" for "+" and "/").
std::string UrlSafe(std::string base64) {
    std::replace(base64.begin(), base64.end(), '+', '-');
    std::replace(base64.begin(), base64.end(), '/', '_');
    return base64;
}

}  // namespace

SecretMask::SecretMask(const std::vector<std::string>& secrets) {
    nodes_.emplace_back();
    std::set<std::string> forms;
    for (const std::string& secret : secrets) {
        if (secret.size() < kShortestSecret) {
            continue;
        }
        std::string formEncoded = secret;
        std::replace(formEncoded.begin(), formEncoded.end(), ' ', '+');
        forms.insert({secret, Unescaped(secret), formEncoded});
        for (std::size_t shift = 0; shift < 3; ++shift) {
            const std::string core = Base64Core(secret, shift);
            forms.insert({core, UrlSafe(core)});
        }
    }
    for (const std::string& form : forms) {
        if (form.size() >= kShortestSecret) {
            AddForm(form);
        }
    }
    Link();
    starts_.assign(longest_, 0);
}

int SecretMask::Child(int state, unsigned char byte) const {
    if (state == 0) {
        return fromRoot_[byte] != 0 ? fromRoot_[byte] : -1;
    }
    for (const auto& [label, next] : nodes_[std::size_t(state)].next) {
        if (label == byte) {
            return next;
        }
    }
    return -1;
}

int SecretMask::Step(int state, unsigned char byte) const {
    for (;;) {
        const int next = Child(state, byte);
        if (next >= 0) {
            return next;
        }
        if (state == 0) {
            return 0;
        }
        state = nodes_[std::size_t(state)].fail;
    }
}

void SecretMask::AddForm(const std::string& form) {
    int state = 0;
    for (const char c : form) {
        const auto byte = static_cast<unsigned char>(c);
        int next = Child(state, byte);
        if (next < 0) {
            next = int(nodes_.size());
            Node node;
            node.depth = nodes_[std::size_t(state)].depth + 1;
            nodes_.push_back(std::move(node));
            if (state == 0) {
                fromRoot_[byte] = next;
            } else {
                nodes_[std::size_t(state)].next.emplace_back(byte, next);
            }
        }
        state = next;
    }
    nodes_[std::size_t(state)].found = int(form.size());
    longest_ = std::max(longest_, form.size());
}

// The failure links, breadth first, so that each node's shorter suffixes are linked
// before it.
void SecretMask::Link() {
    std::deque<int> queue;
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (fromRoot_[byte] != 0) {
            queue.push_back(fromRoot_[byte]);
        }
    }
    while (!queue.empty()) {
        const int current = queue.front();
        queue.pop_front();
        Node& node = nodes_[std::size_t(current)];
        const Node& fallback = nodes_[std::size_t(node.fail)];
        if (node.found == 0) {
            node.found = fallback.found;
        }
        node.open = node.next.empty() ? fallback.open : node.depth;
        for (const auto& [label, next] : node.next) {
            nodes_[std::size_t(next)].fail = Step(node.fail, label);
            queue.push_back(next);
        }
    }
}

std::string SecretMask::Feed(std::string_view piece) {
    if (longest_ == 0) {
        return std::string(piece);
    }
    buffer_.append(piece);
    Decode(false);
    // Held back: the bytes that could still grow into a form, and any found secret they
    // reach into, so a mask is never cut in two.
    std::uint64_t upTo = decoded_;
    if (const int open = nodes_[std::size_t(state_)].open; open > 0) {
        upTo = starts_[(count_ - std::uint64_t(open)) % longest_];
    }
    for (auto span = found_.rbegin(); span != found_.rend() && span->end > upTo; ++span) {
        upTo = std::min(upTo, span->begin);
    }
    return Release(upTo);
}

std::string SecretMask::Flush() {
    if (longest_ == 0) {
        return {};
    }
    Decode(true);
    std::string rest = Release(base_ + buffer_.size());
    state_ = 0;
    count_ = 0;
    gap_ = Gap::kNone;
    breakIsText_ = false;
    return rest;
}

void SecretMask::Decode(bool atEnd) {
    while (decoded_ < base_ + buffer_.size()) {
        const std::size_t pos = std::size_t(decoded_ - base_);
        const char c = buffer_[pos];
        if (gap_ != Gap::kNone) {
            if (gap_ == Gap::kAfterCarriageReturn && c == '\n') {
                gap_ = Gap::kIndentation;
                ++decoded_;
                continue;
            }
            if ((c == ' ' || c == '\t') && indentation_ < kMaxIndentation) {
                gap_ = Gap::kIndentation;
                ++indentation_;
                ++decoded_;
                continue;
            }
            gap_ = Gap::kNone;
            // One gap between two bytes: blank lines are text, so a run of them cannot
            // hold the stream back without end.
            breakIsText_ = true;
        }
        if ((c == '\n' || c == '\r') && !breakIsText_) {
            gap_ = c == '\r' ? Gap::kAfterCarriageReturn : Gap::kIndentation;
            indentation_ = 0;
            ++decoded_;
            continue;
        }
        breakIsText_ = false;
        const Unit unit = DecodeAt(buffer_, pos, atEnd);
        if (unit.length == 0) {
            break;
        }
        for (int i = 0; i < unit.count; ++i) {
            Take(unit.bytes[i], decoded_, decoded_ + unit.length);
        }
        decoded_ += unit.length;
    }
}

void SecretMask::Take(unsigned char byte, std::uint64_t begin, std::uint64_t end) {
    state_ = Step(state_, byte);
    starts_[count_ % longest_] = begin;
    ++count_;
    const int length = nodes_[std::size_t(state_)].found;
    if (length == 0) {
        return;
    }
    Span span{starts_[(count_ - std::uint64_t(length)) % longest_], end};
    while (!found_.empty() && found_.back().end > span.begin) {
        span.begin = std::min(span.begin, found_.back().begin);
        found_.pop_back();
    }
    found_.push_back(span);
}

std::string SecretMask::Release(std::uint64_t upTo) {
    std::string out;
    std::uint64_t at = base_;
    std::size_t masked = 0;
    for (; masked < found_.size() && found_[masked].end <= upTo; ++masked) {
        const Span& span = found_[masked];
        out.append(buffer_, std::size_t(at - base_), std::size_t(span.begin - at));
        out += kMask;
        // The line breaks inside stay, so the lines after it keep their numbers.
        for (std::uint64_t i = span.begin; i < span.end; ++i) {
            if (buffer_[std::size_t(i - base_)] == '\n') {
                out += '\n';
            }
        }
        at = span.end;
    }
    found_.erase(found_.begin(), found_.begin() + std::ptrdiff_t(masked));
    out.append(buffer_, std::size_t(at - base_), std::size_t(upTo - at));
    buffer_.erase(0, std::size_t(upTo - base_));
    base_ = upTo;
    return out;
}
