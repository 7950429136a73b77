/*
 * Declares the abstract boundary between the user interface and a radio engine, together with the
 * value types that cross it. A caller opens a device with the identifying fields of a list entry,
 * gets an id back, adds receivers under it and passes these ids to the later device and receiver
 * calls. Data comes the other way through listeners: a factory wraps one, a registration attaches
 * it to a device or receiver, and some streams also have a separate enable call. Settings travel
 * as whole JSON documents. The interface holds no state of its own; that lives in the
 * implementation.
 */
#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

// Forward declarations are enough because these types appear here only behind pointers or inside a
// shared_ptr. Callback can be copied and destroyed without the full EngineCallback, since
// shared_ptr remembers from its creation how to delete the object.
class QWidget;
class EngineCallback;
class IMainDisplayFftListener;
class IAuxDisplayFftListener;
class IReceiverAudioFftListener;
class IReceiverMpxFftListener;
class IDeviceIqListener;
class IReceiverAudioListener;
class IReceiverRdsConstellationListener;
class IReceiverRdsUpdateListener;
class IReceiverSamOffsetListener;
class IDeviceDisconnectedListener;
class IPowerMeasurementListener;
class IGainListener;
class IOverloadListener;
class IHdrModeListener;
class IWfmStereoListener;
class IPlaybackStatsListener;
class IDeviceParamsChangedListener;
class IDeviceRemoteInformationListener;
class IDeviceNetworkStatisticsListener;

// The one interface through which the program reaches the radio engine. Devices and receivers are
// named by the 64-bit ids the engine hands out; an id that names nothing open changes nothing and
// yields false, zero or an empty result.
class ITessaroBackend
{
public:
    // One engine callback object, made by a factory and handed to a registration. Copies share it.
    struct Callback
    {
        // All factories return this one type, so the compiler cannot catch a callback handed to
        // the wrong registration; the mismatch shows only at run time. A default-constructed
        // Callback holds a null pointer.
        std::shared_ptr<EngineCallback> NativeObject;
    };

    // Names the setting a change notice is about. The numbers start at 1, so a zero-initialised
    // value matches no setting. The list differs from the setters below: PPM correction,
    // diversity, seek and repeat have no entry, while TunerMode and ExclusiveControl have an entry
    // but no setter.
    enum class DeviceParamsChangedType : std::int32_t {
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

    enum class RdsUpdateType : std::int32_t { Reset = 0, PiCode = 1, Ps = 2, RadioText = 3, Pty = 4 };

    enum class DeviceType : std::int32_t {
        IqDevice = 1,
        NetworkIqDevice = 2,
        NetworkAudioDevice = 3,
        NetworkChannelIqDevice = 4,
    };

    // The values form two bands, 0 to 7 and 101 to 110. Compare with NoFailure: zero is the
    // success here, the reverse of the calls that return bool. The numbers also reach the user, as
    // in "Result 108" where no wording exists, so renumbering changes visible text.
    enum class OpenResult : std::int32_t {
        NoFailure = 0,
        SourceError = 1,
        // These three say which stream mode the remote device refuses. The user sees other names
        // for two of them: ChannelIq appears as IQ Lite and AudioMode as Compact.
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

    enum class FftWindowType : std::int32_t { Sin3 = 0, Sin5 = 1, Nuttall = 2, FlatTop = 3, Blackman = 4 };

    enum class PowerMeasurementMode : std::int32_t { Disabled = 0, RMS = 1, Peak = 2 };

    // The value is the time constant in microseconds.
    enum class WfmDeemphasisTimeConstant : std::int32_t {
        TimeConstantDisabled = 0,
        TimeConstant50us = 50,
        TimeConstant75us = 75,
    };

    enum class AudioRoutingMode : std::int32_t { Both = 0, Left = 1, Right = 2 };

    // Numbering starts at 1. A demodulator query with an unknown id yields zero, which is none of
    // these, so a switch over the result needs a default branch.
    enum class Demodulator : std::int32_t { AM = 1, USB = 2, LSB = 3, NFM = 4, WFM = 5, CW = 6, SAM = 7, RAW = 8 };

