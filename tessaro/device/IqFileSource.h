/*
 * Declares a source that owns its recording and offers one sample rate, one centre frequency and
 * no antenna or LNA choice. Reading moves a position that seeking can change from another thread,
 * which is why the playback state has a mutex of its own.
 */
#pragma once

#include "tessaro/device/IqSource.h"
#include "tessaro/file/WavIqFile.h"

#include <memory>
#include <mutex>

namespace tessaro {

// Plays an IQ recording: rate from the header, centre frequency from the file name, position,
// seek and repeat. Pacing in real time is the device's.
class IqFileSource final : public IqSource
{
public:
    IqFileSource(std::unique_ptr<WavIqFile> file, std::uint64_t centerFrequency);

    DeviceCapabilities Capabilities() const override;
    DeviceState InitialState() const override;
    std::uint8_t AntennaMax(std::uint64_t) const override { return 0; }
    std::uint32_t LnaStateMax(std::uint64_t) const override { return 0; }
    std::int32_t SetPointMin(double) const override { return -72; }
    std::int32_t SetPointMax() const override { return 0; }
    // An exact comparison of doubles: a rate that was rounded on its way here is refused.
    bool AcceptsSampleRate(double sampleRate) const override { return sampleRate == _file->SampleRate(); }
    bool AcceptsCenterFrequency(std::uint64_t frequency) const override { return frequency == _centerFrequency; }
    SourceLimitTable LimitTable() const override;

    std::size_t Read(std::complex<float>* out, std::size_t count, const DeviceState& state) override;
    bool ReadsWithoutWaiting() const override { return true; }
    bool AtEnd() const override;
    bool Seek(std::uint32_t seconds) override;
    bool PlaybackStats(std::uint32_t& totalSeconds, std::uint32_t& currentSeconds) const override;
    bool TakeDiscontinuity() override;

private:
    std::unique_ptr<WavIqFile> _file;
    const std::uint64_t _centerFrequency;
    // Guards the three fields below; mutable so that the const queries can lock it.
    mutable std::mutex _mutex;
    std::uint64_t _position = 0;
    bool _atEnd = false;
    // Set by a repeat or a seek and kept until TakeDiscontinuity collects it.
    bool _discontinuity = false;
};

} // namespace tessaro
