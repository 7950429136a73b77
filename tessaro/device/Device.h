#pragma once

#include "tessaro/core/CallbackSlot.h"
#include "tessaro/core/EventDispatcher.h"
#include "tessaro/device/IqSource.h"
#include "tessaro/device/Receiver.h"
#include "tessaro/display/MainDisplay.h"
#include "tessaro/dsp/EvenOddSplit.h"
#include "tessaro/dsp/IfAgc.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessaro {

// Kinds of parameter change reported to the params-changed callback.
enum class ChangedParamType : std::int32_t {
    CenterFrequency = 1,
    SampleRate = 2,
    AntennaInput = 3,
    AgcEnable = 4,
    IfGainReduction = 5,
    LnaState = 6,
    RfNotch = 7,
    DabNotch = 8,
    RefClockEnable = 9,
    TunerMode = 10,
    BiasT = 11,
    ExclusiveControl = 12,
    SetPoint = 13,
    IfAgcAttack = 14,
    IfAgcDecay = 15,
    IfAgcDecayDelay = 16,
    IfAgcDecayThreshold = 17,
    HdrEnable = 18,
};

// One open source with its receivers. The stream thread (between Start and Stop) reads the source
// paced in real time and hands every block to the started receivers and to the main display; for a
// source with an IF AGC it also runs the AGC on the level of each block. As it ends, it pauses the
// receivers that stay started (their audio outputs close until the next start). Once Stop,
// RemoveReceiver or Close has returned, nothing of what they ended runs any more. Close frees the source, the display
// and every receiver's chain; what is left is a small inert record whose operations refuse or do
// nothing, so that a stale address stays harmless.
//
// HDR mode covers centres from kHdrLowestCenter to kHdrHighestCenter: switching it on below 2 MHz, or
// tuning below 2 MHz while it is on, takes the centre into that range. Diversity combines the two
// inputs of a source that has them; it is switched only while the device is stopped and at
// kDiversitySampleRate, and the rate stays there while it is on.
class Device
{
public:
    static constexpr std::size_t MaxReceivers = 10;
    static constexpr std::uint64_t kHdrMaxCenterFrequency = 2'000'000; // HDR only below
    static constexpr std::uint64_t kHdrLowestCenter = 500'000;
    static constexpr std::uint64_t kHdrHighestCenter = 1'500'000;
    static constexpr double kDiversitySampleRate = 2'000'000.0;
    // Beyond these the diversity weights are refused.
    static constexpr float kMaxDiversityAmplitude = 100.0f;
    static constexpr float kMaxDiversityPhase = 36000.0f; // degrees

    Device(std::uint64_t id, std::string identifier, std::unique_ptr<IqSource> source, EventDispatcher& dispatcher);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    std::uint64_t Id() const { return _id; }
    const std::string& Identifier() const { return _identifier; }
    bool Closed() const { return _closed.load(); }
    const DeviceCapabilities& Capabilities() const { return _capabilities; }
    // Whether the program may change the settings; false once closed.
    bool HaveExclusiveControl() const;
    // The levels of the front end for `state` (none once closed).
    FrontEnd FrontEndFor(const DeviceState& state) const;

    bool Start();
    bool Stop();
    bool Streaming() const { return _streaming.load(); }
    void Close();

    bool AddReceiver(std::uint64_t* outId);
    // More than MaxReceivers: a served device carries the receivers of all its network clients.
    void SetReceiverLimit(std::size_t limit) { _receiverLimit = limit; }
    bool RemoveReceiver(std::uint64_t id);
    void StartReceiver(std::uint64_t id);
    void StopReceiver(std::uint64_t id);
    Receiver* GetReceiver(std::uint64_t id) const;
    std::shared_ptr<Receiver> FindReceiver(std::uint64_t id) const;
    std::vector<std::shared_ptr<Receiver>> Receivers() const;

    // Applies `change` to the receiver `id` when it exists; false otherwise.
    template <typename Change> bool UpdateReceiver(std::uint64_t id, Change&& change)
    {
        auto receiver = FindReceiver(id);
        if (!receiver)
            return false;
        receiver->Update(std::forward<Change>(change));
        return true;
    }

    DeviceState State() const;

    bool SetCenterFrequency(std::uint64_t frequency);
    bool SetSampleRate(double rate);
    bool SetPpmCorrection(double ppm);
    bool SetAntennaInput(std::uint32_t input);
    bool SetLnaState(std::uint32_t state);
    bool SetSetPoint(std::int32_t setPoint);
    bool SetIfGainReduction(std::uint32_t ifGr);
    bool SetAgcEnable(bool enable);
    bool SetHdrEnable(bool enable);
    bool SetDiversityEnable(bool enable);
    bool SetDiversityAmplitude(float amplitude);
    bool SetDiversityPhase(float phaseDegrees);
    bool SetSeek(std::uint32_t seconds);
    // Settings without limits of their own: stored as given.
    template <typename Change> bool UpdateState(Change&& change)
    {
        std::lock_guard lock(_stateMutex);
        change(_state);
        return true;
    }