    // One entry of the engine's device list.
    struct Device
    {
        QString type;
        // Goes to OpenDevice with type, id and breadcrum, the four fields that say what to open;
        // displayName and the flags are not passed on.
        DeviceType deviceType = DeviceType::IqDevice;
        QString displayName;
        QString id;
        std::uint32_t breadcrum = 0;
        bool hasSecondaryReceiver = false;
        bool autoDiscovered = false;
        bool nZeph = false;

        // Compares all fields, flags and display name included, so two entries for one device with
        // different display names are unequal. To find a device again after a refresh, compare the
        // identifying fields instead.
        bool operator==(const Device&) const = default;
    };

    // One configured remote server; `password` is the SHA-256 digest, never the typed text.
    struct Server
    {
        // Sixteen bits cover the whole port range up to 65535. A larger number wraps when
        // narrowed, for example 65537 becomes 1, so check the range before assigning.
        std::uint16_t port = 0;
        QString ipAddress;
        QString hostName;
        QString displayName;
        QString userName;
        QString password;
        bool nZeph = false;

        bool operator==(const Server&) const = default;
    };

    // What a receiver's audio output dropped so far (for a benchmark or a status view).
    struct AudioOutputCounts
    {
        std::uint64_t underruns = 0;     // times its buffer ran dry
        std::uint64_t droppedFrames = 0; // frames dropped to keep its latency

        bool operator==(const AudioOutputCounts&) const = default;
    };

    virtual ~ITessaroBackend() = default;

    // Main window.
    virtual void RegisterMainWindow(QWidget* mainWindow) = 0;
    virtual QWidget* GetMainWindow() const = 0;

    // Callback factories: each wraps a listener into a new callback object; nothing is registered yet.
    virtual Callback CreateMainDisplayFftCallback(IMainDisplayFftListener* listener) = 0;
    // The listener comes as a raw pointer, so the signature shares no ownership: keep it alive for
    // as long as its callback can still be called.
    virtual Callback CreateAuxDisplayFftCallback(IAuxDisplayFftListener* listener) = 0;
    virtual Callback CreateAudioDisplayFftCallback(IReceiverAudioFftListener* listener) = 0;
    virtual Callback CreateDeviceParamsChangedCallback(IDeviceParamsChangedListener* listener) = 0;
    virtual Callback CreateDeviceIqCallback(IDeviceIqListener* listener) = 0;
    virtual Callback CreateDeviceRemoteInformationCallback(IDeviceRemoteInformationListener* listener) = 0;
    virtual Callback CreateDeviceNetworkStatisticsCallback(IDeviceNetworkStatisticsListener* listener) = 0;
    virtual Callback CreateDeviceDisconnectedCallback(IDeviceDisconnectedListener* listener) = 0;
    virtual Callback CreatePowerMeasurementCallback(IPowerMeasurementListener* listener) = 0;
    virtual Callback CreateOverloadStatusCallback(IOverloadListener* listener) = 0;
    virtual Callback CreateDeviceGainChangedCallback(IGainListener* listener) = 0;
    virtual Callback CreateDeviceHdrStatusCallback(IHdrModeListener* listener) = 0;
    // Registered with SetReceiverWfmStereoCallback; in the other pairs the names differ only by
    // Create and Set.
    virtual Callback CreateWfmStereoStatusCallback(IWfmStereoListener* listener) = 0;
    virtual Callback CreateReceiverAudioCallback(IReceiverAudioListener* listener) = 0;
    virtual Callback CreatePlaybackStatusCallback(IPlaybackStatsListener* listener) = 0;
    virtual Callback CreateMpxFftCallback(IReceiverMpxFftListener* listener) = 0;
    virtual Callback CreateRdsUpdateCallback(IReceiverRdsUpdateListener* listener) = 0;
    virtual Callback CreateRdsConstellationCallback(IReceiverRdsConstellationListener* listener) = 0;
    virtual Callback CreateReceiverSamOffsetCallback(IReceiverSamOffsetListener* listener) = 0;

