#pragma once

#include "engine/ITessaroBackend.h"

#include <cstdint>

// The arithmetic that device and virtual receivers share: the span a main display shows, the filter
// margins inside it, the bandwidth limits and the filter edges. Frequencies are compared in signed
// 64 bits; every conversion saturates instead of wrapping.
namespace ReceiverTuning {

using Demodulator = ITessaroBackend::Demodulator;

std::int64_t Signed(std::uint64_t frequency);
// Negative frequencies become 0.
std::uint64_t Unsigned(std::int64_t frequency);

struct Span
{
    double HalfRate = 0.0;
    double HalfSpan = 0.0;
    std::int64_t Low = 0;
    std::int64_t High = 0;
};
// The span centred on `centre` + `offset`, `sampleRate` / `scale` wide. A rate that is not a
// positive number counts as 0, a scale that is not positive as 1.
Span VisibleSpan(double sampleRate, float scale, std::uint64_t centre, std::int64_t offset);
// Keeps the passband of `demod` inside the span: half the bandwidth off both ends for AM, NFM, WFM,
// CW and SAM, the bandwidth off the top for USB and off the bottom for LSB, nothing otherwise.
void ApplyFilterMargins(Span& span, Demodulator demod, std::uint32_t bandwidth);

// The engine's demodulator bandwidth as a limit: whole hertz, halved for USB, LSB and CW.
std::uint32_t BandwidthLimit(double maximum, Demodulator demod);
// At least 100, then at most the limit (the limit wins when it is below 100).
std::uint32_t StartedBandwidth(std::uint32_t requested, std::uint32_t limit);
// At least 100 and at most 10 000 or, when higher, the stored demodulator's limit.
std::uint32_t StoppedBandwidth(std::uint32_t requested, double storedMaximum, Demodulator storedDemod);

struct FilterEdges
{
    std::int32_t Lower = 0;
    std::int32_t Upper = 0;
    std::int32_t Offset = 0;
};
// USB 0..bw, LSB -bw..0, CW centred on the shift, the others -bw/2..bw/2.
FilterEdges EdgesFor(Demodulator demod, std::uint32_t bandwidth, std::int32_t cwShift);

} // namespace ReceiverTuning
