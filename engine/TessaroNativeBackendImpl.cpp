#include "engine/TessaroNativeBackendImpl.h"

#include "engine/TessaroRecords.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>

TessaroNativeBackendImpl::TessaroNativeBackendImpl() = default;

ITessaroDevice TessaroNativeBackendImpl::LookUpDevice(std::uint64_t deviceId)
{
    return _tessaro.GetDevice(deviceId);
}

ITessaroReceiver TessaroNativeBackendImpl::LookUpReceiver(std::uint64_t deviceId, std::uint64_t receiverId)
{
    return LookUpDevice(deviceId).GetReceiver(receiverId);
}

// Conversions.

ITessaroBackend::OpenResult TessaroNativeBackendImpl::ConvertToNative(ITessaroDevice::OpenResult value)
{
    return static_cast<OpenResult>(value);
}

ITessaroReceiver::Demodulator TessaroNativeBackendImpl::ConvertToNative(Demodulator value)
{
    return static_cast<ITessaroReceiver::Demodulator>(value);
}

ITessaroReceiver::PowerMeasurementMode TessaroNativeBackendImpl::ConvertToNative(PowerMeasurementMode value)
{
    return static_cast<ITessaroReceiver::PowerMeasurementMode>(value);
}

TessaroAudioRoutingProcessor::RoutingMode TessaroNativeBackendImpl::ConvertToNative(AudioRoutingMode value)
{
    return static_cast<TessaroAudioRoutingProcessor::RoutingMode>(value);
}

TessaroWfmDemphasisFilter::TimeConstant TessaroNativeBackendImpl::ConvertToNative(WfmDeemphasisTimeConstant value)
{
    return static_cast<TessaroWfmDemphasisFilter::TimeConstant>(value);
}

TessaroDeviceType TessaroNativeBackendImpl::ConvertToNative(DeviceType value)
{
    return static_cast<TessaroDeviceType>(value);
}

TessaroFftWindow::WindowType TessaroNativeBackendImpl::ConvertToNative(FftWindowType value)
{
    return static_cast<TessaroFftWindow::WindowType>(value);
}

ITessaroBackend::Demodulator TessaroNativeBackendImpl::ConvertFromNative(ITessaroReceiver::Demodulator value)
{
    return static_cast<Demodulator>(value);
}

ITessaroBackend::DeviceType TessaroNativeBackendImpl::ConvertFromNative(TessaroDeviceType value)
{
    return static_cast<DeviceType>(value);
}

// Main window.

void TessaroNativeBackendImpl::RegisterMainWindow(QWidget* mainWindow)
{
    if (_mainWindow)
        throw std::logic_error(MainWindowAlreadySetText);
    _mainWindow = mainWindow;
}

QWidget* TessaroNativeBackendImpl::GetMainWindow() const
{
    return _mainWindow;
}

// Backend capabilities.

bool TessaroNativeBackendImpl::GetBackendSupportsDeviceState()
{
    return true;
}

bool TessaroNativeBackendImpl::GetBackendSupportsSettingsMenu()
{
    return true;
}

bool TessaroNativeBackendImpl::GetBackendSupportsAuxSpectrum()
{
    return true;
}

bool TessaroNativeBackendImpl::GetBackendSupportsDeviceSelection()
{
    return true;
}

// Settings documents.

QString TessaroNativeBackendImpl::GetDeviceStateConfig(const QString& deviceIdentifier)
{
    return _tessaro.GetDeviceStateConfig(deviceIdentifier);
}

void TessaroNativeBackendImpl::SetDeviceStateConfig(const QString& deviceIdentifier, const QString& config)
{
    _tessaro.SetDeviceStateConfig(deviceIdentifier, config);
}

QString TessaroNativeBackendImpl::GetApplicationStateConfig()
{
    return _tessaro.GetApplicationStateConfig();
}

void TessaroNativeBackendImpl::SetApplicationStateConfig(const QString& config)
{
    _tessaro.SetApplicationStateConfig(config);
}

QString TessaroNativeBackendImpl::GetApplicationWindowConfig()
{
    return _tessaro.GetApplicationWindowConfig();
}

void TessaroNativeBackendImpl::SetApplicationWindowConfig(const QString& config)
{
    _tessaro.SetApplicationWindowConfig(config);
}

QString TessaroNativeBackendImpl::GetDockWindowConfig()
{
    return _tessaro.GetDockWindowConfig();
}

