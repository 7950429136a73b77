/*
 * Holds what a server sends against fixed bounds and against the limits that server declared when
 * it opened. CheckOpened first judges the capabilities, then the limit table against them, and
 * only then builds a checker from both for the opening state and front end. For later frames
 * DecodeAndCheck picks the message type from the frame type, decodes it and passes it to the
 * matching Check overload. A refusal is a false result with the reason in `why`.
 */
#include "tessaro/remote/ServerMessageChecks.h"

#include "tessaro/device/Device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessaro {

using namespace protocol;

namespace {

// Nine significant digits without trailing zeros: 2000000 reads "2000000", where std::to_string
// would give "2000000.000000".
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The result is false every time, so that a check can record its reason and refuse in one return
// statement.
bool Fail(std::string& why, const std::string& what)
{
    why = what;
    return false;
}

bool Within(double value, double min, double max)
{
    // NaN fails both comparisons and so counts as outside; a range whose min is above its max
    // accepts nothing.
    return value >= min && value <= max;
}

bool CheckCapabilities(const DeviceCapabilities& c, std::string& why)
{
    if (!Within(c.maxSampleRate, ServerMessageChecks::MinSampleRate, ServerMessageChecks::MaxSampleRate))
        return Fail(why, "largest sample rate " + Number(c.maxSampleRate) + " out of range");
    if (c.maxCenterFrequency > ServerMessageChecks::MaxFrequency)
        return Fail(why,
                    "largest centre frequency " + Number(static_cast<double>(c.maxCenterFrequency)) + " out of range");
    // The chain 1 <= min <= default <= max <= 1000 bounds all three rates, though only the largest
    // is compared with 1000.
    if (c.displayFftRateMin < 1 || c.displayFftRateMin > c.displayFftRateDefault ||
        c.displayFftRateDefault > c.displayFftRateMax || c.displayFftRateMax > 1000)
        return Fail(why, "display rates " + std::to_string(c.displayFftRateMin) + ", " +
                             std::to_string(c.displayFftRateDefault) + ", " + std::to_string(c.displayFftRateMax) +
                             " out of order or range");
    return true;
}

bool CheckTable(const SourceLimitTable& t, const DeviceCapabilities& c, std::string& why)
{
    // Starting at 0 and rising strictly, the bands leave no frequency without one and no two with
    // the same start. The test for empty must come first, as front() needs an element.
    if (t.bands.empty() || t.bands.front().from != 0)
        return Fail(why, "limit bands do not start at 0 Hz");
    for (std::size_t i = 0; i < t.bands.size(); ++i) {
        const auto& band = t.bands[i];
        if (i > 0 && band.from <= t.bands[i - 1].from)
            return Fail(why, "limit bands out of order");
        // The two bounds differ: MaxAntennas itself is refused, while MaxLnaStates itself is
        // allowed.
        if (band.antennaMax >= MaxAntennas || band.lnaStateMax > ServerMessageChecks::MaxLnaStates)
            return Fail(why, "antenna or LNA state limit out of range");
    }
    if (t.setPoints.empty() || t.setPoints.front().above != 0.0)
        return Fail(why, "set-point steps do not start at 0");
    for (std::size_t i = 0; i < t.setPoints.size(); ++i) {
        const auto& step = t.setPoints[i];
        // Written as a negated `>` so that a NaN step is refused too; `<=` would let it through.
        if (i > 0 && !(step.above > t.setPoints[i - 1].above))
            return Fail(why, "set-point steps out of order");
        // The upper bound used here is itself checked only after the loop, so it takes both tests
        // to hold every step between -MaxLevel and MaxLevel.
        if (!Within(step.setPointMin, -ServerMessageChecks::MaxLevel, t.setPointMax))
            return Fail(why, "set-point limit " + std::to_string(step.setPointMin) + " out of range");
    }
    if (!Within(t.setPointMax, -ServerMessageChecks::MaxLevel, ServerMessageChecks::MaxLevel))
        return Fail(why, "set-point limit " + std::to_string(t.setPointMax) + " out of range");
    // Within also proves the minimum is not above the maximum. A NaN maximum fails there, so the
    // plain `>` that follows compares real numbers.
    if (!Within(t.minSampleRate, ServerMessageChecks::MinSampleRate, t.maxSampleRate) ||
        t.maxSampleRate > c.maxSampleRate)
        return Fail(why,
                    "sample rates " + Number(t.minSampleRate) + " to " + Number(t.maxSampleRate) + " out of range");
    if (t.minCenterFrequency > t.maxCenterFrequency || t.maxCenterFrequency > c.maxCenterFrequency)
        return Fail(why, "centre frequencies " + Number(static_cast<double>(t.minCenterFrequency)) + " to " +
                             Number(static_cast<double>(t.maxCenterFrequency)) + " out of range");
    return true;
}

bool Finite(float value, float limit)
{
    return std::isfinite(value) && std::fabs(value) <= limit;
}

} // namespace

