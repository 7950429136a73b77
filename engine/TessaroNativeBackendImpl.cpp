/*
 * Implements the backend interface mostly by forwarding to the engine facade _tessaro, or to a
 * device or receiver wrapper looked up afresh from its id. Callers work with ids and the backend's
 * own enums and records; casts and list loops translate at the border. A listener becomes a typed
 * callback through a Create method, and the matching Set method tests that type before registering
 * the object. Two slow reads, the audio outputs and the device rescan, can be started early on the
 * thread pool. Their futures, each under its own mutex, are later consumed by GetAudioDeviceList
 * and RefreshDeviceList.
 */
#include "engine/TessaroNativeBackendImpl.h"

#include "engine/DeviceDisconnectedCallback.h"
#include "engine/DeviceIqCallback.h"
#include "engine/DeviceNetworkStatisticsCallback.h"
#include "engine/DeviceParamsChangedCallback.h"
#include "engine/DeviceRemoteInformationCallback.h"
#include "engine/EngineError.h"
#include "engine/ReceiverAudioCallback.h"
#include "engine/ReceiverAudioFftCallback.h"
#include "engine/ReceiverFftCallback.h"
#include "engine/ReceiverGainCallback.h"
#include "engine/ReceiverHdrModeCallback.h"
#include "engine/ReceiverMainDisplayFftCallback.h"
#include "engine/ReceiverMpxFftCallback.h"
#include "engine/ReceiverOverloadCallback.h"
#include "engine/ReceiverPlaybackStatsCallback.h"
#include "engine/ReceiverPowerMeasurementCallback.h"
#include "engine/ReceiverRdsConstellationCallback.h"
#include "engine/ReceiverRdsUpdateCallback.h"
#include "engine/ReceiverSamOffsetCallback.h"
#include "engine/RecieverWfmStereoCallback.h"
#include "engine/TessaroRecords.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace {

// The object of `callback` when it is exactly a `Required`; a derived class does not pass.
template <typename Required> const Required* RequireCallback(const ITessaroBackend::Callback& callback)
{
    // The pointer is borrowed: the object still belongs to the callback's NativeObject, so the
    // result is good only while something keeps that object alive.
    const EngineCallback* object = callback.NativeObject.get();
    // The null test has to come first, because typeid on a dereferenced null pointer throws
    // std::bad_typeid instead of this invalid_argument. The comparison is on the run-time class:
    // with ReceiverFftCallback required, a ReceiverAudioFftCallback is refused. An empty callback
    // is refused as well, so passing one to a Set method cannot serve to clear a registration.
    if (!object || typeid(*object) != typeid(Required))
        throw std::invalid_argument(ITessaroBackend::InvalidCallbackTypeText);
    // A static_cast is enough, since the test above has proved the run-time class to be Required
    // itself.
    return static_cast<const Required*>(object);
}

// Wraps a listener in an engine callback object of the given Class and hides that class inside the
// general Callback type. Listener is deduced from the argument, but Class must be named, and it
// has to be the same class that the matching Set method gives to RequireCallback. If the two drift
// apart the code still compiles, and the registration throws at run time.
template <typename Class, typename Listener> ITessaroBackend::Callback Make(Listener* listener)
{
    return ITessaroBackend::Callback{MakeEngineCallback<Class>(listener)};
}

} // namespace

TessaroNativeBackendImpl::TessaroNativeBackendImpl() = default;

ITessaroDevice TessaroNativeBackendImpl::LookUpDevice(std::uint64_t deviceId)
{
    // The wrapper is fetched for each call and returned by value; nothing is cached here, so no
    // wrapper of a closed device lingers in this class. The id is not checked here either: what an
    // unknown id leads to is decided by the engine side.
    return _tessaro.GetDevice(deviceId);
}

ITessaroReceiver TessaroNativeBackendImpl::LookUpReceiver(std::uint64_t deviceId, std::uint64_t receiverId)
{
    // Receivers are reached through their device, so a receiver id is used only together with its
    // device id. The device wrapper is a temporary that is gone when this returns; the receiver
    // wrapper is handed out by value and must stand without it.
    return LookUpDevice(deviceId).GetReceiver(receiverId);
}

// Conversions.

ITessaroBackend::OpenResult TessaroNativeBackendImpl::ConvertToNative(ITessaroDevice::OpenResult value)
{
    // Despite the method's name this goes from the engine's enum to the backend's: the unqualified
    // OpenResult is the backend type. OpenDevice uses it on its result. The number is kept, so the
    // same outcome needs the same value in both enums.
    return static_cast<OpenResult>(value);
}

// Like the other conversions here, this copies the underlying number and checks nothing: backend
// value 3 becomes engine value 3, whatever the two enumerators are called. The enums must
// therefore stay numbered alike. Inserting or reordering an enumerator in one of them would still
// compile and would silently select another mode.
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

// The number itself matters here, beyond agreeing between the two enums:
// SetReceiverAudioWfmDeemphasisIndex casts the result on to an unsigned integer and sends that to
// the engine. A constant of 50 microseconds has to travel as 50, not as its place in a list.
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

// The reverse of the Demodulator cast above, used by GetReceiverDemodulator. An engine value with
// no backend enumerator comes through as an unnamed number, so a switch over the result should
// allow for a value it does not know.
ITessaroBackend::Demodulator TessaroNativeBackendImpl::ConvertFromNative(ITessaroReceiver::Demodulator value)
{
    return static_cast<Demodulator>(value);
}

// GetDeviceList reports the type through this cast and OpenDevice sends it back through the
// opposite one, so a listed type returns to the engine with the number it came with.
ITessaroBackend::DeviceType TessaroNativeBackendImpl::ConvertFromNative(TessaroDeviceType value)
{
    return static_cast<DeviceType>(value);
}

// Main window.

void TessaroNativeBackendImpl::RegisterMainWindow(QWidget* mainWindow)
{
    // The window can be set once. A second registration throws, even with the same window, and
    // leaves the first in place. The pointer is its own flag, so registering null leaves the slot
    // open.
    if (_mainWindow)
        throw std::logic_error(MainWindowAlreadySetText);
    _mainWindow = mainWindow;
}

QWidget* TessaroNativeBackendImpl::GetMainWindow() const
{
    // Null until RegisterMainWindow has been given a window, so code that runs before that has to
    // expect null.
    return _mainWindow;
}

// Callback factories.

