/*
 * Puts the engine behind ITessaroBackend, so callers work with Qt types and plain 64-bit ids
 * instead of engine handles. A caller opens a device, keeps the id it gets, adds receivers under
 * that id and passes both ids to the later calls. Listeners take two steps: a factory wraps them
 * in a callback, then the matching setter hands it to the engine. Enumerations cross the border
 * through the static conversions. The slow first reads of audio outputs and devices can be started
 * early, and their results wait in futures, each with its own mutex.
 */
#pragma once

#include "engine/ITessaroBackend.h"
#include "engine/ITessaroDevice.h"
#include "engine/Tessaro.h"

#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>

// The asynchronous forms are not offered (UseAsyncFunctions is false); calling them is a programming error.
class UnsupportedOperationError : public std::logic_error
{
public:
    // std::logic_error has no default constructor, so the base must be given a string. Handlers
    // should tell this error by its type rather than by its message.
    UnsupportedOperationError() : std::logic_error(std::string()) {}
};

// A sibling of UnsupportedOperationError, not a relative: a handler for one does not catch the
// other. Code that wants to handle both asynchronous forms alike has to catch std::logic_error.
class NotImplementedError : public std::logic_error
{
public:
    NotImplementedError() : std::logic_error(std::string()) {}
};

// The engine interface over the engine's own objects. It owns the engine root and turns every
// operation into one engine operation on the root, on the device the root looks up by id, or on the
// receiver that device looks up by id; ids are passed on untested and nothing is kept between calls
// but the registered main window. Engine errors left pending by a call are raised in the caller.
class TessaroNativeBackendImpl : public ITessaroBackend
{
public:
    TessaroNativeBackendImpl(); // creates the engine root, loading the engine on the first use

    // Main window.
    void RegisterMainWindow(QWidget* mainWindow) override;
    // Gives nullptr until RegisterMainWindow has been called, so early callers must be ready for
    // null.
    QWidget* GetMainWindow() const override;

    // Callback factories: each wraps a listener into a new callback object; nothing is registered yet.
    Callback CreateMainDisplayFftCallback(IMainDisplayFftListener* listener) override;
    // The factories share the one return type Callback, so the compiler cannot see which listener
    // is inside. Passing this result to SetMainDisplayFftCallback compiles and fails only at run
    // time, with std::invalid_argument.
    Callback CreateAuxDisplayFftCallback(IAuxDisplayFftListener* listener) override;
    Callback CreateAudioDisplayFftCallback(IReceiverAudioFftListener* listener) override;
    Callback CreateDeviceParamsChangedCallback(IDeviceParamsChangedListener* listener) override;
    Callback CreateDeviceIqCallback(IDeviceIqListener* listener) override;
    Callback CreateDeviceRemoteInformationCallback(IDeviceRemoteInformationListener* listener) override;
    Callback CreateDeviceNetworkStatisticsCallback(IDeviceNetworkStatisticsListener* listener) override;
    Callback CreateDeviceDisconnectedCallback(IDeviceDisconnectedListener* listener) override;
    Callback CreatePowerMeasurementCallback(IPowerMeasurementListener* listener) override;
    Callback CreateOverloadStatusCallback(IOverloadListener* listener) override;
    // Named after the device, yet registered with a receiver id as well, through
    // SetDeviceGainChangedCallback. The HDR status callback below works the same way.
    Callback CreateDeviceGainChangedCallback(IGainListener* listener) override;
    Callback CreateDeviceHdrStatusCallback(IHdrModeListener* listener) override;
    // Its setter has a slightly different name, SetReceiverWfmStereoCallback; no other
    // registration accepts this callback.
    Callback CreateWfmStereoStatusCallback(IWfmStereoListener* listener) override;
    Callback CreateReceiverAudioCallback(IReceiverAudioListener* listener) override;
    Callback CreatePlaybackStatusCallback(IPlaybackStatsListener* listener) override;
    Callback CreateMpxFftCallback(IReceiverMpxFftListener* listener) override;
    Callback CreateRdsUpdateCallback(IReceiverRdsUpdateListener* listener) override;
    Callback CreateRdsConstellationCallback(IReceiverRdsConstellationListener* listener) override;
    Callback CreateReceiverSamOffsetCallback(IReceiverSamOffsetListener* listener) override;

