/*
 * Wraps FFTW plans for complex, real-to-complex and complex-to-real transforms, each tied to
 * buffers that its object owns. Constructors and destructors hold the planner lock, while Execute
 * takes none, since FFTW allows different plans to run at the same time. A caller fills Input(),
 * calls Execute and reads Output(), so one object serves one thread at a time.
 */
#include "tessaro/dsp/Fft.h"

#include <cstring>
#include <fftw3.h>
#include <mutex>

namespace tessaro::dsp {

std::mutex& FftwPlannerMutex()
{
    // Built on first use, so it is ready even for a transform made during static initialisation.
    static std::mutex mutex;
    return mutex;
}

ComplexFft::ComplexFft(std::size_t size, bool inverse) : _size(size)
{
    std::lock_guard lock(FftwPlannerMutex());
    _in = reinterpret_cast<Complex*>(fftwf_malloc(sizeof(fftwf_complex) * size));
    _out = reinterpret_cast<Complex*>(fftwf_malloc(sizeof(fftwf_complex) * size));
    std::memset(static_cast<void*>(_in), 0, sizeof(fftwf_complex) * size);
    // FFTW_ESTIMATE plans without touching the buffers, so the input is still all zeros
    // afterwards.
    _plan = fftwf_plan_dft_1d(static_cast<int>(size), reinterpret_cast<fftwf_complex*>(_in),
                              reinterpret_cast<fftwf_complex*>(_out), inverse ? FFTW_BACKWARD : FFTW_FORWARD,
                              FFTW_ESTIMATE);
}

ComplexFft::~ComplexFft()
{
    std::lock_guard lock(FftwPlannerMutex());
    fftwf_destroy_plan(static_cast<fftwf_plan>(_plan));
    fftwf_free(_in);
    fftwf_free(_out);
}

void ComplexFft::Execute()
{
    fftwf_execute(static_cast<fftwf_plan>(_plan));
}

RealFft::RealFft(std::size_t size) : _size(size)
{
    std::lock_guard lock(FftwPlannerMutex());
    _in = static_cast<float*>(fftwf_malloc(sizeof(float) * size));
    // Real input gives a conjugate-symmetric spectrum, so the first half suffices: 1024 samples
    // give 513 bins.
    _out = reinterpret_cast<Complex*>(fftwf_malloc(sizeof(fftwf_complex) * (size / 2 + 1)));
    std::memset(_in, 0, sizeof(float) * size);
    _plan = fftwf_plan_dft_r2c_1d(static_cast<int>(size), _in, reinterpret_cast<fftwf_complex*>(_out), FFTW_ESTIMATE);
}

RealFft::~RealFft()
{
    std::lock_guard lock(FftwPlannerMutex());
    fftwf_destroy_plan(static_cast<fftwf_plan>(_plan));
    fftwf_free(_in);
    fftwf_free(_out);
}

void RealFft::Execute()
{
    fftwf_execute(static_cast<fftwf_plan>(_plan));
}

RealInverseFft::RealInverseFft(std::size_t size) : _size(size)
{
    std::lock_guard lock(FftwPlannerMutex());
    _in = reinterpret_cast<Complex*>(fftwf_malloc(sizeof(fftwf_complex) * (size / 2 + 1)));
    _out = static_cast<float*>(fftwf_malloc(sizeof(float) * size));
    std::memset(static_cast<void*>(_in), 0, sizeof(fftwf_complex) * (size / 2 + 1));
    _plan = fftwf_plan_dft_c2r_1d(static_cast<int>(size), reinterpret_cast<fftwf_complex*>(_in), _out, FFTW_ESTIMATE);
}

RealInverseFft::~RealInverseFft()
{
    std::lock_guard lock(FftwPlannerMutex());
    fftwf_destroy_plan(static_cast<fftwf_plan>(_plan));
    fftwf_free(_in);
    fftwf_free(_out);
}

// FFTW's complex-to-real transform may overwrite its input by default, so Input() must be filled
// again before each call.
void RealInverseFft::Execute()
{
    fftwf_execute(static_cast<fftwf_plan>(_plan));
}

} // namespace tessaro::dsp
