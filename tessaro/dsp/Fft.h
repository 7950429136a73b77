#pragma once

#include "tessaro/dsp/DspTypes.h"

#include <cstddef>
#include <mutex>

namespace tessaro::dsp {

// FFTW's planner is not thread-safe: every plan of the engine is made and destroyed under this lock.
std::mutex& FftwPlannerMutex();

// One complex transform of a fixed size with its own aligned input and output buffers.
class ComplexFft
{
public:
    ComplexFft(std::size_t size, bool inverse);
    ~ComplexFft();
    ComplexFft(const ComplexFft&) = delete;
    ComplexFft& operator=(const ComplexFft&) = delete;

    std::size_t Size() const { return _size; }
    Complex* Input() { return _in; }
    Complex* Output() { return _out; }
    // Unnormalised, as FFTW computes it.
    void Execute();

private:
    std::size_t _size;
    Complex* _in = nullptr;
    Complex* _out = nullptr;
    void* _plan = nullptr;
};

// A real-to-complex forward transform: Size() real inputs, Size() / 2 + 1 complex outputs.
class RealFft
{
public:
    explicit RealFft(std::size_t size);
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    std::size_t Size() const { return _size; }
    float* Input() { return _in; }
    Complex* Output() { return _out; }
    void Execute();

private:
    std::size_t _size;
    float* _in = nullptr;
    Complex* _out = nullptr;
    void* _plan = nullptr;
};

// The inverse of RealFft: Size() / 2 + 1 complex inputs, Size() real outputs, unnormalised.
class RealInverseFft
{
public:
    explicit RealInverseFft(std::size_t size);
    ~RealInverseFft();
    RealInverseFft(const RealInverseFft&) = delete;
    RealInverseFft& operator=(const RealInverseFft&) = delete;

    std::size_t Size() const { return _size; }
    Complex* Input() { return _in; }
    float* Output() { return _out; }
    void Execute();

private:
    std::size_t _size;
    Complex* _in = nullptr;
    float* _out = nullptr;
    void* _plan = nullptr;
};

} // namespace tessaro::dsp
