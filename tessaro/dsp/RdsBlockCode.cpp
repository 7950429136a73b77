/*
 * Computes the 10-bit remainder of a block and uses it to build, recognise and repair blocks.
 * Encode sets the check bits so that an intact block's remainder equals its offset word. OffsetOf
 * looks that word up, while Check removes it and searches a table of error bursts for what is
 * left.
 */
#include "tessaro/dsp/RdsBlockCode.h"

#include <vector>

namespace tessaro::dsp::rds {

namespace {

constexpr std::uint32_t kGenerator = 0x5B9;
constexpr std::uint32_t kBlockMask = (1u << kBlockBits) - 1;

// Error patterns by their remainder: every burst of up to kCorrectableBurst bits that starts and
// ends with an error, at every place in the block. Remainders that two patterns share mend nothing.
struct BurstTable
{
    BurstTable() : pattern(1024, 0)
    {
        std::vector<int> uses(1024, 0);
        for (int length = 1; length <= kCorrectableBurst; ++length) {
            // The bits between the two end bits are free: a length of 5 has 3 of them, so 8
            // bursts, and middle 2 makes binary 10101.
            const std::uint32_t inner = length > 2 ? (1u << (length - 2)) : 1u;
            for (std::uint32_t middle = 0; middle < inner; ++middle) {
                const std::uint32_t burst = length == 1 ? 1u : ((1u << (length - 1)) | (middle << 1) | 1u);
                for (int shift = 0; shift + length <= kBlockBits; ++shift) {
                    const std::uint32_t error = burst << shift;
                    const std::uint16_t remainder = Remainder(error);
                    ++uses[remainder];
                    pattern[remainder] = error;
                }
            }
        }
        // 0 marks a remainder that names no single burst; it cannot be mistaken for a pattern, as
        // each has at least one bit set.
        for (std::size_t r = 0; r < uses.size(); ++r)
            if (uses[r] != 1)
                pattern[r] = 0;
    }
    std::vector<std::uint32_t> pattern;
};

const BurstTable& Bursts()
{
    static const BurstTable table;
    return table;
}

} // namespace

std::uint16_t Remainder(std::uint32_t block)
{
    std::uint32_t value = block & kBlockMask;
    // The generator's top bit cancels the bit under test, so the value ends below 1 << 10; a block
    // of 0x400 leaves 0x1B9. The result is linear over XOR, which Encode and Check rely on.
    for (int bit = kBlockBits - 1; bit >= 10; --bit)
        if (value & (1u << bit))
            value ^= kGenerator << (bit - 10);
    return static_cast<std::uint16_t>(value);
}

std::uint32_t Encode(std::uint16_t information, Offset offset)
{
    const std::uint32_t shifted = static_cast<std::uint32_t>(information) << 10;
    return shifted | (Remainder(shifted) ^ kOffsetWords[static_cast<std::size_t>(offset)]);
}

std::optional<Offset> OffsetOf(std::uint32_t block)
{
    const std::uint16_t remainder = Remainder(block);
    for (std::size_t i = 0; i < kOffsetWords.size(); ++i)
        if (kOffsetWords[i] == remainder)
            return static_cast<Offset>(i);
    return std::nullopt;
}

CheckedBlock Check(std::uint32_t block, Offset expected)
{
    // By linearity the valid block and its offset word cancel, leaving the remainder of the error
    // pattern alone.
    const std::uint16_t syndrome = Remainder(block) ^ kOffsetWords[static_cast<std::size_t>(expected)];
    if (syndrome == 0)
        return {true, false, static_cast<std::uint16_t>((block >> 10) & 0xFFFF)};
    const std::uint32_t error = Bursts().pattern[syndrome];
    if (error == 0)
        return {};
    // The second flag tells a mended block from one that arrived intact.
    return {true, true, static_cast<std::uint16_t>(((block ^ error) >> 10) & 0xFFFF)};
}

} // namespace tessaro::dsp::rds
