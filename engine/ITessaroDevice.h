/*
 * Two proxies through which the program drives an engine device and the receivers running on it.
 * AddReceiver yields a 64-bit id that serves as the handle from then on: StartReceiver, the
 * SetReceiver family and GetReceiver take it, while the SetDevice calls act on the source as a
 * whole. GetReceiver turns the id into a receiver proxy, which carries further per-receiver
 * settings, the audio counters and the receiver callbacks. Spectrum rows, gain reports and similar
 * results arrive through registered callback objects, not as return values.
 */
#pragma once

#include "engine/EngineProxy.h"
#include "engine/TessaroEngineTypes.h"
#include "engine/TessaroLists.h"

#include <cstdint>

// The names are enough here because callbacks are passed by pointer. Code that registers a derived
// callback object must include the full definition, since converting to the base pointer needs the
// complete class.
class ITessaroDeviceDisconnectedCallback;
class ITessaroDeviceIqCallback;
class ITessaroDeviceNetworkStatisticsCallback;
class ITessaroDeviceParamsChangedCallback;
class ITessaroDeviceRemoteInformationCallback;
class ITessaroReceiverAudioCallback;
class ITessaroReceiverAudioFftCallback;
class ITessaroReceiverFftCallback;
class ITessaroReceiverGainCallback;
class ITessaroReceiverHdrModeCallback;
class ITessaroReceiverMainDisplayFftCallback;
class ITessaroReceiverMpxFftCallback;
class ITessaroReceiverOverloadCallback;
class ITessaroReceiverPlaybackStatsCallback;
class ITessaroReceiverPowerMeasurementCallback;
class ITessaroReceiverRdsConstellationCallback;
class ITessaroReceiverRdsUpdateCallback;
class ITessaroReceiverSamOffsetCallback;
class ITessaroReceiverWfmStereoCallback;

// One receiver of an open device, borrowed from its device: a proxy made for one call and dropped.
// Without an address (an id that names nothing open) every operation is harmless.
class ITessaroReceiver : public EngineProxy
{
public:
    // Numbering starts at 1, so a zero-filled value matches no enumerator. The 32-bit underlying
    // type can hold such a value all the same, so a switch over a number cast to this type needs a
    // default case.
    enum class Demodulator : std::int32_t { AM = 1, USB = 2, LSB = 3, NFM = 4, WFM = 5, CW = 6, SAM = 7, RAW = 8 };
    // The values are alternatives, not bit flags: 1 and 2 combined give 3, which is no mode.
    enum class PowerMeasurementMode : std::int32_t { Disabled = 0, RMS = 1, Peak = 2 };

    ITessaroReceiver(void* cPtr, bool cMemoryOwn) : EngineProxy(cPtr, cMemoryOwn, nullptr) {}

    Demodulator GetDemodulator();
    double GetMaxDemodBandwidth();
    // What the receiver's audio output dropped so far.
    std::uint64_t GetAudioUnderruns();
    std::uint64_t GetAudioDroppedFrames();
    // Both edges are signed, so a passband can reach below zero, for example from -3000 to 3000.
    // Each edge has its own call, so between the two calls the new lower edge is paired with the
    // old upper one.
    void SetSelectionFilterLower(std::int32_t lower);
    void SetSelectionFilterUpper(std::int32_t upper);
    void SetAgcMaxGain(float maxGain);
    // Rows made with the aux display settings arrive through SetDisplayFftCallback, whose name
    // lacks the "Aux".
    void SetAuxDisplayFftEnabled(bool enable);
    void SetAuxDisplayFftOutputWidth(std::uint32_t outputWidth);
    void SetAuxDisplayFftTopLevel(std::int32_t topLevel);
    void SetAuxDisplayFftBottomLevel(std::int32_t bottomLevel);
    void SetAuxDisplayFftPerSecond(std::uint32_t fftPerSecond);
    void SetAuxDisplayFftSize(std::uint32_t fftSize);
    void SetAuxDisplayFftWindow(TessaroFftWindow::WindowType type);
    void SetAuxDisplayPreFilterEnable(bool enable);
    void SetAudioFftEnabled(bool enable);
    void SetMpxFftEnabled(bool enable);
    void SetAudioFftOutputWidth(std::uint32_t outputWidth);
    void SetMpxFftOutputWidth(std::uint32_t outputWidth);
    // The switch is separate from the registration in SetSamOffsetCallback, so two calls are
    // involved.
    void SetSamReportOffsetEnable(bool enable);
    void SetAuxDisplayCenterOffset(std::int64_t offset, std::uint32_t zoomLevel);

