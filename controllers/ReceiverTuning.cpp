/*
 * Computes spans, bandwidth limits and filter edges from its arguments alone, with no stored state
 * and no engine calls. A caller gets a span from VisibleSpan and narrows it with
 * ApplyFilterMargins before comparing a frequency with it. BandwidthLimit supplies the upper limit
 * for a requested bandwidth, and EdgesFor turns a bandwidth into edges relative to the tuned
 * frequency.
 */
#include "controllers/ReceiverTuning.h"

#include "controllers/SaturatingCast.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ReceiverTuning {

std::int64_t Signed(std::uint64_t frequency)
{
    return SaturatingCast::Clamp<std::int64_t>(frequency);
}

std::uint64_t Unsigned(std::int64_t frequency)
{
    return frequency < 0 ? 0 : static_cast<std::uint64_t>(frequency);
}

Span VisibleSpan(double sampleRate, float scale, std::uint64_t centre, std::int64_t offset)
{
    Span span;
    // Testing for finite values first keeps NaN and infinity out of the span; a rate of 0 leaves
    // Low and High both on the middle.
    const double rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0;
    const double zoom = std::isfinite(scale) && scale > 0.0f ? static_cast<double>(scale) : 1.0;
    span.HalfRate = rate * 0.5;
    span.HalfSpan = span.HalfRate / zoom;
    const double middle = static_cast<double>(SaturatingCast::Add(Signed(centre), offset));
    span.Low = SaturatingCast::Truncate<std::int64_t>(middle - span.HalfSpan);
    span.High = SaturatingCast::Truncate<std::int64_t>(middle + span.HalfSpan);
    return span;
}

// Changes the span in place, so a second call on the same span would take the margins off twice.
// HalfRate and HalfSpan keep their values. With USB and a bandwidth of 3,000, a High of
// 100,350,000 becomes 100,347,000 and Low stays.
void ApplyFilterMargins(Span& span, Demodulator demod, std::uint32_t bandwidth)
{
    const std::int64_t bw = bandwidth;
    switch (demod) {
    case Demodulator::AM:
    case Demodulator::NFM:
    case Demodulator::WFM:
    case Demodulator::CW:
    case Demodulator::SAM:
        span.Low = SaturatingCast::Add(span.Low, bw / 2);
        span.High = SaturatingCast::Subtract(span.High, bw / 2);
        break;
    case Demodulator::USB:
        span.High = SaturatingCast::Subtract(span.High, bw);
        break;
    case Demodulator::LSB:
        span.Low = SaturatingCast::Add(span.Low, bw);
        break;
    default:
        break;
    }
}

std::uint32_t BandwidthLimit(double maximum, Demodulator demod)
{
    // The fraction is dropped before halving: 12,500.9 with CW gives 12,500, then 6,250.
    std::uint32_t limit = SaturatingCast::Truncate<std::uint32_t>(maximum);
    if (demod == Demodulator::USB || demod == Demodulator::LSB || demod == Demodulator::CW)
        limit /= 2;
    return limit;
}

std::uint32_t StartedBandwidth(std::uint32_t requested, std::uint32_t limit)
{
    // A request for 50 gives 100 under a limit of 5,000, but 60 under a limit of 60.
    return std::min(std::max<std::uint32_t>(requested, 100), limit);
}

std::uint32_t StoppedBandwidth(std::uint32_t requested, double storedMaximum, Demodulator storedDemod)
{
    // A stored maximum of 48,000 with USB gives a limit of 24,000, so 30,000 is cut to that; a
    // stored maximum of 0 still allows 10,000.
    const std::uint32_t limit = std::max<std::uint32_t>(10000, BandwidthLimit(storedMaximum, storedDemod));
    return std::min(std::max<std::uint32_t>(requested, 100), limit);
}

FilterEdges EdgesFor(Demodulator demod, std::uint32_t bandwidth, std::int32_t cwShift)
{
    const std::int64_t bw = std::min<std::int64_t>(bandwidth, std::numeric_limits<std::int32_t>::max());
    const std::int64_t half = bw / 2;
    std::int64_t lower = -half;
    std::int64_t upper = half;
    std::int64_t offset = 0;
    switch (demod) {
    case Demodulator::USB:
        lower = 0;
        upper = bw;
        break;
    case Demodulator::LSB:
        lower = -bw;
        upper = 0;
        break;
    case Demodulator::CW:
        // The sums run in 64 bits because half is 64 bits wide, so a shift near the 32-bit limits
        // cannot overflow before the clamp below. A bandwidth of 600 with a shift of -700 gives
        // -1,000 and -400.
        lower = cwShift - half;
        upper = cwShift + half;
        offset = cwShift;
        break;
    default:
        break;
    }
    return {SaturatingCast::Clamp<std::int32_t>(lower), SaturatingCast::Clamp<std::int32_t>(upper),
            static_cast<std::int32_t>(offset)};
}

} // namespace ReceiverTuning
