/*
 * Hands out a recording's samples by frame position and answers limit queries with the recording's
 * own rate and centre frequency. Reading, seeking and the playback queries share the position and
 * two flags under one mutex, so a seek falls between two reads. A jump sets a flag that
 * TakeDiscontinuity returns once and clears.
 */
#include "tessaro/device/IqFileSource.h"

#include <algorithm>
#include <utility>

namespace tessaro {

IqFileSource::IqFileSource(std::unique_ptr<WavIqFile> file, std::uint64_t centerFrequency)
    : _file(std::move(file)), _centerFrequency(centerFrequency)
{}

DeviceCapabilities IqFileSource::Capabilities() const
{
    DeviceCapabilities c;
    c.streamSeeking = true;
    c.maxSampleRate = _file->SampleRate();
    c.maxCenterFrequency = _centerFrequency;
    c.antennas = {"File"};
    return c;
}

DeviceState IqFileSource::InitialState() const
{
    DeviceState s;
    s.centerFrequency = _centerFrequency;
    s.sampleRate = _file->SampleRate();
    s.ifGainReduction = 0;
    return s;
}

SourceLimitTable IqFileSource::LimitTable() const
{
    SourceLimitTable table;
    // One entry per list is enough: the antenna, LNA and set-point limits of this source do not
    // vary with frequency or rate.
    table.bands = {{0, 0, 0}};
    table.setPoints = {{0.0, SetPointMin(0.0)}};
    table.setPointMax = SetPointMax();
    table.minSampleRate = table.maxSampleRate = _file->SampleRate();
    table.minCenterFrequency = table.maxCenterFrequency = _centerFrequency;
    return table;
}

std::size_t IqFileSource::Read(std::complex<float>* out, std::size_t count, const DeviceState& state)
{
    std::lock_guard lock(_mutex);
    // The end shows on the call after the last frames went out. With repeat, that same call
    // continues from frame 0, so one read does not join the file's end to its start.
    if (_position >= _file->Frames()) {
        if (!state.repeat) {
            _atEnd = true;
            return 0;
        }
        _position = 0;
        _atEnd = false;
        _discontinuity = true;
    }
    const std::size_t got = _file->Read(_position, out, count);
    // The next call then takes the end or repeat branch above.
    if (got == 0) // the file shrank under us: end here
        _position = _file->Frames();
    _position += got;
    return got;
}

bool IqFileSource::AtEnd() const
{
    std::lock_guard lock(_mutex);
    return _atEnd;
}

bool IqFileSource::Seek(std::uint32_t seconds)
{
    // At 2,000,000 samples per second, 3 seconds is frame 6,000,000. A refused seek leaves
    // position and flags as they were.
    const std::uint64_t frame = static_cast<std::uint64_t>(seconds * _file->SampleRate());
    std::lock_guard lock(_mutex);
    if (frame >= _file->Frames())
        return false;
    _position = frame;
    _atEnd = false;
    _discontinuity = true;
    return true;
}

bool IqFileSource::PlaybackStats(std::uint32_t& totalSeconds, std::uint32_t& currentSeconds) const
{
    std::lock_guard lock(_mutex);
    const double rate = _file->SampleRate();
    // Capped before the cast, because converting a double too large for the integer type is
    // undefined. Fractions are dropped: 2.5 seconds reports 2.
    totalSeconds = static_cast<std::uint32_t>(std::min<double>(_file->Frames() / rate, UINT32_MAX));
    currentSeconds = static_cast<std::uint32_t>(std::min<double>(_position / rate, UINT32_MAX));
    return true;
}

bool IqFileSource::TakeDiscontinuity()
{
    std::lock_guard lock(_mutex);
    return std::exchange(_discontinuity, false);
}

} // namespace tessaro
