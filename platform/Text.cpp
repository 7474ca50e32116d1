/*
 * Measures, cuts and edits UTF-8 text and reads hexadecimal digits, keeping no state between
 * calls. Utf16Length and CutToUtf16Units both step through the text with SequenceLength, so they
 * agree on where characters begin and how many units each takes.
 */
#include "platform/Text.h"

namespace platform {
namespace {

// Byte length of the well-formed UTF-8 sequence at text[pos], or 1 for a stray byte.
std::size_t SequenceLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    // A sequence cut off by the end of the text counts as a stray byte, which also keeps the loop
    // below in bounds.
    if (pos + length > text.size()) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

}  // namespace

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = SequenceLength(text, pos);
        units += length == 4 ? 2 : 1;
        pos += length;
    }
    return units;
}

std::string CutToUtf16Units(std::string_view text, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t length = SequenceLength(text, pos);
        const std::size_t charUnits = length == 4 ? 2 : 1;
        // With maxUnits 2, a letter followed by a four-byte character stops here at 1 + 2 > 2, so
        // only the letter is kept.
        if (units + charUnits > maxUnits) {
            break;
        }
        units += charUnits;
        pos += length;
    }
    return std::string(text.substr(0, pos));
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position, so the loop below would not end.
    if (from.empty()) {
        return text;
    }
    for (std::size_t pos = text.find(from); pos != std::string::npos;
         pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
    return text;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace platform
