/*
 * Fills a string with the low byte of each successive state of a 32-bit xorshift generator.
 */
#include "tests/support/Noise.h"

#include <cstdint>

std::string Noise(std::size_t size, unsigned seed) {
    std::string text(size, '\0');
    std::uint32_t state = seed * 2654435761u;
    for (char& c : text) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = char(state);
    }
    return text;
}