void TessaroNativeBackendImpl::SetDockWindowConfig(const QString& config, const QString& version)
{
    _tessaro.SetDockWindowConfig(config, version);
}

QString TessaroNativeBackendImpl::GetGlobalSettingsConfig()
{
    return _tessaro.GetGlobalSettingsConfig();
}

QFuture<QString> TessaroNativeBackendImpl::GetGlobalSettingsConfigAsync()
{
    throw UnsupportedOperationError();
}

void TessaroNativeBackendImpl::SetGlobalSettingsConfig(const QString& config)
{
    _tessaro.SetGlobalSettingsConfig(config);
}

QString TessaroNativeBackendImpl::GetModuleSettingsConfig()
{
    return _tessaro.GetModuleSettingsConfig();
}

void TessaroNativeBackendImpl::SetModuleSettingsConfig(const QString& config)
{
    _tessaro.SetModuleSettingsConfig(config);
}

QString TessaroNativeBackendImpl::GetSettingsPath()
{
    return _tessaro.GetSettingsPath();
}

// Lists and master mute.

void TessaroNativeBackendImpl::PrefetchAudioDeviceList()
{
    // The sound system takes a while to read its outputs the first time (it loads its plugins).
    // On the shared pool, which waits for it at the end should nobody have asked.
    std::lock_guard lock(_firstAudioDevicesMutex);
    if (_firstAudioDevices.valid())
        return;
    auto reading = std::make_shared<std::promise<QStringList>>();
    _firstAudioDevices = reading->get_future();
    QThreadPool::globalInstance()->start([this, reading] {
        try {
            reading->set_value(_tessaro.GetAudioManager().GetDeviceList().ToStringList());
        } catch (...) {
            reading->set_exception(std::current_exception());
        }
    });
}

bool TessaroNativeBackendImpl::AudioDeviceListReady()
{
    std::lock_guard lock(_firstAudioDevicesMutex);
    return !_firstAudioDevices.valid() ||
           _firstAudioDevices.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

QStringList TessaroNativeBackendImpl::GetAudioDeviceList()
{
    {
        std::lock_guard lock(_firstAudioDevicesMutex);
        if (_firstAudioDevices.valid())
            return _firstAudioDevices.get();
    }
    return _tessaro.GetAudioManager().GetDeviceList().ToStringList();
}

void TessaroNativeBackendImpl::SetAudioMasterMute(bool mute)
{
    _tessaro.SetAudioMasterMute(mute);
}

QList<ITessaroBackend::Device> TessaroNativeBackendImpl::GetDeviceList()
{
    QList<Device> devices;
    const TessaroDeviceList list = _tessaro.GetDeviceList();
    for (TessaroListPosition position = list.First(); position; position = list.Next(position)) {
        const tessaro_device_t record = list.Get(position);
        Device device;
        device.id = record.id();
        device.type = record.type();
        device.displayName = record.displayName();
        device.breadcrum = record.breadcrum();
        device.deviceType = ConvertFromNative(record.deviceType());
        device.hasSecondaryReceiver = record.hasSecondaryReceiver();
        device.autoDiscovered = record.autoDiscovered();
        device.nZeph = record.nZeph();
        devices.append(device);
    }
    return devices;
}

namespace {

// How long after its start the rescan begun at the start still answers the first refresh: that of the
// window being built, not one the user asks for later.
constexpr std::chrono::seconds FirstRescanValidity(2);

} // namespace

void TessaroNativeBackendImpl::PrefetchDeviceList()
{
    // The rescan waits out the discovery window: begun now, it ends about when the window is built.
    // On the shared pool, which waits for it at the end should nobody have asked; as a concurrent run,
    // whose hand-over to the pool the thread sanitizer is told of.
    std::lock_guard lock(_firstRescanMutex);
    if (_firstRescan.valid())
        return;
    auto rescan = std::make_shared<std::promise<bool>>();
    _firstRescan = rescan->get_future();
    _firstRescanStart = std::chrono::steady_clock::now();
    (void)QtConcurrent::run([this, rescan] {
        try {
            rescan->set_value(_tessaro.RefreshDeviceList(true));
        } catch (...) {
            rescan->set_exception(std::current_exception());
        }
    });
}

bool TessaroNativeBackendImpl::RefreshDeviceList(bool useAutoDiscovery)
{
    std::future<bool> first;
    bool recent = false;
    {
        std::lock_guard lock(_firstRescanMutex);
        first = std::move(_firstRescan);
        recent = std::chrono::steady_clock::now() - _firstRescanStart < FirstRescanValidity;
    }
    if (first.valid()) {
        if (useAutoDiscovery && recent)
            return first.get();
        // Otherwise it ends first, so that its list never replaces the one asked for now.
        first.wait();
    }
    return _tessaro.RefreshDeviceList(useAutoDiscovery);
}

bool TessaroNativeBackendImpl::UseAsyncFunctions() const
{
    return false;
}

// Engine and device life cycle.

ITessaroBackend::OpenResult TessaroNativeBackendImpl::OpenDevice(const QString& type, DeviceType deviceType,
                                                                 const QString& id, std::uint32_t breadcrum,
                                                                 std::uint64_t& outDeviceId)
{
    return ConvertToNative(_tessaro.OpenDevice(type, ConvertToNative(deviceType), id, breadcrum, outDeviceId));
}

QFuture<ITessaroBackend::OpenResult> TessaroNativeBackendImpl::OpenDeviceAsync(const QString&, DeviceType,
                                                                               const QString&, std::uint32_t)
{
    throw NotImplementedError();
}

bool TessaroNativeBackendImpl::CloseDevice(std::uint64_t deviceId)
{
    return _tessaro.CloseDevice(deviceId);
}

bool TessaroNativeBackendImpl::StartDevice(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).Start();
}

