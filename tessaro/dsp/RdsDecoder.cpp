/*
 * Runs multiplex samples through demodulator, block synchroniser and group decoder within one
 * Execute call, so the callbacks run inside it.
 */
#include "tessaro/dsp/RdsDecoder.h"

namespace tessaro::dsp {

RdsDecoder::RdsDecoder(double sampleRate) : _demodulator(sampleRate)
{
    // The lambda keeps this object's address, so the decoder must not be moved.
    _sync.SetGroupCallback([this](const RdsGroup& group) { _groups.ExecuteGroup(group); });
    _points.reserve(4 * kConstellationPoints);
}

void RdsDecoder::SetUpdateCallback(RdsGroupDecoder::UpdateCallback callback)
{
    _groups.SetUpdateCallback(std::move(callback));
}

void RdsDecoder::Reset()
{
    _demodulator.Reset();
    _sync.Reset();
    _points.clear();
    _groups.Reset();
}

void RdsDecoder::Execute(const float* mpx, std::size_t n)
{
    _bits.clear();
    _demodulator.Execute(mpx, n, _bits, _points);
    _sync.Execute(_bits.data(), _bits.size());
    const std::size_t block = 2 * kConstellationPoints;
    std::size_t done = 0;
    // Points left short of 512 floats wait for the next call; without a callback, full blocks are
    // still dropped.
    while (_points.size() - done >= block) {
        if (_constellation)
            _constellation(_points.data() + done, block);
        done += block;
    }
    _points.erase(_points.begin(), _points.begin() + static_cast<std::ptrdiff_t>(done));
}

} // namespace tessaro::dsp
