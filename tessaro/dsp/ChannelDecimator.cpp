/*
 * Brings a channel at some offset down to 0 Hz and a lower rate through a chain of half-band
 * stages, each halving the rate, and a final mixer. The stages are tuned to where the channel lies
 * at their own input rate, and the mixer removes the offset left at the output rate. Execute cuts
 * the stream into blocks of 2^stages samples, holding an incomplete one in `_pending`, and
 * ExecuteBlocks runs whole blocks through the chain.
 */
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
    // Brings a frequency in cycles per sample into -0.5 up to just below 0.5: 0.7 becomes -0.3,
    // and 0.5 becomes -0.5.
    frequency -= std::floor(frequency + 0.5);
    return frequency;
}

} // namespace

int ChannelDecimator::StageCount(double inputRate, double minimumChannelRate)
{
    int stages = 0;
    double rate = inputRate;
    // From 2400000 Hz with a minimum of 200000, three halvings give 300000; a fourth would fall
    // below. The limit of 20 also ends the loop for a minimum of zero.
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
    _chunk = std::max(kChunk, std::size_t{1} << stages);
    _pending.resize(std::size_t{1} << stages);
    std::size_t maxInput = _chunk;
    for (int s = 0; s < stages; ++s) {
        // The same edge in Hz is a larger fraction of each lower rate. With three stages it is
        // 0.05, 0.1 and 0.2, so the early filters have a wider transition to work with.
        const double passEdge = keptEdge / rate;
        // The first stage takes its input a tile at a time.
        _stages.push_back(std::make_unique<HalfBandDecimator>(
            DesignHalfBandFor(passEdge, kAliasRejectionDb),
            s == 0 ? std::min(maxInput, HalfBandDecimator::kTileSamples) : maxInput));
        rate /= 2.0;
        maxInput = maxInput / 2 + 1;
    }
    // Tunes the stages and the mixer, so it has to follow the loop that creates them.
    SetOffset(0.0);
}

void ChannelDecimator::SetOffset(double offsetHz)
{
    _offsetHz = offsetHz;
    double frequency = Wrap(offsetHz / _inputRate);
    for (auto& stage : _stages) {
        stage->SetFrequency(frequency);
        // Halving the rate doubles the relative frequency, and wrapping accounts for aliasing. An
        // offset of 300 kHz at 1 MHz gives 0.3, then -0.4, then 0.2 after two stages: 50 kHz at an
        // output rate of 250 kHz.
        frequency = Wrap(2.0 * frequency);
    }
    // What is left is where the channel lies at the output rate: mix it down to 0 Hz.
    _mixer.SetFrequency(-frequency);
}

void ChannelDecimator::Reset()
{
    for (auto& stage : _stages)
        stage->Reset();
    _pendingCount = 0;
    _mixer.Reset();
}

std::size_t ChannelDecimator::Execute(const Complex* in, std::size_t n, Complex* out, const EvenOddBlock* split)
{
    if (_stages.empty()) {
        _mixer.Execute(in, out, n);
        return n;
    }
    // Whole blocks of 2^stages samples only, so that no stage carries a sample between calls; the
    // rest waits for the next call.
    const std::size_t block = _pending.size();
    std::size_t written = 0;
    std::size_t taken = 0;
    if (_pendingCount > 0) {
        const std::size_t take = std::min(n, block - _pendingCount);
        std::copy(in, in + take, _pending.begin() + static_cast<std::ptrdiff_t>(_pendingCount));
        _pendingCount += take;
        in += take;
        n -= take;
        taken = take;
        if (_pendingCount < block)
            return 0;
        // These samples come from `_pending` and partly from earlier calls, so the caller's split
        // pairs do not match them.
        written = ExecuteBlocks(_pending.data(), block, out, nullptr);
        _pendingCount = 0;
    }
    const std::size_t whole = n - n % block;
    // The split pairs serve only while the pairs of the blocks are theirs.
    EvenOddBlock rest;
    // After an odd number of samples, say 3, even and odd would be swapped against the split, so
    // the interleaved input is used instead. An even number just skips that many halves of pairs.
    if (split && taken % 2 == 0 && split->pairs >= taken / 2 + whole / 2)
        rest = split->From(taken / 2);
    written += ExecuteBlocks(in, whole, out + written, rest.evenRe ? &rest : nullptr);
    // Fewer than one block remains, so it fits `_pending`, which is empty at this point.
    std::copy(in + whole, in + n, _pending.begin());
    _pendingCount = n - whole;
    return written;
}

std::size_t ChannelDecimator::ExecuteBlocks(const Complex* in, std::size_t n, Complex* out, const EvenOddBlock* split)
{
    std::size_t written = 0;
    const float* iq = reinterpret_cast<const float*>(in);
    const std::size_t last = _stages.size() - 1;
    std::size_t at = 0; // pairs
    while (n > 0) {
        const std::size_t take = std::min(n, _chunk);
        Complex* target = out + written;
        float* floats = reinterpret_cast<float*>(target);
        HalfBandDecimator* next = last > 0 ? _stages[1].get() : nullptr;
        std::size_t count = split ? _stages[0]->CascadeSplit(split->From(at), iq, take, next, floats)
                                  : _stages[0]->CascadeInterleaved(iq, take, next, floats);
        // The stages work on in `target`, where the first one left its output; the last gets no
        // successor.
        for (std::size_t s = 1; s <= last; ++s)
            count = _stages[s]->Cascade(count / 2, s < last ? _stages[s + 1].get() : nullptr, floats);
        // Mixing comes last, where the fewest samples are left to rotate.
        _mixer.Execute(target, target, count);
        written += count;
        // A sample is two floats and half a pair, hence the different steps for the two positions.
        iq += 2 * take;
        at += take / 2;
        n -= take;
    }
    return written;
}

} // namespace tessaro::dsp
