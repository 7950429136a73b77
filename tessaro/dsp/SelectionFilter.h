#pragma once

#include "tessaro/dsp/DspTypes.h"
#include "tessaro/dsp/Fft.h"

#include <complex>
#include <cstddef>
#include <vector>

namespace tessaro::dsp {

// The receiver's selection filter: a complex band pass between two edges given in Hz from the
// channel's centre (asymmetric for single sideband and CW), run as a fast convolution (overlap-save)
// at the channel rate. Each call gives as many outputs as it takes inputs: the output lags the
// input by exactly one block, whatever the lengths of the calls.
class SelectionFilter
{
public:
    // `taps`: filter length (odd); the transform is the next power of two at least twice as long.
    SelectionFilter(double sampleRate, std::size_t taps);

    void SetEdges(double lowerHz, double upperHz);
    double Lower() const { return _lower; }
    double Upper() const { return _upper; }
    double SampleRate() const { return _sampleRate; }
    void Reset();

    // New samples per transform, and the outputs' lag behind the inputs.
    std::size_t BlockSize() const { return _block; }
    std::size_t Taps() const { return _taps; }
    // Samples taken in whose output has not come out yet: always a block.
    std::size_t Pending() const { return _block; }
    // The filter's impulse response, of unit gain in the middle of the pass band.
    std::vector<std::complex<double>> Coefficients() const;
    // Writes n samples.
    std::size_t Execute(const Complex* in, std::size_t n, Complex* out);

private:
    void Design();

    double _sampleRate;
    std::size_t _taps;
    std::size_t _size;
    std::size_t _block;
    double _lower = -1000.0;
    double _upper = 1000.0;
    std::vector<float> _window;
    std::vector<Complex> _response;
    std::size_t _gathered = 0;
    ComplexFft _forward; // its input: the last taps - 1 samples, then those gathered for the next block
    ComplexFft _inverse;
};

} // namespace tessaro::dsp
