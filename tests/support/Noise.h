#pragma once

#include <cstddef>
#include <string>

// Bytes that do not compress (a xorshift sequence), the same for the same seed, so a
// benchmark's files cost on the wire what they cost on disk. A seed of 0 gives zeros.
std::string Noise(std::size_t size, unsigned seed);