ITessaroBackend::Callback TessaroNativeBackendImpl::CreateMainDisplayFftCallback(IMainDisplayFftListener* listener)
{
    // The factories only build the object: no id is involved and no device is touched until the
    // result goes to the matching Set method, here SetMainDisplayFftCallback.
    return Make<ReceiverMainDisplayFftCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreateAuxDisplayFftCallback(IAuxDisplayFftListener* listener)
{
    // The auxiliary display uses the class with the plain name, ReceiverFftCallback. It is easily
    // confused with the main display, audio and MPX classes beside it, and
    // SetAuxDisplayFftCallback accepts none of those.
    return Make<ReceiverFftCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreateAudioDisplayFftCallback(IReceiverAudioFftListener* listener)
{
    return Make<ReceiverAudioFftCallback>(listener);
}

ITessaroBackend::Callback
TessaroNativeBackendImpl::CreateDeviceParamsChangedCallback(IDeviceParamsChangedListener* listener)
{
    return Make<DeviceParamsChangedCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreateDeviceIqCallback(IDeviceIqListener* listener)
{
    return Make<DeviceIqCallback>(listener);
}

ITessaroBackend::Callback
TessaroNativeBackendImpl::CreateDeviceRemoteInformationCallback(IDeviceRemoteInformationListener* listener)
{
    return Make<DeviceRemoteInformationCallback>(listener);
}

ITessaroBackend::Callback
TessaroNativeBackendImpl::CreateDeviceNetworkStatisticsCallback(IDeviceNetworkStatisticsListener* listener)
{
    return Make<DeviceNetworkStatisticsCallback>(listener);
}

ITessaroBackend::Callback
TessaroNativeBackendImpl::CreateDeviceDisconnectedCallback(IDeviceDisconnectedListener* listener)
{
    return Make<DeviceDisconnectedCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreatePowerMeasurementCallback(IPowerMeasurementListener* listener)
{
    return Make<ReceiverPowerMeasurementCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreateOverloadStatusCallback(IOverloadListener* listener)
{
    return Make<ReceiverOverloadCallback>(listener);
}

// Named after the device, yet registered per receiver: SetDeviceGainChangedCallback takes a
// receiver id as well and ends at the receiver's SetGainCallback. The HDR status pair works the
// same way.
ITessaroBackend::Callback TessaroNativeBackendImpl::CreateDeviceGainChangedCallback(IGainListener* listener)
{
    return Make<ReceiverGainCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreateDeviceHdrStatusCallback(IHdrModeListener* listener)
{
    return Make<ReceiverHdrModeCallback>(listener);
}

// The partner of this factory is SetReceiverWfmStereoCallback, whose name differs from the pattern
// of its neighbours. The class name is spelt Reciever, and so is its header.
ITessaroBackend::Callback TessaroNativeBackendImpl::CreateWfmStereoStatusCallback(IWfmStereoListener* listener)
{
    return Make<RecieverWfmStereoCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreateReceiverAudioCallback(IReceiverAudioListener* listener)
{
    return Make<ReceiverAudioCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreatePlaybackStatusCallback(IPlaybackStatsListener* listener)
{
    return Make<ReceiverPlaybackStatsCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreateMpxFftCallback(IReceiverMpxFftListener* listener)
{
    return Make<ReceiverMpxFftCallback>(listener);
}

ITessaroBackend::Callback TessaroNativeBackendImpl::CreateRdsUpdateCallback(IReceiverRdsUpdateListener* listener)
{
    return Make<ReceiverRdsUpdateCallback>(listener);
}

ITessaroBackend::Callback
TessaroNativeBackendImpl::CreateRdsConstellationCallback(IReceiverRdsConstellationListener* listener)
{
    return Make<ReceiverRdsConstellationCallback>(listener);
}

ITessaroBackend::Callback
TessaroNativeBackendImpl::CreateReceiverSamOffsetCallback(IReceiverSamOffsetListener* listener)
{
    return Make<ReceiverSamOffsetCallback>(listener);
}

// Callback registrations: the type test comes before any lookup.

void TessaroNativeBackendImpl::SetMainDisplayFftCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         Callback callback)
{
    // With the test first, a wrong or empty callback fails in the same way whether or not the ids
    // exist, and the engine is not asked for anything.
    const auto* object = RequireCallback<ReceiverMainDisplayFftCallback>(callback);
    // The object is handed over as a raw pointer. The by-value parameter callback holds on to it
    // at least until this call returns.
    LookUpReceiver(deviceId, receiverId).SetMainDisplayFftCallback(object);
}

void TessaroNativeBackendImpl::SetAuxDisplayFftCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                        Callback callback)
{
    const auto* object = RequireCallback<ReceiverFftCallback>(callback);
    // The engine's name for this slot has no "Aux" in it: SetDisplayFftCallback is the auxiliary
    // display, SetMainDisplayFftCallback the main one.
    LookUpReceiver(deviceId, receiverId).SetDisplayFftCallback(object);
}

void TessaroNativeBackendImpl::SetAudioDisplayFftCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                          Callback callback)
{
    const auto* object = RequireCallback<ReceiverAudioFftCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetAudioFftCallback(object);
}

// Parameter changes, remote information, network statistics, IQ data and disconnection are
// registered on the device itself, so these five methods take no receiver id.
void TessaroNativeBackendImpl::SetDeviceParamsChangedCallback(std::uint64_t deviceId, Callback callback)
{
    const auto* object = RequireCallback<DeviceParamsChangedCallback>(callback);
    LookUpDevice(deviceId).SetParamsChangedCallback(object);
}

void TessaroNativeBackendImpl::SetDeviceRemoteInformationCallback(std::uint64_t deviceId, Callback callback)
{
    const auto* object = RequireCallback<DeviceRemoteInformationCallback>(callback);
    LookUpDevice(deviceId).SetRemoteInformationCallback(object);
}

void TessaroNativeBackendImpl::SetDeviceNetworkStatisticsCallback(std::uint64_t deviceId, Callback callback)
{
    const auto* object = RequireCallback<DeviceNetworkStatisticsCallback>(callback);
    LookUpDevice(deviceId).SetNetworkStatisticsCallback(object);
}

void TessaroNativeBackendImpl::SetDeviceIqCallback(std::uint64_t deviceId, Callback callback)
{
    const auto* object = RequireCallback<DeviceIqCallback>(callback);
    // This hands over the callback object and nothing more; the on/off switch is a separate call,
    // SetDeviceIqCallbackEnable.
    LookUpDevice(deviceId).SetIqCallback(object);
}

void TessaroNativeBackendImpl::SetDeviceDisconnectedCallback(std::uint64_t deviceId, Callback callback)
{
    const auto* object = RequireCallback<DeviceDisconnectedCallback>(callback);
    LookUpDevice(deviceId).SetDisconnectedCallback(object);
}

void TessaroNativeBackendImpl::SetPowerMeasurementCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           Callback callback)
{
    const auto* object = RequireCallback<ReceiverPowerMeasurementCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetPowerMeasurementCallback(object);
}

void TessaroNativeBackendImpl::SetOverloadStatusCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         Callback callback)
{
    const auto* object = RequireCallback<ReceiverOverloadCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetOverloadCallback(object);
}

void TessaroNativeBackendImpl::SetDeviceGainChangedCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            Callback callback)
{
    const auto* object = RequireCallback<ReceiverGainCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetGainCallback(object);
}

void TessaroNativeBackendImpl::SetDeviceHdrStatusCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                          Callback callback)
{
    const auto* object = RequireCallback<ReceiverHdrModeCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetHdrModeCallback(object);
}

void TessaroNativeBackendImpl::SetReceiverWfmStereoCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            Callback callback)
{
    const auto* object = RequireCallback<RecieverWfmStereoCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetWfmStereoCallback(object);
}

void TessaroNativeBackendImpl::SetReceiverAudioCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                        Callback callback)
{
    const auto* object = RequireCallback<ReceiverAudioCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetAudioCallback(object);
}

