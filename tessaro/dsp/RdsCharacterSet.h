#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessaro::dsp::rds {

// The radio data system's basic character set (its default code table), as Unicode. Control codes
// and unused places read as a blank, so that nothing from the air reaches a display unmapped.
char32_t ToUnicode(std::uint8_t code);

// `count` codes as UTF-8 text.
std::string ToUtf8(const std::uint8_t* codes, std::size_t count);

// The code of a Unicode character in the basic character set, or 0 when the set has none.
std::uint8_t FromUnicode(char32_t character);

} // namespace tessaro::dsp::rds
