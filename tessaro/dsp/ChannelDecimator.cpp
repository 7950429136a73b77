#include "tessaro/dsp/ChannelDecimator.h"

#include "tessaro/dsp/FirDesign.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

namespace {

constexpr double kKeptFraction = 0.8;
constexpr double kAliasRejectionDb = 80.0;

double Wrap(double frequency)
{
    frequency -= std::floor(frequency + 0.5);
    return frequency;
}

} // namespace

int ChannelDecimator::StageCount(double inputRate, double minimumChannelRate)
{
    int stages = 0;
    double rate = inputRate;
    while (rate / 2.0 >= minimumChannelRate && stages < 20) {
        rate /= 2.0;
        ++stages;
    }
    return stages;
}

ChannelDecimator::ChannelDecimator(double inputRate, double minimumChannelRate) : _inputRate(inputRate)
{
    const int stages = StageCount(inputRate, minimumChannelRate);
    _outputRate = inputRate / std::pow(2.0, stages);
    const double keptEdge = kKeptFraction * _outputRate / 2.0;
    double rate = inputRate;
    std::size_t maxInput = kChunk;
    for (int s = 0; s < stages; ++s) {
        const double passEdge = keptEdge / rate;
        _stages.push_back(
            std::make_unique<HalfBandDecimator>(DesignHalfBandFor(passEdge, kAliasRejectionDb), maxInput));
        rate /= 2.0;
        maxInput = maxInput / 2 + 1;
    }
    for (auto& buffer : _re)
        buffer.resize(kChunk / 2 + 2);
    for (auto& buffer : _im)
        buffer.resize(kChunk / 2 + 2);
    SetOffset(0.0);
}

void ChannelDecimator::SetOffset(double offsetHz)
{
    _offsetHz = offsetHz;
    double frequency = Wrap(offsetHz / _inputRate);
    for (auto& stage : _stages) {
        stage->SetFrequency(frequency);
        frequency = Wrap(2.0 * frequency);
    }
    // What is left is where the channel lies at the output rate: mix it down to 0 Hz.
    _mixer.SetFrequency(-frequency);
}

void ChannelDecimator::Reset()
{
    for (auto& stage : _stages)
        stage->Reset();
    _mixer.Reset();
}

std::size_t ChannelDecimator::Execute(const Complex* in, std::size_t n, Complex* out)
{
    if (_stages.empty()) {
        _mixer.Execute(in, out, n);
        return n;
    }
    std::size_t written = 0;
    const float* iq = reinterpret_cast<const float*>(in);
    while (n > 0) {
        const std::size_t take = std::min(n, kChunk);
        std::size_t count = _stages[0]->ExecuteInterleaved(iq, take, _re[0].data(), _im[0].data());
        int current = 0;
        for (std::size_t s = 1; s < _stages.size() && count > 0; ++s) {
            const int next = 1 - current;
            count = _stages[s]->Execute(_re[current].data(), _im[current].data(), count, _re[next].data(),
                                        _im[next].data());
            current = next;
        }
        Complex* target = out + written;
        for (std::size_t i = 0; i < count; ++i)
            target[i] = Complex(_re[current][i], _im[current][i]);
        _mixer.Execute(target, target, count);
        written += count;
        iq += 2 * take;
        n -= take;
    }
    return written;
}

} // namespace tessaro::dsp
