#pragma once

#include "tessaro/device/DeviceState.h"

#include <complex>
#include <cstddef>
#include <cstdint>

namespace tessaro {

// The producer of a device's IQ stream and the keeper of its limits. Read runs on the device's
// stream thread only; the limit queries on the API thread.
class IqSource
{
public:
    virtual ~IqSource() = default;

    virtual DeviceCapabilities Capabilities() const = 0;
    virtual DeviceState InitialState() const = 0;

    virtual std::uint8_t AntennaMax(std::uint64_t centerFrequency) const = 0;
    virtual std::uint32_t LnaStateMax(std::uint64_t centerFrequency) const = 0;
    virtual std::int32_t SetPointMin(double sampleRate) const = 0;
    virtual std::int32_t SetPointMax() const = 0;
    virtual bool AcceptsSampleRate(double sampleRate) const = 0;
    virtual bool AcceptsCenterFrequency(std::uint64_t centerFrequency) const = 0;
    // All of the above at once, answering as they do for every frequency and rate.
    virtual SourceLimitTable LimitTable() const = 0;
    // Whether the source's gain follows the IF AGC (the device runs it on the source's samples).
    virtual bool HasIfAgc() const { return false; }
    virtual FrontEnd FrontEndFor(const DeviceState& state) const
    {
        return {state.agcEnable
                    ? 30.0f
                    : 102.0f - 3.0f * static_cast<float>(state.lnaState) - static_cast<float>(state.ifGainReduction),
                EffectiveIfGainReduction(state), 0.0f};
    }

    // Fills up to `count` samples for `state`; returns how many. 0 with AtEnd() true: no more.
    virtual std::size_t Read(std::complex<float>* out, std::size_t count, const DeviceState& state) = 0;
    // Whether Read makes its samples when asked (a recording, a synthesizer) instead of handing on
    // what has arrived, so that reading a block in several calls never waits.
    virtual bool ReadsWithoutWaiting() const { return false; }
    virtual bool AtEnd() const { return false; }

    // IQ-file playback; the others refuse.
    virtual bool Seek(std::uint32_t seconds)
    {
        (void)seconds;
        return false;
    }
    virtual bool PlaybackStats(std::uint32_t& totalSeconds, std::uint32_t& currentSeconds) const
    {
        (void)totalSeconds;
        (void)currentSeconds;
        return false;
    }
    // Called once the stream has started over at the beginning (repeat) or at a sought position.
    virtual bool TakeDiscontinuity() { return false; }

    // Whether the program may change the settings (a network receiver shares them among clients).
    virtual bool HaveExclusiveControl() const { return true; }
    // Ends what the source runs of its own; the device calls it once, when it closes.
    virtual void Close() {}
};

} // namespace tessaro
