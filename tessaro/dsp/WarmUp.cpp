#include "tessaro/dsp/WarmUp.h"

#include "tessaro/dsp/Deemphasis.h"
#include "tessaro/dsp/DspTypes.h"
#include "tessaro/dsp/Fft.h"
#include "tessaro/dsp/Nco.h"
#include "tessaro/dsp/SignalSynthesizer.h"

#include <array>
#include <cstdint>
#include <volk/volk.h>

namespace tessaro::dsp {

void WarmUp()
{
    SignalSynthesizer::NoiseTable();
    // The first call of a kernel picks its implementation for this processor.
    std::array<Complex, 16> a{}, b{}, c{};
    volk_32fc_x2_multiply_32fc(reinterpret_cast<lv_32fc_t*>(c.data()), reinterpret_cast<const lv_32fc_t*>(a.data()),
                               reinterpret_cast<const lv_32fc_t*>(b.data()), static_cast<unsigned>(a.size()));
    Nco nco;
    nco.SetFrequency(0.125);
    nco.Execute(a.data(), c.data(), a.size());
    // The first plan sets up the planner for every later one.
    ComplexFft fft(64, false);
    // The fits of both de-emphasis time constants (in microseconds, as a chain asks for them), which
    // the first WFM chain would otherwise wait for.
    for (const std::uint32_t microseconds : {50u, 75u})
        Deemphasis(kAudioSampleRate, microseconds * 1e-6);
}

} // namespace tessaro::dsp
