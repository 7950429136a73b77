#pragma once

#include "tessaro/protocol/Frame.h"
#include "tessaro/protocol/Messages.h"

#include <string>

namespace tessaro {

// What a client takes from a server only after checking it against the limits a local source has:
// rates of 1 kHz to 100 MHz (as the IQ reader's), frequencies within the source's range, finite
// levels and gains within the device's limits, counts bounded. Opened is checked on its own; what
// follows it is checked against what it said (the source's capabilities and limit table). Each check
// answers false with `why` for a message that breaks a limit.
class ServerMessageChecks
{
public:
    static constexpr double MinSampleRate = 1000.0;
    static constexpr double MaxSampleRate = 100'000'000.0;
    static constexpr std::uint64_t MaxFrequency = 100'000'000'000; // 100 GHz
    static constexpr float MaxScale = 1000.0f;                     // of the samples' full scale
    static constexpr float MaxLevel = 1000.0f;                     // dB, dBm
    static constexpr std::uint32_t MaxLnaStates = 255;

    static bool CheckOpened(const protocol::Opened& opened, std::string& why);

    ServerMessageChecks() = default;
    // After CheckOpened passed.
    explicit ServerMessageChecks(const protocol::Opened& opened)
        : _capabilities(opened.capabilities), _table(opened.table)
    {}

    bool Check(const DeviceState& state, std::string& why) const;
    bool Check(const protocol::SourceLimits& limits, std::string& why) const;
    bool Check(const protocol::State& state, std::string& why) const;
    bool Check(const protocol::Iq& iq, std::string& why) const;
    bool Check(const protocol::ChannelIq& channel, std::string& why) const;
    bool Check(const protocol::Audio& audio, std::string& why) const;
    bool Check(const protocol::Power& power, std::string& why) const;
    bool Check(const protocol::RdsPoints& points, std::string& why) const;
    bool Check(const protocol::SamOffset& offset, std::string& why) const;
    bool Check(const protocol::PlaybackStats& stats, std::string& why) const;
    bool Check(const protocol::RemoteInfo& info, std::string& why) const;
    // A row of a receiver that asked for one of `widths` bins (its last few requests), or of any
    // width when `widths` is null.
    bool Check(const protocol::Row& row, const std::vector<std::uint32_t>* widths, std::string& why) const;

    // Decodes a frame that follows Opened and checks what it holds: the whole of what a client
    // takes from a server after the opening, for the tests and fuzz targets of it.
    bool DecodeAndCheck(const protocol::Frame& frame, std::string& why) const;

private:
    DeviceCapabilities _capabilities;
    SourceLimitTable _table;
};

} // namespace tessaro
