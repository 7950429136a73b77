/*
 * Filters a complex stream through a half-band filter turned to the wanted frequency and works out
 * only every second output. Input is split into even and odd samples behind a short history, one
 * kernel turns those arrays into outputs, and the newest samples then become the history for the
 * next call. The block calls carry an unpaired last sample over to the next call. The cascade
 * calls take whole pairs and can write straight into the following stage's arrays, so that stage
 * has to run before this one is called again.
 */
#include "tessaro/dsp/HalfBandDecimator.h"

#include "tessaro/dsp/DspTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessaro::dsp {

namespace {

// Where a block of outputs goes: split arrays, the next stage's even and odd inputs, or interleaved.
struct Outputs
{
    // One group is set and the others stay null: HalfBandKernel tells the layout from the
    // pointers, testing `re` first, then `evenRe`.
    float* re = nullptr;
    float* im = nullptr;
    float* evenRe = nullptr;
    float* evenIm = nullptr;
    float* oddRe = nullptr;
    float* oddIm = nullptr;
    float* interleaved = nullptr;
};

// The vectors below never cross a call: everything is inlined into the kernels, each built for AVX2,
// AVX-512 and the baseline.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Eight floats: one register with AVX2, half of one with AVX-512. (Wider generic vectors are split up
// through the stack where the processor has no registers as wide.)
using Lanes = float __attribute__((vector_size(32)));
constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(float);

// Goes through memcpy because the tap offsets move by single floats, so `p` need not have the
// 32-byte alignment that dereferencing a Lanes pointer would demand.
__attribute__((always_inline)) inline Lanes Load(const float* p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

__attribute__((always_inline)) inline void Store(float* p, Lanes v)
{
    std::memcpy(p, &v, sizeof v);
}

// y[j] = centre * odd[j] + sum over t of the rotated tap pair t applied to even[j + m - 1 - t] (older)
// and even[j + m + t] (newer). Sixteen outputs at a time, two groups of eight, are summed over all
// taps in registers, the cosine and the sine parts apart so that no sum waits on another. For the
// next stage's even and odd inputs, `pairs` is even and output j goes to j / 2 of the one or the
// other. `Taps` > 0: the number of tap pairs known when compiled, so that the taps stay in
// registers; `Kind` where the outputs go (split, the next stage's inputs or interleaved), known when
// compiled too.
enum class Into { Split, Next, Interleaved };

// The input pointers start at the history, not at the new pairs: `er` 2m - 1 pairs before them,
// `orr` m pairs before. With m = 2, output 0 takes its centre from orr[0], the odd sample two
// pairs back. Tap pair 0 meets er[1] and er[2], its neighbours in time, and tap pair 1 meets er[0]
// and er[3], the newest even sample. The newest m odd samples are left for later outputs.
template <int Taps, Into Kind>
__attribute__((always_inline)) inline void
HalfBandBody(const float* __restrict er, const float* __restrict ei, const float* __restrict orr,
             const float* __restrict oi, std::size_t pairs, int m, float centre, const float* __restrict cr,
             const float* __restrict ci, Outputs y)
{
    // HalfBandFor picks `Taps` equal to `m`, so the value stays the same; it merely becomes a
    // constant the tap loop can be unrolled by.
    if constexpr (Taps > 0)
        m = Taps;
    constexpr std::size_t kBlock = 2 * kLanes;
    float* __restrict yr = y.re;
    float* __restrict yi = y.im;
    float* __restrict ner = y.evenRe;
    float* __restrict nei = y.evenIm;
    float* __restrict nor = y.oddRe;
    float* __restrict noi = y.oddIm;
    float* __restrict yiq = y.interleaved;
    std::size_t j0 = 0;
    // Whole groups of sixteen only: 37 pairs go round twice here and leave outputs 32 to 36 to the
    // scalar loop.
    for (; j0 + kBlock <= pairs; j0 += kBlock) {
        const std::size_t j1 = j0 + kLanes;
        Lanes rA = centre * Load(orr + j0), rB = centre * Load(orr + j1);
        Lanes iA = centre * Load(oi + j0), iB = centre * Load(oi + j1);
        Lanes rsA{}, rsB{}, isA{}, isB{};
        for (int t = 0; t < m; ++t) {
            const std::size_t older = static_cast<std::size_t>(m - 1 - t);
            const std::size_t newer = static_cast<std::size_t>(m + t);
            const float c = cr[t];
            const float s = ci[t];
            const Lanes arA = Load(er + older + j0), brA = Load(er + newer + j0);
            const Lanes aiA = Load(ei + older + j0), biA = Load(ei + newer + j0);
            const Lanes arB = Load(er + older + j1), brB = Load(er + newer + j1);
            const Lanes aiB = Load(ei + older + j1), biB = Load(ei + newer + j1);
            // The older sample is multiplied by c + is and its newer mirror by c - is. Collected,
            // the real part is c(ar + br) - s(ai - bi) and the imaginary part c(ai + bi) + s(ar -
            // br), so a tap pair costs two products for each part instead of four.
            rA += c * (arA + brA);
            rsA += s * (aiA - biA);
            iA += c * (aiA + biA);
            isA += s * (arA - brA);
            rB += c * (arB + brB);
            rsB += s * (aiB - biB);
            iB += c * (aiB + biB);
            isB += s * (arB - brB);
        }
        const Lanes sumRA = rA - rsA, sumRB = rB - rsB;
        const Lanes sumIA = iA + isA, sumIB = iB + isB;
        if constexpr (Kind == Into::Split) {
            Store(yr + j0, sumRA);
            Store(yr + j1, sumRB);
            Store(yi + j0, sumIA);
            Store(yi + j1, sumIB);
        } else if constexpr (Kind == Into::Next) {
            // j0 is a multiple of sixteen, so lanes with even numbers hold even-numbered outputs
            // and h is exact: outputs 16 to 31 fill places 8 to 15 of the next stage's even and
            // odd arrays.
            const std::size_t h = j0 / 2;
            Store(ner + h, __builtin_shufflevector(sumRA, sumRB, 0, 2, 4, 6, 8, 10, 12, 14));
            Store(nor + h, __builtin_shufflevector(sumRA, sumRB, 1, 3, 5, 7, 9, 11, 13, 15));
            Store(nei + h, __builtin_shufflevector(sumIA, sumIB, 0, 2, 4, 6, 8, 10, 12, 14));
            Store(noi + h, __builtin_shufflevector(sumIA, sumIB, 1, 3, 5, 7, 9, 11, 13, 15));
        } else {
            // Each store holds four complex outputs as re, im, re, im; lane numbers from 8 up pick
            // from the second vector. Outputs j0 to j0 + 15 fill the 32 floats from 2 * j0 on.
            Store(yiq + 2 * j0, __builtin_shufflevector(sumRA, sumIA, 0, 8, 1, 9, 2, 10, 3, 11));
            Store(yiq + 2 * j0 + kLanes, __builtin_shufflevector(sumRA, sumIA, 4, 12, 5, 13, 6, 14, 7, 15));
            Store(yiq + 2 * j1, __builtin_shufflevector(sumRB, sumIB, 0, 8, 1, 9, 2, 10, 3, 11));
            Store(yiq + 2 * j1 + kLanes, __builtin_shufflevector(sumRB, sumIB, 4, 12, 5, 13, 6, 14, 7, 15));
        }
    }
    // The last outputs, fewer than sixteen, by the same formula one at a time: a full vector load
    // here would read past the pairs given.
    for (std::size_t j = j0; j < pairs; ++j) {
        float sumR = centre * orr[j];
        float sumI = centre * oi[j];
        for (int t = 0; t < m; ++t) {
            const std::size_t a = j + static_cast<std::size_t>(m - 1 - t);
            const std::size_t b = j + static_cast<std::size_t>(m + t);
            sumR += cr[t] * (er[a] + er[b]) - ci[t] * (ei[a] - ei[b]);
            sumI += cr[t] * (ei[a] + ei[b]) + ci[t] * (er[a] - er[b]);
        }
        if constexpr (Kind == Into::Split) {
            yr[j] = sumR;
            yi[j] = sumI;
        } else if constexpr (Kind == Into::Next) {
            (j % 2 == 0 ? ner : nor)[j / 2] = sumR;
            (j % 2 == 0 ? nei : noi)[j / 2] = sumI;
        } else {
            yiq[2 * j] = sumR;
            yiq[2 * j + 1] = sumI;
        }
    }
}

template <Into Kind>
__attribute__((always_inline)) inline void
HalfBandFor(const float* __restrict er, const float* __restrict ei, const float* __restrict orr,
            const float* __restrict oi, std::size_t pairs, int m, float centre, const float* __restrict cr,
            const float* __restrict ci, Outputs y)
{
    // One to five tap pairs get a body with a fixed count. Longer filters take the default, where
    // `Taps` 0 leaves the count to `m` at run time.
    switch (m) {
    case 1:
        return HalfBandBody<1, Kind>(er, ei, orr, oi, pairs, m, centre, cr, ci, y);
    case 2:
        return HalfBandBody<2, Kind>(er, ei, orr, oi, pairs, m, centre, cr, ci, y);
    case 3:
        return HalfBandBody<3, Kind>(er, ei, orr, oi, pairs, m, centre, cr, ci, y);
    case 4:
        return HalfBandBody<4, Kind>(er, ei, orr, oi, pairs, m, centre, cr, ci, y);
    case 5:
        return HalfBandBody<5, Kind>(er, ei, orr, oi, pairs, m, centre, cr, ci, y);
    default:
        return HalfBandBody<0, Kind>(er, ei, orr, oi, pairs, m, centre, cr, ci, y);
    }
}

TESSARO_VECTORISED void HalfBandKernel(const float* __restrict er, const float* __restrict ei,
                                       const float* __restrict orr, const float* __restrict oi, std::size_t pairs,
                                       int m, float centre, const float* __restrict cr, const float* __restrict ci,
                                       Outputs y)
{
    if (y.re)
        HalfBandFor<Into::Split>(er, ei, orr, oi, pairs, m, centre, cr, ci, y);
    else if (y.evenRe)
        HalfBandFor<Into::Next>(er, ei, orr, oi, pairs, m, centre, cr, ci, y);
    else
        HalfBandFor<Into::Interleaved>(er, ei, orr, oi, pairs, m, centre, cr, ci, y);
}

// The real part of HalfBandBody's output where the imaginary input is all zeros.
template <int Taps>
__attribute__((always_inline)) inline void HalfBandRealBody(const float* __restrict er, const float* __restrict orr,
                                                            std::size_t pairs, int m, float centre,
                                                            const float* __restrict cr, float* __restrict yr)
{
    if constexpr (Taps > 0)
        m = Taps;
    constexpr std::size_t kBlock = 2 * kLanes;
    std::size_t j0 = 0;
    for (; j0 + kBlock <= pairs; j0 += kBlock) {
        const std::size_t j1 = j0 + kLanes;
        Lanes sumA = centre * Load(orr + j0), sumB = centre * Load(orr + j1);
        Lanes oddA{}, oddB{}; // the odd taps' part, summed apart
        int t = 0;
        // Two tap pairs a round go into separate sums, so that neither chain of additions waits
        // for the other. `older - 1` and `newer + 1` are where tap pair t + 1 reads. With m = 5
        // this loop takes tap pairs 0 to 3 and the step after it takes pair 4; with m = 1 that
        // step does all the work.
        for (; t + 1 < m; t += 2) {
            const std::size_t older = static_cast<std::size_t>(m - 1 - t);
            const std::size_t newer = static_cast<std::size_t>(m + t);
            sumA += cr[t] * (Load(er + older + j0) + Load(er + newer + j0));
            sumB += cr[t] * (Load(er + older + j1) + Load(er + newer + j1));
            oddA += cr[t + 1] * (Load(er + older - 1 + j0) + Load(er + newer + 1 + j0));
            oddB += cr[t + 1] * (Load(er + older - 1 + j1) + Load(er + newer + 1 + j1));
        }
        if (t < m) {
            const std::size_t older = static_cast<std::size_t>(m - 1 - t);
            const std::size_t newer = static_cast<std::size_t>(m + t);
            sumA += cr[t] * (Load(er + older + j0) + Load(er + newer + j0));
            sumB += cr[t] * (Load(er + older + j1) + Load(er + newer + j1));
        }
        Store(yr + j0, sumA + oddA);
        Store(yr + j1, sumB + oddB);
    }
    for (std::size_t j = j0; j < pairs; ++j) {
        float sum = centre * orr[j];
        for (int t = 0; t < m; ++t)
            sum += cr[t] * (er[j + static_cast<std::size_t>(m - 1 - t)] + er[j + static_cast<std::size_t>(m + t)]);
        yr[j] = sum;
    }
}

// Needs no sine taps: in the real part they multiply imaginary samples alone, which are zero here.
// The imaginary output, which rotated taps can make non-zero even for real input, is not worked
// out.
TESSARO_VECTORISED void HalfBandRealKernel(const float* __restrict er, const float* __restrict orr, std::size_t pairs,
                                           int m, float centre, const float* __restrict cr, float* __restrict yr)
{
    switch (m) {
    case 1:
        return HalfBandRealBody<1>(er, orr, pairs, m, centre, cr, yr);
    case 2:
        return HalfBandRealBody<2>(er, orr, pairs, m, centre, cr, yr);
    case 3:
        return HalfBandRealBody<3>(er, orr, pairs, m, centre, cr, yr);
    case 4:
        return HalfBandRealBody<4>(er, orr, pairs, m, centre, cr, yr);
    case 5:
        return HalfBandRealBody<5>(er, orr, pairs, m, centre, cr, yr);
    default:
        return HalfBandRealBody<0>(er, orr, pairs, m, centre, cr, yr);
    }
}

#pragma GCC diagnostic pop

TESSARO_VECTORISED void SplitRealPairs(const float* __restrict re, std::size_t pairs, float* __restrict er,
                                       float* __restrict orr)
{
    for (std::size_t j = 0; j < pairs; ++j) {
        er[j] = re[2 * j];
        orr[j] = re[2 * j + 1];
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

} // namespace

// Keeps the centre tap and those at odd distances after it, relying on the prototype being
// symmetric with zeros at the other even distances. Nine taps give m = 2: the centre is index 4
// and the kept taps are indexes 5 and 7. One to four taps count as m = 1, with 0.5 for a missing
// centre and 0 for a missing side tap.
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
    // The same as a rotation by zero: until SetFrequency is called the pass band is centred on 0.
    _cos = _taps;
    _sin.assign(_taps.size(), 0.0f);
    // A carried sample can complete one pair more than maxInput / 2: 1025 samples after a carry
    // make 513 pairs.
    _maxPairs = maxInput / 2 + 1;
    // How far back the first output of a block reaches: 2m - 1 earlier even samples besides the
    // newest, and m pairs back to the odd sample under the centre tap.
    const std::size_t evenHistory = static_cast<std::size_t>(2 * _m - 1);
    const std::size_t oddHistory = static_cast<std::size_t>(_m);
    _evenRe.assign(evenHistory + _maxPairs, 0.0f);
    _evenIm.assign(evenHistory + _maxPairs, 0.0f);
    _oddRe.assign(oddHistory + _maxPairs, 0.0f);
    _oddIm.assign(oddHistory + _maxPairs, 0.0f);
}

// Turns the tap at distance k from the centre by k times the phase step of one input sample. It
// starts from the unrotated `_taps`, so repeated retuning adds up no rounding error, and the
// centre, at distance 0, needs no turn. At 0.25 the first tap turns by a quarter (cosine 0, sine
// 1) and the second by three quarters (cosine 0, sine -1). The history is left alone, so the next
// outputs apply the new taps to samples from before the change.
void HalfBandDecimator::SetFrequency(double frequency)
{
    for (int t = 0; t < _m; ++t) {
        const double k = 2.0 * t + 1.0;
        const double phase = kTwoPi * frequency * k;
        _cos[static_cast<std::size_t>(t)] = static_cast<float>(_taps[static_cast<std::size_t>(t)] * std::cos(phase));
        _sin[static_cast<std::size_t>(t)] = static_cast<float>(_taps[static_cast<std::size_t>(t)] * std::sin(phase));
    }
}

// Clears the samples and the carry but not `_cos` and `_sin`, so the stage stays tuned.
void HalfBandDecimator::Reset()
{
    std::fill(_evenRe.begin(), _evenRe.end(), 0.0f);
    std::fill(_evenIm.begin(), _evenIm.end(), 0.0f);
    std::fill(_oddRe.begin(), _oddRe.end(), 0.0f);
    std::fill(_oddIm.begin(), _oddIm.end(), 0.0f);
    _haveCarry = false;
}

// Lays the whole block out behind the history, filtering tile by tile as it is split, and moves
// the history once at the end. `n` must not exceed the constructor's `maxInput`, which sizes the
// arrays. Five samples with nothing carried give two outputs and keep the fifth; three more then
// complete two pairs and leave no carry.
std::size_t HalfBandDecimator::Execute(const float* re, const float* im, std::size_t n, float* outRe, float* outIm)
{
    const std::size_t evenHistory = static_cast<std::size_t>(2 * _m - 1);
    const std::size_t oddHistory = static_cast<std::size_t>(_m);
    std::size_t pairs = 0;
    // The carried sample is the even half of pair 0 and re[0] the odd half. Stepping past re[0]
    // makes the remaining input start on an even sample again.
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
        // The first tile starts at output 0 rather than `at` to take in a pair completed by the
        // carry. With such a pair, full tiles cover outputs 0 to 512, then 513 to 1024.
        Filter(done == 0 ? 0 : at, at + take, outRe, outIm);
    }
    pairs += more;
    // The loop did not run, but a single sample after a carry still completes a pair and gives one
    // output.
    if (more == 0)
        Filter(0, pairs, outRe, outIm);
    if (n % 2 != 0) {
        _haveCarry = true;
        _carryRe = re[n - 1];
        _carryIm = im[n - 1];
    }
    return Run(pairs);
}

// Follows Execute on the real arrays and leaves state from which Execute can go on. The block part
// of the imaginary arrays is not written here, so Run would shift old contents into the history;
// the end of this method moves the history itself instead.
std::size_t HalfBandDecimator::ExecuteReal(const float* re, std::size_t n, float* outRe)
{
    const std::size_t evenHistory = static_cast<std::size_t>(2 * _m - 1);
    const std::size_t oddHistory = static_cast<std::size_t>(_m);
    std::size_t pairs = 0;
    float firstEvenIm = 0.0f;
    if (_haveCarry && n > 0) {
        _evenRe[evenHistory] = _carryRe;
        _oddRe[oddHistory] = re[0];
        // The carry may stem from Execute and have an imaginary part; it is kept so that it
        // reaches the imaginary history in its proper place.
        firstEvenIm = _carryIm;
        pairs = 1;
        ++re;
        --n;
        _haveCarry = false;
    }
    const std::size_t more = n / 2;
    for (std::size_t done = 0; done < more; done += kTile) {
        const std::size_t take = std::min(kTile, more - done);
        const std::size_t at = pairs + done;
        SplitRealPairs(re + 2 * done, take, &_evenRe[evenHistory + at], &_oddRe[oddHistory + at]);
        FilterReal(done == 0 ? 0 : at, at + take, outRe);
    }
    pairs += more;
    if (more == 0)
        FilterReal(0, pairs, outRe);
    if (n % 2 != 0) {
        _haveCarry = true;
        _carryRe = re[n - 1];
        _carryIm = 0.0f;
    }
    if (pairs == 0)
        return 0;
    std::memmove(_evenRe.data(), _evenRe.data() + pairs, evenHistory * sizeof(float));
    std::memmove(_oddRe.data(), _oddRe.data() + pairs, oddHistory * sizeof(float));
    // The imaginary history as Execute leaves it after inputs of zero (but for a carried sample).
    const auto shiftIn = [pairs](std::vector<float>& history, std::size_t length, float first) {
        // Index `length` stands for pair 0 of the block, where a carried sample went; what follows
        // it counts as zero. With m = 2 and one pair, an even history of a, b, c becomes b, c,
        // `first`; with four pairs it is all zeros. Going upwards in place works because each
        // source lies ahead of its target.
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t from = pairs + i;
            history[i] = from < length ? history[from] : from == length ? first : 0.0f;
        }
    };
    shiftIn(_evenIm, evenHistory, firstEvenIm);
    shiftIn(_oddIm, oddHistory, 0.0f);
    return pairs;
}

