/*
 * Defines what travels in each frame type and turns messages into bytes and back. Encode runs a
 * message's Visit with a writer inside BuildFrame, and Decode runs the same Visit with a reader
 * over a Frame's payload, so both directions share one field order. The free Visit functions do
 * the same for structures that come from the device code. A sign-in passes through Open,
 * Challenge, Proof and Opened in that order, each building on values of the one before.
 */
#pragma once

#include "tessaro/core/Sha256.h"
#include "tessaro/device/DeviceState.h"
#include "tessaro/device/ReceiverSettings.h"
#include "tessaro/protocol/Authentication.h"
#include "tessaro/protocol/Frame.h"
#include "tessaro/protocol/Wire.h"

#include <cstdint>
#include <string>
#include <vector>

// The messages of the engine's network protocol, one per frame type. Each lists its fields once in
// Visit; the limits there are the protocol's: a reader refuses a message that breaks any of them.
namespace tessaro::protocol {

inline constexpr std::size_t MaxText = 256;
inline constexpr std::size_t MaxNameText = 128;
// Interleaved pairs are limited to 2 * MaxSamples values. That is 131072 values: 262144 bytes as
// 16-bit integers and 524288 as the floats of RdsPoints, both within MaxFrameSize (1048576).
// Raising this limit has to keep the largest of them below that size.
inline constexpr std::size_t MaxSamples = 65536; // complex samples or stereo frames of one frame
inline constexpr std::size_t MaxRowBins = 65536;
inline constexpr std::size_t MaxAntennas = 16;
inline constexpr std::size_t MaxNotches = 64;
// A count, so the highest source index Open accepts is 63.
inline constexpr std::uint32_t MaxSources = 64;
inline constexpr std::size_t MaxLimitSteps = 64;
// The reason a peer that broke the protocol is disconnected with, beside 0 to 4 (Disconnect).
inline constexpr std::uint32_t ProtocolErrorReason = 105;

// The modes a server offers, one bit per streaming device type.
enum ModeBits : std::uint8_t { FullIqMode = 1, AudioMode = 2, ChannelIqMode = 4, AllModes = 7 };
// The bit of a device type (2 full IQ, 3 audio, 4 channel IQ); 0 for any other.
std::uint8_t ModeBit(std::int32_t deviceType);

// Shared by Opened, State and SetState. Values are visited without a name or tag, so only their
// order tells them apart: adding, moving or retyping one changes all three messages and has to
// happen at both ends together. ProtocolVersion, sent in ServerHello and Open, is what lets the
// ends notice a difference.
template <typename Io> void VisitState(Io& io, DeviceState& s)
{
    io(s.centerFrequency);
    io(s.sampleRate);
    io(s.ppmCorrection);
    io(s.antennaInput);
    io(s.lnaState);
    io(s.setPoint);
    io(s.ifAgcAttack);
    io(s.ifAgcDecay);
    io(s.ifAgcDecayDelay);
    io(s.ifAgcDecayThreshold);
    io(s.ifGainReduction);
    io(s.agcEnable);
    io(s.rfNotch);
    io(s.dabNotch);
    io(s.biasT);
    io(s.refClkOutput);
    io(s.hdrMode);
    io(s.diversity);
    io(s.diversityAmplitude);
    io(s.diversityPhase);
    io(s.repeat);
    io(s.widebandNoiseBlanker);
    io(s.widebandNoiseBlankerThreshold);
}

// Sent in Opened alone, so a client has to keep what it got there for the whole session. The same
// rule of order holds as in VisitState.
template <typename Io> void VisitCapabilities(Io& io, DeviceCapabilities& c)
{
    io(c.hdr);
    io(c.fullIq);
    io(c.diversity);
    io(c.multipleVrx);
    io(c.auxDisplayFft);
    io(c.audioFft);
    io(c.mpxFft);
    io(c.zeroIfMode);
    io(c.streamSeeking);
    io(c.ppmCorrection);
    io(c.widebandNoiseBlanker);
    io(c.canSetDisplayFftSize);
    io(c.biasT);
    io(c.rfNotch);
    io(c.dabNotch);
    io(c.refClkOutput);
    io(c.displayFftRateMin);
    io(c.displayFftRateMax);
    io(c.displayFftRateDefault);
    io(c.maxSampleRate);
    io(c.maxCenterFrequency);
    // Both the count and each text are bounded: at most 16 names, each within MaxNameText.
    io.Array(c.antennas, MaxAntennas, [&](std::string& name) { io.Text(name, MaxNameText); });
}

// The settings of one receiver, carried whole by ReceiverUpdate. Fields visited with Range have
// limits that are part of the protocol; widening one, say for a ninth demodulator, makes a peer
// with the old limit refuse the whole message, not just the field.
template <typename Io> void VisitSettings(Io& io, ReceiverSettings& s)
{
    io(s.tuneFrequency);
    io(s.bandwidth);
    io.Range(s.demodulator, 1, 8, 1);
    io(s.filterLower);
    io(s.filterUpper);
    // Array visits elements in place and a reader has to assign to both halves of a pair, so the
    // notches pass through a vector whose keys are not const.
    std::vector<std::pair<std::uint32_t, Notch>> notches(s.notches.begin(), s.notches.end());
    io.Array(notches, MaxNotches, [&](std::pair<std::uint32_t, Notch>& notch) {
        io(notch.first);
        io(notch.second.offset);
        io(notch.second.bandwidth);
    });
    // Only a reader has new notches to put back; a writer leaves the settings as they were.
    if constexpr (std::is_same_v<Io, WireReader>)
        s.notches = {notches.begin(), notches.end()};
    io(s.cwShift);
    io(s.volume);
    io(s.mute);
    io.Range(s.routing, 0, 2, 0);
    io(s.audioOutputDevice);
    io(s.audioFilterEnable);
    io(s.audioLimitersEnable);
    io(s.amLowCut);
    io(s.ssbLowCut);
    io(s.nfmLowCut);
    io(s.wfmLowCut);
    io(s.wfmHighCut);
    io(s.wfmStereo);
    io.Range(s.wfmDeemphasis, 0u, 75u, 0u);
    io(s.agcEnable);
    io(s.agcThreshold);
    io(s.agcAttack);
    io(s.agcRelease);
    io(s.agcHold);
    io(s.agcMaxGain);
    io.Range(s.powerMeasurementMode, 0, 2, 1);
    io(s.squelchEnable);
    io(s.squelchThreshold);
    io(s.rdsEnable);
    io(s.rbdsStandard);
    io(s.rdsResets);
    io(s.narrowbandNoiseBlanker);
    io(s.narrowbandNoiseBlankerThreshold);
    io(s.noiseReduction);
    io(s.samReportOffset);
    io(s.mainTopLevel);
    io(s.mainBottomLevel);
    // The widths end at MaxRowBins, the limit of a Row's bins, so a row as wide as the widest
    // setting, 65536, still fits its message. The two limits have to move together.
    io.Range(s.mainOutputWidth, 0u, static_cast<std::uint32_t>(MaxRowBins), 1024u);
    io(s.mainViewOffset);
    io(s.mainViewZoom);
    io(s.prescale);
    io(s.prescaleOffset);
    io(s.prescaleSpan);
    io(s.auxEnabled);
    io.Range(s.auxOutputWidth, 0u, static_cast<std::uint32_t>(MaxRowBins), 512u);
    io(s.auxTopLevel);
    io(s.auxBottomLevel);
    io(s.auxFftPerSecond);
    io(s.auxFftSize);
    io.Range(s.auxWindow, 0, 4, 2);
    io(s.auxPreFilter);
    io(s.auxCenterOffset);
    io(s.auxZoom);
    io(s.audioFftEnabled);
    io.Range(s.audioFftOutputWidth, 0u, static_cast<std::uint32_t>(MaxRowBins), 512u);
    io(s.mpxFftEnabled);
    io.Range(s.mpxFftOutputWidth, 0u, static_cast<std::uint32_t>(MaxRowBins), 512u);
}

// The limits over all settings, in two lists of at most 64 steps each and a few plain bounds. With
// the table at hand a client can work out limits for settings that are not in force.
template <typename Io> void VisitLimitTable(Io& io, SourceLimitTable& t)
{
    io.Array(t.bands, MaxLimitSteps, [&](SourceLimitTable::Band& band) {
        io(band.from);
        io(band.antennaMax);
        io(band.lnaStateMax);
    });
    io.Array(t.setPoints, MaxLimitSteps, [&](SourceLimitTable::RateStep& step) {
        io(step.above);
        io(step.setPointMin);
    });
    io(t.setPointMax);
    io(t.minSampleRate);
    io(t.maxSampleRate);
    io(t.minCenterFrequency);
    io(t.maxCenterFrequency);
}

// What the server's source answers for the current settings, sent with every state (its limits
// over all settings went once, in Opened).
struct SourceLimits
{
    // SourceLimits has no frame type of its own: Opened and State call this Visit directly, so its
    // three values sit inside their payloads and follow the state they belong to.
    FrontEnd frontEnd;