bool TessaroNativeBackendImpl::StopDevice(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).Stop();
}

bool TessaroNativeBackendImpl::Start()
{
    return _tessaro.Start();
}

void TessaroNativeBackendImpl::Stop()
{
    _tessaro.Stop();
}

QStringList TessaroNativeBackendImpl::GetDeviceAntennaList(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetAvailableAntennas().ToStringList();
}

void TessaroNativeBackendImpl::SetDeviceIqCallbackEnable(std::uint64_t deviceId, bool enable)
{
    LookUpDevice(deviceId).SetIqCallbackEnabled(enable);
}

// Device settings.

bool TessaroNativeBackendImpl::SetDeviceCenterFrequency(std::uint64_t deviceId, std::uint64_t frequency)
{
    return LookUpDevice(deviceId).SetDeviceCenterFrequency(frequency);
}

bool TessaroNativeBackendImpl::SetDevicePpmCorrection(std::uint64_t deviceId, double correction)
{
    return LookUpDevice(deviceId).SetDevicePpmCorrection(correction);
}

bool TessaroNativeBackendImpl::SetDeviceSampleRate(std::uint64_t deviceId, double sampleRate)
{
    return LookUpDevice(deviceId).SetDeviceSampleRate(sampleRate);
}

bool TessaroNativeBackendImpl::SetDeviceHdrEnable(std::uint64_t deviceId, bool enable)
{
    return LookUpDevice(deviceId).SetDeviceHdrEnable(enable);
}

bool TessaroNativeBackendImpl::SetDeviceDiversityEnable(std::uint64_t deviceId, bool enable)
{
    return LookUpDevice(deviceId).SetDeviceDiversityEnable(enable);
}

bool TessaroNativeBackendImpl::SetDeviceDiversityAmplitude(std::uint64_t deviceId, float amplitude)
{
    return LookUpDevice(deviceId).SetDeviceDiversityAmplitude(amplitude);
}

bool TessaroNativeBackendImpl::SetDeviceDiversityPhase(std::uint64_t deviceId, float phase)
{
    return LookUpDevice(deviceId).SetDeviceDiversityPhase(phase);
}

bool TessaroNativeBackendImpl::SetDeviceSeek(std::uint64_t deviceId, std::uint32_t timesecs)
{
    return LookUpDevice(deviceId).SetDeviceSeek(timesecs);
}

bool TessaroNativeBackendImpl::SetDeviceAntennaInput(std::uint64_t deviceId, std::uint32_t input)
{
    return LookUpDevice(deviceId).SetDeviceAntennaInput(input);
}

bool TessaroNativeBackendImpl::SetDeviceAgcEnable(std::uint64_t deviceId, bool enable)
{
    return LookUpDevice(deviceId).SetDeviceAgcEnable(enable);
}

bool TessaroNativeBackendImpl::SetDeviceIfGainReduction(std::uint64_t deviceId, std::uint32_t ifGr)
{
    return LookUpDevice(deviceId).SetDeviceIfGainReduction(ifGr);
}