void TessaroNativeBackendImpl::SetPlaybackStatusCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         Callback callback)
{
    const auto* object = RequireCallback<ReceiverPlaybackStatsCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetPlaybackStatsCallback(object);
}

void TessaroNativeBackendImpl::SetMpxFftCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback)
{
    const auto* object = RequireCallback<ReceiverMpxFftCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetMpxFftCallback(object);
}

void TessaroNativeBackendImpl::SetRdsUpdateCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback)
{
    const auto* object = RequireCallback<ReceiverRdsUpdateCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetRdsUpdateCallback(object);
}

void TessaroNativeBackendImpl::SetRdsConstellationCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           Callback callback)
{
    const auto* object = RequireCallback<ReceiverRdsConstellationCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetRdsConstellationCallback(object);
}

void TessaroNativeBackendImpl::SetReceiverSamOffsetCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            Callback callback)
{
    const auto* object = RequireCallback<ReceiverSamOffsetCallback>(callback);
    LookUpReceiver(deviceId, receiverId).SetSamOffsetCallback(object);
}

// Backend capabilities.

bool TessaroNativeBackendImpl::GetBackendSupportsDeviceState()
{
    // The four backend-wide answers are constants, not engine queries. They do not speak for a
    // particular device: GetBackendSupportsAuxSpectrum is true here, while
    // GetDeviceSupportsAuxDisplayFft may still be false for a given id.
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
    // The settings documents pass through as plain strings in both directions; nothing here parses
    // or checks them. This one is keyed by a text identifier and not by the numeric id that
    // OpenDevice gives, so no device wrapper is looked up.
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
    // The version travels to the engine beside the document. GetDockWindowConfig returns a single
    // string and has no separate way to report the version.
    _tessaro.SetDockWindowConfig(config, version);
}

QString TessaroNativeBackendImpl::GetGlobalSettingsConfig()
{
    return _tessaro.GetGlobalSettingsConfig();
}