    template <typename Io> void Visit(Io& io)
    {
        io(frontEnd.gainDb);
        io(frontEnd.ifGainReduction);
        io(frontEnd.fullScaleDbm);
    }
};

// Tells a client what it may ask for before it sends an Open. Visit takes any magic and version,
// so comparing them with ProtocolMagic and ProtocolVersion is up to whoever decodes the message.
struct ServerHello
{
    static constexpr FrameType Type = FrameType::ServerHello;
    std::uint32_t magic = ProtocolMagic;
    std::uint16_t version = ProtocolVersion;
    std::string name;
    std::uint8_t modes = AllModes;
    bool authenticationRequired = false;

    template <typename Io> void Visit(Io& io)
    {
        io(magic);
        io(version);
        io.Text(name, MaxNameText);
        // A mask of ModeBits, not a single mode: full IQ and audio together are 1 + 2 = 3. A mask
        // of 0 is valid on the wire, and a bit above 4 is refused.
        io.Range(modes, std::uint8_t{0}, std::uint8_t{AllModes}, std::uint8_t{0});
        io(authenticationRequired);
    }
};

// The results a server may refuse an open with.
bool IsRefusal(std::int32_t result);

// The default result of 1 is itself a valid refusal. A result of 0 or one between the two ranges,
// such as 50, breaks the message, so a new code has to be added to IsRefusal first.
struct Refused
{
    static constexpr FrameType Type = FrameType::Refused;
    std::int32_t result = 1;