bool TessaroNativeBackendImpl::SetDeviceIfAgcAttack(std::uint64_t deviceId, std::uint32_t ifAgcAttack)
{
    return LookUpDevice(deviceId).SetDeviceIfAgcAttack(ifAgcAttack);
}

bool TessaroNativeBackendImpl::SetDeviceIfAgcDecay(std::uint64_t deviceId, std::uint32_t ifAgcDecay)
{
    return LookUpDevice(deviceId).SetDeviceIfAgcDecay(ifAgcDecay);
}

bool TessaroNativeBackendImpl::SetDeviceIfAgcDecayDelay(std::uint64_t deviceId, std::uint32_t ifAgcDecayDelay)
{
    return LookUpDevice(deviceId).SetDeviceIfAgcDecayDelay(ifAgcDecayDelay);
}

bool TessaroNativeBackendImpl::SetDeviceIfAgcDecayThreshold(std::uint64_t deviceId, std::uint32_t ifAgcDecayThreshold)
{
    return LookUpDevice(deviceId).SetDeviceIfAgcDecayThreshold(ifAgcDecayThreshold);
}

bool TessaroNativeBackendImpl::SetDeviceLnaState(std::uint64_t deviceId, std::uint32_t lnaState)
{
    return LookUpDevice(deviceId).SetDeviceLnaState(lnaState);
}

bool TessaroNativeBackendImpl::SetDeviceSetPoint(std::uint64_t deviceId, std::int32_t setPoint)
{
    return LookUpDevice(deviceId).SetDeviceSetPoint(setPoint);
}

bool TessaroNativeBackendImpl::SetDeviceBiasTEnable(std::uint64_t deviceId, bool enable)
{
    return LookUpDevice(deviceId).SetDeviceBiasTEnable(enable);
}

bool TessaroNativeBackendImpl::SetDeviceRepeatEnable(std::uint64_t deviceId, bool enable)
{
    return LookUpDevice(deviceId).SetDeviceRepeatEnable(enable);
}

bool TessaroNativeBackendImpl::SetDeviceRfNotch(std::uint64_t deviceId, bool enable)
{
    return LookUpDevice(deviceId).SetDeviceRfNotch(enable);
}

bool TessaroNativeBackendImpl::SetDeviceDabNotch(std::uint64_t deviceId, bool enable)
{
    return LookUpDevice(deviceId).SetDeviceDabNotch(enable);
}

bool TessaroNativeBackendImpl::SetDeviceRefClkOutput(std::uint64_t deviceId, bool enable)
{
    return LookUpDevice(deviceId).SetDeviceRefClkOutput(enable);
}

// Device state.

double TessaroNativeBackendImpl::GetDeviceMaxSampleRate(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceMaxSampleRate();
}

std::uint64_t TessaroNativeBackendImpl::GetDeviceMaxCenterFrequency(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceMaxCenterFrequency();
}

double TessaroNativeBackendImpl::GetDeviceSampleRate(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceSampleRate();
}

double TessaroNativeBackendImpl::GetDevicePpmCorrection(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDevicePpmCorrection();
}

std::uint64_t TessaroNativeBackendImpl::GetDeviceCenterFrequency(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceCenterFrequency();
}

std::uint32_t TessaroNativeBackendImpl::GetDeviceAntennaInput(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceAntennaInput();
}

bool TessaroNativeBackendImpl::GetDeviceBiasTEnabled(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceBiasTEnabled();
}

bool TessaroNativeBackendImpl::GetDeviceRepeatEnabled(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceRepeatEnabled();
}

bool TessaroNativeBackendImpl::GetDeviceDabNotchEnabled(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceDabNotchEnabled();
}

bool TessaroNativeBackendImpl::GetDeviceRfNotchEnabled(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceRfNotchEnabled();
}

bool TessaroNativeBackendImpl::GetDeviceRefClkOutputEnabled(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceRefClkOutputEnabled();
}

std::uint32_t TessaroNativeBackendImpl::GetDeviceIfGainReduction(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceIfGainReduction();
}

std::uint32_t TessaroNativeBackendImpl::GetDeviceLnaState(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceLnaState();
}

std::int32_t TessaroNativeBackendImpl::GetDeviceSetPoint(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceSetPoint();
}

bool TessaroNativeBackendImpl::GetDeviceHdrEnable(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceHdrModeEnabled();
}

bool TessaroNativeBackendImpl::GetDeviceAgcEnable(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceAgcEnable();
}

