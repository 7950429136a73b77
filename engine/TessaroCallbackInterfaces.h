/*
 * Turns each delivery of the engine into a virtual call to Execute that a derived class can
 * override. EngineCallback keeps the engine-side peer and its deletion; each interface below
 * repeats one pattern: a constructor without arguments, a template constructor that works out a
 * bool from the type of `this`, and a protected constructor that takes the bool. The receiver
 * interfaces pass an id first, the device interfaces have none. An object is built, receives
 * deliveries, and is then released while its derived part is still whole.
 */
#pragma once

#include "engine/TessaroEngineTypes.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>

// The engine's callback interfaces. Each object makes an engine-side peer and connects a handler to
// it that forwards the engine's deliveries to Execute, on the engine's threads. The handler is
// connected only when the object's class overrides Execute: a derived class passes `this` to the
// base constructor, which finds out at compile time whether Execute is redeclared below it; the
// constructor without arguments connects none.
//
// Release deletes the peer once; the engine waits for deliveries in progress, so when it returns the
// handler neither runs nor is called again. A derived class whose Execute uses its own members must
// be released before they are destroyed: create it with MakeEngineCallback (its deleter releases
// first), or call Release() first thing in its destructor.
class EngineCallback
{
public:
    // Runs after the derived part is destroyed, when a virtual call no longer reaches the derived
    // Execute, so a release left until here comes too late for a class that overrides it.
    virtual ~EngineCallback();
    // Two copies would hold the same peer and both delete it. With the copies deleted there are no
    // implicit moves either, so share the object through a pointer.
    EngineCallback(const EngineCallback&) = delete;
    EngineCallback& operator=(const EngineCallback&) = delete;

    void Release();
    static void* getCPtr(const EngineCallback* callback) { return callback ? callback->cPtr : nullptr; }
    void* CPtr() const { return cPtr; }
    bool MemoryOwn() const { return cMemoryOwn; }
    bool HasHandler() const { return _hasHandler; }

protected:
    using DeleteFunction = void (*)(void* cPtr);
    // The peer is untyped, so `deleter` has to be the function for this very kind of peer; the
    // compiler cannot check the pairing.
    EngineCallback(void* peer, DeleteFunction deleter, bool hasHandler);

    void* cPtr = nullptr;
    bool cMemoryOwn = false;

private:
    DeleteFunction _delete;
    bool _hasHandler;
    std::mutex _lock;
};

namespace EngineCallbackDetail {

template <typename Pointer> struct MemberOf;
// Takes the class out of a member-function pointer: void (A::*)(int) gives A. The general form
// above has no definition, so a type not matched here stops the build instead of giving a wrong
// answer.
template <typename Class, typename Result, typename... Args> struct MemberOf<Result (Class::*)(Args...)>
{
    using type = Class;
};

// True when `Self` or a class between it and `Base` declares Execute. An Execute that cannot be
// named from here (overloaded, or not public) is one declared below the base as well.
template <typename Self, typename Base> constexpr bool OverridesExecute()
{
    // When Self only inherits Execute, the type of &Self::Execute names the class that declares
    // it, not Self. With Self below Mid below Base and Execute redeclared in Mid, it gives Mid, so
    // the result is true; with nothing redeclared it gives Base, so false. An Execute with other
    // parameters also gives true, although deliveries then go to the inherited version, so mark
    // overrides with `override` to have the compiler catch that.
    if constexpr (requires { &Self::Execute; })
        return !std::is_same_v<typename MemberOf<decltype(&Self::Execute)>::type, Base>;
    else
        return true;
}

} // namespace EngineCallbackDetail

// A callback object whose deleter releases it before it is destroyed.
template <typename T, typename... Args> std::shared_ptr<T> MakeEngineCallback(Args&&... args)
{
    return std::shared_ptr<T>(new T(std::forward<Args>(args)...), [](T* object) {
        // Must come before delete: the object is still whole here, so an Execute in progress can
        // finish with its members intact.
        object->Release();
        delete object;
    });
}

