#pragma once

#include "tessaro/display/SpectrumAnalyzer.h"

#include <atomic>
#include <complex>
#include <cstdint>
#include <functional>
#include <vector>

namespace tessaro {

// The device-wide part of the main display: picks the frames that are shown (one per row at the set
// rate) out of the IQ stream and transforms only those, so its cost follows the row rate and not the
// sample rate. The per-receiver part (levels, width, view) is SpectrumRenderer's.
// Setters may be called from any thread; Process runs on the stream thread.
class MainDisplay
{
public:
    // Power in dB of `count` bins over the device span, bin k centred on -rate/2 + k * rate/count.
    using FrameHandler = std::function<void(const float* powerDb, std::size_t count)>;

    static constexpr std::uint32_t kDefaultFftSize = 32768;

    // Plans the transforms of the default size once, ahead of the first device start, whose first row
    // then waits less for its own plans (a plan made again takes a tenth of the time).
    static void WarmUp();

    void SetFftSize(std::uint32_t size) { _fftSize = size; }
    void SetRate(std::uint32_t rowsPerSecond) { _rate = rowsPerSecond; }
    void SetWindow(std::int32_t window) { _window = window; }
    std::uint32_t FftSize() const { return _fftSize; }
    std::uint32_t Rate() const { return _rate; }
    std::int32_t Window() const { return _window; }

    // Starts the frame schedule afresh (after a gap or a rate change of the stream).
    void Reset();

    void Process(const std::complex<float>* samples, std::size_t count, double sampleRate, const FrameHandler& onFrame);

    // Frees the buffers and the transform while nothing processes; the next Process makes them again.
    void Release();

private:
    void ApplySettings();
    void Write(const std::complex<float>* samples, std::size_t count);

    std::atomic<std::uint32_t> _fftSize{kDefaultFftSize};
    std::atomic<std::uint32_t> _rate{25};
    std::atomic<std::int32_t> _window{static_cast<std::int32_t>(FftWindowType::Nuttall)};
    std::atomic<bool> _resetRequested{false};

    SpectrumAnalyzer _analyzer;
    std::uint32_t _size = 0;
    std::vector<std::complex<float>> _ring; // only while frames overlap
    bool _overlapping = false;
    std::size_t _writeIndex = 0;
    std::size_t _filled = 0;
    std::int64_t _untilFrameEnd = 0;
    double _fraction = 0.0;
};

} // namespace tessaro