QFuture<QString> TessaroNativeBackendImpl::GetGlobalSettingsConfigAsync()
{
    // Thrown by the call itself, so there is no QFuture to carry the error and a handler attached
    // to the future would not see it. GetGlobalSettingsConfig is the blocking way to the same
    // document.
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

QList<ITessaroBackend::Server> TessaroNativeBackendImpl::GetConfigServerList()
{
    QList<Server> servers;
    TessaroServerList list = _tessaro.GetConfigServerList();
    // A null position ends the walk. First gives null for an empty list too, so the loop is then
    // skipped and the result is empty. Positions belong to this list and have no meaning for
    // another one.
    for (TessaroListPosition position = list.First(); position; position = list.Next(position)) {
        tessaro_server_t record = list.Get(position);
        // The fields are copied one by one, so the returned servers no longer depend on the
        // engine's list. SetConfigServerList has to write the same fields: one handled on a single
        // side would be lost when the servers are read and then saved.
        Server server;
        server.ipAddress = record.ip_address();
        server.hostName = record.host_name();
        server.displayName = record.display_name();
        server.userName = record.user_name();
        server.password = record.password();
        server.port = record.port();
        server.nZeph = record.nzeph();
        servers.append(server);
    }
    return servers;
}

void TessaroNativeBackendImpl::SetConfigServerList(const QList<Server>& configServerList)
{
    // The engine list is built in the caller's order and handed over in one call, so the engine
    // receives the whole set and not single edits. An empty argument is not skipped: it sends an
    // empty list.
    TessaroServerList list;
    for (const Server& server : configServerList) {
        // A new record for each server keeps values of the previous one from carrying over. It can
        // go at the end of the pass because AddLast stores a copy.
        tessaro_server_t record;
        record.set_display_name(server.displayName);
        record.set_host_name(server.hostName);
        record.set_ip_address(server.ipAddress);
        record.set_port(server.port);
        record.set_user_name(server.userName);
        record.set_password(server.password);
        record.set_nzeph(server.nZeph);
        list.AddLast(record);
    }
    _tessaro.SetConfigServerList(list);
}

QString TessaroNativeBackendImpl::StoreConfigServerListAsRead()
{
    return _tessaro.StoreConfigServerListAsRead();
}

// Starts the first reading of the audio outputs in the background and returns without waiting for
// it; GetAudioDeviceList collects the result. Calling this again before then changes nothing. Once
// the result has been collected, another call starts a new reading.
void TessaroNativeBackendImpl::PrefetchAudioDeviceList()
{
    // The sound system takes a while to read its outputs the first time (it loads its plugins).
    // On the shared pool, which waits for it at the end should nobody have asked.
    std::lock_guard lock(_firstAudioDevicesMutex);
    // The future stays valid from get_future until get takes the result, finished or not, so this
    // covers a reading still under way as well as one waiting to be collected.
    if (_firstAudioDevices.valid())
        return;
    // A std::promise can be moved but not copied. The shared pointer makes the lambda copyable for
    // the pool and keeps the promise alive until the task is done with it.
    auto reading = std::make_shared<std::promise<QStringList>>();
    // Stored before the task starts and under the mutex, so a GetAudioDeviceList that follows at
    // once finds the pending reading and does not begin a second one beside it.
    _firstAudioDevices = reading->get_future();
    // The task captures this and uses _tessaro from a pool thread, so the object must outlive the
    // task.
    QThreadPool::globalInstance()->start([this, reading] {
        try {
            reading->set_value(_tessaro.GetAudioManager().GetDeviceList().ToStringList());
        } catch (...) {
            // The exception is kept for whoever calls get. Let out of the task, it would leave a
            // pool thread with nobody to catch it and the future without its real cause.
            reading->set_exception(std::current_exception());
        }
    });
}

// Tells whether GetAudioDeviceList would have to wait for the early reading. True also means that
// no such reading is pending, because none was started or its result was already taken;
// GetAudioDeviceList then reads the outputs itself, which can take its own time.
bool TessaroNativeBackendImpl::AudioDeviceListReady()
{
    std::lock_guard lock(_firstAudioDevicesMutex);
    // The order matters: wait_for needs a valid future, and the first half lets the second run
    // only when there is one. A wait of zero seconds merely polls.
    return !_firstAudioDevices.valid() ||
           _firstAudioDevices.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The first call after a prefetch takes the early result, waiting for it if necessary; without one
// the outputs are read on the calling thread. The early result serves a single call, so later
// calls see outputs that were plugged in or removed since.
QStringList TessaroNativeBackendImpl::GetAudioDeviceList()
{
    {
        std::lock_guard lock(_firstAudioDevicesMutex);
        // get waits, rethrows an exception the task stored, and leaves the future invalid. The
        // mutex is held meanwhile, so a second caller queues behind this one, then finds the
        // future empty and reads for itself.
        if (_firstAudioDevices.valid())
            return _firstAudioDevices.get();
    }
    // The inner block has ended, so this direct reading runs without the mutex. The list wrapper
    // is a temporary that lives until ToStringList has copied the texts.
    return _tessaro.GetAudioManager().GetDeviceList().ToStringList();
}

void TessaroNativeBackendImpl::SetAudioMasterMute(bool mute)
{
    // This uses the facade's own method and does not go through the audio manager's SetMasterMute.
    _tessaro.SetAudioMasterMute(mute);
}

QList<ITessaroBackend::Device> TessaroNativeBackendImpl::GetDeviceList()
{
    QList<Device> devices;
    const TessaroDeviceList list = _tessaro.GetDeviceList();
    for (TessaroListPosition position = list.First(); position; position = list.Next(position)) {
        // The record is borrowed from list, which therefore has to stay in scope until the fields
        // are copied. The Device values built from it can outlive the list.
        const tessaro_device_t record = list.Get(position);
        Device device;
        device.id = record.id();
        device.type = record.type();
        device.displayName = record.displayName();
        device.breadcrum = record.breadcrum();
        // The one field that needs an enum conversion. It is separate from type: OpenDevice asks
        // for both, along with id and breadcrum, so these four must be carried over for a listed
        // device to be opened later.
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

// Begins a rescan with auto-discovery ahead of the first RefreshDeviceList, which takes over the
// future. What the future holds is the engine's bool, not the devices; those are read with
// GetDeviceList.
void TessaroNativeBackendImpl::PrefetchDeviceList()
{
    // The rescan waits out the discovery window: begun now, it ends about when the window is built.
    // On the shared pool, which waits for it at the end should nobody have asked; as a concurrent run,
    // whose hand-over to the pool the thread sanitizer is told of.
    std::lock_guard lock(_firstRescanMutex);
    // A rescan that nobody has collected yet is left alone, and its start time with it, so
    // repeated calls do not extend its validity.
    if (_firstRescan.valid())
        return;
    auto rescan = std::make_shared<std::promise<bool>>();
    _firstRescan = rescan->get_future();
    // The start is recorded, not the end, so the time the rescan takes counts towards its age. The
    // steady clock keeps a change of the system time from stretching or shrinking that age.
    _firstRescanStart = std::chrono::steady_clock::now();
    (void)QtConcurrent::run([this, rescan] {
        // The call must go to _tessaro directly. This class's own RefreshDeviceList would take the
        // future and wait for it, and the task would be waiting for itself.
        try {
            rescan->set_value(_tessaro.RefreshDeviceList(true));
        } catch (...) {
            // The QFuture of the concurrent run is discarded, so an exception left to it would be
            // lost. The promise would then be destroyed unset, and the waiting caller would get a
            // broken-promise error in place of the real one.
            rescan->set_exception(std::current_exception());
        }
    });
}

// Rescans the devices, or takes the result of the rescan begun by PrefetchDeviceList when that one
// is recent enough and was made the same way. The early result can answer one call at most. This
// blocks until the rescan it relies on has finished.
bool TessaroNativeBackendImpl::RefreshDeviceList(bool useAutoDiscovery)
{
    std::future<bool> first;
    bool recent = false;
    {
        std::lock_guard lock(_firstRescanMutex);
        // Moving the future out leaves the member invalid: only one caller can get it, and a later
        // PrefetchDeviceList may start anew. It also lets the waiting below happen without the
        // mutex.
        first = std::move(_firstRescan);
        // Read under the same mutex that guards the writing of the start time. If no rescan was
        // prefetched the result has no meaning, but it is looked at only when first is valid.
        recent = std::chrono::steady_clock::now() - _firstRescanStart < FirstRescanValidity;
    }
    if (first.valid()) {
        // For a rescan begun at 0 s, a refresh with auto-discovery at 1.5 s takes its result,
        // waiting if it is still running. One at exactly 2 s does not, as the comparison is
        // strict, and one without auto-discovery does not at any time. The age was measured before
        // waiting, so a long rescan still counts when it was asked for in time.
        if (useAutoDiscovery && recent)
            return first.get();
        // Otherwise it ends first, so that its list never replaces the one asked for now.
        first.wait();
    }
    // Reached when there was no early rescan or it did not fit. In the second case its result has
    // been dropped, including a stored exception: wait does not rethrow, only get does.
    return _tessaro.RefreshDeviceList(useAutoDiscovery);
}

bool TessaroNativeBackendImpl::UseAsyncFunctions() const
{
    // Goes with the two Async methods, GetGlobalSettingsConfigAsync and OpenDeviceAsync, which
    // both throw. Returning true would require working versions of them. The early readings above
    // use threads of their own accord and do not depend on this answer.
    return false;
}

// Engine and device life cycle.

ITessaroBackend::OpenResult TessaroNativeBackendImpl::OpenDevice(const QString& type, DeviceType deviceType,
                                                                 const QString& id, std::uint32_t breadcrum,
                                                                 std::uint64_t& outDeviceId)
{
    // Two overloads of one name work here in opposite directions: the inner turns the backend's
    // device type into the engine's, the outer turns the engine's result into the backend's. The
    // engine writes outDeviceId through the reference; that id is what the other device methods
    // take.
    return ConvertToNative(_tessaro.OpenDevice(type, ConvertToNative(deviceType), id, breadcrum, outDeviceId));
}

QFuture<ITessaroBackend::OpenResult> TessaroNativeBackendImpl::OpenDeviceAsync(const QString&, DeviceType,
                                                                               const QString&, std::uint32_t)
{
    // Refuses at the call, like the other Async method, but with a different exception type, so a
    // handler for UnsupportedOperationError alone need not catch this one.
    throw NotImplementedError();
}

bool TessaroNativeBackendImpl::CloseDevice(std::uint64_t deviceId)
{
    // Opening and closing belong to the facade, starting and stopping to the device wrapper. The
    // id should not be used for further lookups once the device is closed.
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
    // Starts the engine as a whole, where StartDevice concerns a single device. The bool is the
    // engine's own answer; Stop gives none.
    return _tessaro.Start();
}

void TessaroNativeBackendImpl::Stop()
{
    _tessaro.Stop();
}

QStringList TessaroNativeBackendImpl::GetDeviceAntennaList(std::uint64_t deviceId)
{
    // The native list is a temporary that lives to the end of this statement, long enough for its
    // texts to be copied into the QStringList.
    return LookUpDevice(deviceId).GetAvailableAntennas().ToStringList();
}

void TessaroNativeBackendImpl::SetDeviceIqCallbackEnable(std::uint64_t deviceId, bool enable)
{
    LookUpDevice(deviceId).SetIqCallbackEnabled(enable);
}

// Device settings.

bool TessaroNativeBackendImpl::SetDeviceCenterFrequency(std::uint64_t deviceId, std::uint64_t frequency)
{
    // The setters of this section return the engine's bool as it comes and test no range
    // themselves. A caller that ignores the bool learns nothing of a refusal, and limits have to
    // be asked for beforehand with the methods under "Device limits".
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

// timesecs is an unsigned whole number, so fractions and negative positions cannot be passed.
// GetDeviceSupportsStreamSeeking is the matching capability query, which this method does not make
// itself.
bool TessaroNativeBackendImpl::SetDeviceSeek(std::uint64_t deviceId, std::uint32_t timesecs)
{
    return LookUpDevice(deviceId).SetDeviceSeek(timesecs);
}

// The upper limit comes from GetDeviceAntennaMax, which takes the centre frequency, so it should
// be asked for again after retuning.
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

// The highest state depends on the centre frequency, see GetDeviceLnaStateMax. A state that was
// within range may fall outside it after SetDeviceCenterFrequency, and nothing here checks it
// again.
bool TessaroNativeBackendImpl::SetDeviceLnaState(std::uint64_t deviceId, std::uint32_t lnaState)
{
    return LookUpDevice(deviceId).SetDeviceLnaState(lnaState);
}

// The value is signed. Its lower limit is asked for with a sample rate and its upper limit without
// one, so after a new sample rate the minimum is the one to fetch again.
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
    // The getters of this section ask the engine on every call and keep no copy, so they report
    // what the engine holds now, which need not be the value last passed to a setter.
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
    // The engine's getter has another name than its setter: SetDeviceHdrEnable writes,
    // GetDeviceHdrModeEnabled reads. Whether the device has the mode at all is a separate
    // question, answered by GetDeviceSupportsHdrMode.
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
    // The setters do not consult these capability queries, so it is up to the caller to ask before
    // offering or using a feature.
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
    // Says whether the device has a bias tee, while GetDeviceBiasTEnabled says whether it is
    // switched on. The notch filters and the reference clock output have the same two kinds of
    // query.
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
    // The result has eight bits, so it cannot exceed 255, although SetDeviceAntennaInput takes a
    // 32-bit number. Written to a standard stream without a cast it would appear as a character.
    return LookUpDevice(deviceId).GetDeviceAntennaMax(centerFrequency);
}

std::uint32_t TessaroNativeBackendImpl::GetDeviceLnaStateMax(std::uint64_t deviceId, std::uint64_t centerFrequency)
{
    return LookUpDevice(deviceId).GetDeviceLnaStateMax(centerFrequency);
}

std::int32_t TessaroNativeBackendImpl::GetDeviceSetPointMin(std::uint64_t deviceId, double sampleRate)
{
    // Unlike the maximum, the minimum depends on the sample rate. The caller passes the rate, so
    // the limit for a new rate can be learnt before switching to it.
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
    // The value is a rate, to be used with SetMainDisplayFftRate, though the method's name does
    // not say so. It has nothing to do with the FFT size.
    return LookUpDevice(deviceId).GetDisplayFftRateDefault();
}

// Receivers.

bool TessaroNativeBackendImpl::AddReceiver(std::uint64_t deviceId, std::uint64_t& outReceiverId)
{
    // Made on the device, since there is no receiver to look up yet. The engine writes the new id
    // through the reference; later calls need it together with deviceId.
    return LookUpDevice(deviceId).AddReceiver(outReceiverId);
}

bool TessaroNativeBackendImpl::RemoveReceiver(std::uint64_t deviceId, std::uint64_t receiverId)
{
    return LookUpDevice(deviceId).RemoveReceiver(receiverId);
}

void TessaroNativeBackendImpl::StartReceiver(std::uint64_t deviceId, std::uint64_t receiverId)
{
    // Unlike StartDevice, starting and stopping a receiver gives back no bool, so the caller gets
    // no sign of a refusal unless an exception arrives.
    LookUpDevice(deviceId).StartReceiver(receiverId);
}

void TessaroNativeBackendImpl::StopReceiver(std::uint64_t deviceId, std::uint64_t receiverId)
{
    LookUpDevice(deviceId).StopReceiver(receiverId);
}

double TessaroNativeBackendImpl::GetReceiverMaxDemodBandwidth(std::uint64_t deviceId, std::uint64_t receiverId)
{
    return LookUpReceiver(deviceId, receiverId).GetMaxDemodBandwidth();
}

ITessaroBackend::AudioOutputCounts TessaroNativeBackendImpl::GetReceiverAudioOutputCounts(std::uint64_t deviceId,
                                                                                          std::uint64_t receiverId)
{
    // One wrapper serves both reads and spares a second lookup.
    ITessaroReceiver receiver = LookUpReceiver(deviceId, receiverId);
    // The values are placed by position, underruns first and dropped frames second, so the order
    // must follow the members of AudioOutputCounts. Braces evaluate from left to right: the
    // counters are read one after the other and are not a snapshot of a single instant.
    return {receiver.GetAudioUnderruns(), receiver.GetAudioDroppedFrames()};
}

// Receiver and display settings: through the device with the receiver id, unless marked.

void TessaroNativeBackendImpl::SetReceiverMainDisplayCenterOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                  std::int64_t offset, std::uint32_t zoom)
{
    // Offset and zoom go in one call, so the engine need not pass through a state with one new and
    // one old value. SetReceiverMainDisplayOffset moves the offset alone.
    LookUpDevice(deviceId).SetMainDisplayCenterOffset(receiverId, offset, zoom);
}

void TessaroNativeBackendImpl::SetReceiverMainDisplayOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            std::int64_t offset)
{
    LookUpDevice(deviceId).SetMainDisplayOffset(receiverId, offset);
}

double TessaroNativeBackendImpl::SetReceiverMainDisplayPrescaleEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                      std::int64_t offset, double desiredBandwidth)
{
    // The bandwidth passed in is the desired one; the double the engine answers with is returned
    // unchanged and should not be assumed equal to it.
    return LookUpDevice(deviceId).SetMainDisplayPrescaleEnable(receiverId, offset, desiredBandwidth);
}

void TessaroNativeBackendImpl::SetReceiverMainDisplayPrescaleDisable(std::uint64_t deviceId, std::uint64_t receiverId)
{
    LookUpDevice(deviceId).SetMainDisplayPrescaleDisable(receiverId);
}

void TessaroNativeBackendImpl::SetReceiverTuneOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                     std::int64_t frequency)
{
    // The parameter is called frequency but goes to the engine as a tune offset. It is signed, so
    // it can be negative, unlike the unsigned value of SetDeviceCenterFrequency.
    LookUpDevice(deviceId).SetReceiverTuneOffset(receiverId, frequency);
}