    // Registrations: the engine keeps the object and calls it on its own threads. Not guarded.
    void SetGainCallback(const ITessaroReceiverGainCallback* cb);
    void SetHdrModeCallback(const ITessaroReceiverHdrModeCallback* cb);
    // Registered on the receiver, although the size, rate and window of the main display are set
    // on the device, with SetMainDisplayFftSize and its neighbours.
    void SetMainDisplayFftCallback(const ITessaroReceiverMainDisplayFftCallback* cb);
    void SetDisplayFftCallback(const ITessaroReceiverFftCallback* cb);
    void SetAudioFftCallback(const ITessaroReceiverAudioFftCallback* cb);
    void SetPowerMeasurementCallback(const ITessaroReceiverPowerMeasurementCallback* cb);
    void SetOverloadCallback(const ITessaroReceiverOverloadCallback* cb);
    void SetWfmStereoCallback(const ITessaroReceiverWfmStereoCallback* cb);
    void SetAudioCallback(const ITessaroReceiverAudioCallback* cb);
    void SetPlaybackStatsCallback(const ITessaroReceiverPlaybackStatsCallback* cb);
    void SetMpxFftCallback(const ITessaroReceiverMpxFftCallback* cb);
    void SetRdsConstellationCallback(const ITessaroReceiverRdsConstellationCallback* cb);
    void SetRdsUpdateCallback(const ITessaroReceiverRdsUpdateCallback* cb);
    void SetSamOffsetCallback(const ITessaroReceiverSamOffsetCallback* cb);
};

// One open source, borrowed from the root: a proxy made for one call and dropped. Without an address
// (an id that names nothing open) every operation is harmless: false, 0 or empty.
class ITessaroDevice : public EngineProxy
{
public:
    // NoFailure is the only success value, so test against it and not against a list of known
    // errors. The codes jump from 7 to 101, so they cannot index a table directly.
    enum class OpenResult : std::int32_t {
        NoFailure = 0,
        SourceError = 1,
        FullIqStreamingDisabled = 2,
        ChannelIqStreamingDisabled = 3,
        AudioModeStreamingDisabled = 4,
        MaximumNumberOfClientsExceeded = 5,
        InvalidParameter = 6,
        ResourceExhaustion = 7,
        SourceDeviceNotResponding = 101,
        SourceAlreadyOpen = 102,
        SourceInvalidAddress = 103,
        SourceRemoteServerNotResponding = 104,
        SourceRemoteServerProtocolError = 105,
        SourceFileIoError = 106,
        SourceFileFormatError = 107,
        SourceGenericUsbAPIError = 108,
        SourceAuthenticationFailure = 109,
        SourceAuthenticationRequired = 110,
    };

    ITessaroDevice(void* cPtr, bool cMemoryOwn) : EngineProxy(cPtr, cMemoryOwn, nullptr) {}

    bool Start();
    bool Stop();
    // The id comes back through the reference and success through the return value. Check the
    // result before using outId, because a caller's variable may hold an older id.
    bool AddReceiver(std::uint64_t& outId);
    bool RemoveReceiver(std::uint64_t id);
    // Unlike Start and AddReceiver, this returns nothing, so a caller cannot learn here that the
    // id was unknown.
    void StartReceiver(std::uint64_t id);
    void StopReceiver(std::uint64_t id);
    // Returns a proxy by value, not the receiver itself. Keep the id and ask again for each use: a
    // proxy held across RemoveReceiver would refer to a receiver that is no longer there.
    ITessaroReceiver GetReceiver(std::uint64_t id);