bool ServerMessageChecks::CheckOpened(const Opened& opened, std::string& why)
{
    // The order matters: the table is measured against the capabilities, and the checker built
    // next measures the state against both. The first failure stops the rest.
    if (!CheckCapabilities(opened.capabilities, why) || !CheckTable(opened.table, opened.capabilities, why))
        return false;
    const ServerMessageChecks checks(opened);
    return checks.Check(opened.state, why) && checks.Check(opened.limits, why);
}

bool ServerMessageChecks::Check(const DeviceState& state, std::string& why) const
{
    // Device owns this rule; it is given this server's limits.
    return Device::StateWithinLimits(state, _table, _capabilities, why);
}

bool ServerMessageChecks::Check(const SourceLimits& limits, std::string& why) const
{
    const FrontEnd& f = limits.frontEnd;
    if (!Finite(f.gainDb, MaxLevel) || !Finite(f.fullScaleDbm, MaxLevel) || f.ifGainReduction > 255)
        return Fail(why, "front-end levels out of range");
    return true;
}

bool ServerMessageChecks::Check(const State& state, std::string& why) const
{
    return Check(state.state, why) && Check(state.limits, why);
}

bool ServerMessageChecks::Check(const Iq& iq, std::string& why) const
{
    if (!_table.AcceptsSampleRate(iq.sampleRate))
        return Fail(why, "IQ sample rate " + Number(iq.sampleRate) + " out of range");
    if (!_table.AcceptsCenterFrequency(iq.centerFrequency))
        return Fail(why, "IQ centre frequency out of range");
    if (!(iq.scale > 0.0f && iq.scale <= MaxScale) || iq.samples.size() % 2 != 0)
        return Fail(why, "IQ samples out of range");
    return true;
}

bool ServerMessageChecks::Check(const ChannelIq& channel, std::string& why) const
{
    // The lower bound is the fixed one, not the table's, so a channel may be slower than the
    // slowest rate of the device.
    if (!Within(channel.sampleRate, MinSampleRate, _table.maxSampleRate))
        return Fail(why, "channel sample rate " + Number(channel.sampleRate) + " out of range");
    const double rate = _table.maxSampleRate;
    // A channel may lie up to one full sample rate beyond either end: with a largest rate of
    // 2000000, from -2000000 to the largest centre frequency plus 2000000. Working in double keeps
    // the sum from wrapping.
    if (!Within(static_cast<double>(channel.centerFrequency), -rate,
                static_cast<double>(_table.maxCenterFrequency) + rate))
        return Fail(why, "channel frequency " + Number(static_cast<double>(channel.centerFrequency)) + " out of range");
    if (!(channel.scale > 0.0f && channel.scale <= MaxScale) || channel.samples.size() % 2 != 0)
        return Fail(why, "channel samples out of range");
    return true;
}

bool ServerMessageChecks::Check(const protocol::Audio& audio, std::string& why) const
{
    if (audio.samples.size() % 2 != 0)
        return Fail(why, "audio of an odd number of samples");
    return true;
}

bool ServerMessageChecks::Check(const Power& power, std::string& why) const
{
    if (!Finite(power.smeter, MaxLevel) || !Finite(power.power, MaxLevel) || !Finite(power.snr, MaxLevel))
        return Fail(why, "power measurement out of range");
    return true;
}