    // Takes settings changed elsewhere (at a network receiver's server) when the settings are still
    // `expected`, and reports what changed; false when they moved meanwhile or once closed.
    // `state` must be within the source's limits.
    bool ApplyRemoteState(const DeviceState& expected, const DeviceState& state);
    // Whether settings are within a source's limits; false with `why` otherwise.
    static bool StateWithinLimits(const DeviceState& state, const SourceLimitTable& table,
                                  const DeviceCapabilities& capabilities, std::string& why);
    void ReportParamChanged(ChangedParamType type);

    // The limits of the source; 0 once closed.
    std::uint8_t AntennaMax(std::uint64_t centerFrequency) const;
    std::uint32_t LnaStateMax(std::uint64_t centerFrequency) const;
    std::int32_t SetPointMin(double sampleRate) const;
    std::int32_t SetPointMax() const;
    // What the source accepts and where its playback stands; false once closed.
    bool AcceptsSampleRate(double rate) const;
    bool AcceptsCenterFrequency(std::uint64_t frequency) const;
    SourceLimitTable LimitTable() const;
    bool PlaybackStats(std::uint32_t& totalSeconds, std::uint32_t& currentSeconds) const;
    bool AtEnd() const;

    MainDisplay& Display() { return _display; }

    CallbackSlot<ParamsChangedPeer> paramsChanged;
    CallbackSlot<DeviceIqPeer> iq;
    CallbackSlot<RemoteInformationPeer> remoteInformation;
    CallbackSlot<NetworkStatisticsPeer> networkStatistics;
    CallbackSlot<DisconnectedPeer> disconnected;
    void SetIqEnabled(bool enable) { _iqEnabled = enable; }

    // The longest time between the starts of two reads of the source since the last call (0 when
    // there were not two).
    std::chrono::nanoseconds TakeLongestReadGap() { return std::chrono::nanoseconds(_longestReadGap.exchange(0)); }

private:
    void Run();
    void Deliver(const std::complex<float>* samples, std::size_t count, const DeviceState& state,
                 std::uint64_t firstSample, bool discontinuity);
    void DeliverPlaybackStats(std::uint32_t total, std::uint32_t current, bool stop);
    void ReportGain(const std::shared_ptr<Receiver>& only = nullptr);
    void ReportHdrMode(const std::shared_ptr<Receiver>& only = nullptr);
    // Under the state lock: moves the centre where HDR mode wants it and keeps the LNA state and the
    // antenna within the new centre's limits; tells which of them changed.
    struct Moves
    {
        bool center = false, lna = false, antenna = false;
    };
    Moves KeepInHdrRange(const IqSource& source);
    void ReportMoves(const Moves& moves);
    // `power` is the summed power of the block's `count` samples.
    void RunIfAgc(double power, std::size_t count, const DeviceState& state);
    void JoinStream();
    std::shared_ptr<IqSource> SourceRef() const;

    const std::uint64_t _id;
    const std::string _identifier;
    mutable std::mutex _sourceMutex;
    std::shared_ptr<IqSource> _source; // null once closed
    EventDispatcher& _dispatcher;
    const DeviceCapabilities _capabilities;

    mutable std::mutex _stateMutex;
    DeviceState _state;

    mutable std::mutex _receiversMutex;
    std::vector<std::shared_ptr<Receiver>> _receivers;
    std::vector<std::shared_ptr<Receiver>> _removedReceivers; // inert, so that a stale address stays harmless
    std::atomic<std::size_t> _receiverLimit{MaxReceivers};

    std::mutex _controlMutex; // Start, Stop and Close
    std::thread _stream;
    std::mutex _wakeMutex;
    std::condition_variable _wake;
    std::atomic<bool> _stopRequested{false};
    std::atomic<bool> _streaming{false};
    std::atomic<bool> _closed{false};
    std::atomic<bool> _iqEnabled{false};
    std::atomic<bool> _seekRequested{false};
    std::atomic<bool> _ifAgcRestart{true};
    std::atomic<std::int64_t> _longestReadGap{0}; // ns

    dsp::IfAgc _ifAgc; // stream thread only
    std::uint32_t _reportedAgcReduction = 0;
    dsp::EvenOddSplit _split; // stream thread only

    MainDisplay _display;
};

} // namespace tessaro