    template <typename Io> void Visit(Io& io)
    {
        io(result);
        Require(io, IsRefusal(result));
    }
};

struct Open
{
    static constexpr FrameType Type = FrameType::Open;
    std::uint16_t version = ProtocolVersion;
    std::int32_t deviceType = 2;
    std::uint32_t source = 0;
    std::string user; // empty without sign-in
    Digest256 clientNonce{};

    template <typename Io> void Visit(Io& io)
    {
        io(version);
        // The same three types that ModeBit knows, so a device type that passes here has a bit to
        // test against the server's modes.
        io.Range(deviceType, 2, 4, 2);
        io.Range(source, 0u, MaxSources - 1, 0u);
        io.Text(user, MaxNameText);
        // Sent even when `user` is empty, which keeps the layout the same with and without a
        // sign-in. With one, it becomes part of what ScramAuthMessage covers.
        io(clientNonce);
    }
};

// The server's half of a sign-in: its nonce and how the user's password was salted.
struct Challenge
{
    static constexpr FrameType Type = FrameType::Challenge;
    Digest256 serverNonce{};
    std::vector<std::uint8_t> salt;
    std::uint32_t iterations = DefaultIterations;

    // The salt, the iterations and both nonces enter the auth message, so the client has to use
    // exactly the values read here; any difference gives another proof.
    template <typename Io> void Visit(Io& io)
    {
        io(serverNonce);
        io.Bytes(salt, MaxSaltSize);
        // Bytes sets only the upper bound; this adds the lower one, so a salt has 16 to 64 bytes.
        // A Challenge whose salt was never filled does not meet it.
        Require(io, salt.size() >= MinSaltSize);
        // The client repeats its key derivation this many times, so the upper bound limits its
        // work and the lower one keeps guessing a password costly.
        io.Range(iterations, MinIterations, MaxIterations, DefaultIterations);
    }
};

// The client's proof that it knows the password.
struct Proof
{
    static constexpr FrameType Type = FrameType::Proof;
    // Made with ScramClientProof from the client's keys and checked with ScramProofMatches against
    // the stored key, both over the same auth message.
    Digest256 proof{};
    template <typename Io> void Visit(Io& io) { io(proof); }
};

// Completes an open. It carries the state and its limits as State does, so the client has a full
// picture before the first State arrives, and adds what is sent once.
struct Opened
{
    static constexpr FrameType Type = FrameType::Opened;
    std::string sourceName;
    DeviceCapabilities capabilities;
    SourceLimitTable table;
    DeviceState state;
    SourceLimits limits;
    bool control = false;
    std::vector<std::uint8_t> serverSignature; // after a sign-in, the server's proof; empty otherwise