void HalfBandDecimator::FilterReal(std::size_t from, std::size_t to, float* outRe)
{
    if (to > from)
        HalfBandRealKernel(_evenRe.data() + from, _oddRe.data() + from, to - from, _m, _centre, _cos.data(),
                           outRe + from);
}

// Inputs and outputs move by the same `from`, which slides the history window along: a later tile
// finds its older samples in the tile before it, still in the arrays.
void HalfBandDecimator::Filter(std::size_t from, std::size_t to, float* outRe, float* outIm)
{
    Outputs y;
    y.re = outRe + from;
    y.im = outIm + from;
    if (to > from)
        HalfBandKernel(_evenRe.data() + from, _evenIm.data() + from, _oddRe.data() + from, _oddIm.data() + from,
                       to - from, _m, _centre, _cos.data(), _sin.data(), y);
}

// With a `next`, output `writeAt` becomes the even half of pair writeAt / 2 behind that stage's
// history. `writeAt` therefore has to be even, or even and odd samples would swap places, and
// `next` has to be built for at least writeAt + count input samples.
void HalfBandDecimator::FilterOnwards(const float* evenRe, const float* evenIm, const float* oddRe, const float* oddIm,
                                      std::size_t count, HalfBandDecimator* next, float* out, std::size_t writeAt)
{
    if (count == 0)
        return;
    Outputs y;
    if (next) {
        const std::size_t at = writeAt / 2;
        y.evenRe = next->_evenRe.data() + 2 * next->_m - 1 + at;
        y.evenIm = next->_evenIm.data() + 2 * next->_m - 1 + at;
        y.oddRe = next->_oddRe.data() + next->_m + at;
        y.oddIm = next->_oddIm.data() + next->_m + at;
    } else {
        y.interleaved = out + 2 * writeAt;
    }
    HalfBandKernel(evenRe, evenIm, oddRe, oddIm, count, _m, _centre, _cos.data(), _sin.data(), y);
}