    // Callback registrations. Each accepts only a callback of exactly the class its factory makes and
    // throws std::invalid_argument("Invalid callback type") otherwise, before anything is looked up.
    void SetMainDisplayFftCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) override;
    void SetAuxDisplayFftCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) override;
    void SetAudioDisplayFftCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) override;
    void SetDeviceParamsChangedCallback(std::uint64_t deviceId, Callback callback) override;
    void SetDeviceRemoteInformationCallback(std::uint64_t deviceId, Callback callback) override;
    void SetDeviceNetworkStatisticsCallback(std::uint64_t deviceId, Callback callback) override;
    // Registering is separate from switching the delivery, which has its own call,
    // SetDeviceIqCallbackEnable.
    void SetDeviceIqCallback(std::uint64_t deviceId, Callback callback) override;
    void SetDeviceDisconnectedCallback(std::uint64_t deviceId, Callback callback) override;
    void SetPowerMeasurementCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) override;
    void SetOverloadStatusCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) override;
    void SetDeviceGainChangedCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) override;
    void SetDeviceHdrStatusCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) override;
    void SetReceiverWfmStereoCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) override;
    void SetReceiverAudioCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) override;
    void SetPlaybackStatusCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) override;
    void SetMpxFftCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) override;
    void SetRdsUpdateCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) override;
    void SetRdsConstellationCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) override;
    void SetReceiverSamOffsetCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) override;

    // Backend capabilities.
    bool GetBackendSupportsDeviceState() override;
    // The backend questions take no device id, so they can be asked before a device is open. The
    // GetDeviceSupports questions further down need an id from OpenDevice.
    bool GetBackendSupportsSettingsMenu() override;
    bool GetBackendSupportsAuxSpectrum() override;
    bool GetBackendSupportsDeviceSelection() override;

    // Settings documents, kept by the engine as JSON text.
    QString GetDeviceStateConfig(const QString& deviceIdentifier) override;
    // Keyed by a text identifier, not by the number OpenDevice hands out; the two cannot stand in
    // for each other.
    void SetDeviceStateConfig(const QString& deviceIdentifier, const QString& config) override;
    QString GetApplicationStateConfig() override;
    void SetApplicationStateConfig(const QString& config) override;
    QString GetApplicationWindowConfig() override;
    void SetApplicationWindowConfig(const QString& config) override;
    QString GetDockWindowConfig() override;
    // The version travels beside the document, not inside it. GetDockWindowConfig returns a single
    // string and no separate version, so a caller that needs to compare versions must get it
    // another way.
    void SetDockWindowConfig(const QString& config, const QString& version) override;
    QString GetGlobalSettingsConfig() override;
    QFuture<QString> GetGlobalSettingsConfigAsync() override; // throws UnsupportedOperationError
    void SetGlobalSettingsConfig(const QString& config) override;
    QString GetModuleSettingsConfig() override;
    void SetModuleSettingsConfig(const QString& config) override;
    QString GetSettingsPath() override;

    // Lists and master mute.
    QList<Server> GetConfigServerList() override;
    void SetConfigServerList(const QList<Server>& configServerList) override;
    QString StoreConfigServerListAsRead() override;
    // The first call can take the result of the early read; a std::future yields its value once,
    // so later calls need a new read.
    QStringList GetAudioDeviceList() override;
    // Starts the early read and returns nothing. The list is picked up later through
    // GetAudioDeviceList.
    void PrefetchAudioDeviceList() override;
    // Answers only whether the early read has finished. It hands over no list, so asking does not
    // replace the call to GetAudioDeviceList.
    bool AudioDeviceListReady() override;
    // Takes no ids, so it stands above the mute of a single receiver, which is set by
    // SetReceiverAudioMute.
    void SetAudioMasterMute(bool mute) override;
    QList<Device> GetDeviceList() override;
    // Returns only success or failure; the devices themselves are read afterwards with
    // GetDeviceList. The first refresh may use the rescan begun by PrefetchDeviceList instead of
    // starting its own, which is why that rescan also runs with discovery.
    bool RefreshDeviceList(bool useAutoDiscovery) override;
    void PrefetchDeviceList() override;

    // Callers use this to choose between the blocking and the asynchronous forms. It may become
    // true only when both GetGlobalSettingsConfigAsync and OpenDeviceAsync work, because one
    // answer covers the two and a caller that trusts it would otherwise run into their exceptions.
    bool UseAsyncFunctions() const override;

    // Engine and device life cycle.
    OpenResult OpenDevice(const QString& type, DeviceType deviceType, const QString& id, std::uint32_t breadcrum,
                          std::uint64_t& outDeviceId) override;
    // Has no outDeviceId, and OpenResult is only an enumeration, so the id of an opened device has
    // no way back through this signature. OpenDevice returns it through its last parameter, and
    // the other device calls depend on it.
    QFuture<OpenResult> OpenDeviceAsync(const QString& type, DeviceType deviceType, const QString& id,
                                        std::uint32_t breadcrum) override; // throws NotImplementedError
    // Expects the id that OpenDevice wrote to outDeviceId. After closing, the caller must drop
    // that id together with the receiver ids found under it, since no check here filters out an
    // old one before the lookup.
    bool CloseDevice(std::uint64_t deviceId) override;
    bool StartDevice(std::uint64_t deviceId) override;
    bool StopDevice(std::uint64_t deviceId) override;
    // Concerns the engine root as a whole and so takes no id, whereas StartDevice acts on one
    // opened device.
    bool Start() override;
    void Stop() override;

    QStringList GetDeviceAntennaList(std::uint64_t deviceId) override;
    void SetDeviceIqCallbackEnable(std::uint64_t deviceId, bool enable) override;

    // Device settings; true when the engine took the value.
    bool SetDeviceCenterFrequency(std::uint64_t deviceId, std::uint64_t frequency) override;
    // A refusal can show in two ways: as false, or as an exception when the engine left an error
    // pending. Callers that test only the result miss the second, which holds for the other
    // setters of this group too.
    bool SetDevicePpmCorrection(std::uint64_t deviceId, double correction) override;
    bool SetDeviceSampleRate(std::uint64_t deviceId, double sampleRate) override;
    // The setting belongs to the device, but changes are reported through
    // SetDeviceHdrStatusCallback, which also wants a receiver id.
    bool SetDeviceHdrEnable(std::uint64_t deviceId, bool enable) override;
    bool SetDeviceDiversityEnable(std::uint64_t deviceId, bool enable) override;
    // The three diversity settings have no getters in this class and are not kept here, so a
    // caller that must show or restore them has to remember what it sent.
    bool SetDeviceDiversityAmplitude(std::uint64_t deviceId, float amplitude) override;
    bool SetDeviceDiversityPhase(std::uint64_t deviceId, float phase) override;
    // The position is an unsigned whole number, so a step backwards cannot be passed as a negative
    // value and a fraction is lost: 12.7 arrives as 12.
    bool SetDeviceSeek(std::uint64_t deviceId, std::uint32_t timesecs) override;
    // The input is 32 bits wide, while GetDeviceAntennaMax answers in 8 bits, so the limit it
    // reports is at most 255.
    bool SetDeviceAntennaInput(std::uint64_t deviceId, std::uint32_t input) override;
    bool SetDeviceAgcEnable(std::uint64_t deviceId, bool enable) override;
    bool SetDeviceIfGainReduction(std::uint64_t deviceId, std::uint32_t ifGr) override;
    bool SetDeviceIfAgcAttack(std::uint64_t deviceId, std::uint32_t ifAgcAttack) override;
    bool SetDeviceIfAgcDecay(std::uint64_t deviceId, std::uint32_t ifAgcDecay) override;
    bool SetDeviceIfAgcDecayDelay(std::uint64_t deviceId, std::uint32_t ifAgcDecayDelay) override;
    bool SetDeviceIfAgcDecayThreshold(std::uint64_t deviceId, std::uint32_t ifAgcDecayThreshold) override;
    bool SetDeviceLnaState(std::uint64_t deviceId, std::uint32_t lnaState) override;
    // Signed, unlike the gain reduction and LNA values around it. Sending it through an unsigned
    // variable on the way would turn -30 into 4294967266.
    bool SetDeviceSetPoint(std::uint64_t deviceId, std::int32_t setPoint) override;
    bool SetDeviceBiasTEnable(std::uint64_t deviceId, bool enable) override;
    bool SetDeviceRepeatEnable(std::uint64_t deviceId, bool enable) override;
    bool SetDeviceRfNotch(std::uint64_t deviceId, bool enable) override;
    bool SetDeviceDabNotch(std::uint64_t deviceId, bool enable) override;
    bool SetDeviceRefClkOutput(std::uint64_t deviceId, bool enable) override;

    // Device state.
    double GetDeviceMaxSampleRate(std::uint64_t deviceId) override;
    std::uint64_t GetDeviceMaxCenterFrequency(std::uint64_t deviceId) override;
    // Each getter asks the engine again, because nothing is cached here. Several getters in a row
    // are therefore separate readings, not one consistent snapshot, if the device changes in
    // between.
    double GetDeviceSampleRate(std::uint64_t deviceId) override;
    double GetDevicePpmCorrection(std::uint64_t deviceId) override;
    // Frequencies are 64 bits wide throughout; storing one in a 32-bit variable would cut off
    // anything above 4294967295.
    std::uint64_t GetDeviceCenterFrequency(std::uint64_t deviceId) override;
    std::uint32_t GetDeviceAntennaInput(std::uint64_t deviceId) override;
    bool GetDeviceBiasTEnabled(std::uint64_t deviceId) override;
    bool GetDeviceRepeatEnabled(std::uint64_t deviceId) override;
    bool GetDeviceDabNotchEnabled(std::uint64_t deviceId) override;
    bool GetDeviceRfNotchEnabled(std::uint64_t deviceId) override;
    bool GetDeviceRefClkOutputEnabled(std::uint64_t deviceId) override;
    std::uint32_t GetDeviceIfGainReduction(std::uint64_t deviceId) override;
    std::uint32_t GetDeviceLnaState(std::uint64_t deviceId) override;
    std::int32_t GetDeviceSetPoint(std::uint64_t deviceId) override;
    bool GetDeviceHdrEnable(std::uint64_t deviceId) override;
    bool GetDeviceAgcEnable(std::uint64_t deviceId) override;
    std::uint32_t GetDeviceIfAgcAttack(std::uint64_t deviceId) override;
    std::uint32_t GetDeviceIfAgcDecay(std::uint64_t deviceId) override;
    std::uint32_t GetDeviceIfAgcDecayDelay(std::uint64_t deviceId) override;
    std::uint32_t GetDeviceIfAgcDecayThreshold(std::uint64_t deviceId) override;

    // Device capabilities.
    bool GetDeviceSupportsNetworkStatistics(std::uint64_t deviceId) override;
    bool GetDeviceSupportsRemoteInformation(std::uint64_t deviceId) override;
    bool GetDeviceSupportsFullIq(std::uint64_t deviceId) override;
    bool GetDeviceSupportsDiversity(std::uint64_t deviceId) override;
    bool GetDeviceSupportsHdrMode(std::uint64_t deviceId) override;
    bool GetDeviceSupportsMultipleVrx(std::uint64_t deviceId) override;
    bool GetDeviceSupportsZeroIfMode(std::uint64_t deviceId) override;
    bool GetDeviceCanSetDisplayFftSize(std::uint64_t deviceId) override;
    bool GetDeviceHasMultipleAntennas(std::uint64_t deviceId) override;
    bool GetDeviceSupportsPpmCorrection(std::uint64_t deviceId) override;
    bool GetDeviceSupportsWidebandNoiseBlanker(std::uint64_t deviceId) override;
    bool GetDeviceHasBiasT(std::uint64_t deviceId) override;
    bool GetDeviceSupportsStreamSeeking(std::uint64_t deviceId) override;
    bool GetDeviceHasRfNotch(std::uint64_t deviceId) override;
    bool GetDeviceHasDabNotch(std::uint64_t deviceId) override;
    bool GetDeviceHasRefClkOutput(std::uint64_t deviceId) override;
    bool GetDeviceHaveExclusiveControl(std::uint64_t deviceId) override;
    // Device-level counterpart of GetBackendSupportsAuxSpectrum: that one speaks for the whole
    // backend, this one for a single opened device.
    bool GetDeviceSupportsAuxDisplayFft(std::uint64_t deviceId) override;
    bool GetDeviceSupportsAudioFft(std::uint64_t deviceId) override;
    bool GetDeviceSupportsMpxFft(std::uint64_t deviceId) override;

    // Device limits.
    std::uint8_t GetDeviceAntennaMax(std::uint64_t deviceId, std::uint64_t centerFrequency) override;
    // The limit depends on the centre frequency, as does the antenna limit above. After retuning,
    // ask again with the new frequency, because a state allowed before may now lie above the
    // maximum.
    std::uint32_t GetDeviceLnaStateMax(std::uint64_t deviceId, std::uint64_t centerFrequency) override;
    // Depends on the sample rate, so it has to be read again after SetDeviceSampleRate. The
    // maximum below takes no rate and needs no such refresh.
    std::int32_t GetDeviceSetPointMin(std::uint64_t deviceId, double sampleRate) override;
    std::int32_t GetDeviceSetPointMax(std::uint64_t deviceId) override;
    std::uint32_t GetDeviceDisplayFftRateMin(std::uint64_t deviceId) override;
    std::uint32_t GetDeviceDisplayFftRateMax(std::uint64_t deviceId) override;
    std::uint32_t GetDeviceDisplayFftDefault(std::uint64_t deviceId) override;

    // Receivers.
    bool AddReceiver(std::uint64_t deviceId, std::uint64_t& outReceiverId) override;
    // A receiver is looked up within its device, so a receiver id means something only together
    // with the device id that was given to AddReceiver.
    bool RemoveReceiver(std::uint64_t deviceId, std::uint64_t receiverId) override;
    // Returns nothing, unlike StartDevice, so a failure can reach the caller only as a raised
    // engine error.
    void StartReceiver(std::uint64_t deviceId, std::uint64_t receiverId) override;
    void StopReceiver(std::uint64_t deviceId, std::uint64_t receiverId) override;
    double GetReceiverMaxDemodBandwidth(std::uint64_t deviceId, std::uint64_t receiverId) override;
    AudioOutputCounts GetReceiverAudioOutputCounts(std::uint64_t deviceId, std::uint64_t receiverId) override;

    // Receiver and display settings.
    void SetReceiverMainDisplayCenterOffset(std::uint64_t deviceId, std::uint64_t receiverId, std::int64_t offset,
                                            std::uint32_t zoom) override;
    // Changes the offset alone; SetReceiverMainDisplayCenterOffset sets offset and zoom in one
    // call, which spares the display a state with only one of them new.
    void SetReceiverMainDisplayOffset(std::uint64_t deviceId, std::uint64_t receiverId, std::int64_t offset) override;
    // The only display setter that returns a value. Keep the result, because no getter in this
    // class offers it again.
    double SetReceiverMainDisplayPrescaleEnable(std::uint64_t deviceId, std::uint64_t receiverId, std::int64_t offset,
                                                double desiredBandwidth) override;
    void SetReceiverMainDisplayPrescaleDisable(std::uint64_t deviceId, std::uint64_t receiverId) override;
    void SetReceiverTuneOffset(std::uint64_t deviceId, std::uint64_t receiverId, std::int64_t frequency) override;
    void SetReceiverSelectionFilterLower(std::uint64_t deviceId, std::uint64_t receiverId, std::int32_t lower) override;
    // The two edges arrive in separate calls, so their order matters. Going from -3000..0 to
    // 300..2700, setting the lower edge first leaves 300..0 for a moment, with the edges crossed;
    // setting the upper first passes through -3000..2700. When moving down, set the lower edge
    // first.
    void SetReceiverSelectionFilterUpper(std::uint64_t deviceId, std::uint64_t receiverId, std::int32_t upper) override;
    Demodulator GetReceiverDemodulator(std::uint64_t deviceId, std::uint64_t receiverId) override;
    void SetReceiverDemodulator(std::uint64_t deviceId, std::uint64_t receiverId, Demodulator demodulator) override;
    void SetReceiverBandwidth(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t bandwidth) override;
    void SetReceiverAuxDisplayCenterOffset(std::uint64_t deviceId, std::uint64_t receiverId, std::int64_t offset,
                                           std::uint32_t zoom) override;
    void SetReceiverAuxDisplayPrefilterEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) override;
    void SetReceiverAuxDisplayFftSize(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t fftSize) override;
    void SetReceiverAuxDisplayFftRate(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t fftRate) override;
    void SetReceiverAuxDisplayFftWindow(std::uint64_t deviceId, std::uint64_t receiverId,
                                        FftWindowType fftWindow) override;
    void SetReceiverAuxDisplayTopLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                       std::int32_t topLevel) override;
    void SetReceiverAuxDisplayBottomLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                          std::int32_t bottomLevel) override;
    // Size, window and rate of the main display take no receiver id, so they apply to the device
    // as a whole. The auxiliary display has its own versions for each receiver.
    void SetMainDisplayFftSize(std::uint64_t deviceId, std::uint32_t fftSize) override;
    void SetMainDisplayFftWindow(std::uint64_t deviceId, FftWindowType fftWindow) override;
    void SetMainDisplayFftRate(std::uint64_t deviceId, std::uint32_t fftRate) override;
    void SetReceiverDisplayTopLevel(std::uint64_t deviceId, std::uint64_t receiverId, std::int32_t topLevel) override;
    void SetReceiverDisplayBottomLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                       std::int32_t bottomLevel) override;
    void SetReceiverPowerMeasurementMode(std::uint64_t deviceId, std::uint64_t receiverId,
                                         PowerMeasurementMode measurementMode) override;
    void SetReceiverAgcAttack(std::uint64_t deviceId, std::uint64_t receiverId, float attack) override;
    void SetReceiverAgcRelease(std::uint64_t deviceId, std::uint64_t receiverId, float release) override;
    void SetReceiverAgcHold(std::uint64_t deviceId, std::uint64_t receiverId, float hold) override;
    void SetReceiverAgcMaxGain(std::uint64_t deviceId, std::uint64_t receiverId, float maxGain) override;
    // The reference level is an unsigned integer while the other AGC amounts are floats, so a
    // negative level cannot be passed.
    void SetReceiverAgcRefLevel(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t refLevel) override;
    // Switches the gain control of one receiver; SetDeviceAgcEnable is a separate setting on the
    // device.
    void SetReceiverAgcEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) override;
    void SetReceiverAudioFilterEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) override;
    void SetReceiverAudioLimitersEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) override;
    void SetReceiverWfmStereoEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) override;
    void SetReceiverAudioWfmLowCut(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t lowCut) override;
    void SetReceiverAudioWfmHighCut(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t highCut) override;
    void SetReceiverAudioWfmDeemphasisIndex(std::uint64_t deviceId, std::uint64_t receiverId,
                                            WfmDeemphasisTimeConstant timeConstant) override;
    void SetReceiverAudioAmLowCut(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t lowCut) override;
    void SetReceiverAudioSsbLowCut(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t lowCut) override;
    void SetReceiverAudioNfmLowCut(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t lowCut) override;
    void SetReceiverAudioRouting(std::uint64_t deviceId, std::uint64_t receiverId, AudioRoutingMode routing) override;
    // Selects the output by a signed number, whereas GetAudioDeviceList returns text, so a name
    // from that list cannot be passed directly.
    void SetReceiverAudioOutputDevice(std::uint64_t deviceId, std::uint64_t receiverId,
                                      std::int32_t audioDevice) override;
    void SetReceiverSquelchEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) override;
    void SetReceiverSquelchThreshold(std::uint64_t deviceId, std::uint64_t receiverId, float threshold) override;
    void SetReceiverAudioVolume(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t volume) override;
    void SetReceiverAudioMute(std::uint64_t deviceId, std::uint64_t receiverId, bool mute) override;
    // notchId is an output in the middle of the inputs; use it only when the call returns true.
    // Bandwidth comes before offset, and both are 32-bit integers, so swapped arguments still
    // compile: a bandwidth of 500 at offset -1200 is passed as 500, -1200.
    bool AddReceiverNotch(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t& notchId,
                          std::uint32_t bandwidth, std::int32_t offset) override;
    // Needs the id from AddReceiverNotch along with the same device and receiver ids, as do the
    // two notch setters below.
    bool RemoveReceiverNotch(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t notchId) override;
    bool SetReceiverNotchOffset(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t notchId,
                                std::int32_t offset) override;
    bool SetReceiverNotchBandwidth(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t notchId,
                                   std::uint32_t bandwidth) override;
    void SetReceiverMainDisplayOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                           std::uint32_t outputWidth) override;
    void SetReceiverAuxDisplayFftOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                             std::uint32_t outputWidth) override;
    void SetReceiverAudioFftOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                        std::uint32_t outputWidth) override;
    void SetReceiverMpxFftOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                      std::uint32_t outputWidth) override;
    // Switching a spectrum on is independent of registering its callback;
    // SetAudioDisplayFftCallback is a call of its own.
    void SetReceiverAudioFftEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) override;
    void SetReceiverMpxFftEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) override;
    void SetReceiverAuxDisplayFftEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) override;
    void ResetReceiverRdsDecoder(std::uint64_t deviceId, std::uint64_t receiverId) override;
    void SetReceiverRdsDecoderEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) override;
    void SetReceiverIsRdsbStandard(std::uint64_t deviceId, std::uint64_t receiverId, bool isRbds) override;
    void SetReceiverCwShiftFrequencyOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                           std::int32_t offset) override;
    void SetReceiverSamReportOffsetEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) override;
    void SetReceiverNarrowbandNoiseBlankerEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                 bool enable) override;
    void SetReceiverNarrowbandNoiseBlankerThreshold(std::uint64_t deviceId, std::uint64_t receiverId,
                                                    std::uint32_t threshold) override;
    void SetReceiverNoiseReductionEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) override;
    // The wideband blanker works on the device and takes no receiver id, while the narrowband one
    // above is set for each receiver.
    void SetWidebandNoiseBlankerEnable(std::uint64_t deviceId, bool enable) override;
    void SetWidebandNoiseBlankerThreshold(std::uint64_t deviceId, std::uint32_t threshold) override;

    // Headless server and build.
    void ExecuteServer(const QStringList& arguments) override;
    QString GetBuildHash() override;

    // The enumerations of both sides carry the same numbers.
    static OpenResult ConvertToNative(ITessaroDevice::OpenResult value);
    // From here to the window type the overloads go from backend to engine. The OpenResult
    // overload above shares the name but goes the other way, so check the parameter type, not the
    // name. Because the numbers must match, inserting a value in the middle of one enumeration
    // shifts the later ones by one and selects the wrong engine mode; change both sides together.
    static ITessaroReceiver::Demodulator ConvertToNative(Demodulator value);
    static ITessaroReceiver::PowerMeasurementMode ConvertToNative(PowerMeasurementMode value);
    static TessaroAudioRoutingProcessor::RoutingMode ConvertToNative(AudioRoutingMode value);
    static TessaroWfmDemphasisFilter::TimeConstant ConvertToNative(WfmDeemphasisTimeConstant value);
    static TessaroDeviceType ConvertToNative(DeviceType value);
    static TessaroFftWindow::WindowType ConvertToNative(FftWindowType value);
    // Only these two have a reverse form under this name. No getter in this class returns the
    // other modes, so they need no way back.
    static Demodulator ConvertFromNative(ITessaroReceiver::Demodulator value);
    static DeviceType ConvertFromNative(TessaroDeviceType value);

