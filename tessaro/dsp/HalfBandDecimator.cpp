#include "tessaro/dsp/HalfBandDecimator.h"

#include "tessaro/dsp/DspTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessaro::dsp {

namespace {

// y[j] = centre * odd[j] + sum over t of the rotated tap pair t applied to even[j + m - 1 - t] (older)
// and even[j + m + t] (newer).
TESSARO_VECTORISED void HalfBandKernel(const float* __restrict er, const float* __restrict ei,
                                       const float* __restrict orr, const float* __restrict oi, std::size_t pairs,
                                       int m, float centre, const float* __restrict cr, const float* __restrict ci,
                                       float* __restrict yr, float* __restrict yi)
{
    for (std::size_t j = 0; j < pairs; ++j) {
        yr[j] = centre * orr[j];
        yi[j] = centre * oi[j];
    }
    for (int t = 0; t < m; ++t) {
        const float* __restrict ar = er + (m - 1 - t);
        const float* __restrict ai = ei + (m - 1 - t);
        const float* __restrict br = er + (m + t);
        const float* __restrict bi = ei + (m + t);
        const float c = cr[t];
        const float s = ci[t];
        for (std::size_t j = 0; j < pairs; ++j) {
            const float sr = ar[j] + br[j];
            const float si = ai[j] + bi[j];
            const float dr = ar[j] - br[j];
            const float di = ai[j] - bi[j];
            yr[j] += c * sr - s * di;
            yi[j] += c * si + s * dr;
        }
    }
}

TESSARO_VECTORISED void SplitPairs(const float* __restrict re, const float* __restrict im, std::size_t pairs,
                                   float* __restrict er, float* __restrict ei, float* __restrict orr,
                                   float* __restrict oi)
{
    for (std::size_t j = 0; j < pairs; ++j) {
        er[j] = re[2 * j];
        orr[j] = re[2 * j + 1];
        ei[j] = im[2 * j];
        oi[j] = im[2 * j + 1];
    }
}

TESSARO_VECTORISED void SplitInterleavedPairs(const float* __restrict iq, std::size_t pairs, float* __restrict er,
                                              float* __restrict ei, float* __restrict orr, float* __restrict oi)
{
    for (std::size_t j = 0; j < pairs; ++j) {
        er[j] = iq[4 * j];
        ei[j] = iq[4 * j + 1];
        orr[j] = iq[4 * j + 2];
        oi[j] = iq[4 * j + 3];
    }
}

} // namespace

HalfBandDecimator::HalfBandDecimator(const std::vector<float>& prototype, std::size_t maxInput)
{
    _m = std::max<int>(1, static_cast<int>((prototype.size() - 1) / 4));
    const std::size_t centre = static_cast<std::size_t>(2 * _m);
    _centre = centre < prototype.size() ? prototype[centre] : 0.5f;
    _taps.resize(static_cast<std::size_t>(_m));
    for (int t = 0; t < _m; ++t) {
        const std::size_t index = centre + static_cast<std::size_t>(2 * t + 1);
        _taps[static_cast<std::size_t>(t)] = index < prototype.size() ? prototype[index] : 0.0f;
    }
    _cos = _taps;
    _sin.assign(_taps.size(), 0.0f);
    _maxPairs = maxInput / 2 + 1;
    const std::size_t evenHistory = static_cast<std::size_t>(2 * _m - 1);
    const std::size_t oddHistory = static_cast<std::size_t>(_m);
    _evenRe.assign(evenHistory + _maxPairs, 0.0f);
    _evenIm.assign(evenHistory + _maxPairs, 0.0f);
    _oddRe.assign(oddHistory + _maxPairs, 0.0f);
    _oddIm.assign(oddHistory + _maxPairs, 0.0f);
}

void HalfBandDecimator::SetFrequency(double frequency)
{
    for (int t = 0; t < _m; ++t) {
        const double k = 2.0 * t + 1.0;
        const double phase = kTwoPi * frequency * k;
        _cos[static_cast<std::size_t>(t)] = static_cast<float>(_taps[static_cast<std::size_t>(t)] * std::cos(phase));
        _sin[static_cast<std::size_t>(t)] = static_cast<float>(_taps[static_cast<std::size_t>(t)] * std::sin(phase));
    }
}