// Each tile overwrites the one before, right behind the history that Run has just moved, so this
// stage needs room for one tile however large `n` is. `next` gathers the outputs of all tiles:
// 4096 samples pass in four tiles and leave 2048 outputs there as 1024 pairs, ready for its
// Cascade(1024, ...).
std::size_t HalfBandDecimator::CascadeInterleaved(const float* iq, std::size_t n, HalfBandDecimator* next, float* out)
{
    const std::size_t evenHistory = static_cast<std::size_t>(2 * _m - 1);
    const std::size_t oddHistory = static_cast<std::size_t>(_m);
    const std::size_t pairs = n / 2;
    // A tile at a time through arrays of one tile, which stay in the cache.
    for (std::size_t done = 0; done < pairs; done += kTile) {
        const std::size_t take = std::min(kTile, pairs - done);
        // A pair is two complex samples, hence four floats of `iq`.
        EvenOddSplit::Split(iq + 4 * done, take, &_evenRe[evenHistory], &_evenIm[evenHistory], &_oddRe[oddHistory],
                            &_oddIm[oddHistory]);
        FilterOnwards(_evenRe.data(), _evenIm.data(), _oddRe.data(), _oddIm.data(), take, next, out, done);
        Run(take);
    }
    return pairs;
}

// Compares the sample values themselves, so no position has to be tracked between calls. One
// length check covers both histories, since 2m - 1 is at least m. A NaN compares unequal and
// merely sends the stage to its own split.
bool HalfBandDecimator::Continues(const EvenOddBlock& split) const
{
    const std::size_t evenHistory = static_cast<std::size_t>(2 * _m - 1);
    const std::size_t oddHistory = static_cast<std::size_t>(_m);
    if (split.history < evenHistory)
        return false;
    const std::size_t even = split.history - evenHistory;
    const std::size_t odd = split.history - oddHistory;
    return std::equal(_evenRe.begin(), _evenRe.begin() + evenHistory, split.evenRe + even) &&
           std::equal(_evenIm.begin(), _evenIm.begin() + evenHistory, split.evenIm + even) &&
           std::equal(_oddRe.begin(), _oddRe.begin() + oddHistory, split.oddRe + odd) &&
           std::equal(_oddIm.begin(), _oddIm.begin() + oddHistory, split.oddIm + odd);
}

