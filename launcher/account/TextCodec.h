#pragma once

#include <string>
#include <string_view>

// The launcher's own Base64-style text codec: three bytes become four symbols of a
// private 64-symbol alphabet, a remainder of one or two bytes becomes two or three
// symbols, and no fill symbol is ever written. Keeps names out of plain sight in the
// settings file; it is not protection.

// Every symbol of the alphabet, in codec order.
extern const std::string_view kCodecAlphabet;

std::string EncodeText(std::string_view bytes);

// Symbols outside the alphabet count as index 0; a single symbol left over after the last
// group of four is ignored.
std::string DecodeText(std::string_view symbols);