std::uint32_t TessaroNativeBackendImpl::GetDeviceIfAgcAttack(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceIfAgcAttack();
}

std::uint32_t TessaroNativeBackendImpl::GetDeviceIfAgcDecay(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceIfAgcDecay();
}

std::uint32_t TessaroNativeBackendImpl::GetDeviceIfAgcDecayDelay(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceIfAgcDecayDelay();
}

std::uint32_t TessaroNativeBackendImpl::GetDeviceIfAgcDecayThreshold(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceIfAgcDecayThreshold();
}

// Device capabilities.

bool TessaroNativeBackendImpl::GetDeviceSupportsNetworkStatistics(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetSupportsNetworkStatistics();
}

bool TessaroNativeBackendImpl::GetDeviceSupportsRemoteInformation(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetSupportsRemoteInformation();
}

bool TessaroNativeBackendImpl::GetDeviceSupportsFullIq(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetSupportsFullIQ();
}

bool TessaroNativeBackendImpl::GetDeviceSupportsDiversity(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetSupportsDiversity();
}

bool TessaroNativeBackendImpl::GetDeviceSupportsHdrMode(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetSupportsHdr();
}

bool TessaroNativeBackendImpl::GetDeviceSupportsMultipleVrx(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetSupportsMultipleVrx();
}

bool TessaroNativeBackendImpl::GetDeviceSupportsZeroIfMode(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetSupportsZeroIfMode();
}

bool TessaroNativeBackendImpl::GetDeviceCanSetDisplayFftSize(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetCanSetDisplayFftSize();
}

bool TessaroNativeBackendImpl::GetDeviceHasMultipleAntennas(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetHasMultipleAntennas();
}

bool TessaroNativeBackendImpl::GetDeviceSupportsPpmCorrection(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetSupportsPpmCorrection();
}

bool TessaroNativeBackendImpl::GetDeviceSupportsWidebandNoiseBlanker(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetSupportsWidebandNoiseBlanker();
}

bool TessaroNativeBackendImpl::GetDeviceHasBiasT(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetHasBiasT();
}

bool TessaroNativeBackendImpl::GetDeviceSupportsStreamSeeking(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).SupportsStreamSeeking();
}

bool TessaroNativeBackendImpl::GetDeviceHasRfNotch(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetHasRfNotch();
}

bool TessaroNativeBackendImpl::GetDeviceHasDabNotch(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetHasDabNotch();
}

bool TessaroNativeBackendImpl::GetDeviceHasRefClkOutput(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetHasRefClkOutput();
}

bool TessaroNativeBackendImpl::GetDeviceHaveExclusiveControl(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetHaveExclusiveControl();
}

bool TessaroNativeBackendImpl::GetDeviceSupportsAuxDisplayFft(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetSupportsAuxDisplayFft();
}

bool TessaroNativeBackendImpl::GetDeviceSupportsAudioFft(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetSupportsAudioFft();
}

bool TessaroNativeBackendImpl::GetDeviceSupportsMpxFft(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetSupportsMpxFft();
}

// Device limits.

std::uint8_t TessaroNativeBackendImpl::GetDeviceAntennaMax(std::uint64_t deviceId, std::uint64_t centerFrequency)
{
    return LookUpDevice(deviceId).GetDeviceAntennaMax(centerFrequency);
}

std::uint32_t TessaroNativeBackendImpl::GetDeviceLnaStateMax(std::uint64_t deviceId, std::uint64_t centerFrequency)
{
    return LookUpDevice(deviceId).GetDeviceLnaStateMax(centerFrequency);
}

std::int32_t TessaroNativeBackendImpl::GetDeviceSetPointMin(std::uint64_t deviceId, double sampleRate)
{
    return LookUpDevice(deviceId).GetDeviceSetPointMin(sampleRate);
}

std::int32_t TessaroNativeBackendImpl::GetDeviceSetPointMax(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDeviceSetPointMax();
}

std::uint32_t TessaroNativeBackendImpl::GetDeviceDisplayFftRateMin(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDisplayFftRateMin();
}

std::uint32_t TessaroNativeBackendImpl::GetDeviceDisplayFftRateMax(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDisplayFftRateMax();
}

std::uint32_t TessaroNativeBackendImpl::GetDeviceDisplayFftDefault(std::uint64_t deviceId)
{
    return LookUpDevice(deviceId).GetDisplayFftRateDefault();
}
