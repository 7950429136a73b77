/*
 * Collects stream samples in a ring and, when a row is due, hands them in time order to the
 * analyzer and its power bins to the renderer. Prepare has to run before FrameDue, because it
 * sizes the ring and frame and rejects a view without rows or columns. The ring position, fill and
 * row countdown are shared by the complex and real paths, so switching between them starts afresh.
 */
#include "tessaro/display/SpectrumRowFeed.h"

#include "tessaro/display/SpectrumRenderer.h"

#include <algorithm>

namespace tessaro {

namespace {

constexpr std::uint32_t kMinimumSize = 64;
constexpr std::uint32_t kMaximumSize = 1u << 18;

} // namespace

void SpectrumRowFeed::Reset()
{
    _filled = 0;
    _write = 0;
    _untilRow = 0.0;
}

bool SpectrumRowFeed::Prepare(std::size_t n, double sampleRate, const View& view, bool complex)
{
    (void)n;
    std::uint32_t size = kMinimumSize;
    // Rounds up to a power of two: 5000 becomes 8192. Both limits are powers of two themselves, so
    // the result stays within them.
    while (size < std::clamp(view.fftSize, kMinimumSize, kMaximumSize))
        size *= 2;
    // Samples of another rate or kind cannot share a frame with the new ones, so the history is
    // dropped. Changes of window, levels or view range keep it.
    if (size != _size || complex != _complex || sampleRate != _sampleRate) {
        _size = size;
        _complex = complex;
        _sampleRate = sampleRate;
        if (complex) {
            _complexRing.assign(size, dsp::Complex(0.0f, 0.0f));
            _complexFrame.resize(size);
            _realRing.clear();
        } else {
            _realRing.assign(size, 0.0f);
            _realFrame.resize(size);
            _complexRing.clear();
        }
        Reset();
    }
    _analyzer.Configure(size, view.window);
    // A false result stops the caller before FrameDue, which divides by rowsPerSecond.
    return view.width > 0 && view.rowsPerSecond > 0;
}

template <typename Sample>
bool SpectrumRowFeed::FrameDue(const Sample* samples, std::size_t n, double sampleRate, const View& view,
                               std::vector<Sample>& ring, std::vector<Sample>& frame)
{
    const double period = sampleRate / std::min<std::uint32_t>(view.rowsPerSecond, 1000);
    for (std::size_t i = 0; i < n; ++i) {
        ring[_write] = samples[i];
        _write = _write + 1 == _size ? 0 : _write + 1;
    }
    _filled = std::min(_size, _filled + n);
    _untilRow -= static_cast<double>(n);
    // The countdown goes on below zero while the ring fills, so the first row comes with the call
    // that fills it.
    if (_untilRow > 0.0 || _filled < _size)
        return false;
    // Adding the period keeps the overshoot: at 48000 Hz and 25 rows the period is 1920, and
    // blocks of 512 reach -128 after four, so the next wait is 1792. A block longer than the
    // period yields one row and drops the backlog.
    _untilRow += period;
    if (_untilRow < 0.0)
        _untilRow = period;
    // In a full ring the next write position holds the oldest sample, so reading from there
    // restores time order.
    for (std::size_t k = 0; k < _size; ++k)
        frame[k] = ring[(_write + k) % _size];
    return true;
}

void SpectrumRowFeed::RenderRow(const std::vector<float>& power, double firstEdge, double lastEdge, const View& view,
                                const RowHandler& onRow)
{
    SpectrumRenderer::Render(power.data(), power.size(), firstEdge, lastEdge, view.low, view.high, view.topLevel,
                             view.bottomLevel, view.width, _row);
    onRow(_row.data(), static_cast<std::uint32_t>(_row.size()));
}

void SpectrumRowFeed::ProcessComplex(const dsp::Complex* samples, std::size_t n, double sampleRate, const View& view,
                                     const RowHandler& onRow)
{
    if (!Prepare(n, sampleRate, view, true) || !FrameDue(samples, n, sampleRate, view, _complexRing, _complexFrame))
        return;
    // Bin k is centred on -rate / 2 + k * rate / size.
    const double step = sampleRate / static_cast<double>(_size);
    // The edges lie half a bin outside the outer centres. At 48000 Hz and 64 points the step is
    // 750 Hz, and the 64 bins cover -24375 to 23625 Hz.
    RenderRow(_analyzer.TransformComplex(_complexFrame.data()), -sampleRate / 2.0 - step / 2.0,
              sampleRate / 2.0 - step / 2.0, view, onRow);
}

void SpectrumRowFeed::ProcessReal(const float* samples, std::size_t n, double sampleRate, const View& view,
                                  const RowHandler& onRow)
{
    if (!Prepare(n, sampleRate, view, false) || !FrameDue(samples, n, sampleRate, view, _realRing, _realFrame))
        return;
    // The real transform's bins are centred on k * rate / size, from 0 to half the rate.
    const double step = sampleRate / static_cast<double>(_size);
    // The same 48000 Hz and 64 points give 33 bins here, covering -375 to 24375 Hz.
    RenderRow(_analyzer.TransformReal(_realFrame.data()), -step / 2.0, sampleRate / 2.0 + step / 2.0, view, onRow);
}

} // namespace tessaro