    bool SetReceiverTuneOffset(std::uint64_t id, std::int64_t frequency);
    bool SetReceiverBandwidth(std::uint64_t id, std::uint32_t bandwidth);
    // The nested enum is the reason ITessaroReceiver must be defined above this class: a forward
    // declaration would not make Demodulator usable here.
    bool SetReceiverDemodulator(std::uint64_t id, ITessaroReceiver::Demodulator demod);
    bool SetReceiverAudioVolume(std::uint64_t id, std::uint32_t percent);
    bool SetReceiverAudioMute(std::uint64_t id, bool enable);
    bool SetReceiverAudioRouting(std::uint64_t id, TessaroAudioRoutingProcessor::RoutingMode mode);
    bool SetReceiverAudioOutputDevice(std::uint64_t id, std::int32_t audioDeviceIndex);
    bool SetReceiverAudioFilterEnable(std::uint64_t id, bool enable);
    bool SetReceiverAudioLimitersEnable(std::uint64_t id, bool enable);
    // Low cuts are set per mode, and USB and LSB share the SSB one. Only WFM has a high cut as
    // well.
    bool SetReceiverAudioAmLowCut(std::uint64_t id, std::uint32_t lowCut);
    bool SetReceiverAudioSsbLowCut(std::uint64_t id, std::uint32_t lowCut);
    bool SetReceiverAudioNfmLowCut(std::uint64_t id, std::uint32_t lowCut);
    bool SetReceiverAudioWfmLowCut(std::uint64_t id, std::uint32_t lowCut);
    bool SetReceiverAudioWfmHighCut(std::uint64_t id, std::uint32_t highCut);
    bool SetReceiverAudioWfmStereoEnable(std::uint64_t id, bool enable);
    bool SetReceiverAudioWfmDeemphasisIndex(std::uint64_t id, std::uint32_t index);
    bool SetReceiverAgcEnable(std::uint64_t id, bool enable);
    bool SetReceiverAgcThreshold(std::uint64_t id, std::uint32_t threshold);
    bool SetReceiverAgcAttack(std::uint64_t id, float attack);
    bool SetReceiverAgcRelease(std::uint64_t id, float release);
    bool SetReceiverAgcHold(std::uint64_t id, float hold);
    bool SetReceiverPowerMeasurementMode(std::uint64_t id, ITessaroReceiver::PowerMeasurementMode mode);
    bool SetReceiverSquelchEnable(std::uint64_t id, bool enable);
    bool SetReceiverSquelchThreshold(std::uint64_t id, float threshold);
    bool SetReceiverRdsDecoderEnable(std::uint64_t id, bool enable);
    bool SetReceiverIsRbdsStandard(std::uint64_t id, bool isRbds);
    bool SetReceiverCwShiftFrequency(std::uint64_t id, std::int32_t offset);
    bool SetReceiverNarrowbandNoiseBlankerEnable(std::uint64_t id, bool enable);
    bool SetReceiverNarrowbandNoiseBlankerThreshold(std::uint64_t id, std::uint32_t threshold);
    bool SetReceiverNoiseReductionEnable(std::uint64_t id, bool enable);
    bool ResetReceiverRdsDecoder(std::uint64_t id);
    // The output id comes before the two inputs. Bandwidth is unsigned and offset signed, and
    // swapping them still compiles: an offset of -1000 passed as the bandwidth becomes 4294966296.
    // A notch is later addressed by the receiver id and notch id together.
    bool AddReceiverNotch(std::uint64_t id, std::uint32_t& outNotchId, std::uint32_t bandwidth, std::int32_t offset);
    bool RemoveReceiverNotch(std::uint64_t id, std::uint32_t notchId);
    bool SetReceiverNotchBandwidth(std::uint64_t id, std::uint32_t notchId, std::uint32_t bandwidth);
    bool SetReceiverNotchOffset(std::uint64_t id, std::uint32_t notchId, std::int32_t offset);

    // Size, rate and window take no receiver id and so are common to the device, while the levels,
    // width and offsets below are set for one receiver.
    void SetMainDisplayFftSize(std::uint32_t fftSize);
    void SetMainDisplayFftPerSecond(std::uint32_t fftPerSecond);
    void SetMainDisplayFftWindow(TessaroFftWindow::WindowType type);
    void SetMainDisplayTopLevel(std::uint64_t id, std::int32_t topLevel);
    void SetMainDisplayBottomLevel(std::uint64_t id, std::int32_t bottomLevel);
    void SetMainDisplayOutputWidth(std::uint64_t id, std::uint32_t outputWidth);
    void SetMainDisplayCenterOffset(std::uint64_t id, std::int64_t offset, std::uint32_t zoomLevel);
    void SetMainDisplayOffset(std::uint64_t id, std::int64_t offset);
    // Prescaling is turned on and off by two different calls, not by a flag. This is the only
    // display setter here that returns a value, so ignoring the result discards information the
    // other calls do not give.
    double SetMainDisplayPrescaleEnable(std::uint64_t id, std::int64_t centerOffset, double desiredBandwdith);
    void SetMainDisplayPrescaleDisable(std::uint64_t id);
    void SetWidebandNoiseBlankEnable(bool enable);
    void SetWidebandNoiseBlankThreshold(std::uint32_t threshold);

