#include "tessaro/dsp/Resampler.h"

#include "tessaro/dsp/DspTypes.h"
#include "tessaro/dsp/FirDesign.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessaro::dsp {

namespace {

// Four running sums of eight lanes: the additions do not wait on each other.
TESSARO_VECTORISED float DotProduct(const float* __restrict a, const float* __restrict b, std::size_t n)
{
    using Lanes = float __attribute__((vector_size(32)));
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(float);
    Lanes s0{}, s1{}, s2{}, s3{};
    std::size_t i = 0;
    for (; i + 4 * kLanes <= n; i += 4 * kLanes) {
        Lanes a0, a1, a2, a3, b0, b1, b2, b3;
        std::memcpy(&a0, a + i, sizeof a0);
        std::memcpy(&a1, a + i + kLanes, sizeof a1);
        std::memcpy(&a2, a + i + 2 * kLanes, sizeof a2);
        std::memcpy(&a3, a + i + 3 * kLanes, sizeof a3);
        std::memcpy(&b0, b + i, sizeof b0);
        std::memcpy(&b1, b + i + kLanes, sizeof b1);
        std::memcpy(&b2, b + i + 2 * kLanes, sizeof b2);
        std::memcpy(&b3, b + i + 3 * kLanes, sizeof b3);
        s0 += a0 * b0;
        s1 += a1 * b1;
        s2 += a2 * b2;
        s3 += a3 * b3;
    }
    const Lanes total = (s0 + s1) + (s2 + s3);
    float sum = 0.0f;
    for (std::size_t k = 0; k < kLanes; ++k)
        sum += total[k];
    for (; i < n; ++i)
        sum += a[i] * b[i];
    return sum;
}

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
    const double edge = (cutoff + stopEdge) / 2.0 / inputRate;
    const std::vector<float> prototype =
        DesignLowPass(_taps * _phases, edge / static_cast<double>(_phases), attenuationDb, 1.0);
    _coefficients.resize(_taps * _phases);
    for (std::size_t p = 0; p < _phases; ++p) {
        // Output at input time i + p / phases: tap k meets input i - k, stored oldest first.
        double sum = 0.0;
        for (std::size_t k = 0; k < _taps; ++k) {
            const float value = prototype[k * _phases + p];
            _coefficients[p * _taps + (_taps - 1 - k)] = value;
            sum += value;
        }
        for (std::size_t k = 0; k < _taps; ++k)
            _coefficients[p * _taps + k] = static_cast<float>(_coefficients[p * _taps + k] / sum);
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
    const std::size_t taps = _bank->Taps();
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
    const std::size_t taps = _bank->Taps();
    const std::size_t phases = _bank->Phases();
    if (_history.size() < _filled + n)
        _history.resize(_filled + n);
    std::copy(in, in + n, _history.begin() + static_cast<std::ptrdiff_t>(_filled));
    _filled += n;
    std::size_t written = 0;
    // Output at time t uses the inputs up to floor(t) (plus the phase of the fraction).
    const auto where = [phases](double position, std::size_t& newest) {
        double whole = std::floor(position);
        auto phase = static_cast<std::size_t>(std::lround((position - whole) * static_cast<double>(phases)));
        if (phase == phases) {
            phase = 0;
            whole += 1.0;
        }
        newest = static_cast<std::size_t>(whole);
        return phase;
    };
    std::size_t newest = 0;
    std::size_t phase = where(_position, newest);
    const std::size_t lineFloats = 64 / sizeof(float);
    while (newest < _filled) {
        // The phases of a large bank lie all over it: the next one is fetched while this one is used.
        std::size_t nextNewest = 0;
        const std::size_t nextPhase = where(_position + _step, nextNewest);
        const float* next = _bank->Phase(nextPhase);
        for (std::size_t k = 0; k < taps; k += lineFloats)
            __builtin_prefetch(next + k);
        out[written] = DotProduct(&_history[newest + 1 - taps], _bank->Phase(phase), taps);
        ++written;
        _position += _step;
        phase = nextPhase;
        newest = nextNewest;
    }
    // Keep the inputs the next outputs still need.
    const std::size_t keepFrom = std::min(_filled, static_cast<std::size_t>(std::floor(_position)) + 1 - taps);
    std::copy(_history.begin() + static_cast<std::ptrdiff_t>(keepFrom),
              _history.begin() + static_cast<std::ptrdiff_t>(_filled), _history.begin());
    _filled -= keepFrom;
    _position -= static_cast<double>(keepFrom);
    return written;
}

} // namespace tessaro::dsp