void TessaroNativeBackendImpl::SetReceiverSelectionFilterLower(std::uint64_t deviceId, std::uint64_t receiverId,
                                                               std::int32_t lower)
{
    // The two edges are set by separate calls, and nothing here keeps lower below upper in
    // between, so the order is the caller's concern. Going from 300..2700 to -2700..-300, lower
    // first passes through -2700..2700, while upper first passes through 300..-300, which is
    // upside down.
    LookUpReceiver(deviceId, receiverId).SetSelectionFilterLower(lower);
}

void TessaroNativeBackendImpl::SetReceiverSelectionFilterUpper(std::uint64_t deviceId, std::uint64_t receiverId,
                                                               std::int32_t upper)
{
    LookUpReceiver(deviceId, receiverId).SetSelectionFilterUpper(upper);
}

ITessaroBackend::Demodulator TessaroNativeBackendImpl::GetReceiverDemodulator(std::uint64_t deviceId,
                                                                              std::uint64_t receiverId)
{
    // Read from the receiver wrapper, although the setter below goes through the device with the
    // receiver id. Both use the Demodulator casts, so a value that was set reads back under the
    // same number.
    return ConvertFromNative(LookUpReceiver(deviceId, receiverId).GetDemodulator());
}

void TessaroNativeBackendImpl::SetReceiverDemodulator(std::uint64_t deviceId, std::uint64_t receiverId,
                                                      Demodulator demodulator)
{
    LookUpDevice(deviceId).SetReceiverDemodulator(receiverId, ConvertToNative(demodulator));
}

