#include "tessaro/dsp/WarmUp.h"

#include "tessaro/dsp/Deemphasis.h"
#include "tessaro/dsp/DspTypes.h"
#include "tessaro/dsp/Fft.h"
#include "tessaro/dsp/Nco.h"
#include "tessaro/dsp/SignalSynthesizer.h"

#include <array>
#include <cstdint>
#include <fftw3.h>
#include <mutex>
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
    // The main display's transforms at their usual size, which a started device plans before its first
    // row: a plan made again takes a tenth of the time.
    {
        constexpr int size = 32768;
        std::lock_guard lock(FftwPlannerMutex());
        auto* complex = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * size));
        auto* real = static_cast<float*>(fftwf_malloc(sizeof(float) * size));
        if (complex && real) {
            fftwf_destroy_plan(fftwf_plan_dft_1d(size, complex, complex, FFTW_FORWARD, FFTW_ESTIMATE));
            fftwf_destroy_plan(fftwf_plan_dft_r2c_1d(size, real, complex, FFTW_ESTIMATE));
        }
        fftwf_free(complex);
        fftwf_free(real);
    }
}

} // namespace tessaro::dsp
