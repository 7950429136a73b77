#pragma once

#include "tessaro/dsp/RdsBlockSync.h"
#include "tessaro/dsp/RdsDemodulator.h"
#include "tessaro/dsp/RdsGroupDecoder.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tessaro::dsp {

// The radio data decoder of one receiver: demodulator, block synchroniser and group decoder in a
// row. Hands on each change the group decoder finds, and the constellation points in blocks of
// kConstellationPoints (a few a second).
class RdsDecoder
{
public:
    static constexpr std::size_t kConstellationPoints = 256;
    using ConstellationCallback = std::function<void(const float* points, std::size_t floats)>;

    explicit RdsDecoder(double sampleRate);

    void SetUpdateCallback(RdsGroupDecoder::UpdateCallback callback);
    void SetConstellationCallback(ConstellationCallback callback) { _constellation = std::move(callback); }
    void SetIsRbdsPtyStandard(bool rbds) { _groups.SetIsRbdsPtyStandard(rbds); }

    // Starts over and reports a Reset.
    void Reset();
    void Execute(const float* mpx, std::size_t n);

    // The stages, for the decoder's own tests.
    RdsBlockSync& BlockSync() { return _sync; }
    RdsGroupDecoder& GroupDecoder() { return _groups; }

private:
    RdsDemodulator _demodulator;
    RdsBlockSync _sync;
    RdsGroupDecoder _groups;
    ConstellationCallback _constellation;
    std::vector<std::uint8_t> _bits;
    std::vector<float> _points;
};

} // namespace tessaro::dsp
