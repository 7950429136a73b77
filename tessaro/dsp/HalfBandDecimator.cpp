#include "tessaro/dsp/HalfBandDecimator.h"

#include "tessaro/dsp/DspTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessaro::dsp {

namespace {

// y[j] = centre * odd[j] + sum over t of the rotated tap pair t applied to even[j + m - 1 - t] (older)
// and even[j + m + t] (newer). Sixteen outputs at a time are summed over all taps in registers.
TESSARO_VECTORISED void HalfBandKernel(const float* __restrict er, const float* __restrict ei,
                                       const float* __restrict orr, const float* __restrict oi, std::size_t pairs,
                                       int m, float centre, const float* __restrict cr, const float* __restrict ci,
                                       float* __restrict yr, float* __restrict yi)
{
    constexpr std::size_t kBlock = 16;
    std::size_t j0 = 0;
    for (; j0 + kBlock <= pairs; j0 += kBlock) {
        float sumR[kBlock], sumI[kBlock];
        for (std::size_t k = 0; k < kBlock; ++k) {
            sumR[k] = centre * orr[j0 + k];
            sumI[k] = centre * oi[j0 + k];
        }
        for (int t = 0; t < m; ++t) {
            const float* __restrict ar = er + (m - 1 - t) + j0;
            const float* __restrict ai = ei + (m - 1 - t) + j0;
            const float* __restrict br = er + (m + t) + j0;
            const float* __restrict bi = ei + (m + t) + j0;
            const float c = cr[t];
            const float s = ci[t];
            for (std::size_t k = 0; k < kBlock; ++k) {
                sumR[k] += c * (ar[k] + br[k]) - s * (ai[k] - bi[k]);
                sumI[k] += c * (ai[k] + bi[k]) + s * (ar[k] - br[k]);
            }
        }
        for (std::size_t k = 0; k < kBlock; ++k) {
            yr[j0 + k] = sumR[k];
            yi[j0 + k] = sumI[k];
        }
    }
    for (std::size_t j = j0; j < pairs; ++j) {
        float sumR = centre * orr[j];
        float sumI = centre * oi[j];
        for (int t = 0; t < m; ++t) {
            const std::size_t a = j + static_cast<std::size_t>(m - 1 - t);
            const std::size_t b = j + static_cast<std::size_t>(m + t);
            sumR += cr[t] * (er[a] + er[b]) - ci[t] * (ei[a] - ei[b]);
            sumI += cr[t] * (ei[a] + ei[b]) + ci[t] * (er[a] - er[b]);
        }
        yr[j] = sumR;
        yi[j] = sumI;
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
    // A tile at a time, each filtered while its split samples are in the cache.
    for (std::size_t done = 0; done < more; done += kTile) {
        const std::size_t take = std::min(kTile, more - done);
        const std::size_t at = pairs + done;
        SplitPairs(re + 2 * done, im + 2 * done, take, &_evenRe[evenHistory + at], &_evenIm[evenHistory + at],
                   &_oddRe[oddHistory + at], &_oddIm[oddHistory + at]);
        Filter(done == 0 ? 0 : at, at + take, outRe, outIm);
    }
    pairs += more;
    if (more == 0)
        Filter(0, pairs, outRe, outIm);
    if (n % 2 != 0) {
        _haveCarry = true;
        _carryRe = re[n - 1];
        _carryIm = im[n - 1];
    }
    return Run(pairs);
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
    for (std::size_t done = 0; done < more; done += kTile) {
        const std::size_t take = std::min(kTile, more - done);
        const std::size_t at = pairs + done;
        SplitInterleavedPairs(iq + 4 * done, take, &_evenRe[evenHistory + at], &_evenIm[evenHistory + at],
                              &_oddRe[oddHistory + at], &_oddIm[oddHistory + at]);
        Filter(done == 0 ? 0 : at, at + take, outRe, outIm);
    }
    pairs += more;
    if (more == 0)
        Filter(0, pairs, outRe, outIm);
    if (n % 2 != 0) {
        _haveCarry = true;
        _carryRe = iq[2 * (n - 1)];
        _carryIm = iq[2 * (n - 1) + 1];
    }
    return Run(pairs);
}

void HalfBandDecimator::Filter(std::size_t from, std::size_t to, float* outRe, float* outIm)
{
    if (to > from)
        HalfBandKernel(_evenRe.data() + from, _evenIm.data() + from, _oddRe.data() + from, _oddIm.data() + from,
                       to - from, _m, _centre, _cos.data(), _sin.data(), outRe + from, outIm + from);
}

std::size_t HalfBandDecimator::Run(std::size_t pairs)
{
    if (pairs == 0)
        return 0;
    const std::size_t evenHistory = static_cast<std::size_t>(2 * _m - 1);
    const std::size_t oddHistory = static_cast<std::size_t>(_m);
    std::memmove(_evenRe.data(), _evenRe.data() + pairs, evenHistory * sizeof(float));
    std::memmove(_evenIm.data(), _evenIm.data() + pairs, evenHistory * sizeof(float));
    std::memmove(_oddRe.data(), _oddRe.data() + pairs, oddHistory * sizeof(float));
    std::memmove(_oddIm.data(), _oddIm.data() + pairs, oddHistory * sizeof(float));
    return pairs;
}

} // namespace tessaro::dsp