private:
    ITessaroDevice LookUpDevice(std::uint64_t deviceId);
    // Two steps: the device by its id, then the receiver within that device. Handles come back by
    // value and are not stored, so each operation repeats the lookup instead of relying on one
    // from before a close.
    ITessaroReceiver LookUpReceiver(std::uint64_t deviceId, std::uint64_t receiverId);

    // Declared first, so it is built before the other members and destroyed after them. Keep it
    // there: the futures below stand for work on the engine, and they must be gone before the root
    // is.
    Tessaro _tessaro;
    // A plain pointer that is not reset when the widget dies, so the window must outlive its use
    // through GetMainWindow.
    QWidget* _mainWindow = nullptr;
    // The audio outputs read at the start, until the first caller takes them.
    std::mutex _firstAudioDevicesMutex;
    // Taking the value with get() leaves the future invalid, so test valid() first. Hold the mutex
    // above for the test and the take together; otherwise two callers could both see a valid
    // future and both try to empty it.
    std::future<QStringList> _firstAudioDevices;
    // The rescan with discovery started at the start, until the first refresh takes or outlives it.
    std::mutex _firstRescanMutex;
    // Follows the same take-once rule, under its own mutex, so a long device rescan does not hold
    // up callers asking for audio outputs.
    std::future<bool> _firstRescan;
    // Means something only while _firstRescan is valid. A steady clock keeps the measured age
    // right even if the system time is changed during the rescan.
    std::chrono::steady_clock::time_point _firstRescanStart;
};