    // The 64-bit type holds values above 4294967295, so do not pass the frequency through a 32-bit
    // variable on the way.
    bool SetDeviceCenterFrequency(std::uint64_t centerFrequency);
    bool SetDeviceSampleRate(double sampleRate);
    bool SetDeviceAntennaInput(std::uint32_t antennaInput);
    // The upper limit comes from GetDeviceLnaStateMax, which takes a centre frequency. A state
    // within the limit at one frequency may exceed it at another, so look the limit up again after
    // retuning.
    bool SetDeviceLnaState(std::uint32_t lnaState);
    // The range is asked for in two ways: GetDeviceSetPointMax takes no argument, but
    // GetDeviceSetPointMin depends on the sample rate, so a rate change can move the lower bound.
    bool SetDeviceSetPoint(std::int32_t setPoint);
    bool SetDeviceIfAgcAttack(std::uint32_t agcAttack);
    bool SetDeviceIfAgcDecay(std::uint32_t agcDecay);
    bool SetDeviceIfAgcDecayDelay(std::uint32_t agcDecayDelay);
    bool SetDeviceIfAgcDecayThreshold(std::uint32_t agcDecayThreshold);
    bool SetDeviceIfGainReduction(std::uint32_t ifGr);
    bool SetDeviceAgcEnable(bool enable);
    bool SetDeviceDabNotch(bool enable);
    bool SetDeviceRfNotch(bool enable);
    bool SetDeviceBiasTEnable(bool enable);
    bool SetDeviceRefClkOutput(bool enable);
    bool SetDeviceHdrEnable(bool enable);
    bool SetDeviceDiversityEnable(bool enable);
    bool SetDeviceDiversityAmplitude(float amplitude);
    bool SetDeviceDiversityPhase(float phase);
    bool SetDeviceRepeatEnable(bool enable);
    bool SetDeviceSeek(std::uint32_t timesecs);
    bool SetDevicePpmCorrection(double correction);

    // A zero from these getters is ambiguous: it may be the setting itself or the answer of a
    // proxy without an address. Do not store it as a setting unless the device is known to be
    // open.
    std::uint64_t GetDeviceCenterFrequency();
    double GetDeviceSampleRate();
    double GetDevicePpmCorrection();
    std::uint32_t GetDeviceAntennaInput();
    std::uint32_t GetDeviceLnaState();
    std::int32_t GetDeviceSetPoint();
    std::int32_t GetDeviceSetPointMax();
    std::uint32_t GetDeviceIfAgcAttack();
    std::uint32_t GetDeviceIfAgcDecay();
    std::uint32_t GetDeviceIfAgcDecayDelay();
    std::uint32_t GetDeviceIfAgcDecayThreshold();
    std::uint32_t GetDeviceIfGainReduction();
    bool GetDeviceAgcEnable();
    bool GetDeviceRfNotchEnabled();
    bool GetDeviceDabNotchEnabled();
    bool GetDeviceBiasTEnabled();
    bool GetDeviceRefClkOutputEnabled();
    bool GetDeviceHdrModeEnabled();
    bool GetDeviceRepeatEnabled();
    double GetDeviceMaxSampleRate();
    std::uint64_t GetDeviceMaxCenterFrequency();
    bool GetHaveExclusiveControl();
    // False covers both a missing capability and a missing device, so ask again once a device is
    // open instead of caching an early answer.
    bool GetSupportsHdr();
    bool GetSupportsFullIQ();
    bool GetSupportsDiversity();
    bool GetSupportsMultipleVrx();
    bool GetSupportsAuxDisplayFft();
    bool GetSupportsAudioFft();
    bool GetSupportsMpxFft();
    bool GetSupportsZeroIfMode();
    bool SupportsStreamSeeking();
    bool GetSupportsPpmCorrection();
    bool GetSupportsWidebandNoiseBlanker();
    bool GetSupportsNetworkStatistics();
    bool GetSupportsRemoteInformation();
    bool GetCanSetDisplayFftSize();
    bool GetHasMultipleAntennas();
    bool GetHasBiasT();
    bool GetHasRfNotch();
    bool GetHasDabNotch();
    bool GetHasRefClkOutput();
    std::uint32_t GetDisplayFftRateMin();
    std::uint32_t GetDisplayFftRateMax();
    std::uint32_t GetDisplayFftRateDefault();
    // An 8-bit result is printed by C++ streams as a character, so convert it to a wider integer
    // before showing it.
    std::uint8_t GetDeviceAntennaMax(std::uint64_t centerFrequency);
    std::uint32_t GetDeviceLnaStateMax(std::uint64_t centerFrequency);
    std::int32_t GetDeviceSetPointMin(double sampleRate);
    // A copy owned by the caller.
    TessaroStringList GetAvailableAntennas();

    // Registrations: the engine keeps the object and calls it on its own threads. Not guarded.
    void SetParamsChangedCallback(const ITessaroDeviceParamsChangedCallback* cb);
    void SetIqCallback(const ITessaroDeviceIqCallback* cb);
    void SetRemoteInformationCallback(const ITessaroDeviceRemoteInformationCallback* cb);
    void SetNetworkStatisticsCallback(const ITessaroDeviceNetworkStatisticsCallback* cb);
    void SetDisconnectedCallback(const ITessaroDeviceDisconnectedCallback* cb);
    // Registering with SetIqCallback and switching delivery are separate steps. Of the five device
    // callbacks, only this one has such a switch.
    void SetIqCallbackEnabled(bool enable);
};