    template <typename Io> void Visit(Io& io)
    {
        io.Text(sourceName, MaxNameText);
        VisitCapabilities(io, capabilities);
        VisitLimitTable(io, table);
        VisitState(io, state);
        limits.Visit(io);
        io(control);
        io.Bytes(serverSignature, 32);
        // All or nothing: 0 bytes without a sign-in or 32 with one, and 16 would be refused. A
        // vector rather than a Digest256 lets the message say that there is no signature. After a
        // sign-in the client compares it with its own ScramServerSignature.
        Require(io, serverSignature.empty() || serverSignature.size() == 32);
    }
};

// The source's settings; `ack` is the last SetState of the receiving client that they include.
struct State
{
    static constexpr FrameType Type = FrameType::State;
    // A client that has sent sequences 7 and 8 and gets an `ack` of 7 knows that its last change
    // is not in this state yet, so it should not let the state undo that change.
    std::uint32_t ack = 0;
    DeviceState state;
    SourceLimits limits;

    template <typename Io> void Visit(Io& io)
    {
        io(ack);
        VisitState(io, state);
        limits.Visit(io);
    }
};

struct Control
{
    static constexpr FrameType Type = FrameType::Control;
    bool have = false;
    template <typename Io> void Visit(Io& io) { io(have); }
};

// Media (samples, rows, audio) carry the time the server made them (its monotonic clock, in ns), so
// that a client tells a stream that arrives late from one that has gaps.

// Samples as 16-bit pairs of `scale` full scale each.
struct Iq
{
    static constexpr FrameType Type = FrameType::Iq;
    std::uint64_t time = 0;
    double sampleRate = 0.0;
    std::uint64_t centerFrequency = 0;
    // The value PackSamples returned for this block. It differs from block to block, so samples
    // must be unpacked with the scale of their own message: with 0.5, a sample of 32767 is 0.5
    // again.
    float scale = 1.0f;
    std::vector<std::int16_t> samples; // I, Q, I, Q...

    template <typename Io> void Visit(Io& io)
    {
        io(time);
        io(sampleRate);
        io(centerFrequency);
        io(scale);
        // Counts single integers, two for each complex sample, hence twice MaxSamples.
        io.Samples(samples, 2 * MaxSamples);
    }
};

// Iq for one receiver's channel. The center frequency is signed here and unsigned in Iq, so a
// value may be negative and must not be passed through the other type.
struct ChannelIq
{
    static constexpr FrameType Type = FrameType::ChannelIq;
    std::uint64_t time = 0;
    std::uint64_t receiver = 0;
    double sampleRate = 0.0;
    std::int64_t centerFrequency = 0;
    float scale = 1.0f;
    std::vector<std::int16_t> samples;

    template <typename Io> void Visit(Io& io)
    {
        io(time);
        io(receiver);
        io(sampleRate);
        io(centerFrequency);
        io(scale);
        io.Samples(samples, 2 * MaxSamples);
    }
};

// The numbers travel as Row's `kind`, so they must not be reassigned.
enum class RowKind : std::uint8_t { Main = 0, Aux = 1, Audio = 2, Mpx = 3 };

struct Row
{
    static constexpr FrameType Type = FrameType::Row;
    std::uint64_t time = 0;
    std::uint64_t receiver = 0;
    // Kept as a plain byte so that Visit can check it before anyone casts it to RowKind. A fifth
    // kind also needs the upper bound of 3 raised.
    std::uint8_t kind = 0;
    std::vector<std::uint8_t> bins;

    template <typename Io> void Visit(Io& io)
    {
        io(time);
        io(receiver);
        io.Range(kind, std::uint8_t{0}, std::uint8_t{3}, std::uint8_t{0});
        io.Bytes(bins, MaxRowBins);
    }
};

// 48 kHz stereo, interleaved, of full scale 32767.
struct Audio
{
    static constexpr FrameType Type = FrameType::Audio;
    std::uint64_t time = 0;
    std::uint64_t receiver = 0;
    bool squelchMuted = false;
    std::vector<std::int16_t> samples;

    template <typename Io> void Visit(Io& io)
    {
        io(time);
        io(receiver);
        io(squelchMuted);
        io.Samples(samples, 2 * MaxSamples);
    }
};

struct Power
{
    static constexpr FrameType Type = FrameType::Power;
    std::uint64_t receiver = 0;
    float smeter = 0.0f, power = 0.0f, snr = 0.0f;