void TessaroNativeBackendImpl::SetReceiverBandwidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                    std::uint32_t bandwidth)
{
    LookUpDevice(deviceId).SetReceiverBandwidth(receiverId, bandwidth);
}

void TessaroNativeBackendImpl::SetReceiverAuxDisplayCenterOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                 std::int64_t offset, std::uint32_t zoom)
{
    // The auxiliary display's settings go to the receiver wrapper, whereas the main display's go
    // to the device. Code copied from one group to the other needs its lookup and its argument
    // list changed.
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayCenterOffset(offset, zoom);
}

void TessaroNativeBackendImpl::SetReceiverAuxDisplayPrefilterEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                    bool enable)
{
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayPreFilterEnable(enable);
}

void TessaroNativeBackendImpl::SetReceiverAuxDisplayFftSize(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            std::uint32_t fftSize)
{
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayFftSize(fftSize);
}

void TessaroNativeBackendImpl::SetReceiverAuxDisplayFftRate(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            std::uint32_t fftRate)
{
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayFftPerSecond(fftRate);
}

void TessaroNativeBackendImpl::SetReceiverAuxDisplayFftWindow(std::uint64_t deviceId, std::uint64_t receiverId,
                                                              FftWindowType fftWindow)
{
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayFftWindow(ConvertToNative(fftWindow));
}

void TessaroNativeBackendImpl::SetReceiverAuxDisplayTopLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                             std::int32_t topLevel)
{
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayFftTopLevel(topLevel);
}

void TessaroNativeBackendImpl::SetReceiverAuxDisplayBottomLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                std::int32_t bottomLevel)
{
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayFftBottomLevel(bottomLevel);
}

void TessaroNativeBackendImpl::SetMainDisplayFftSize(std::uint64_t deviceId, std::uint32_t fftSize)
{
    // No receiver id is taken: size, window and rate of the main display's FFT are set for the
    // device, while the auxiliary display has them per receiver. GetDeviceCanSetDisplayFftSize is
    // the query that belongs to this setter.
    LookUpDevice(deviceId).SetMainDisplayFftSize(fftSize);
}

void TessaroNativeBackendImpl::SetMainDisplayFftWindow(std::uint64_t deviceId, FftWindowType fftWindow)
{
    LookUpDevice(deviceId).SetMainDisplayFftWindow(ConvertToNative(fftWindow));
}

void TessaroNativeBackendImpl::SetMainDisplayFftRate(std::uint64_t deviceId, std::uint32_t fftRate)
{
    // The range and the starting value come from GetDeviceDisplayFftRateMin,
    // GetDeviceDisplayFftRateMax and GetDeviceDisplayFftDefault. The rate is not clamped to them
    // here.
    LookUpDevice(deviceId).SetMainDisplayFftPerSecond(fftRate);
}

