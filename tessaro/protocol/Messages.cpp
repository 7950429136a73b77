/*
 * Maps device types to mode bits, checks refusal codes, and converts float samples to 16-bit
 * integers with one scale per block and back.
 */
#include "tessaro/protocol/Messages.h"

#include <algorithm>
#include <cmath>

namespace tessaro::protocol {

// A server offering modes 5 has no audio: ModeBit(3) is 2, and 5 & 2 is 0.
std::uint8_t ModeBit(std::int32_t deviceType)
{
    switch (deviceType) {
    case 2:
        return FullIqMode;
    case 3:
        return AudioMode;
    case 4:
        return ChannelIqMode;
    default:
        return 0;
    }
}

bool IsRefusal(std::int32_t result)
{
    return (result >= 1 && result <= 7) || (result >= 101 && result <= 110);
}

float PackSamples(const float* values, std::size_t count, std::vector<std::int16_t>& out)
{
    // One scale for the block keeps weak signals above the 16-bit floor when nothing strong is near.
    float peak = 0.0f;
    for (std::size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::fabs(values[i]));
    // Silence would divide by zero and an infinite sample would scale the rest to nothing; both
    // fall back to a scale of 1.
    if (!(peak > 1e-30f) || !std::isfinite(peak))
        peak = 1.0f;
    out.resize(count);
    const float toInteger = 32767.0f / peak;
    for (std::size_t i = 0; i < count; ++i) {
        const float v = values[i] * toInteger;
        // With a peak of 0.5 the factor is 65534, so -0.5 becomes -32767. A NaN or infinite value
        // becomes 0, as lrint has no defined result for it.
        out[i] = static_cast<std::int16_t>(std::lrint(std::isfinite(v) ? std::clamp(v, -32767.0f, 32767.0f) : 0.0f));
    }
    return peak;
}

void UnpackSamples(const std::vector<std::int16_t>& in, float scale, std::vector<float>& out)
{
    out.resize(in.size());
    const float toFloat = scale / 32767.0f;
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = static_cast<float>(in[i]) * toFloat;
}

} // namespace tessaro::protocol
