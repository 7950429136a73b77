#pragma once

#include "tessaro/dsp/DspTypes.h"
#include "tessaro/dsp/EvenOddSplit.h"
#include "tessaro/dsp/HalfBandDecimator.h"
#include "tessaro/dsp/Nco.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace tessaro::dsp {

// Channel selection: a cascade of frequency-translating half-band decimators brings the device
// stream down to the lowest power-of-two fraction of its rate that is still at least the minimum
// channel rate, each stage centred on where the channel lies at its input; a mixer at the channel
// rate then moves the channel to 0 Hz. Aliases are kept at least 80 dB down over the inner 80 %
// of the channel.
class ChannelDecimator
{
public:
    ChannelDecimator(double inputRate, double minimumChannelRate);

    // How many halvings a device rate needs for a minimum channel rate.
    static int StageCount(double inputRate, double minimumChannelRate);

    double InputRate() const { return _inputRate; }
    double OutputRate() const { return _outputRate; }
    int Stages() const { return static_cast<int>(_stages.size()); }

    // Offset of the channel from the stream's centre, in Hz.
    void SetOffset(double offsetHz);
    double Offset() const { return _offsetHz; }
    void Reset();

    // Any block length; writes at most MaxOutput(n) samples and returns how many. Up to 2^stages - 1
    // samples may wait for the next call. `split`: the same samples already split into even and odd
    // (its first pair in[0] and in[1]), which the first stage then filters from.
    std::size_t Execute(const Complex* in, std::size_t n, Complex* out, const EvenOddBlock* split = nullptr);
    std::size_t MaxOutput(std::size_t n) const { return (n >> _stages.size()) + 2; }

private:
    static constexpr std::size_t kChunk = 4096;

    // A whole number of blocks of 2^stages samples.
    std::size_t ExecuteBlocks(const Complex* in, std::size_t n, Complex* out, const EvenOddBlock* split);

    double _inputRate;
    double _outputRate;
    double _offsetHz = 0.0;
    std::vector<std::unique_ptr<HalfBandDecimator>> _stages;
    std::size_t _chunk = kChunk;
    std::vector<Complex> _pending; // one block, filled up to _pendingCount
    std::size_t _pendingCount = 0;
    Nco _mixer;
};

} // namespace tessaro::dsp
