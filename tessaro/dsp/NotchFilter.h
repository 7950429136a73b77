#pragma once

#include "tessaro/dsp/DspTypes.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace tessaro::dsp {

// The receiver's notches, each a complex first-order notch (a zero on the unit circle at the notch
// frequency, a pole just inside it) known by the notch id the engine handed out. The notch's -3 dB
// width is its bandwidth; a tone at its centre is removed entirely.
class NotchFilter
{
public:
    explicit NotchFilter(double sampleRate) : _sampleRate(sampleRate) {}

    // Adds the notch or moves / resizes it. Offsets in Hz from the channel's centre.
    void Set(std::uint32_t id, double offsetHz, double bandwidthHz);
    void Remove(std::uint32_t id);
    void Clear() { _notches.clear(); }
    bool Empty() const { return _notches.empty(); }
    std::size_t Count() const { return _notches.size(); }
    void Reset();

    // In place is allowed.
    void Execute(const Complex* in, Complex* out, std::size_t n);

private:
    struct Notch
    {
        double offset = 0.0;
        double bandwidth = 0.0;
        float zeroRe = 1.0f, zeroIm = 0.0f; // e^(j w)
        float poleRe = 0.0f, poleIm = 0.0f; // r e^(j w)
        float gain = 1.0f;
        float lastInRe = 0.0f, lastInIm = 0.0f;
        float lastOutRe = 0.0f, lastOutIm = 0.0f;
    };

    double _sampleRate;
    std::map<std::uint32_t, Notch> _notches;
};

} // namespace tessaro::dsp
