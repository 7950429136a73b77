#include "tessaro/dsp/FmDemodulator.h"

#include <algorithm>
#include <volk/volk.h>

namespace tessaro::dsp {

FmDemodulator::FmDemodulator(double sampleRate, double deviationHz)
    : _scale(static_cast<float>(kTwoPi * deviationHz / sampleRate))
{}

void FmDemodulator::Execute(const Complex* in, std::size_t n, float* out)
{
    if (n == 0)
        return;
    if (_delayed.size() < n) {
        _delayed.resize(n);
        _product.resize(n);
    }
    _delayed[0] = _last;
    std::copy(in, in + n - 1, _delayed.begin() + 1);
    _last = in[n - 1];
    volk_32fc_x2_multiply_conjugate_32fc(_product.data(), in, _delayed.data(), static_cast<unsigned>(n));
    volk_32fc_s32f_atan2_32f(out, _product.data(), _scale, static_cast<unsigned>(n));
}

} // namespace tessaro::dsp