    template <typename Io> void Visit(Io& io)
    {
        io(receiver);
        io(smeter);
        io(power);
        io(snr);
    }
};

enum class FlagKind : std::uint8_t { Overload = 1, WfmStereo = 2 };

struct Flag
{
    static constexpr FrameType Type = FrameType::Flag;
    std::uint64_t receiver = 0;
    std::uint8_t kind = 1;
    bool value = false;

    template <typename Io> void Visit(Io& io)
    {
        io(receiver);
        // The bounds are the first and last FlagKind and have to follow it; 0 is no flag.
        io.Range(kind, std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{1});
        io(value);
    }
};

// All fields are sent whatever `updateType` says, so a reader has to go by the type to know which
// of them this update is about.
struct RdsUpdate
{
    static constexpr FrameType Type = FrameType::RdsUpdate;
    std::uint64_t receiver = 0;
    std::int32_t updateType = 0;
    std::uint16_t piCode = 0;
    std::string ps, radioText, pty;
    bool isAText = false;

    template <typename Io> void Visit(Io& io)
    {
        io(receiver);
        io.Range(updateType, 0, 4, 0);
        io(piCode);
        io.Text(ps, MaxText);
        io.Text(radioText, MaxText);
        io.Text(pty, MaxText);
        io(isAText);
    }
};

struct RdsPoints
{
    static constexpr FrameType Type = FrameType::RdsPoints;
    std::uint64_t receiver = 0;
    std::vector<float> points;

    template <typename Io> void Visit(Io& io)
    {
        io(receiver);
        // The limit counts floats, not points: at most 131072 of them.
        io.Array(points, 2 * MaxSamples, [&](float& value) { io(value); });
    }
};

struct SamOffset
{
    static constexpr FrameType Type = FrameType::SamOffset;
    std::uint64_t receiver = 0;
    float offset = 0.0f;

    template <typename Io> void Visit(Io& io)
    {
        io(receiver);
        io(offset);
    }
};

struct PlaybackStats
{
    static constexpr FrameType Type = FrameType::PlaybackStats;
    std::uint32_t totalSeconds = 0, currentSeconds = 0;
    bool stop = false;

    template <typename Io> void Visit(Io& io)
    {
        io(totalSeconds);
        io(currentSeconds);
        io(stop);
    }
};

struct RemoteInfo
{
    static constexpr FrameType Type = FrameType::RemoteInfo;
    std::uint32_t users = 0, queuePosition = 0, linkSpeed = 0;
    std::int32_t wifiRssi = 0;

    template <typename Io> void Visit(Io& io)
    {
        io(users);
        io(queuePosition);
        io(linkSpeed);
        io(wifiRssi);
    }
};

// What a client asks of the source's limits.
enum class QueryKind : std::uint8_t {
    AntennaMax = 1,
    LnaStateMax = 2,
    SetPointMin = 3,
    SetPointMax = 4,
    AcceptsSampleRate = 5,
    AcceptsCenterFrequency = 6,
};

// Frequency and sample rate are both sent for any kind, which keeps one layout for all queries,
// also for a kind that needs only one of them or none.
struct Query
{
    static constexpr FrameType Type = FrameType::Query;
    std::uint32_t token = 0;
    std::uint8_t kind = 1;
    std::uint64_t frequency = 0;
    double sampleRate = 0.0;

    template <typename Io> void Visit(Io& io)
    {
        io(token);
        io.Range(kind, std::uint8_t{1}, std::uint8_t{6}, std::uint8_t{1});
        io(frequency);
        io(sampleRate);
    }
};

// Names no kind, so the client has to remember by token what it asked. A Seek is answered here
// too, so queries and seeks that are still open must not share a token. A yes or no also has to
// fit the one integer.
struct QueryReply
{
    static constexpr FrameType Type = FrameType::QueryReply;
    std::uint32_t token = 0;
    std::int64_t value = 0;