class ITessaroReceiverMainDisplayFftCallback : public EngineCallback
{
public:
    // A derived class whose constructor names no base constructor gets this one: it compiles, but
    // its Execute never gets a delivery. The same holds for the interfaces below.
    ITessaroReceiverMainDisplayFftCallback();
    // Only the pointer's type is used, so `this` can be passed before the object is built. Self is
    // the class whose constructor passes it: if Mid passes `this` without overriding Execute and a
    // class below Mid overrides it, the result is false and no handler is connected.
    template <typename Self>
    explicit ITessaroReceiverMainDisplayFftCallback(Self*)
        : ITessaroReceiverMainDisplayFftCallback(
              EngineCallbackDetail::OverridesExecute<Self, ITessaroReceiverMainDisplayFftCallback>())
    {}

    // Called on an engine thread, so an override has to guard the state it shares with other
    // threads. The id is passed here, although IMainDisplayFftListener takes only the row.
    virtual void Execute(std::uint64_t id, const std::uint8_t* bins, std::uint32_t length);

protected:
    // The template constructor delegates here with a plain bool, so the code that makes the peer
    // does not depend on Self and can stay out of this header.
    explicit ITessaroReceiverMainDisplayFftCallback(bool connectHandler);
};

class ITessaroReceiverFftCallback : public EngineCallback
{
public:
    ITessaroReceiverFftCallback();
    template <typename Self>
    explicit ITessaroReceiverFftCallback(Self*)
        : ITessaroReceiverFftCallback(EngineCallbackDetail::OverridesExecute<Self, ITessaroReceiverFftCallback>())
    {}

    virtual void Execute(std::uint64_t id, const std::uint8_t* bins, std::uint32_t length);

protected:
    explicit ITessaroReceiverFftCallback(bool connectHandler);
};

class ITessaroReceiverAudioFftCallback : public EngineCallback
{
public:
    ITessaroReceiverAudioFftCallback();
    template <typename Self>
    explicit ITessaroReceiverAudioFftCallback(Self*)
        : ITessaroReceiverAudioFftCallback(
              EngineCallbackDetail::OverridesExecute<Self, ITessaroReceiverAudioFftCallback>())
    {}

    // IReceiverAudioFftListener runs under the callback object's lock, so slow work in it keeps
    // that lock held.
    virtual void Execute(std::uint64_t id, const std::uint8_t* bins, std::uint32_t length);

protected:
    explicit ITessaroReceiverAudioFftCallback(bool connectHandler);
};

class ITessaroReceiverMpxFftCallback : public EngineCallback
{
public:
    ITessaroReceiverMpxFftCallback();
    template <typename Self>
    explicit ITessaroReceiverMpxFftCallback(Self*)
        : ITessaroReceiverMpxFftCallback(EngineCallbackDetail::OverridesExecute<Self, ITessaroReceiverMpxFftCallback>())
    {}

    virtual void Execute(std::uint64_t id, const std::uint8_t* bins, std::uint32_t length);

protected:
    explicit ITessaroReceiverMpxFftCallback(bool connectHandler);
};

class ITessaroReceiverAudioCallback : public EngineCallback
{
public:
    ITessaroReceiverAudioCallback();
    template <typename Self>
    explicit ITessaroReceiverAudioCallback(Self*)
        : ITessaroReceiverAudioCallback(EngineCallbackDetail::OverridesExecute<Self, ITessaroReceiverAudioCallback>())
    {}

    // IReceiverAudioListener runs on the UI thread, so the samples need a block of their own,
    // filled before this call returns; squelchMuted has to travel with that block to stay matched
    // to it.
    virtual void Execute(std::uint64_t id, const float* samples, std::uint32_t length, bool squelchMuted);

protected:
    explicit ITessaroReceiverAudioCallback(bool connectHandler);
};

class ITessaroReceiverRdsConstellationCallback : public EngineCallback
{
public:
    ITessaroReceiverRdsConstellationCallback();
    template <typename Self>
    explicit ITessaroReceiverRdsConstellationCallback(Self*)
        : ITessaroReceiverRdsConstellationCallback(
              EngineCallbackDetail::OverridesExecute<Self, ITessaroReceiverRdsConstellationCallback>())
    {}

    virtual void Execute(std::uint64_t id, const float* points, std::uint32_t length);

protected:
    explicit ITessaroReceiverRdsConstellationCallback(bool connectHandler);
};

