#pragma once

#include "tessaro/display/SpectrumAnalyzer.h"
#include "tessaro/dsp/DspTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tessaro {

// Turns a stream into display rows: keeps the last FFT-size samples and, once per row period of
// stream time, transforms them and renders the wanted view into a row of exactly `width` level bytes.
// Serves the aux display (complex channel samples, a view centred on 0 Hz) and the audio and
// multiplex spectra (real samples, a view from 0 Hz up).
class SpectrumRowFeed
{
public:
    using RowHandler = std::function<void(const std::uint8_t* row, std::uint32_t width)>;

    struct View
    {
        std::uint32_t fftSize = 4096;
        FftWindowType window = FftWindowType::Nuttall;
        std::uint32_t rowsPerSecond = 25;
        double low = 0.0; // Hz
        double high = 0.0;
        std::int32_t topLevel = 0;
        std::int32_t bottomLevel = -120;
        std::uint32_t width = 512;
    };

    void Reset();

    void ProcessComplex(const dsp::Complex* samples, std::size_t n, double sampleRate, const View& view,
                        const RowHandler& onRow);
    void ProcessReal(const float* samples, std::size_t n, double sampleRate, const View& view, const RowHandler& onRow);

private:
    bool Prepare(std::size_t n, double sampleRate, const View& view, bool complex);
    // Takes the samples into the ring; true, with the frame filled, when a row is due.
    template <typename Sample>
    bool FrameDue(const Sample* samples, std::size_t n, double sampleRate, const View& view, std::vector<Sample>& ring,
                  std::vector<Sample>& frame);
    void RenderRow(const std::vector<float>& power, double firstEdge, double lastEdge, const View& view,
                   const RowHandler& onRow);

    SpectrumAnalyzer _analyzer;
    std::vector<dsp::Complex> _complexRing;
    std::vector<float> _realRing;
    std::vector<dsp::Complex> _complexFrame;
    std::vector<float> _realFrame;
    std::vector<std::uint8_t> _row;
    std::size_t _size = 0;
    std::size_t _write = 0;
    std::size_t _filled = 0;
    double _untilRow = 0.0;
    double _sampleRate = 0.0;
    bool _complex = false;
};

} // namespace tessaro
