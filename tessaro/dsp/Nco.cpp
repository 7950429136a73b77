#include "tessaro/dsp/Nco.h"

#include <cmath>
#include <volk/volk.h>

namespace tessaro::dsp {

void Nco::SetFrequency(double frequency)
{
    _frequency = frequency;
    const double phase = kTwoPi * frequency;
    _increment = Complex(static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase)));
}

void Nco::Reset()
{
    _phase = Complex(1.0f, 0.0f);
}

void Nco::Execute(const Complex* in, Complex* out, std::size_t n)
{
    if (n == 0)
        return;
    auto* phase = reinterpret_cast<lv_32fc_t*>(&_phase);
    if (_frequency == 0.0) {
        // The phase holds where it stands, so that a change of frequency never steps it.
        if (_phase != Complex(1.0f, 0.0f))
            volk_32fc_s32fc_multiply_32fc(reinterpret_cast<lv_32fc_t*>(out), reinterpret_cast<const lv_32fc_t*>(in),
                                          *phase, static_cast<unsigned>(n));
        else if (in != out)
            for (std::size_t i = 0; i < n; ++i)
                out[i] = in[i];
        return;
    }
    volk_32fc_s32fc_x2_rotator_32fc(reinterpret_cast<lv_32fc_t*>(out), reinterpret_cast<const lv_32fc_t*>(in),
                                    *reinterpret_cast<const lv_32fc_t*>(&_increment), phase, static_cast<unsigned>(n));
    // The rotator renormalises now and then; keep the magnitude exact across blocks as well.
    const float magnitude = std::abs(_phase);
    if (magnitude > 0.0f)
        _phase /= magnitude;
}

} // namespace tessaro::dsp