    // Callback registrations. Each accepts only a callback of its own factory and throws
    // std::logic_error("Invalid callback type") otherwise, registering nothing.
    virtual void SetMainDisplayFftCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) = 0;
    // Passing by value copies the shared_ptr, not the callback object: the implementation can keep
    // its share while the caller's goes out of scope.
    virtual void SetAuxDisplayFftCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) = 0;
    virtual void SetAudioDisplayFftCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) = 0;
    virtual void SetDeviceParamsChangedCallback(std::uint64_t deviceId, Callback callback) = 0;
    virtual void SetDeviceRemoteInformationCallback(std::uint64_t deviceId, Callback callback) = 0;
    virtual void SetDeviceNetworkStatisticsCallback(std::uint64_t deviceId, Callback callback) = 0;
    virtual void SetDeviceIqCallback(std::uint64_t deviceId, Callback callback) = 0;
    virtual void SetDeviceDisconnectedCallback(std::uint64_t deviceId, Callback callback) = 0;
    virtual void SetPowerMeasurementCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) = 0;
    virtual void SetOverloadStatusCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) = 0;
    // Named after the device, yet registered per receiver, like the overload status above and the
    // HDR status below; with several receivers, pass the id of the one to be served.
    virtual void SetDeviceGainChangedCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) = 0;
    virtual void SetDeviceHdrStatusCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) = 0;
    virtual void SetReceiverWfmStereoCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) = 0;
    virtual void SetReceiverAudioCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) = 0;
    virtual void SetPlaybackStatusCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) = 0;
    virtual void SetMpxFftCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) = 0;
    virtual void SetRdsUpdateCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) = 0;
    virtual void SetRdsConstellationCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) = 0;
    virtual void SetReceiverSamOffsetCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback) = 0;

    // Backend capabilities.
    virtual bool GetBackendSupportsDeviceState() = 0;
    virtual bool GetBackendSupportsSettingsMenu() = 0;
    virtual bool GetBackendSupportsAuxSpectrum() = 0;
    virtual bool GetBackendSupportsDeviceSelection() = 0;

    // Settings documents, kept by the engine as JSON text; "null" when never stored.
    virtual QString GetDeviceStateConfig(const QString& deviceIdentifier) = 0;
    virtual void SetDeviceStateConfig(const QString& deviceIdentifier, const QString& config) = 0;
    // A document never stored comes back as the four letters null, so isEmpty() is false for it;
    // test for the JSON null before reading members.
    virtual QString GetApplicationStateConfig() = 0;
    virtual void SetApplicationStateConfig(const QString& config) = 0;
    virtual QString GetApplicationWindowConfig() = 0;
    virtual void SetApplicationWindowConfig(const QString& config) = 0;
    virtual QString GetDockWindowConfig() = 0;
    virtual void SetDockWindowConfig(const QString& config, const QString& version) = 0;
    virtual QString GetGlobalSettingsConfig() = 0;
    // The same document as from the call above, delivered through a future so that the caller's
    // thread need not wait; reading result() on an unfinished future blocks after all.
    virtual QFuture<QString> GetGlobalSettingsConfigAsync() = 0;
    virtual void SetGlobalSettingsConfig(const QString& config) = 0;
    virtual QString GetModuleSettingsConfig() = 0;
    virtual void SetModuleSettingsConfig(const QString& config) = 0;
    virtual QString GetSettingsPath() = 0;

    // Lists and master mute.
    virtual QList<Server> GetConfigServerList() = 0;
    // Takes the whole list, so changing one server means reading the list, editing that entry and
    // storing everything back; passing just the edited entry would hand over a list of one.
    virtual void SetConfigServerList(const QList<Server>& configServerList) = 0;
    // Once, at the start: a list read with repairs is kept aside and stored as read; what the user is
    // told of it (also of one that cannot be read), empty when nothing is to be told.
    virtual QString StoreConfigServerListAsRead() = 0;
    virtual QStringList GetAudioDeviceList() = 0;
    // Lets the first GetAudioDeviceList find the list read already: the reading starts now, in the
    // background (the windowed program asks for it as it builds its window). Optional.
    virtual void PrefetchAudioDeviceList() {}
    // False while that reading is still under way, so that GetAudioDeviceList would wait for it.
    virtual bool AudioDeviceListReady() { return true; }
    virtual void SetAudioMasterMute(bool mute) = 0;
    virtual QList<Device> GetDeviceList() = 0;
    virtual bool RefreshDeviceList(bool useAutoDiscovery) = 0;
    // Lets the first RefreshDeviceList with discovery, asked soon after, take the rescan that starts now
    // in the background (the windowed program starts it as it builds its window, which asks for it).
    // Optional.
    virtual void PrefetchDeviceList() {}

    // Tells the caller whether to take the future-returning calls, GetGlobalSettingsConfigAsync
    // and OpenDeviceAsync, in place of their blocking twins.
    virtual bool UseAsyncFunctions() const = 0;

    // Engine and device life cycle.
    virtual OpenResult OpenDevice(const QString& type, DeviceType deviceType, const QString& id,
                                  std::uint32_t breadcrum, std::uint64_t& outDeviceId) = 0;
    // The future carries the OpenResult alone; the device id that OpenDevice writes to outDeviceId
    // has no counterpart in this signature.
    virtual QFuture<OpenResult> OpenDeviceAsync(const QString& type, DeviceType deviceType, const QString& id,
                                                std::uint32_t breadcrum) = 0;
    // Once closed, the id names nothing open: a late settings call with it returns false and a
    // query returns zero, which can look like a real reading.
    virtual bool CloseDevice(std::uint64_t deviceId) = 0;
    virtual bool StartDevice(std::uint64_t deviceId) = 0;
    virtual bool StopDevice(std::uint64_t deviceId) = 0;
    // Without an id this starts the engine as a whole, not one device. It can report failure,
    // whereas Stop returns nothing.
    virtual bool Start() = 0;
    virtual void Stop() = 0;

    virtual QStringList GetDeviceAntennaList(std::uint64_t deviceId) = 0;
    virtual void SetDeviceIqCallbackEnable(std::uint64_t deviceId, bool enable) = 0;

    // Device settings; true when the engine took the value.
    virtual bool SetDeviceCenterFrequency(std::uint64_t deviceId, std::uint64_t frequency) = 0;
    // Parts per million scale with frequency: a correction of 2 amounts to 200 Hz at 100 MHz, but
    // to 2000 Hz at 1 GHz.
    virtual bool SetDevicePpmCorrection(std::uint64_t deviceId, double correction) = 0;
    virtual bool SetDeviceSampleRate(std::uint64_t deviceId, double sampleRate) = 0;
    virtual bool SetDeviceHdrEnable(std::uint64_t deviceId, bool enable) = 0;
    // Enable, amplitude and phase are three separate calls without matching getters, so a caller
    // that wants to show the values must remember what it set.
    virtual bool SetDeviceDiversityEnable(std::uint64_t deviceId, bool enable) = 0;
    virtual bool SetDeviceDiversityAmplitude(std::uint64_t deviceId, float amplitude) = 0;
    virtual bool SetDeviceDiversityPhase(std::uint64_t deviceId, float phase) = 0;
    virtual bool SetDeviceSeek(std::uint64_t deviceId, std::uint32_t timesecs) = 0;
    virtual bool SetDeviceAntennaInput(std::uint64_t deviceId, std::uint32_t input) = 0;
    virtual bool SetDeviceAgcEnable(std::uint64_t deviceId, bool enable) = 0;
    virtual bool SetDeviceIfGainReduction(std::uint64_t deviceId, std::uint32_t ifGr) = 0;
    // The four IF AGC values go over one at a time. If one call returns false, nothing here takes
    // the earlier ones back, so check each result.
    virtual bool SetDeviceIfAgcAttack(std::uint64_t deviceId, std::uint32_t ifAgcAttack) = 0;
    virtual bool SetDeviceIfAgcDecay(std::uint64_t deviceId, std::uint32_t ifAgcDecay) = 0;
    virtual bool SetDeviceIfAgcDecayDelay(std::uint64_t deviceId, std::uint32_t ifAgcDecayDelay) = 0;
    virtual bool SetDeviceIfAgcDecayThreshold(std::uint64_t deviceId, std::uint32_t ifAgcDecayThreshold) = 0;
    // The highest allowed state depends on the centre frequency: ask GetDeviceLnaStateMax with the
    // new frequency after retuning, since a state valid before may now lie above it.
    virtual bool SetDeviceLnaState(std::uint64_t deviceId, std::uint32_t lnaState) = 0;
    // Valid from GetDeviceSetPointMin, which depends on the sample rate, up to
    // GetDeviceSetPointMax, which does not. The value is signed; keep it out of unsigned 32-bit
    // variables, where -30 becomes 4294967266.
    virtual bool SetDeviceSetPoint(std::uint64_t deviceId, std::int32_t setPoint) = 0;
    virtual bool SetDeviceBiasTEnable(std::uint64_t deviceId, bool enable) = 0;
    virtual bool SetDeviceRepeatEnable(std::uint64_t deviceId, bool enable) = 0;
    virtual bool SetDeviceRfNotch(std::uint64_t deviceId, bool enable) = 0;
    virtual bool SetDeviceDabNotch(std::uint64_t deviceId, bool enable) = 0;
    virtual bool SetDeviceRefClkOutput(std::uint64_t deviceId, bool enable) = 0;

    // Device state.
    virtual double GetDeviceMaxSampleRate(std::uint64_t deviceId) = 0;
    // A 32-bit number ends at 4294967295, about 4.29 GHz when counted in hertz; storing this
    // result in such a type would cut off higher limits.
    virtual std::uint64_t GetDeviceMaxCenterFrequency(std::uint64_t deviceId) = 0;
    virtual double GetDeviceSampleRate(std::uint64_t deviceId) = 0;
    // Zero is both a valid answer, no correction, and the answer for an unknown id; the caller's
    // own record of open devices has to tell them apart.
    virtual double GetDevicePpmCorrection(std::uint64_t deviceId) = 0;
    virtual std::uint64_t GetDeviceCenterFrequency(std::uint64_t deviceId) = 0;
    virtual std::uint32_t GetDeviceAntennaInput(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceBiasTEnabled(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceRepeatEnabled(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceDabNotchEnabled(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceRfNotchEnabled(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceRefClkOutputEnabled(std::uint64_t deviceId) = 0;
    virtual std::uint32_t GetDeviceIfGainReduction(std::uint64_t deviceId) = 0;
    virtual std::uint32_t GetDeviceLnaState(std::uint64_t deviceId) = 0;
    virtual std::int32_t GetDeviceSetPoint(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceHdrEnable(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceAgcEnable(std::uint64_t deviceId) = 0;
    virtual std::uint32_t GetDeviceIfAgcAttack(std::uint64_t deviceId) = 0;
    virtual std::uint32_t GetDeviceIfAgcDecay(std::uint64_t deviceId) = 0;
    virtual std::uint32_t GetDeviceIfAgcDecayDelay(std::uint64_t deviceId) = 0;
    virtual std::uint32_t GetDeviceIfAgcDecayThreshold(std::uint64_t deviceId) = 0;

    // Device capabilities.
    virtual bool GetDeviceSupportsNetworkStatistics(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceSupportsRemoteInformation(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceSupportsFullIq(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceSupportsDiversity(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceSupportsHdrMode(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceSupportsMultipleVrx(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceSupportsZeroIfMode(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceCanSetDisplayFftSize(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceHasMultipleAntennas(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceSupportsPpmCorrection(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceSupportsWidebandNoiseBlanker(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceHasBiasT(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceSupportsStreamSeeking(std::uint64_t deviceId) = 0;
    // Asks whether the filter exists, while GetDeviceRfNotchEnabled asks whether it is switched
    // on. The DAB notch and the clock output below follow the same split.
    virtual bool GetDeviceHasRfNotch(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceHasDabNotch(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceHasRefClkOutput(std::uint64_t deviceId) = 0;
    // A state more than a fixed ability: ExclusiveControl is among the change notices, so ask
    // again when one arrives instead of keeping the first answer.
    virtual bool GetDeviceHaveExclusiveControl(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceSupportsAuxDisplayFft(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceSupportsAudioFft(std::uint64_t deviceId) = 0;
    virtual bool GetDeviceSupportsMpxFft(std::uint64_t deviceId) = 0;

    // Device limits.
    virtual std::uint8_t GetDeviceAntennaMax(std::uint64_t deviceId, std::uint64_t centerFrequency) = 0;
    virtual std::uint32_t GetDeviceLnaStateMax(std::uint64_t deviceId, std::uint64_t centerFrequency) = 0;
    virtual std::int32_t GetDeviceSetPointMin(std::uint64_t deviceId, double sampleRate) = 0;
    virtual std::int32_t GetDeviceSetPointMax(std::uint64_t deviceId) = 0;
    virtual std::uint32_t GetDeviceDisplayFftRateMin(std::uint64_t deviceId) = 0;
    virtual std::uint32_t GetDeviceDisplayFftRateMax(std::uint64_t deviceId) = 0;
    virtual std::uint32_t GetDeviceDisplayFftDefault(std::uint64_t deviceId) = 0;

    // Receivers.
    virtual bool AddReceiver(std::uint64_t deviceId, std::uint64_t& outReceiverId) = 0;
    // Receiver calls need both ids, as a receiver belongs to one device. Drop the receiver id
    // after a successful removal, because it then names nothing open.
    virtual bool RemoveReceiver(std::uint64_t deviceId, std::uint64_t receiverId) = 0;
    virtual void StartReceiver(std::uint64_t deviceId, std::uint64_t receiverId) = 0;
    virtual void StopReceiver(std::uint64_t deviceId, std::uint64_t receiverId) = 0;
    virtual double GetReceiverMaxDemodBandwidth(std::uint64_t deviceId, std::uint64_t receiverId) = 0;
    // The counts are totals, so activity in a period is the difference between two readings: 1000
    // then 1480 dropped frames means 480 in between. An unknown receiver reads zero; subtracting
    // 1480 from that in unsigned arithmetic wraps to an enormous number, so test for a smaller
    // second reading.
    virtual AudioOutputCounts GetReceiverAudioOutputCounts(std::uint64_t deviceId, std::uint64_t receiverId) = 0;

    // Receiver and display settings.
    virtual void SetReceiverMainDisplayCenterOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                    std::int64_t offset, std::uint32_t zoom) = 0;
    virtual void SetReceiverMainDisplayOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                              std::int64_t offset) = 0;
    // The bandwidth passed in is only a desired one, and a double comes back; it is zero for an
    // unknown receiver, so test it before dividing by it.
    virtual double SetReceiverMainDisplayPrescaleEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                        std::int64_t offset, double desiredBandwidth) = 0;
    virtual void SetReceiverMainDisplayPrescaleDisable(std::uint64_t deviceId, std::uint64_t receiverId) = 0;
    virtual void SetReceiverTuneOffset(std::uint64_t deviceId, std::uint64_t receiverId, std::int64_t frequency) = 0;
    // The filter edges are signed and set one at a time, so order matters when both move. Going
    // from 100..2700 to -2700..-100, lower first gives -2700..2700 in between; upper first would
    // give 100..-100, with the edges crossed. When moving upward, set the upper edge first.
    virtual void SetReceiverSelectionFilterLower(std::uint64_t deviceId, std::uint64_t receiverId,
                                                 std::int32_t lower) = 0;
    virtual void SetReceiverSelectionFilterUpper(std::uint64_t deviceId, std::uint64_t receiverId,
                                                 std::int32_t upper) = 0;
    virtual Demodulator GetReceiverDemodulator(std::uint64_t deviceId, std::uint64_t receiverId) = 0;
    virtual void SetReceiverDemodulator(std::uint64_t deviceId, std::uint64_t receiverId,
                                        Demodulator demodulator) = 0;
    virtual void SetReceiverBandwidth(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t bandwidth) = 0;
    virtual void SetReceiverAuxDisplayCenterOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                   std::int64_t offset, std::uint32_t zoom) = 0;
    virtual void SetReceiverAuxDisplayPrefilterEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                      bool enable) = 0;
    virtual void SetReceiverAuxDisplayFftSize(std::uint64_t deviceId, std::uint64_t receiverId,
                                              std::uint32_t fftSize) = 0;
    virtual void SetReceiverAuxDisplayFftRate(std::uint64_t deviceId, std::uint64_t receiverId,
                                              std::uint32_t fftRate) = 0;
    virtual void SetReceiverAuxDisplayFftWindow(std::uint64_t deviceId, std::uint64_t receiverId,
                                                FftWindowType fftWindow) = 0;
    virtual void SetReceiverAuxDisplayTopLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                               std::int32_t topLevel) = 0;
    virtual void SetReceiverAuxDisplayBottomLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                  std::int32_t bottomLevel) = 0;
    // This size, and the window and rate after it, belong to the device: receivers of one device
    // cannot be given different ones, whereas the auxiliary settings above are per receiver.
    virtual void SetMainDisplayFftSize(std::uint64_t deviceId, std::uint32_t fftSize) = 0;
    virtual void SetMainDisplayFftWindow(std::uint64_t deviceId, FftWindowType fftWindow) = 0;
    virtual void SetMainDisplayFftRate(std::uint64_t deviceId, std::uint32_t fftRate) = 0;
    virtual void SetReceiverDisplayTopLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                            std::int32_t topLevel) = 0;
    virtual void SetReceiverDisplayBottomLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                               std::int32_t bottomLevel) = 0;
    virtual void SetReceiverPowerMeasurementMode(std::uint64_t deviceId, std::uint64_t receiverId,
                                                 PowerMeasurementMode measurementMode) = 0;
    virtual void SetReceiverAgcAttack(std::uint64_t deviceId, std::uint64_t receiverId, float attack) = 0;
    virtual void SetReceiverAgcRelease(std::uint64_t deviceId, std::uint64_t receiverId, float release) = 0;
    virtual void SetReceiverAgcHold(std::uint64_t deviceId, std::uint64_t receiverId, float hold) = 0;
    virtual void SetReceiverAgcMaxGain(std::uint64_t deviceId, std::uint64_t receiverId, float maxGain) = 0;
    virtual void SetReceiverAgcRefLevel(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t refLevel) = 0;
    virtual void SetReceiverAgcEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) = 0;
    virtual void SetReceiverAudioFilterEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) = 0;
    virtual void SetReceiverAudioLimitersEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) = 0;
    virtual void SetReceiverWfmStereoEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) = 0;
    virtual void SetReceiverAudioWfmLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                           std::uint32_t lowCut) = 0;
    // WFM alone has a high cut; AM, SSB and NFM below take just a low cut, each through its own
    // setter.
    virtual void SetReceiverAudioWfmHighCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                            std::uint32_t highCut) = 0;
    // Takes the enum value and not a list position, despite the method's name: the third entry of
    // a choice box has index 2, but 75 microseconds is the value 75. Casting the index would give
    // a number that matches no enumerator.
    virtual void SetReceiverAudioWfmDeemphasisIndex(std::uint64_t deviceId, std::uint64_t receiverId,
                                                    WfmDeemphasisTimeConstant timeConstant) = 0;
    virtual void SetReceiverAudioAmLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                          std::uint32_t lowCut) = 0;
    virtual void SetReceiverAudioSsbLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                           std::uint32_t lowCut) = 0;
    virtual void SetReceiverAudioNfmLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                           std::uint32_t lowCut) = 0;
    virtual void SetReceiverAudioRouting(std::uint64_t deviceId, std::uint64_t receiverId,
                                         AudioRoutingMode routing) = 0;
    virtual void SetReceiverAudioOutputDevice(std::uint64_t deviceId, std::uint64_t receiverId,
                                              std::int32_t audioDevice) = 0;
    virtual void SetReceiverSquelchEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) = 0;
    virtual void SetReceiverSquelchThreshold(std::uint64_t deviceId, std::uint64_t receiverId, float threshold) = 0;
    virtual void SetReceiverAudioVolume(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t volume) = 0;
    virtual void SetReceiverAudioMute(std::uint64_t deviceId, std::uint64_t receiverId, bool mute) = 0;
    // On true, notchId identifies the new notch and is needed by the three calls below; on false,
    // do not use it. Swapping the last two arguments still compiles, and an offset of -500 passed
    // as bandwidth becomes 4294966796.
    virtual bool AddReceiverNotch(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t& notchId,
                                  std::uint32_t bandwidth, std::int32_t offset) = 0;
    virtual bool RemoveReceiverNotch(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t notchId) = 0;
    virtual bool SetReceiverNotchOffset(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t notchId,
                                        std::int32_t offset) = 0;
    virtual bool SetReceiverNotchBandwidth(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t notchId,
                                           std::uint32_t bandwidth) = 0;
    virtual void SetReceiverMainDisplayOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                   std::uint32_t outputWidth) = 0;
    virtual void SetReceiverAuxDisplayFftOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                     std::uint32_t outputWidth) = 0;
    virtual void SetReceiverAudioFftOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                std::uint32_t outputWidth) = 0;
    virtual void SetReceiverMpxFftOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                              std::uint32_t outputWidth) = 0;
    virtual void SetReceiverAudioFftEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) = 0;
    virtual void SetReceiverMpxFftEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) = 0;
    virtual void SetReceiverAuxDisplayFftEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) = 0;
    // RDS text arrives in small segments, so a reset after retuning keeps pieces of the previous
    // station from mixing with the new one.
    virtual void ResetReceiverRdsDecoder(std::uint64_t deviceId, std::uint64_t receiverId) = 0;
    virtual void SetReceiverRdsDecoderEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) = 0;
    // True selects RBDS, the North American variant, where the same programme type number can have
    // another meaning: 5 is Education in RDS but Rock in RBDS.
    virtual void SetReceiverIsRdsbStandard(std::uint64_t deviceId, std::uint64_t receiverId, bool isRbds) = 0;
    virtual void SetReceiverCwShiftFrequencyOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                   std::int32_t offset) = 0;
    virtual void SetReceiverSamReportOffsetEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) = 0;
    // Works on one receiver; the wideband blanker further down takes just a device id and so acts
    // for the device as a whole.
    virtual void SetReceiverNarrowbandNoiseBlankerEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         bool enable) = 0;
    virtual void SetReceiverNarrowbandNoiseBlankerThreshold(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            std::uint32_t threshold) = 0;
    virtual void SetReceiverNoiseReductionEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable) = 0;
    virtual void SetWidebandNoiseBlankerEnable(std::uint64_t deviceId, bool enable) = 0;
    virtual void SetWidebandNoiseBlankerThreshold(std::uint64_t deviceId, std::uint32_t threshold) = 0;

    // Headless server and build.
    virtual void ExecuteServer(const QStringList& arguments) = 0;
    virtual QString GetBuildHash() = 0;

    // Texts of the programming errors raised by the implementation.
    static constexpr const char* MainWindowAlreadySetText = "Mainwindow already set";
    // Sharing one constant lets throwing code and code that compares what() use the same
    // characters; rewording it changes what such comparisons see.
    static constexpr const char* InvalidCallbackTypeText = "Invalid callback type";

    // Texts shown to the user.
    static QString GetDisconnectReasonMessage(std::uint32_t reason);
    // Static like the function above, so a message can be had without a backend object. A newly
    // added OpenResult shows up as "Result" and its number until it gets a case in the switch.
    static QString GetOpenFailureMessage(OpenResult result);
};