std::size_t HalfBandDecimator::CascadeSplit(const EvenOddBlock& split, const float* iq, std::size_t n,
                                            HalfBandDecimator* next, float* out)
{
    const std::size_t evenHistory = static_cast<std::size_t>(2 * _m - 1);
    const std::size_t oddHistory = static_cast<std::size_t>(_m);
    const std::size_t pairs = n / 2;
    std::size_t done = 0;
    if (!Continues(split)) {
        // Its own split for a tile, after which its history is the block's own pairs.
        done = std::min(kTile, pairs);
        // Continues from this stage's own history, so its output stream stays unbroken. The count
        // is 2 * done because it is in samples, not pairs.
        CascadeInterleaved(iq, 2 * done, next, out);
    }
    if (done == pairs)
        return pairs;
    // The pointers step back to where the history of pair `done` begins inside the shared arrays,
    // which takes split.history + done of at least 2m - 1. The filter then reads those arrays in
    // place, with no copy into this stage's own.
    const std::size_t at = split.history + done;
    const float* er = split.evenRe + at - evenHistory;
    const float* ei = split.evenIm + at - evenHistory;
    const float* orr = split.oddRe + at - oddHistory;
    const float* oi = split.oddIm + at - oddHistory;
    const std::size_t take = pairs - done;
    FilterOnwards(er, ei, orr, oi, take, next, out, done);
    // The history for the next block: the last pairs of this one.
    std::copy(er + take, er + take + evenHistory, _evenRe.begin());
    std::copy(ei + take, ei + take + evenHistory, _evenIm.begin());
    std::copy(orr + take, orr + take + oddHistory, _oddRe.begin());
    std::copy(oi + take, oi + take + oddHistory, _oddIm.begin());
    return pairs;
}

// The stage before has already put `pairs` pairs behind the history, so filtering and moving the
// history are all that is left. Run then shifts the arrays, so each filling is good for one call.
std::size_t HalfBandDecimator::Cascade(std::size_t pairs, HalfBandDecimator* next, float* out)
{
    FilterOnwards(_evenRe.data(), _evenIm.data(), _oddRe.data(), _oddIm.data(), pairs, next, out, 0);
    return Run(pairs);
}

// Must follow the filtering, as it overwrites the old history. The samples to keep start at index
// `pairs` of history and block together. With m = 3 and two pairs, three of the five old even
// samples stay, followed by the two new ones; source and target overlap in such short blocks,
// hence memmove.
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
