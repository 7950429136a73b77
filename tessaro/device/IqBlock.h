#pragma once

#include "tessaro/dsp/EvenOddSplit.h"

#include <complex>
#include <cstddef>
#include <cstdint>

namespace tessaro {

// One block of the device stream as every receiver sees it.
struct IqBlock
{
    const std::complex<float>* samples = nullptr;
    std::size_t count = 0;
    double sampleRate = 0.0;           // samples per second
    std::uint64_t centerFrequency = 0; // Hz
    std::uint64_t firstSample = 0;     // index of samples[0] since the stream started
    bool discontinuity = false;        // the stream jumped (start, seek, rate or centre change)
    // The largest |I| or |Q| of the block, measured once by the device for all its receivers' overload
    // reports; negative when nobody measured it.
    float peak = -1.0f;
    // The block split into its even and odd samples once by the device for all its receivers' channel
    // decimators; null when nobody split it.
    const dsp::EvenOddBlock* split = nullptr;
};

} // namespace tessaro