    template <typename Io> void Visit(Io& io)
    {
        io(token);
        io(value);
    }
};

struct Ping
{
    static constexpr FrameType Type = FrameType::Ping;
    std::uint64_t time = 0;
    template <typename Io> void Visit(Io& io) { io(time); }
};

// The same payload as a Ping; only the frame type tells them apart, and each type is accepted in
// one direction only.
struct Pong
{
    static constexpr FrameType Type = FrameType::Pong;
    std::uint64_t time = 0;
    template <typename Io> void Visit(Io& io) { io(time); }
};

// Reasons: 0 lost, 1 inactivity, 2 session time limit, 3 a client that cannot keep up, 4 closed,
// 105 (ProtocolErrorReason) a message that broke the protocol.
struct Disconnect
{
    static constexpr FrameType Type = FrameType::Disconnect;
    std::uint32_t reason = 0;
    template <typename Io> void Visit(Io& io)
    {
        io(reason);
        // Leaves out 5 to 104, so a new reason has to be allowed here before a peer can send it;
        // otherwise the farewell itself breaks the protocol.
        Require(io, reason <= 4 || reason == ProtocolErrorReason);
    }
};

struct Stream
{
    static constexpr FrameType Type = FrameType::Stream;
    bool on = false;
    template <typename Io> void Visit(Io& io) { io(on); }
};

// Carries the whole state, not just the changed field. The sequence is what State hands back as
// `ack`.
struct SetState
{
    static constexpr FrameType Type = FrameType::SetState;
    std::uint32_t sequence = 0;
    DeviceState state;

    template <typename Io> void Visit(Io& io)
    {
        io(sequence);
        VisitState(io, state);
    }
};

struct Display
{
    static constexpr FrameType Type = FrameType::Display;
    std::uint32_t fftSize = 32768;
    std::uint32_t rowsPerSecond = 25;
    std::int32_t window = 2;

    template <typename Io> void Visit(Io& io)
    {
        io.Range(fftSize, 16u, 1u << 20, 32768u);
        // The lower bound of 1 means that a decoded rate can be divided by, for instance to get
        // the time between rows: 25 gives 40 ms.
        io.Range(rowsPerSecond, 1u, 1000u, 25u);
        io.Range(window, 0, 4, 2);
    }
};

// The client picks the id, since no reply hands one out. The same id then marks this receiver's
// samples, rows, audio and measurements, so it has to be unique among the client's receivers.
struct ReceiverAdd
{
    static constexpr FrameType Type = FrameType::ReceiverAdd;
    std::uint64_t receiver = 0;
    template <typename Io> void Visit(Io& io) { io(receiver); }
};

struct ReceiverRemove
{
    static constexpr FrameType Type = FrameType::ReceiverRemove;
    std::uint64_t receiver = 0;
    template <typename Io> void Visit(Io& io) { io(receiver); }
};

// Sends all settings each time, so the last update alone describes the receiver and no earlier one
// has to be kept.
struct ReceiverUpdate
{
    static constexpr FrameType Type = FrameType::ReceiverUpdate;
    std::uint64_t receiver = 0;
    bool started = false;
    ReceiverSettings settings;

    template <typename Io> void Visit(Io& io)
    {
        io(receiver);
        io(started);
        VisitSettings(io, settings);
    }
};

// Answered, like a query, with the result under its token.
struct Seek
{
    static constexpr FrameType Type = FrameType::Seek;
    std::uint32_t token = 0;
    std::uint32_t seconds = 0;

    template <typename Io> void Visit(Io& io)
    {
        io(token);
        io(seconds);
    }
};

// The whole frame of a message.
template <typename Message> std::vector<std::uint8_t> Encode(const Message& message)
{
    // WriteMessage has to append: `out` already holds the 5 header bytes, and BuildFrame fills in
    // the length afterwards. A payload of 8 bytes gives length 9 and a frame of 13 bytes.
    return BuildFrame(Message::Type, [&](std::vector<std::uint8_t>& out) { WriteMessage(out, message); });
}

// The message of a frame of its type; false for a frame of another type or a broken payload.
template <typename Message> bool Decode(const Frame& frame, Message& message)
{
    // The type is compared first, so a frame of another type is never parsed as this message.
    // Decode before the parser is fed again, since the payload points into its buffer; the strings
    // and vectors of the message are its own and last longer.
    return frame.type == Message::Type && ReadMessage(frame.payload, frame.size, message);
}

// Full scale of the 16-bit samples: floats to pairs with a common scale, and back.
float PackSamples(const float* values, std::size_t count, std::vector<std::int16_t>& out);
// `scale` is what PackSamples returned for the same block; both ends have to agree on 32767 as
// full scale.
void UnpackSamples(const std::vector<std::int16_t>& in, float scale, std::vector<float>& out);

} // namespace tessaro::protocol
