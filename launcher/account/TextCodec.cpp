/*
 * Converts bytes to symbols of a private alphabet and back, six bits to a symbol. EncodeText picks
 * symbols by their position in kCodecAlphabet and DecodeText uses the reverse table built from it,
 * so changing the alphabet makes texts already stored unreadable.
 */
#include "launcher/account/TextCodec.h"

#include <array>

const std::string_view kCodecAlphabet =
    "Vx7LqA2mZ0cHk9RtYe4WbN1sUfJ8pG3oDiK5vEl6gXhMrQ-yBnaT_wCjFzSdIuOP";

namespace {

// Built once, on the first call. Entries start at 0, which gives symbols outside the alphabet
// their index 0.
const std::array<unsigned char, 256>& SymbolIndex() {
    static const std::array<unsigned char, 256> index = [] {
        std::array<unsigned char, 256> table{};
        for (std::size_t i = 0; i < kCodecAlphabet.size(); ++i) {
            table[static_cast<unsigned char>(kCodecAlphabet[i])] = static_cast<unsigned char>(i);
        }
        return table;
    }();
    return index;
}

}  // namespace

std::string EncodeText(std::string_view bytes) {
    // The mask keeps the low six bits, so a caller may pass a whole byte, as the fourth symbol of
    // a group does.
    const auto symbol = [](unsigned value) { return kCodecAlphabet[value & 63]; };
    std::string out;
    out.reserve(bytes.size() / 3 * 4 + 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned b0 = static_cast<unsigned char>(bytes[i]);
        const unsigned b1 = static_cast<unsigned char>(bytes[i + 1]);
        const unsigned b2 = static_cast<unsigned char>(bytes[i + 2]);
        out += symbol(b0 >> 2);
        out += symbol(((b0 & 3) << 4) | (b1 >> 4));
        out += symbol(((b1 & 15) << 2) | (b2 >> 6));
        out += symbol(b2);
    }
    if (bytes.size() - i == 1) {
        const unsigned b0 = static_cast<unsigned char>(bytes[i]);
        out += symbol(b0 >> 2);
        out += symbol((b0 & 3) << 4);
    } else if (bytes.size() - i == 2) {
        const unsigned b0 = static_cast<unsigned char>(bytes[i]);
        const unsigned b1 = static_cast<unsigned char>(bytes[i + 1]);
        out += symbol(b0 >> 2);
        out += symbol(((b0 & 3) << 4) | (b1 >> 4));
        out += symbol((b1 & 15) << 2);
    }
    return out;
}

std::string DecodeText(std::string_view symbols) {
    const auto& table = SymbolIndex();
    const auto index = [&](std::size_t pos) -> unsigned {
        return table[static_cast<unsigned char>(symbols[pos])];
    };
    const auto byte = [](unsigned value) { return static_cast<char>(value & 0xFF); };
    std::string out;
    out.reserve(symbols.size() / 4 * 3 + 2);
    std::size_t i = 0;
    for (; i + 4 <= symbols.size(); i += 4) {
        const unsigned i0 = index(i), i1 = index(i + 1), i2 = index(i + 2), i3 = index(i + 3);
        // The indexes 19, 22, 5 and 46 give 76 + 1 = 77, then 352 + 1 = 353, cut to 97, then 320 +
        // 46 = 366, cut to 110. Cutting to eight bits drops what already went into the byte
        // before.
        out += byte((i0 << 2) + (i1 >> 4));
        out += byte((i1 << 4) + (i2 >> 2));
        out += byte((i2 << 6) + i3);
    }
    const std::size_t rest = symbols.size() - i;
    if (rest >= 2) {
        out += byte((index(i) << 2) + (index(i + 1) >> 4));
    }
    if (rest == 3) {
        out += byte((index(i + 1) << 4) + (index(i + 2) >> 2));
    }
    return out;
}