bool ServerMessageChecks::Check(const RdsPoints& points, std::string& why) const
{
    if (points.points.size() % 2 != 0)
        return Fail(why, "RDS points of an odd number of values");
    // Each value must lie from -1 to 1; one bad value refuses the whole message.
    for (float value : points.points)
        if (!Finite(value, 1.0f))
            return Fail(why, "RDS point out of range");
    return true;
}

bool ServerMessageChecks::Check(const SamOffset& offset, std::string& why) const
{
    if (!Finite(offset.offset, static_cast<float>(_table.maxSampleRate)))
        return Fail(why, "SAM offset out of range");
    return true;
}

bool ServerMessageChecks::Check(const protocol::PlaybackStats& stats, std::string& why) const
{
    // Equal values pass, so a position at the very end is accepted, and so is 0 of 0.
    if (stats.currentSeconds > stats.totalSeconds)
        return Fail(why, "playback position past the end");
    return true;
}

bool ServerMessageChecks::Check(const RemoteInfo& info, std::string& why) const
{
    // The queue position is bounded through the users: with 12 users, 12 passes and 13 is refused.
    if (info.users > 1000 || info.queuePosition > info.users || info.linkSpeed > 10'000'000 || info.wifiRssi < -255 ||
        info.wifiRssi > 255)
        return Fail(why, "remote information out of range");
    return true;
}

bool ServerMessageChecks::Check(const Row& row, const std::vector<std::uint32_t>* widths, std::string& why) const
{
    // A null list skips the width test, while an empty list refuses every row.
    if (widths && std::find(widths->begin(), widths->end(), row.bins.size()) == widths->end())
        return Fail(why, "a row of " + std::to_string(row.bins.size()) + " bins, not the width asked for");
    return true;
}

bool ServerMessageChecks::DecodeAndCheck(const Frame& frame, std::string& why) const
{
    // The message passed in is an empty one that fixes the type to decode. The check runs only
    // after decoding succeeds, and the decoded copy is then dropped: the caller gets the verdict,
    // not the message.
    auto decoded = [&](auto message, auto&& check) {
        if (!Decode(frame, message))
            return Fail(why, "a message that does not read");
        return check(message);
    };
    auto checked = [&](const auto& message) { return Check(message, why); };
    // For types where decoding is the whole test.
    auto none = [](const auto&) { return true; };
    switch (frame.type) {
    case FrameType::State:
        return decoded(State{}, checked);
    case FrameType::Control:
        return decoded(Control{}, none);
    case FrameType::Iq:
        return decoded(Iq{}, checked);
    case FrameType::ChannelIq:
        return decoded(ChannelIq{}, checked);
    case FrameType::Row:
        // The widths asked for are not known here, so only the form of the row is tested; a caller
        // that has them can use the Row overload.
        return decoded(Row{}, [&](const Row& row) { return Check(row, nullptr, why); });
    case FrameType::Audio:
        return decoded(protocol::Audio{}, checked);
    case FrameType::Power:
        return decoded(Power{}, checked);
    case FrameType::Flag:
        return decoded(Flag{}, none);
    case FrameType::RdsUpdate:
        return decoded(RdsUpdate{}, none);
    case FrameType::RdsPoints:
        return decoded(RdsPoints{}, checked);
    case FrameType::SamOffset:
        return decoded(SamOffset{}, checked);
    case FrameType::PlaybackStats:
        return decoded(protocol::PlaybackStats{}, checked);
    case FrameType::RemoteInfo:
        return decoded(RemoteInfo{}, checked);
    case FrameType::QueryReply:
        return decoded(QueryReply{}, none);
    case FrameType::Pong:
        return decoded(Pong{}, none);
    case FrameType::Disconnect:
        return decoded(protocol::Disconnect{}, none);
    default:
        // A type without a case is refused, not skipped, so a new kind of frame needs a case above
        // before it can pass.
        return Fail(why, "a frame of type " + std::to_string(static_cast<int>(frame.type)) + " after the opening");
    }
}

} // namespace tessaro
