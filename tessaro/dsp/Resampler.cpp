#include "tessaro/dsp/Resampler.h"

#include "tessaro/dsp/DspTypes.h"
#include "tessaro/dsp/FirDesign.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessaro::dsp {

namespace {

// The taps of a phase are stored padded to a multiple of this many.
constexpr std::size_t kLanes = 16;
// Eight floats: one register with AVX2, half of one with AVX-512. (Wider generic vectors are split up
// through the stack where the processor has no registers as wide.) They never cross a call:
// DotProduct is inlined into Outputs, built for AVX2, AVX-512 and the baseline.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
using Lanes = float __attribute__((vector_size(32)));
constexpr std::size_t kWidth = sizeof(Lanes) / sizeof(float);

// `n` a multiple of kLanes. Four running sums: the additions do not wait on each other; summed up
// as a tree.
__attribute__((always_inline)) inline float DotProduct(const float* __restrict a, const float* __restrict b,
                                                       std::size_t n)
{
    // a[at .. at + kWidth) times b[at .. at + kWidth), added to `sum`.
    const auto multiplyAdd = [a, b](Lanes& sum, std::size_t at) {
        Lanes x, y;
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        sum += x * y;
    };
    Lanes s0{}, s1{}, s2{}, s3{};
    std::size_t i = 0;
    for (; i + 4 * kWidth <= n; i += 4 * kWidth) {
        multiplyAdd(s0, i);
        multiplyAdd(s1, i + kWidth);
        multiplyAdd(s2, i + 2 * kWidth);
        multiplyAdd(s3, i + 3 * kWidth);
    }
    if (i < n) {
        multiplyAdd(s0, i);
        multiplyAdd(s1, i + kWidth);
    }
    using Half = float __attribute__((vector_size(kWidth / 2 * sizeof(float))));
    const Lanes total = (s0 + s1) + (s2 + s3);
    const Half half = __builtin_shufflevector(total, total, 0, 1, 2, 3) + __builtin_shufflevector(total, total, 4, 5, 6, 7);
    return (half[0] + half[2]) + (half[1] + half[3]);
}

// The outputs from `position` on while their newest input lies below `filled`; returns how many and
// moves `position` on past them. The bank's phase for the time between two inputs is the nearest one.
TESSARO_VECTORISED std::size_t Outputs(const float* __restrict history, std::size_t filled, const float* bank,
                                       std::size_t stride, std::size_t phases, double& position, double step,
                                       float* __restrict out)
{
    // Output at time t uses the inputs up to floor(t) (plus the phase of the fraction); t >= 0.
    const auto where = [phases](double t, std::size_t& newest) {
        auto whole = static_cast<std::size_t>(t);
        auto phase = static_cast<std::size_t>((t - static_cast<double>(whole)) * static_cast<double>(phases) + 0.5);
        if (phase == phases) {
            phase = 0;
            ++whole;
        }
        newest = whole;
        return phase;
    };
    constexpr std::size_t kLineFloats = 64 / sizeof(float);
    const bool prefetch = stride * phases * sizeof(float) > 32768;
    std::size_t written = 0;
    std::size_t newest = 0;
    std::size_t phase = where(position, newest);
    while (newest < filled) {
        // The phases of a bank larger than the first level cache lie all over it: the next one is
        // fetched while this one is used.
        std::size_t nextNewest = 0;
        const std::size_t nextPhase = where(position + step, nextNewest);
        if (prefetch) {
            const float* next = bank + nextPhase * stride;
            for (std::size_t k = 0; k < stride; k += kLineFloats)
                __builtin_prefetch(next + k);
        }
        out[written] = DotProduct(history + newest + 1 - stride, bank + phase * stride, stride);
        ++written;
        position += step;
        phase = nextPhase;
        newest = nextNewest;
    }
    return written;
}

#pragma GCC diagnostic pop

} // namespace

std::size_t ResamplerBank::TapsFor(double inputRate, double cutoff, double stopEdge, double attenuationDb)
{
    stopEdge = std::max(stopEdge, cutoff + 1.0);
    return std::max<std::size_t>(4, EstimateFilterTaps((stopEdge - cutoff) / inputRate, attenuationDb));
}

std::size_t ResamplerBank::PhasesFor(double inputRate, double outputRate, std::size_t most)
{
    const double ratio = inputRate / outputRate;
    for (std::size_t q = 1; q <= most; ++q) {
        const double p = ratio * static_cast<double>(q);
        if (std::abs(p - std::round(p)) < 1e-9 * p)
            return q;
    }
    return most;
}

ResamplerBank::ResamplerBank(double inputRate, double cutoff, double stopEdge, double attenuationDb, std::size_t phases,
                             std::size_t taps)
    : _phases(phases)
{
    stopEdge = std::max(stopEdge, cutoff + 1.0);
    _taps = std::max(taps, TapsFor(inputRate, cutoff, stopEdge, attenuationDb));
    _stride = (_taps + kLanes - 1) / kLanes * kLanes;
    const double edge = (cutoff + stopEdge) / 2.0 / inputRate;
    const std::vector<float> prototype =
        DesignLowPass(_taps * _phases, edge / static_cast<double>(_phases), attenuationDb, 1.0);
    _coefficients.assign(_stride * _phases, 0.0f);
    for (std::size_t p = 0; p < _phases; ++p) {
        // Output at input time i + p / phases: tap k meets input i - k, stored oldest first after the
        // zeros that pad the phase to whole vectors.
        float* phase = &_coefficients[p * _stride];
        double sum = 0.0;
        for (std::size_t k = 0; k < _taps; ++k) {
            const float value = prototype[k * _phases + p];
            phase[_stride - 1 - k] = value;
            sum += value;
        }
        for (std::size_t k = 0; k < _stride; ++k)
            phase[k] = static_cast<float>(phase[k] / sum);
    }
}

Resampler::Resampler(std::shared_ptr<const ResamplerBank> bank, double inputRate, double outputRate)
    : _bank(std::move(bank))
{
    SetRates(inputRate, outputRate);
    Reset();
}

void Resampler::SetRates(double inputRate, double outputRate)
{
    _step = inputRate / outputRate;
}

void Resampler::Reset()
{
    const std::size_t taps = _bank->Stride();
    _history.assign(taps - 1, 0.0f);
    _filled = taps - 1;
    _position = static_cast<double>(taps - 1);
}

void Resampler::AlignWith(const Resampler& other)
{
    _step = other._step;
    _position = other._position;
    _filled = other._filled;
    _history.assign(other._history.size(), 0.0f);
}

std::size_t Resampler::Execute(const float* in, std::size_t n, float* out)
{
    const std::size_t taps = _bank->Stride();
    if (_history.size() < _filled + n)
        _history.resize(_filled + n);
    std::copy(in, in + n, _history.begin() + static_cast<std::ptrdiff_t>(_filled));
    _filled += n;
    const std::size_t written =
        Outputs(_history.data(), _filled, _bank->Phase(0), taps, _bank->Phases(), _position, _step, out);
    // Keep the inputs the next outputs still need.
    const std::size_t keepFrom = std::min(_filled, static_cast<std::size_t>(std::floor(_position)) + 1 - taps);
    std::copy(_history.begin() + static_cast<std::ptrdiff_t>(keepFrom),
              _history.begin() + static_cast<std::ptrdiff_t>(_filled), _history.begin());
    _filled -= keepFrom;
    _position -= static_cast<double>(keepFrom);
    return written;
}

} // namespace tessaro::dsp
