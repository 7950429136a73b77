#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tessaro::dsp {

// The block code of the radio data system: each 26-bit block carries 16 information bits and a
// 10-bit check word, the remainder of the information times x^10 divided by the generator
// x^10 + x^8 + x^7 + x^5 + x^4 + x^3 + 1, added to the offset word of the block's place in its group.
// The remainder of a whole received block is therefore its offset word when nothing was hurt.
namespace rds {

enum class Offset : std::uint8_t { A, B, C, CPrime, D };

inline constexpr int kBlockBits = 26;
inline constexpr int kGroupBits = 4 * kBlockBits;
inline constexpr std::array<std::uint16_t, 5> kOffsetWords = {0x0FC, 0x198, 0x168, 0x350, 0x1B4};

// The remainder of a block (26 bits, first bit sent in bit 25) divided by the generator.
std::uint16_t Remainder(std::uint32_t block);

// The block for 16 information bits at an offset.
std::uint32_t Encode(std::uint16_t information, Offset offset);

// The offset a block's remainder names exactly, if any.
std::optional<Offset> OffsetOf(std::uint32_t block);

// A block checked against the offset it is expected to carry: undamaged, mended (a burst of at most
// kCorrectableBurst bits), or neither. Whether the block rather names another offset exactly is
// the caller's question (OffsetOf).
struct CheckedBlock
{
    bool valid = false;
    bool corrected = false;
    std::uint16_t information = 0;
};
inline constexpr int kCorrectableBurst = 2;
CheckedBlock Check(std::uint32_t block, Offset expected);

} // namespace rds

} // namespace tessaro::dsp
