/*
 * Cuts the IQ stream into frames at the row rate and hands the power spectrum of each to a
 * callback. Process first takes over the settings, then counts down `_untilFrameEnd`, the samples
 * left until the next frame is complete. Frames further apart than their length go straight into
 * the transform's input, while overlapping ones pass through a ring.
 */
#include "tessaro/display/MainDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessaro {

void MainDisplay::WarmUp()
{
    SpectrumAnalyzer analyzer;
    analyzer.Configure(kDefaultFftSize, FftWindowType::Nuttall);
}

// Leaves just a flag, which ApplySettings takes on the stream thread, so the schedule itself is
// not touched from another thread.
void MainDisplay::Reset()
{
    _resetRequested = true;
}

void MainDisplay::Release()
{
    _analyzer.Release();
    std::vector<std::complex<float>>().swap(_ring);
    // No valid size is zero, so the next ApplySettings sees a change and starts the schedule anew.
    _size = 0;
    _writeIndex = 0;
    _filled = 0;
}

void MainDisplay::ApplySettings()
{
    const std::uint32_t size = std::clamp<std::uint32_t>(_fftSize.load(), 16, 1u << 20);
    const auto window = static_cast<FftWindowType>(_window.load());
    const bool reset = _resetRequested.exchange(false);
    if (size != _size) {
        _size = size;
        std::vector<std::complex<float>>().swap(_ring);
        _writeIndex = 0;
        _filled = 0;
        _untilFrameEnd = size;
        _fraction = 0.0;
    } else if (reset) {
        _filled = 0;
        _untilFrameEnd = size;
        _fraction = 0.0;
    }
    _analyzer.Configure(size, window);
}

// Appends to the ring in at most one piece up to its end and the rest from its start. Once the
// ring is full, `_writeIndex` points at the oldest sample.
void MainDisplay::Write(const std::complex<float>* samples, std::size_t count)
{
    while (count > 0) {
        const std::size_t take = std::min(count, _size - _writeIndex);
        std::memcpy(_ring.data() + _writeIndex, samples, take * sizeof(*samples));
        _writeIndex = (_writeIndex + take) % _size;
        samples += take;
        count -= take;
        _filled = std::min<std::size_t>(_size, _filled + take);
    }
}

void MainDisplay::Process(const std::complex<float>* samples, std::size_t count, double sampleRate,
                          const FrameHandler& onFrame)
{
    ApplySettings();
    const std::uint32_t rate = std::max<std::uint32_t>(1, _rate.load());
    const double interval = std::max(1.0, sampleRate / rate);
    // Frames that overlap keep their samples in the ring for the next frame; the others are written
    // straight into the transform's input.
    const bool overlapping = interval < _size;
    // Either switch drops the samples gathered so far, but the schedule runs on; the test of
    // `_filled` below then holds back a frame that lacks its beginning.
    if (overlapping != _overlapping || (overlapping && _ring.size() != _size)) {
        _overlapping = overlapping;
        if (overlapping)
            _ring.assign(_size, {});
        else
            std::vector<std::complex<float>>().swap(_ring);
        _writeIndex = 0;
        _filled = 0;
    }
    std::complex<float>* frame = _analyzer.ComplexFrame();
    std::size_t pos = 0;
    while (pos < count) {
        const std::size_t left = count - pos;
        if (_untilFrameEnd > static_cast<std::int64_t>(_size)) {
            // Samples that no shown frame uses are skipped unread.
            const std::size_t skip = static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(left), _untilFrameEnd - _size));
            // At 2 MHz and 25 rows per second frames end 80,000 samples apart; with 32,768 points,
            // 47,232 samples are skipped before each.
            pos += skip;
            _untilFrameEnd -= static_cast<std::int64_t>(skip);
            _filled = 0;
            continue;
        }
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(left), _untilFrameEnd));
        if (overlapping) {
            Write(samples + pos, take);
        } else {
            // The countdown also gives the place in the frame: with `_size` samples to go, writing
            // starts at index 0.
            std::memcpy(frame + (_size - _untilFrameEnd), samples + pos, take * sizeof(*samples));
            _filled += take;
        }
        pos += take;
        _untilFrameEnd -= static_cast<std::int64_t>(take);
        if (_untilFrameEnd > 0)
            continue;
        if (_filled >= _size) {
            if (overlapping) {
                // Unrolls the ring into time order, from the oldest sample to the end and then
                // from the start.
                std::memcpy(frame, _ring.data() + _writeIndex, (_size - _writeIndex) * sizeof(*frame));
                std::memcpy(frame + (_size - _writeIndex), _ring.data(), _writeIndex * sizeof(*frame));
            }
            const auto& power = _analyzer.TransformComplexFrame();
            onFrame(power.data(), power.size());
        }
        if (!overlapping)
            _filled = 0;
        // Carries the fraction over so that the row rate does not drift: an interval of 33,333.33
        // samples gives steps of 33,333 and now and then 33,334.
        const double next = interval + _fraction;
        const double whole = std::floor(next);
        _fraction = next - whole;
        _untilFrameEnd = std::max<std::int64_t>(1, static_cast<std::int64_t>(whole));
    }
}

} // namespace tessaro