void HalfBandDecimator::Reset()
{
    std::fill(_evenRe.begin(), _evenRe.end(), 0.0f);
    std::fill(_evenIm.begin(), _evenIm.end(), 0.0f);
    std::fill(_oddRe.begin(), _oddRe.end(), 0.0f);
    std::fill(_oddIm.begin(), _oddIm.end(), 0.0f);
    _haveCarry = false;
}

std::size_t HalfBandDecimator::Execute(const float* re, const float* im, std::size_t n, float* outRe, float* outIm)
{
    const std::size_t evenHistory = static_cast<std::size_t>(2 * _m - 1);
    const std::size_t oddHistory = static_cast<std::size_t>(_m);
    std::size_t pairs = 0;
    if (_haveCarry && n > 0) {
        _evenRe[evenHistory] = _carryRe;
        _evenIm[evenHistory] = _carryIm;
        _oddRe[oddHistory] = re[0];
        _oddIm[oddHistory] = im[0];
        pairs = 1;
        ++re;
        ++im;
        --n;
        _haveCarry = false;
    }
    const std::size_t more = n / 2;
    SplitPairs(re, im, more, &_evenRe[evenHistory + pairs], &_evenIm[evenHistory + pairs], &_oddRe[oddHistory + pairs],
               &_oddIm[oddHistory + pairs]);
    pairs += more;
    if (n % 2 != 0) {
        _haveCarry = true;
        _carryRe = re[n - 1];
        _carryIm = im[n - 1];
    }
    return Run(pairs, outRe, outIm);
}

std::size_t HalfBandDecimator::ExecuteInterleaved(const float* iq, std::size_t n, float* outRe, float* outIm)
{
    const std::size_t evenHistory = static_cast<std::size_t>(2 * _m - 1);
    const std::size_t oddHistory = static_cast<std::size_t>(_m);
    std::size_t pairs = 0;
    if (_haveCarry && n > 0) {
        _evenRe[evenHistory] = _carryRe;
        _evenIm[evenHistory] = _carryIm;
        _oddRe[oddHistory] = iq[0];
        _oddIm[oddHistory] = iq[1];
        pairs = 1;
        iq += 2;
        --n;
        _haveCarry = false;
    }
    const std::size_t more = n / 2;
    SplitInterleavedPairs(iq, more, &_evenRe[evenHistory + pairs], &_evenIm[evenHistory + pairs],
                          &_oddRe[oddHistory + pairs], &_oddIm[oddHistory + pairs]);
    pairs += more;
    if (n % 2 != 0) {
        _haveCarry = true;
        _carryRe = iq[2 * (n - 1)];
        _carryIm = iq[2 * (n - 1) + 1];
    }
    return Run(pairs, outRe, outIm);
}

std::size_t HalfBandDecimator::Run(std::size_t pairs, float* outRe, float* outIm)
{
    if (pairs == 0)
        return 0;
    const std::size_t evenHistory = static_cast<std::size_t>(2 * _m - 1);
    const std::size_t oddHistory = static_cast<std::size_t>(_m);
    HalfBandKernel(_evenRe.data(), _evenIm.data(), _oddRe.data(), _oddIm.data(), pairs, _m, _centre, _cos.data(),
                   _sin.data(), outRe, outIm);
    std::memmove(_evenRe.data(), _evenRe.data() + pairs, evenHistory * sizeof(float));
    std::memmove(_evenIm.data(), _evenIm.data() + pairs, evenHistory * sizeof(float));
    std::memmove(_oddRe.data(), _oddRe.data() + pairs, oddHistory * sizeof(float));
    std::memmove(_oddIm.data(), _oddIm.data() + pairs, oddHistory * sizeof(float));
    return pairs;
}

} // namespace tessaro::dsp