void TessaroNativeBackendImpl::SetReceiverDisplayTopLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                          std::int32_t topLevel)
{
    LookUpDevice(deviceId).SetMainDisplayTopLevel(receiverId, topLevel);
}

void TessaroNativeBackendImpl::SetReceiverDisplayBottomLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                             std::int32_t bottomLevel)
{
    LookUpDevice(deviceId).SetMainDisplayBottomLevel(receiverId, bottomLevel);
}

void TessaroNativeBackendImpl::SetReceiverPowerMeasurementMode(std::uint64_t deviceId, std::uint64_t receiverId,
                                                               PowerMeasurementMode measurementMode)
{
    LookUpDevice(deviceId).SetReceiverPowerMeasurementMode(receiverId, ConvertToNative(measurementMode));
}

void TessaroNativeBackendImpl::SetReceiverAgcAttack(std::uint64_t deviceId, std::uint64_t receiverId, float attack)
{
    LookUpDevice(deviceId).SetReceiverAgcAttack(receiverId, attack);
}

void TessaroNativeBackendImpl::SetReceiverAgcRelease(std::uint64_t deviceId, std::uint64_t receiverId, float release)
{
    LookUpDevice(deviceId).SetReceiverAgcRelease(receiverId, release);
}

void TessaroNativeBackendImpl::SetReceiverAgcHold(std::uint64_t deviceId, std::uint64_t receiverId, float hold)
{
    LookUpDevice(deviceId).SetReceiverAgcHold(receiverId, hold);
}

void TessaroNativeBackendImpl::SetReceiverAgcMaxGain(std::uint64_t deviceId, std::uint64_t receiverId, float maxGain)
{
    // The one AGC setting that goes to the receiver wrapper; attack, release, hold, reference
    // level and enable use the device with the receiver id.
    LookUpReceiver(deviceId, receiverId).SetAgcMaxGain(maxGain);
}

void TessaroNativeBackendImpl::SetReceiverAgcRefLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                      std::uint32_t refLevel)
{
    // What the backend calls the reference level is the engine's AGC threshold. It is not the
    // squelch threshold, which has a setter of its own and takes a float.
    LookUpDevice(deviceId).SetReceiverAgcThreshold(receiverId, refLevel);
}

void TessaroNativeBackendImpl::SetReceiverAgcEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    LookUpDevice(deviceId).SetReceiverAgcEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetReceiverAudioFilterEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            bool enable)
{
    LookUpDevice(deviceId).SetReceiverAudioFilterEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetReceiverAudioLimitersEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                              bool enable)
{
    LookUpDevice(deviceId).SetReceiverAudioLimitersEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetReceiverWfmStereoEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    LookUpDevice(deviceId).SetReceiverAudioWfmStereoEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetReceiverAudioWfmLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         std::uint32_t lowCut)
{
    LookUpDevice(deviceId).SetReceiverAudioWfmLowCut(receiverId, lowCut);
}

void TessaroNativeBackendImpl::SetReceiverAudioWfmHighCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                                          std::uint32_t highCut)
{
    LookUpDevice(deviceId).SetReceiverAudioWfmHighCut(receiverId, highCut);
}

void TessaroNativeBackendImpl::SetReceiverAudioWfmDeemphasisIndex(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                  WfmDeemphasisTimeConstant timeConstant)
{
    // The engine's "index" is the time constant in microseconds, not a list position.
    LookUpDevice(deviceId).SetReceiverAudioWfmDeemphasisIndex(
        receiverId, static_cast<std::uint32_t>(ConvertToNative(timeConstant)));
}

// AM, SSB and NFM have a low cut each and no high cut here; WFM has both. The setter is not chosen
// from the current demodulator, so the caller must pick the one that matches.
void TessaroNativeBackendImpl::SetReceiverAudioAmLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                                        std::uint32_t lowCut)
{
    LookUpDevice(deviceId).SetReceiverAudioAmLowCut(receiverId, lowCut);
}

void TessaroNativeBackendImpl::SetReceiverAudioSsbLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         std::uint32_t lowCut)
{
    LookUpDevice(deviceId).SetReceiverAudioSsbLowCut(receiverId, lowCut);
}

void TessaroNativeBackendImpl::SetReceiverAudioNfmLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         std::uint32_t lowCut)
{
    LookUpDevice(deviceId).SetReceiverAudioNfmLowCut(receiverId, lowCut);
}

void TessaroNativeBackendImpl::SetReceiverAudioRouting(std::uint64_t deviceId, std::uint64_t receiverId,
                                                       AudioRoutingMode routing)
{
    LookUpDevice(deviceId).SetReceiverAudioRouting(receiverId, ConvertToNative(routing));
}

void TessaroNativeBackendImpl::SetReceiverAudioOutputDevice(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            std::int32_t audioDevice)
{
    // Only EngineError is swallowed; other exceptions still reach the caller. The lookup is inside
    // the block too, so an EngineError raised for the device id would go unnoticed in the same
    // way. Since the method returns nothing, the caller cannot tell whether the output changed.
    try {
        LookUpDevice(deviceId).SetReceiverAudioOutputDevice(receiverId, audioDevice);
    } catch (const EngineError&) {
        // A refused index leaves the receiver on its output, as a false result would.
    }
}

void TessaroNativeBackendImpl::SetReceiverSquelchEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    LookUpDevice(deviceId).SetReceiverSquelchEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetReceiverSquelchThreshold(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           float threshold)
{
    LookUpDevice(deviceId).SetReceiverSquelchThreshold(receiverId, threshold);
}

void TessaroNativeBackendImpl::SetReceiverAudioVolume(std::uint64_t deviceId, std::uint64_t receiverId,
                                                      std::uint32_t volume)
{
    LookUpDevice(deviceId).SetReceiverAudioVolume(receiverId, volume);
}

void TessaroNativeBackendImpl::SetReceiverAudioMute(std::uint64_t deviceId, std::uint64_t receiverId, bool mute)
{
    // Mute and volume are separate settings, so muting does not need the volume to be saved and
    // restored by the caller. SetAudioMasterMute is another switch again and takes no receiver.
    LookUpDevice(deviceId).SetReceiverAudioMute(receiverId, mute);
}

bool TessaroNativeBackendImpl::AddReceiverNotch(std::uint64_t deviceId, std::uint64_t receiverId,
                                                std::uint32_t& notchId, std::uint32_t bandwidth, std::int32_t offset)
{
    // The engine writes the new notch's id through the reference, and the other notch methods take
    // that id by value. Bandwidth comes before offset; one is unsigned and the other signed, but
    // they convert silently, so swapping them would still compile.
    return LookUpDevice(deviceId).AddReceiverNotch(receiverId, notchId, bandwidth, offset);
}