class ITessaroReceiverRdsUpdateCallback : public EngineCallback
{
public:
    ITessaroReceiverRdsUpdateCallback();
    template <typename Self>
    explicit ITessaroReceiverRdsUpdateCallback(Self*)
        : ITessaroReceiverRdsUpdateCallback(
              EngineCallbackDetail::OverridesExecute<Self, ITessaroReceiverRdsUpdateCallback>())
    {}

    // The texts are references good for this call; a QString copy kept for the UI thread shares
    // its data and costs little. Test isNull() to tell an absent text from an empty one.
    virtual void Execute(std::uint64_t id, TessaroRdsGroupDecoder::RdsUpdateType updateType, std::uint16_t piCode,
                         const QString& ps, const QString& radioText, const QString& pty, bool isAText);

protected:
    explicit ITessaroReceiverRdsUpdateCallback(bool connectHandler);
};

class ITessaroReceiverSamOffsetCallback : public EngineCallback
{
public:
    ITessaroReceiverSamOffsetCallback();
    template <typename Self>
    explicit ITessaroReceiverSamOffsetCallback(Self*)
        : ITessaroReceiverSamOffsetCallback(
              EngineCallbackDetail::OverridesExecute<Self, ITessaroReceiverSamOffsetCallback>())
    {}

    virtual void Execute(std::uint64_t id, float offset);

protected:
    explicit ITessaroReceiverSamOffsetCallback(bool connectHandler);
};

class ITessaroReceiverPowerMeasurementCallback : public EngineCallback
{
public:
    ITessaroReceiverPowerMeasurementCallback();
    template <typename Self>
    explicit ITessaroReceiverPowerMeasurementCallback(Self*)
        : ITessaroReceiverPowerMeasurementCallback(
              EngineCallbackDetail::OverridesExecute<Self, ITessaroReceiverPowerMeasurementCallback>())
    {}

    // IPowerMeasurementListener runs on the engine thread, so it must not touch widgets itself;
    // the same goes for the gain, overload, HDR mode, stereo and playback listeners.
    virtual void Execute(std::uint64_t id, float smeterValue, float powerMeasurement, float snr);

protected:
    explicit ITessaroReceiverPowerMeasurementCallback(bool connectHandler);
};

class ITessaroReceiverGainCallback : public EngineCallback
{
public:
    ITessaroReceiverGainCallback();
    template <typename Self>
    explicit ITessaroReceiverGainCallback(Self*)
        : ITessaroReceiverGainCallback(EngineCallbackDetail::OverridesExecute<Self, ITessaroReceiverGainCallback>())
    {}

    virtual void Execute(std::uint64_t id, float gain, std::uint32_t ifgr);

protected:
    explicit ITessaroReceiverGainCallback(bool connectHandler);
};

class ITessaroReceiverOverloadCallback : public EngineCallback
{
public:
    ITessaroReceiverOverloadCallback();
    template <typename Self>
    explicit ITessaroReceiverOverloadCallback(Self*)
        : ITessaroReceiverOverloadCallback(
              EngineCallbackDetail::OverridesExecute<Self, ITessaroReceiverOverloadCallback>())
    {}

    virtual void Execute(std::uint64_t id, bool overload);

protected:
    explicit ITessaroReceiverOverloadCallback(bool connectHandler);
};

class ITessaroReceiverHdrModeCallback : public EngineCallback
{
public:
    ITessaroReceiverHdrModeCallback();
    template <typename Self>
    explicit ITessaroReceiverHdrModeCallback(Self*)
        : ITessaroReceiverHdrModeCallback(
              EngineCallbackDetail::OverridesExecute<Self, ITessaroReceiverHdrModeCallback>())
    {}

    virtual void Execute(std::uint64_t id, bool hdrMode);

protected:
    explicit ITessaroReceiverHdrModeCallback(bool connectHandler);
};

class ITessaroReceiverWfmStereoCallback : public EngineCallback
{
public:
    ITessaroReceiverWfmStereoCallback();
    template <typename Self>
    explicit ITessaroReceiverWfmStereoCallback(Self*)
        : ITessaroReceiverWfmStereoCallback(
              EngineCallbackDetail::OverridesExecute<Self, ITessaroReceiverWfmStereoCallback>())
    {}

