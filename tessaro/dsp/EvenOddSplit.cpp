/*
 * Deinterleaves complex samples into four float arrays, each led by kHistory pairs kept from
 * earlier input, so that a filter can reach back across the block boundary. Execute finds those
 * pairs by the previous block's pair count, which is why Reset clears that count along with the
 * arrays.
 */
#include "tessaro/dsp/EvenOddSplit.h"

#include <algorithm>

namespace tessaro::dsp {

namespace {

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

void EvenOddSplit::Split(const float* iq, std::size_t pairs, float* er, float* ei, float* orr, float* oi)
{
    SplitInterleavedPairs(iq, pairs, er, ei, orr, oi);
}

void EvenOddSplit::Reset()
{
    for (auto* values : {&_evenRe, &_evenIm, &_oddRe, &_oddIm})
        std::fill(values->begin(), values->end(), 0.0f);
    _block = {};
}

const EvenOddBlock& EvenOddSplit::Execute(const Complex* in, std::size_t n)
{
    const std::size_t pairs = n / 2;
    // The arrays only grow, and resize keeps the old values that the history is copied from next.
    if (_evenRe.size() < kHistory + pairs) {
        for (auto* values : {&_evenRe, &_evenIm, &_oddRe, &_oddIm})
            values->resize(kHistory + pairs, 0.0f);
    }
    // The last pairs of the block before go in front.
    const std::size_t last = kHistory + _block.pairs;
    // After 100 pairs, entries 100 to 131 move to 0 to 31. After 10, entries 10 to 41 move, so
    // older history shifts down too. After none, it is already in place.
    if (_block.pairs > 0)
        for (auto* values : {&_evenRe, &_evenIm, &_oddRe, &_oddIm})
            std::copy(values->begin() + static_cast<std::ptrdiff_t>(last - kHistory),
                      values->begin() + static_cast<std::ptrdiff_t>(last), values->begin());
    Split(reinterpret_cast<const float*>(in), pairs, &_evenRe[kHistory], &_evenIm[kHistory], &_oddRe[kHistory],
          &_oddIm[kHistory]);
    _block = {&_evenRe[0], &_evenIm[0], &_oddRe[0], &_oddIm[0], pairs, kHistory};
    return _block;
}

} // namespace tessaro::dsp