bool TessaroNativeBackendImpl::RemoveReceiverNotch(std::uint64_t deviceId, std::uint64_t receiverId,
                                                   std::uint32_t notchId)
{
    return LookUpDevice(deviceId).RemoveReceiverNotch(receiverId, notchId);
}

bool TessaroNativeBackendImpl::SetReceiverNotchOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                      std::uint32_t notchId, std::int32_t offset)
{
    // Changes the offset alone; the bandwidth has its own call. Moving and widening a notch thus
    // takes two calls, and their bools have to be checked separately.
    return LookUpDevice(deviceId).SetReceiverNotchOffset(receiverId, notchId, offset);
}

bool TessaroNativeBackendImpl::SetReceiverNotchBandwidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         std::uint32_t notchId, std::uint32_t bandwidth)
{
    return LookUpDevice(deviceId).SetReceiverNotchBandwidth(receiverId, notchId, bandwidth);
}

void TessaroNativeBackendImpl::SetReceiverMainDisplayOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                 std::uint32_t outputWidth)
{
    // The main display's output width goes through the device; the auxiliary, audio and MPX widths
    // below go to the receiver wrapper. Each is set apart from the FFT size.
    LookUpDevice(deviceId).SetMainDisplayOutputWidth(receiverId, outputWidth);
}

void TessaroNativeBackendImpl::SetReceiverAuxDisplayFftOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                   std::uint32_t outputWidth)
{
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayFftOutputWidth(outputWidth);
}

void TessaroNativeBackendImpl::SetReceiverAudioFftOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                              std::uint32_t outputWidth)
{
    LookUpReceiver(deviceId, receiverId).SetAudioFftOutputWidth(outputWidth);
}

void TessaroNativeBackendImpl::SetReceiverMpxFftOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            std::uint32_t outputWidth)
{
    LookUpReceiver(deviceId, receiverId).SetMpxFftOutputWidth(outputWidth);
}

void TessaroNativeBackendImpl::SetReceiverAudioFftEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    // A switch only: the object that gets the data is registered separately with
    // SetAudioDisplayFftCallback. The MPX and auxiliary FFTs below are split in the same way
    // between a callback and a switch.
    LookUpReceiver(deviceId, receiverId).SetAudioFftEnabled(enable);
}

void TessaroNativeBackendImpl::SetReceiverMpxFftEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    LookUpReceiver(deviceId, receiverId).SetMpxFftEnabled(enable);
}

void TessaroNativeBackendImpl::SetReceiverAuxDisplayFftEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                              bool enable)
{
    LookUpReceiver(deviceId, receiverId).SetAuxDisplayFftEnabled(enable);
}

void TessaroNativeBackendImpl::ResetReceiverRdsDecoder(std::uint64_t deviceId, std::uint64_t receiverId)
{
    // Resetting is its own call and passes no on/off state; SetReceiverRdsDecoderEnable does that.
    LookUpDevice(deviceId).ResetReceiverRdsDecoder(receiverId);
}

void TessaroNativeBackendImpl::SetReceiverRdsDecoderEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           bool enable)
{
    LookUpDevice(deviceId).SetReceiverRdsDecoderEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetReceiverIsRdsbStandard(std::uint64_t deviceId, std::uint64_t receiverId, bool isRbds)
{
    // The method's name has the letters in another order, but the flag is the engine's RBDS
    // switch: true asks for RBDS, the North American variant of RDS.
    LookUpDevice(deviceId).SetReceiverIsRbdsStandard(receiverId, isRbds);
}

void TessaroNativeBackendImpl::SetReceiverCwShiftFrequencyOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                 std::int32_t offset)
{
    LookUpDevice(deviceId).SetReceiverCwShiftFrequency(receiverId, offset);
}

void TessaroNativeBackendImpl::SetReceiverSamReportOffsetEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                bool enable)
{
    // The switch for the offset reports. The callback that belongs to them is registered
    // separately with SetReceiverSamOffsetCallback, and both go to the receiver wrapper.
    LookUpReceiver(deviceId, receiverId).SetSamReportOffsetEnable(enable);
}

void TessaroNativeBackendImpl::SetReceiverNarrowbandNoiseBlankerEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                       bool enable)
{
    // The narrowband blanker is set per receiver. The wideband one further down takes only a
    // device id, so it is not a setting of a single receiver, and it has a capability query in
    // GetDeviceSupportsWidebandNoiseBlanker.
    LookUpDevice(deviceId).SetReceiverNarrowbandNoiseBlankerEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetReceiverNarrowbandNoiseBlankerThreshold(std::uint64_t deviceId,
                                                                          std::uint64_t receiverId,
                                                                          std::uint32_t threshold)
{
    LookUpDevice(deviceId).SetReceiverNarrowbandNoiseBlankerThreshold(receiverId, threshold);
}

void TessaroNativeBackendImpl::SetReceiverNoiseReductionEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                               bool enable)
{
    LookUpDevice(deviceId).SetReceiverNoiseReductionEnable(receiverId, enable);
}

void TessaroNativeBackendImpl::SetWidebandNoiseBlankerEnable(std::uint64_t deviceId, bool enable)
{
    // The engine spells this pair "NoiseBlank", without the ending that its narrowband methods
    // have.
    LookUpDevice(deviceId).SetWidebandNoiseBlankEnable(enable);
}

void TessaroNativeBackendImpl::SetWidebandNoiseBlankerThreshold(std::uint64_t deviceId, std::uint32_t threshold)
{
    LookUpDevice(deviceId).SetWidebandNoiseBlankThreshold(threshold);
}

// Headless server and build.

void TessaroNativeBackendImpl::ExecuteServer(const QStringList& arguments)
{
    // The arguments are copied in order into an engine list. Execute is given only the raw pointer
    // inside it, so the list must stay alive until that call returns. With no arguments an empty
    // list is still passed and the call is still made.
    TessaroStringList list;
    for (const QString& argument : arguments)
        list.AddLast(argument);
    // Execute checks for a pending engine error after its call, so a failure comes out of this
    // method as an exception and not as a return value.
    _tessaro.GetServerManager().Execute(list);
}

QString TessaroNativeBackendImpl::GetBuildHash()
{
    return _tessaro.GetBuildHash();
}