    virtual void Execute(std::uint64_t id, bool stereoPllLocked);

protected:
    explicit ITessaroReceiverWfmStereoCallback(bool connectHandler);
};

class ITessaroReceiverPlaybackStatsCallback : public EngineCallback
{
public:
    ITessaroReceiverPlaybackStatsCallback();
    template <typename Self>
    explicit ITessaroReceiverPlaybackStatsCallback(Self*)
        : ITessaroReceiverPlaybackStatsCallback(
              EngineCallbackDetail::OverridesExecute<Self, ITessaroReceiverPlaybackStatsCallback>())
    {}

    // The times are 32-bit here and 64-bit in IPlaybackStatsListener; widening keeps even
    // 4294967295 unchanged.
    virtual void Execute(std::uint64_t id, std::uint32_t totalTimeSeconds, std::uint32_t currentTimeSeconds,
                         bool stopPlayback);

protected:
    explicit ITessaroReceiverPlaybackStatsCallback(bool connectHandler);
};

class ITessaroDeviceIqCallback : public EngineCallback
{
public:
    ITessaroDeviceIqCallback();
    template <typename Self>
    explicit ITessaroDeviceIqCallback(Self*)
        : ITessaroDeviceIqCallback(EngineCallbackDetail::OverridesExecute<Self, ITessaroDeviceIqCallback>())
    {}

    virtual void Execute(const float* samples, std::uint32_t length);

protected:
    explicit ITessaroDeviceIqCallback(bool connectHandler);
};

class ITessaroDeviceParamsChangedCallback : public EngineCallback
{
public:
    // The underlying type is fixed, so a value without a name, such as 0 or 19, can be held too,
    // and a switch needs a default branch. A new name must not shift the existing numbers.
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

    ITessaroDeviceParamsChangedCallback();
    template <typename Self>
    explicit ITessaroDeviceParamsChangedCallback(Self*)
        : ITessaroDeviceParamsChangedCallback(
              EngineCallbackDetail::OverridesExecute<Self, ITessaroDeviceParamsChangedCallback>())
    {}

    virtual void Execute(ChangedParamType type);

protected:
    explicit ITessaroDeviceParamsChangedCallback(bool connectHandler);
};

class ITessaroDeviceRemoteInformationCallback : public EngineCallback
{
public:
    ITessaroDeviceRemoteInformationCallback();
    template <typename Self>
    explicit ITessaroDeviceRemoteInformationCallback(Self*)
        : ITessaroDeviceRemoteInformationCallback(
              EngineCallbackDetail::OverridesExecute<Self, ITessaroDeviceRemoteInformationCallback>())
    {}

    // wifiRssi is the only signed value of the four: converted to unsigned, -60 would become
    // 4294967236.
    virtual void Execute(std::uint32_t currentUsersCount, std::uint32_t currentUserQueuePosition,
                         std::uint32_t ethernetLinkSpeed, std::int32_t wifiRssi);

protected:
    explicit ITessaroDeviceRemoteInformationCallback(bool connectHandler);
};

class ITessaroDeviceNetworkStatisticsCallback : public EngineCallback
{
public:
    ITessaroDeviceNetworkStatisticsCallback();
    template <typename Self>
    explicit ITessaroDeviceNetworkStatisticsCallback(Self*)
        : ITessaroDeviceNetworkStatisticsCallback(
              EngineCallbackDetail::OverridesExecute<Self, ITessaroDeviceNetworkStatisticsCallback>())
    {}

    virtual void Execute(std::uint64_t bitrate, std::uint32_t rtt);

protected:
    explicit ITessaroDeviceNetworkStatisticsCallback(bool connectHandler);
};

class ITessaroDeviceDisconnectedCallback : public EngineCallback
{
public:
    ITessaroDeviceDisconnectedCallback();
    template <typename Self>
    explicit ITessaroDeviceDisconnectedCallback(Self*)
        : ITessaroDeviceDisconnectedCallback(
              EngineCallbackDetail::OverridesExecute<Self, ITessaroDeviceDisconnectedCallback>())
    {}

    // The reason is a bare number with no enumeration here. Its listener runs on the UI thread,
    // not inside this call.
    virtual void Execute(std::uint32_t reason);

protected:
    explicit ITessaroDeviceDisconnectedCallback(bool connectHandler);
};
