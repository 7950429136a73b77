/*
 * Stands in for the engine backend in tests: it drives no device and writes down what was asked of
 * it. An interface method first logs its own name and its arguments as text through Record or
 * Store, then returns a kept value, a result scripted for its name or a default, hands out an ID,
 * or changes a field. Setters and getters for devices and receivers are not linked, so a value set
 * on a device shows up in the call log and not in the matching getter. Callbacks go through two
 * steps: a Create method wraps the listener with a kind, and the matching Set method checks that
 * kind before it files the listener under kind, device and receiver. The log, the device lists,
 * the listener table and the ID counters are used under one mutex, which the helpers take
 * themselves, so a method must not hold it while it calls them.
 */
#include "RecordingTessaroBackend.h"

#include "engine/EngineError.h"
#include "engine/TessaroCallbackInterfaces.h"

#include <QFuture>
#include <QLocale>
#include <cmath>
#include <stdexcept>

// A callback object without an engine peer: it names its kind and its listener, nothing more.
class RecordingTessaroBackend::RecordedCallback : public EngineCallback
{
public:
    // The base gets two null pointers and false, since there is no engine object to attach to. The
    // kind is taken by value and moved, so the object keeps its own string whatever happens to the
    // caller's.
    RecordedCallback(QString kind, void* listener)
        : EngineCallback(nullptr, nullptr, false), Kind(std::move(kind)), Listener(listener)
    {}

    // Tells which listener interface the pointer beside it came from. Both members are const, so
    // Register and TextOf can read them without taking the mutex.
    const QString Kind;
    // A plain pointer that is not owned: the listener must outlive its use through this object.
    // The static type is lost here, so it may be cast back only to the interface that belongs to
    // Kind.
    void* const Listener;
};

RecordingTessaroBackend::RecordingTessaroBackend() = default;
RecordingTessaroBackend::~RecordingTessaroBackend() = default;

// Hands back a snapshot in call order. The copy is made while the mutex is held, and QList shares
// its data until one side changes, so calls logged later don't appear in a list already returned.
QList<RecordingTessaroBackend::Call> RecordingTessaroBackend::Calls() const
{
    std::lock_guard lock(_mutex);
    return _calls;
}

// Filters the log by exact, case-sensitive name and keeps the call order, so the first element is
// the earliest call still in the log. An unknown or misspelled name gives an empty list, not an
// error.
QList<RecordingTessaroBackend::Call> RecordingTessaroBackend::CallsTo(const QString& name) const
{
    std::lock_guard lock(_mutex);
    QList<Call> found;
    for (const auto& call : _calls) {
        // Sync and async variants have names of their own: a search for OpenDevice does not find
        // OpenDeviceAsync.
        if (call.Name == name)
            found.append(call);
    }
    return found;
}

// Takes no lock of its own because CallsTo locks the same mutex. The count starts from the last
// ClearCalls, and it includes stores and registrations that ended in an exception, since these are
// logged before they fail.
qsizetype RecordingTessaroBackend::CallCount(const QString& name) const
{
    return CallsTo(name).size();
}

// Gives the names with repeats and in order, which lets a test compare a whole sequence, for
// example AddReceiver, SetReceiverDemodulator, StartReceiver. Reads made through the interface are
// listed too, so a getter called in between breaks an exact comparison.
QStringList RecordingTessaroBackend::CallNames() const
{
    std::lock_guard lock(_mutex);
    QStringList names;
    for (const auto& call : _calls)
        names.append(call.Name);
    return names;
}

// Empties the log and nothing else. Scripted results, stored configurations, registered listeners
// and the ID counters stay, so a test can clear the noise of its setup and still use the device
// and receiver IDs it got there.
void RecordingTessaroBackend::ClearCalls()
{
    std::lock_guard lock(_mutex);
    _calls.clear();
}

// Drops the scripted result for one operation, which puts that operation back on the default its
// method passes to Result. Removing a name without an entry changes nothing. The key is the method
// name, the same text that goes into the log.
void RecordingTessaroBackend::ClearResult(const QString& operation)
{
    std::lock_guard lock(_mutex);
    _results.remove(operation);
}

// Prepares what GetDeviceList will return. This is test setup and not part of the recorded
// traffic, so it leaves no log entry. It replaces the whole list, and lists already handed out
// keep their old content.
void RecordingTessaroBackend::SetDeviceList(const QList<Device>& devices)
{
    std::lock_guard lock(_mutex);
    _deviceList = devices;
}

// Works like SetDeviceList for the audio device names: the new list takes effect at the next
// GetAudioDeviceList call, and RefreshDeviceList has no influence on it.
void RecordingTessaroBackend::SetAudioDeviceList(const QStringList& devices)
{
    std::lock_guard lock(_mutex);
    _audioDevices = devices;
}

// Const so that const interface methods such as GetMainWindow and UseAsyncFunctions can log as
// well. With several threads the log order is the order in which they got the mutex. The lock ends
// with this method, so callers that need the mutex afterwards take it again.
void RecordingTessaroBackend::Record(const QString& name, QStringList arguments) const
{
    std::lock_guard lock(_mutex);
    _calls.append({name, std::move(arguments)});
}

// Used by the configuration setters that a test can make fail. It throws when the name is listed
// in RefusedStores, so callers must call it before they assign: a refused store then leaves the
// old value in place, as a failed write would.
void RecordingTessaroBackend::Store(const QString& name, QStringList arguments) const
{
    // Logging comes before the refusal check, so a test can see that a store was tried even though
    // it threw.
    Record(name, std::move(arguments));
    // The check is by method name and not by content: with SetDockWindowConfig listed, each call
    // to that method throws whatever its configuration or version, while the other stores go on
    // working.
    if (RefusedStores.contains(name))
        throw EngineError(EngineError::Kind::IO, QStringLiteral("Permission denied"));
}

// Shared by the Create methods. The conversion to void* happens as the Create method passes its
// typed pointer, so the address kept is that of the interface type named in that method's
// signature. A null listener is accepted and still gives a non-null callback object.
ITessaroBackend::Callback RecordingTessaroBackend::MakeCallback(const QString& kind, void* listener)
{
    // The returned Callback shares ownership of the new object. The backend keeps no reference, so
    // the object goes away with the last copy of the handle.
    return Callback{std::make_shared<RecordedCallback>(kind, listener)};
}

// Second half of the callback path. It unwraps the handle, checks its kind and files the bare
// listener pointer. Device-wide callbacks pass 0 as receiverId, so an entry for them has to be
// looked up with receiver 0. The IDs themselves are not checked against opened devices or added
// receivers.
void RecordingTessaroBackend::Register(const QString& kind, std::uint64_t deviceId, std::uint64_t receiverId,
                                       const Callback& callback)
{
    // The cast gives null both for an empty handle and for a callback that is not a
    // RecordedCallback, so one test below covers both cases.
    const auto* recorded = dynamic_cast<const RecordedCallback*>(callback.NativeObject.get());
    // The kind must match because the listener is stored as void*: an RdsUpdate listener filed
    // under MpxFft would later be cast to the wrong interface. A null handle is refused in the
    // same way, so passing one does not clear an earlier registration.
    if (!recorded || recorded->Kind != kind)
        throw std::logic_error(InvalidCallbackTypeText);
    // Locked only from here on, because the checks above touch nothing but the caller's handle and
    // its const members. A refused callback throws before the table is touched.
    std::lock_guard lock(_mutex);
    // The key joins all three parts, so MainDisplayFft for device 1, receiver 2 and for device 1,
    // receiver 3 are separate entries. Only the listener pointer is stored, not the callback, so
    // the entry keeps neither of them alive.
    _listeners.insert({kind, deviceId, receiverId}, recorded->Listener);
}

// Gives numbers one predictable spelling, so that tests can compare arguments as plain strings:
// 2000000.0 becomes "2000000" and not an exponent form, while 2.5 stays "2.5".
QString RecordingTessaroBackend::TextOf(double value)
{
    // Whole numbers below 1e15 in size are held exactly by a double and fit easily into qint64, so
    // the cast loses nothing. Infinity equals its own truncation but fails the size test, and NaN
    // fails the first comparison, so neither reaches the cast. Negative zero comes out as "0".
    if (std::trunc(value) == value && std::abs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // The shortest form that reads back as the same double: 0.1 is logged as "0.1" and not with a
    // tail of rounding digits. Whole numbers from 1e15 upwards also end up here.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Logs a callback by its kind instead of its address, which would differ from run to run. Two
// callbacks of the same kind with different listeners therefore look alike in the log; the Create
// call logs the listener.
QString RecordingTessaroBackend::TextOf(const Callback& callback)
{
    const auto* recorded = dynamic_cast<const RecordedCallback*>(callback.NativeObject.get());
    // The text "null" stands for an empty handle and equally for a callback object of a foreign
    // type.
    return recorded ? recorded->Kind : QStringLiteral("null");
}

// Reduces a server list to its display names, so a change in another field of a server does not
// show up in the log. Tests that care about those fields have to look at ConfigServerList.
QString RecordingTessaroBackend::TextOf(const QList<Server>& servers)
{
    QStringList names;
    for (const auto& server : servers)
        names.append(server.displayName);
    // Servers named A and B give "A,B", and an empty list gives an empty string. Commas inside a
    // name are not escaped, so a name "A,B" reads the same as the two servers.
    return names.join(QLatin1Char(','));
}

// Keeps a plain pointer for GetMainWindow without taking ownership, so the window must stay alive
// as long as somebody may ask for it. A second call replaces the first window.
void RecordingTessaroBackend::RegisterMainWindow(QWidget* mainWindow)
{
    Record(QStringLiteral("RegisterMainWindow"), {Text(mainWindow)});
    _mainWindow = mainWindow;
}

// Returns the pointer last given to RegisterMainWindow. The read is logged too, so it counts in
// CallNames.
QWidget* RecordingTessaroBackend::GetMainWindow() const
{
    Record(QStringLiteral("GetMainWindow"), {});
    return _mainWindow;
}

// Looks the configuration up by device identifier, which is the text key used by
// SetDeviceStateConfig and not the numeric ID from OpenDevice.
QString RecordingTessaroBackend::GetDeviceStateConfig(const QString& deviceIdentifier)
{
    Record(QStringLiteral("GetDeviceStateConfig"), {deviceIdentifier});
    // For a device without an entry the answer is the four-letter text "null", not a null QString,
    // so isNull and isEmpty are both false for it. A configuration stored as an empty string is an
    // entry and comes back empty.
    return DeviceStateConfigs.value(deviceIdentifier, QStringLiteral("null"));
}

// Makes the stored text available to the next GetDeviceStateConfig with the same identifier. The
// text is not parsed or checked, so malformed content comes back unchanged.
void RecordingTessaroBackend::SetDeviceStateConfig(const QString& deviceIdentifier, const QString& config)
{
    // Throws EngineError when this store is refused, and the insert below is then skipped. Moving
    // the insert up would let a failed store change what the getter returns.
    Store(QStringLiteral("SetDeviceStateConfig"), {deviceIdentifier, config});
    DeviceStateConfigs.insert(deviceIdentifier, config);
}

// Returns what the last successful SetApplicationStateConfig left, or what a test put straight
// into ApplicationStateConfig, which leaves no log entry.
QString RecordingTessaroBackend::GetApplicationStateConfig()
{
    Record(QStringLiteral("GetApplicationStateConfig"), {});
    return ApplicationStateConfig;
}

void RecordingTessaroBackend::SetApplicationStateConfig(const QString& config)
{
    // The whole text goes into the log as one argument, so a test can compare the exact
    // configuration of an earlier store even after a later one has replaced it here.
    Store(QStringLiteral("SetApplicationStateConfig"), {config});
    ApplicationStateConfig = config;
}

// Separate from the application state: refusing or changing one of the two configurations has no
// effect on the other.
QString RecordingTessaroBackend::GetApplicationWindowConfig()
{
    Record(QStringLiteral("GetApplicationWindowConfig"), {});
    return ApplicationWindowConfig;
}

void RecordingTessaroBackend::SetApplicationWindowConfig(const QString& config)
{
    // On refusal the exception leaves from here, and GetApplicationWindowConfig keeps returning
    // the earlier text.
    Store(QStringLiteral("SetApplicationWindowConfig"), {config});
    ApplicationWindowConfig = config;
}

// Returns the layout text alone. The version stored with it is not part of the answer and can be
// read from DockWindowVersion.
QString RecordingTessaroBackend::GetDockWindowConfig()
{
    Record(QStringLiteral("GetDockWindowConfig"), {});
    return DockWindowConfig;
}

// Stores two values that belong together. Both are assigned after the refusal check, so a refused
// store cannot leave a new configuration beside an old version. The version is not compared with
// the one already held, so an older one simply replaces it.
void RecordingTessaroBackend::SetDockWindowConfig(const QString& config, const QString& version)
{
    Store(QStringLiteral("SetDockWindowConfig"), {config, version});
    DockWindowConfig = config;
    DockWindowVersion = version;
}

// Reads the same field as the async variant but logs under its own name, so a test can tell which
// of the two paths was taken.
QString RecordingTessaroBackend::GetGlobalSettingsConfig()
{
    Record(QStringLiteral("GetGlobalSettingsConfig"), {});
    return GlobalSettingsConfig;
}

// Imitates the async call without any thread: the future is already finished when it is returned,
// so waiting on it does not block.
QFuture<QString> RecordingTessaroBackend::GetGlobalSettingsConfigAsync()
{
    Record(QStringLiteral("GetGlobalSettingsConfigAsync"), {});
    // The future holds the text as it is at this moment. A SetGlobalSettingsConfig made before the
    // caller reads the future does not change its result.
    return QtFuture::makeReadyFuture(GlobalSettingsConfig);
}

// Feeds both the sync and the async getter, since they read the one field. A refused store throws
// before the assignment and leaves both with the earlier text.
void RecordingTessaroBackend::SetGlobalSettingsConfig(const QString& config)
{
    Store(QStringLiteral("SetGlobalSettingsConfig"), {config});
    GlobalSettingsConfig = config;
}

// Module settings are held apart from the global ones, in a field and under a log name of their
// own.
QString RecordingTessaroBackend::GetModuleSettingsConfig()
{
    Record(QStringLiteral("GetModuleSettingsConfig"), {});
    return ModuleSettingsConfig;
}

void RecordingTessaroBackend::SetModuleSettingsConfig(const QString& config)
{
    // A refusal is set per method name, so module settings can be made to fail while
    // SetGlobalSettingsConfig still succeeds.
    Store(QStringLiteral("SetModuleSettingsConfig"), {config});
    ModuleSettingsConfig = config;
}

// Returns the text a test has placed in SettingsPath. Nothing is read from or created at that path
// here.
QString RecordingTessaroBackend::GetSettingsPath()
{
    Record(QStringLiteral("GetSettingsPath"), {});
    return SettingsPath;
}

// Returns a copy of the list, so changes the caller makes to it have no effect until they are
// passed back through SetConfigServerList.
QList<ITessaroBackend::Server> RecordingTessaroBackend::GetConfigServerList()
{
    Record(QStringLiteral("GetConfigServerList"), {});
    return ConfigServerList;
}

// Unlike the text configurations this goes through Record and not Store, so an entry in
// RefusedStores does not make it fail. The log gets the display names joined into one argument,
// while the field gets the complete servers.
void RecordingTessaroBackend::SetConfigServerList(const QList<Server>& configServerList)
{
    Record(QStringLiteral("SetConfigServerList"), {Text(configServerList)});
    ConfigServerList = configServerList;
}

// Writes nothing, despite its name: it logs the call and returns the notice text a test has put
// into ConfigServerListNotice. ConfigServerList is left as it is, so a test checks the call
// through the log.
QString RecordingTessaroBackend::StoreConfigServerListAsRead()
{
    Record(QStringLiteral("StoreConfigServerListAsRead"), {});
    return ConfigServerListNotice;
}

// Returns the names set through SetAudioDeviceList, in the same order, which matters to a caller
// that picks a device by its position.
QStringList RecordingTessaroBackend::GetAudioDeviceList()
{
    Record(QStringLiteral("GetAudioDeviceList"), {});
    // Taken after Record has let go of the mutex. Holding it around that call would make the same
    // thread lock it twice.
    std::lock_guard lock(_mutex);
    return _audioDevices;
}

// Returns the prepared list whatever RefreshDeviceList has been told to answer: a refresh that
// fails does not empty or change it. As in GetAudioDeviceList, the lock has to follow Record.
QList<ITessaroBackend::Device> RecordingTessaroBackend::GetDeviceList()
{
    Record(QStringLiteral("GetDeviceList"), {});
    std::lock_guard lock(_mutex);
    return _deviceList;
}

// Says false until a test scripts another answer. The answer is independent of the rest of the
// class: the sync and async methods both work in either case.
bool RecordingTessaroBackend::UseAsyncFunctions() const
{
    Record(QStringLiteral("UseAsyncFunctions"), {});
    return Result<bool>(QStringLiteral("UseAsyncFunctions"), false);
}

// Opens nothing; on success it hands out a fresh device ID. The type, the device type and the id
// text are only logged, so opening the same device twice gives two different IDs.
ITessaroBackend::OpenResult RecordingTessaroBackend::OpenDevice(const QString& type, DeviceType deviceType,
                                                                const QString& id, std::uint32_t breadcrum,
                                                                std::uint64_t& outDeviceId)
{
    Record(QStringLiteral("OpenDevice"), {type, Text(deviceType), id, Text(breadcrum)});
    // Fetched before the mutex is taken, like the results of the other operations that hand out
    // IDs, so the lock covers just the counter.
    const auto result = Result<OpenResult>(QStringLiteral("OpenDevice"), OpenResult::NoFailure);
    // With a scripted failure outDeviceId keeps the value the caller gave it and no ID is used up,
    // so the next successful open continues the sequence without a gap.
    if (result == OpenResult::NoFailure) {
        std::lock_guard lock(_mutex);
        // Counts up first and then assigns: if the last ID was 4, this device gets 5. IDs are not
        // reused after CloseDevice, so a stale ID stays distinct from those of devices opened
        // later.
        outDeviceId = ++_lastDeviceId;
    }
    return result;
}

// Has no out parameter, so it reports only the result: the device counter is not advanced and no
// device ID comes out of it. Its result is scripted under OpenDeviceAsync, and a failure set for
// OpenDevice does not apply here.
QFuture<ITessaroBackend::OpenResult> RecordingTessaroBackend::OpenDeviceAsync(const QString& type,
                                                                              DeviceType deviceType, const QString& id,
                                                                              std::uint32_t breadcrum)
{
    Record(QStringLiteral("OpenDeviceAsync"), {type, Text(deviceType), id, Text(breadcrum)});
    // The future is finished at once, so the caller gets the result without an event loop or a
    // second thread.
    return QtFuture::makeReadyFuture(Result<OpenResult>(QStringLiteral("OpenDeviceAsync"), OpenResult::NoFailure));
}

// Gives out a receiver ID when the scripted result allows it. The device ID is logged but not
// checked, so a receiver can be added to a device that was never opened.
bool RecordingTessaroBackend::AddReceiver(std::uint64_t deviceId, std::uint64_t& outReceiverId)
{
    Record(QStringLiteral("AddReceiver"), {Text(deviceId)});
    const bool added = Result<bool>(QStringLiteral("AddReceiver"), true);
    if (added) {
        std::lock_guard lock(_mutex);
        // One counter serves all devices. If device 1 has just got receiver 3, a receiver added to
        // device 2 becomes 4, so a receiver ID in the log points to one receiver even without its
        // device.
        outReceiverId = ++_lastReceiverId;
    }
    return added;
}

// The new notch ID goes out through a reference and is not part of the logged arguments, which are
// device, receiver, bandwidth and offset in that order.
bool RecordingTessaroBackend::AddReceiverNotch(std::uint64_t deviceId, std::uint64_t receiverId, std::uint32_t& notchId,
                                               std::uint32_t bandwidth, std::int32_t offset)
{
    Record(QStringLiteral("AddReceiverNotch"), {Text(deviceId), Text(receiverId), Text(bandwidth), Text(offset)});
    const bool added = Result<bool>(QStringLiteral("AddReceiverNotch"), true);
    // When the scripted answer is false, notchId is left untouched and the counter stands still.
    // Callers must look at the return value before they use the ID.
    if (added) {
        std::lock_guard lock(_mutex);
        // Notch IDs also come from one counter for the whole backend, so they do not start again
        // for each receiver.
        notchId = ++_lastNotchId;
    }
    return added;
}

// The kind given here has to be the same text that SetMainDisplayFftCallback passes to Register;
// if one of them changes alone, registration throws. The same pairing holds for the other Create
// and Set methods. Creating a callback does not register it.
ITessaroBackend::Callback RecordingTessaroBackend::CreateMainDisplayFftCallback(IMainDisplayFftListener* listener)
{
    Record(QStringLiteral("CreateMainDisplayFftCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("MainDisplayFft"), listener);
}

ITessaroBackend::Callback RecordingTessaroBackend::CreateAuxDisplayFftCallback(IAuxDisplayFftListener* listener)
{
    Record(QStringLiteral("CreateAuxDisplayFftCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("AuxDisplayFft"), listener);
}

// The kind is AudioDisplayFft although the listener type speaks of receiver audio.
// SetAudioDisplayFftCallback checks for this text.
ITessaroBackend::Callback RecordingTessaroBackend::CreateAudioDisplayFftCallback(IReceiverAudioFftListener* listener)
{
    Record(QStringLiteral("CreateAudioDisplayFftCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("AudioDisplayFft"), listener);
}

ITessaroBackend::Callback
RecordingTessaroBackend::CreateDeviceParamsChangedCallback(IDeviceParamsChangedListener* listener)
{
    Record(QStringLiteral("CreateDeviceParamsChangedCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("DeviceParamsChanged"), listener);
}

// Creates the callback only. Registering it and switching the stream on are separate calls,
// SetDeviceIqCallback and SetDeviceIqCallbackEnable, and each leaves its own log entry.
ITessaroBackend::Callback RecordingTessaroBackend::CreateDeviceIqCallback(IDeviceIqListener* listener)
{
    Record(QStringLiteral("CreateDeviceIqCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("DeviceIq"), listener);
}

ITessaroBackend::Callback
RecordingTessaroBackend::CreateDeviceRemoteInformationCallback(IDeviceRemoteInformationListener* listener)
{
    Record(QStringLiteral("CreateDeviceRemoteInformationCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("DeviceRemoteInformation"), listener);
}

ITessaroBackend::Callback
RecordingTessaroBackend::CreateDeviceNetworkStatisticsCallback(IDeviceNetworkStatisticsListener* listener)
{
    Record(QStringLiteral("CreateDeviceNetworkStatisticsCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("DeviceNetworkStatistics"), listener);
}

// No device ID is known at this point. The link to a device is made later, so one callback can be
// registered for several devices.
ITessaroBackend::Callback
RecordingTessaroBackend::CreateDeviceDisconnectedCallback(IDeviceDisconnectedListener* listener)
{
    Record(QStringLiteral("CreateDeviceDisconnectedCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("DeviceDisconnected"), listener);
}

ITessaroBackend::Callback RecordingTessaroBackend::CreatePowerMeasurementCallback(IPowerMeasurementListener* listener)
{
    Record(QStringLiteral("CreatePowerMeasurementCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("PowerMeasurement"), listener);
}

ITessaroBackend::Callback RecordingTessaroBackend::CreateOverloadStatusCallback(IOverloadListener* listener)
{
    Record(QStringLiteral("CreateOverloadStatusCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("OverloadStatus"), listener);
}

// Although the kind speaks of the device, this callback is registered per receiver:
// SetDeviceGainChangedCallback takes a receiver ID as part of the key. The overload and HDR status
// callbacks work the same way.
ITessaroBackend::Callback RecordingTessaroBackend::CreateDeviceGainChangedCallback(IGainListener* listener)
{
    Record(QStringLiteral("CreateDeviceGainChangedCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("DeviceGainChanged"), listener);
}

ITessaroBackend::Callback RecordingTessaroBackend::CreateDeviceHdrStatusCallback(IHdrModeListener* listener)
{
    Record(QStringLiteral("CreateDeviceHdrStatusCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("DeviceHdrStatus"), listener);
}

// The partner of this method has a different name: the WfmStereoStatus kind is accepted by
// SetReceiverWfmStereoCallback.
ITessaroBackend::Callback RecordingTessaroBackend::CreateWfmStereoStatusCallback(IWfmStereoListener* listener)
{
    Record(QStringLiteral("CreateWfmStereoStatusCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("WfmStereoStatus"), listener);
}

ITessaroBackend::Callback RecordingTessaroBackend::CreateReceiverAudioCallback(IReceiverAudioListener* listener)
{
    Record(QStringLiteral("CreateReceiverAudioCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("ReceiverAudio"), listener);
}

// The callback carries the listener address as given, and the log entry of this call is where the
// two can be matched, because later entries show only the kind PlaybackStatus.
ITessaroBackend::Callback RecordingTessaroBackend::CreatePlaybackStatusCallback(IPlaybackStatsListener* listener)
{
    Record(QStringLiteral("CreatePlaybackStatusCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("PlaybackStatus"), listener);
}

ITessaroBackend::Callback RecordingTessaroBackend::CreateMpxFftCallback(IReceiverMpxFftListener* listener)
{
    Record(QStringLiteral("CreateMpxFftCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("MpxFft"), listener);
}

ITessaroBackend::Callback RecordingTessaroBackend::CreateRdsUpdateCallback(IReceiverRdsUpdateListener* listener)
{
    Record(QStringLiteral("CreateRdsUpdateCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("RdsUpdate"), listener);
}

// RdsConstellation and RdsUpdate are separate kinds with separate listener interfaces, so their
// callbacks cannot be exchanged even for the same receiver.
ITessaroBackend::Callback
RecordingTessaroBackend::CreateRdsConstellationCallback(IReceiverRdsConstellationListener* listener)
{
    Record(QStringLiteral("CreateRdsConstellationCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("RdsConstellation"), listener);
}

ITessaroBackend::Callback RecordingTessaroBackend::CreateReceiverSamOffsetCallback(IReceiverSamOffsetListener* listener)
{
    Record(QStringLiteral("CreateReceiverSamOffsetCallback"), {Text(listener)});
    return MakeCallback(QStringLiteral("ReceiverSamOffset"), listener);
}

// Logs first and registers second, as the other Set callback methods do. A refused callback is
// therefore visible in the log with its actual kind, or "null", before std::logic_error reaches
// the caller.
void RecordingTessaroBackend::SetMainDisplayFftCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                        Callback callback)
{
    Record(QStringLiteral("SetMainDisplayFftCallback"), {Text(deviceId), Text(receiverId), Text(callback)});
    Register(QStringLiteral("MainDisplayFft"), deviceId, receiverId, callback);
}

// The kind keeps this entry apart from the main display: both can be registered for the same
// device and receiver without one replacing the other.
void RecordingTessaroBackend::SetAuxDisplayFftCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                       Callback callback)
{
    Record(QStringLiteral("SetAuxDisplayFftCallback"), {Text(deviceId), Text(receiverId), Text(callback)});
    Register(QStringLiteral("AuxDisplayFft"), deviceId, receiverId, callback);
}

void RecordingTessaroBackend::SetAudioDisplayFftCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         Callback callback)
{
    Record(QStringLiteral("SetAudioDisplayFftCallback"), {Text(deviceId), Text(receiverId), Text(callback)});
    Register(QStringLiteral("AudioDisplayFft"), deviceId, receiverId, callback);
}

// This callback belongs to a device as a whole. The log holds device and callback only, while
// Register gets 0 for the receiver to fill the three-part key.
void RecordingTessaroBackend::SetDeviceParamsChangedCallback(std::uint64_t deviceId, Callback callback)
{
    Record(QStringLiteral("SetDeviceParamsChangedCallback"), {Text(deviceId), Text(callback)});
    Register(QStringLiteral("DeviceParamsChanged"), deviceId, 0, callback);
}

void RecordingTessaroBackend::SetDeviceRemoteInformationCallback(std::uint64_t deviceId, Callback callback)
{
    Record(QStringLiteral("SetDeviceRemoteInformationCallback"), {Text(deviceId), Text(callback)});
    Register(QStringLiteral("DeviceRemoteInformation"), deviceId, 0, callback);
}

void RecordingTessaroBackend::SetDeviceNetworkStatisticsCallback(std::uint64_t deviceId, Callback callback)
{
    Record(QStringLiteral("SetDeviceNetworkStatisticsCallback"), {Text(deviceId), Text(callback)});
    Register(QStringLiteral("DeviceNetworkStatistics"), deviceId, 0, callback);
}

// Uses receiver 0 as well. Registering does not depend on SetDeviceIqCallbackEnable, so the two
// calls can come in either order here.
void RecordingTessaroBackend::SetDeviceIqCallback(std::uint64_t deviceId, Callback callback)
{
    Record(QStringLiteral("SetDeviceIqCallback"), {Text(deviceId), Text(callback)});
    Register(QStringLiteral("DeviceIq"), deviceId, 0, callback);
}

// CloseDevice does not remove this entry or the others of the device, so the listener pointer
// stays in the table after a close and must not be used once the listener is gone.
void RecordingTessaroBackend::SetDeviceDisconnectedCallback(std::uint64_t deviceId, Callback callback)
{
    Record(QStringLiteral("SetDeviceDisconnectedCallback"), {Text(deviceId), Text(callback)});
    Register(QStringLiteral("DeviceDisconnected"), deviceId, 0, callback);
}

void RecordingTessaroBackend::SetPowerMeasurementCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                          Callback callback)
{
    Record(QStringLiteral("SetPowerMeasurementCallback"), {Text(deviceId), Text(receiverId), Text(callback)});
    Register(QStringLiteral("PowerMeasurement"), deviceId, receiverId, callback);
}

void RecordingTessaroBackend::SetOverloadStatusCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                        Callback callback)
{
    Record(QStringLiteral("SetOverloadStatusCallback"), {Text(deviceId), Text(receiverId), Text(callback)});
    Register(QStringLiteral("OverloadStatus"), deviceId, receiverId, callback);
}

// The key contains the receiver, so two receivers on one device can have different gain listeners.
void RecordingTessaroBackend::SetDeviceGainChangedCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           Callback callback)
{
    Record(QStringLiteral("SetDeviceGainChangedCallback"), {Text(deviceId), Text(receiverId), Text(callback)});
    Register(QStringLiteral("DeviceGainChanged"), deviceId, receiverId, callback);
}

void RecordingTessaroBackend::SetDeviceHdrStatusCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         Callback callback)
{
    Record(QStringLiteral("SetDeviceHdrStatusCallback"), {Text(deviceId), Text(receiverId), Text(callback)});
    Register(QStringLiteral("DeviceHdrStatus"), deviceId, receiverId, callback);
}

// Expects the kind WfmStereoStatus from CreateWfmStereoStatusCallback. The logged name is that of
// this method, so a search by the name of the kind finds nothing.
void RecordingTessaroBackend::SetReceiverWfmStereoCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           Callback callback)
{
    Record(QStringLiteral("SetReceiverWfmStereoCallback"), {Text(deviceId), Text(receiverId), Text(callback)});
    Register(QStringLiteral("WfmStereoStatus"), deviceId, receiverId, callback);
}

void RecordingTessaroBackend::SetReceiverAudioCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                       Callback callback)
{
    Record(QStringLiteral("SetReceiverAudioCallback"), {Text(deviceId), Text(receiverId), Text(callback)});
    Register(QStringLiteral("ReceiverAudio"), deviceId, receiverId, callback);
}

void RecordingTessaroBackend::SetPlaybackStatusCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                        Callback callback)
{
    Record(QStringLiteral("SetPlaybackStatusCallback"), {Text(deviceId), Text(receiverId), Text(callback)});
    Register(QStringLiteral("PlaybackStatus"), deviceId, receiverId, callback);
}

// For example, a callback made by CreateRdsUpdateCallback is logged here with the kind RdsUpdate
// and then refused, because Register asks for MpxFft.
void RecordingTessaroBackend::SetMpxFftCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback)
{
    Record(QStringLiteral("SetMpxFftCallback"), {Text(deviceId), Text(receiverId), Text(callback)});
    Register(QStringLiteral("MpxFft"), deviceId, receiverId, callback);
}

void RecordingTessaroBackend::SetRdsUpdateCallback(std::uint64_t deviceId, std::uint64_t receiverId, Callback callback)
{
    Record(QStringLiteral("SetRdsUpdateCallback"), {Text(deviceId), Text(receiverId), Text(callback)});
    Register(QStringLiteral("RdsUpdate"), deviceId, receiverId, callback);
}

void RecordingTessaroBackend::SetRdsConstellationCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                          Callback callback)
{
    Record(QStringLiteral("SetRdsConstellationCallback"), {Text(deviceId), Text(receiverId), Text(callback)});
    Register(QStringLiteral("RdsConstellation"), deviceId, receiverId, callback);
}

// Registers the listener only; SetReceiverSamReportOffsetEnable is a separate call and is not made
// from here.
void RecordingTessaroBackend::SetReceiverSamOffsetCallback(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           Callback callback)
{
    Record(QStringLiteral("SetReceiverSamOffsetCallback"), {Text(deviceId), Text(receiverId), Text(callback)});
    Register(QStringLiteral("ReceiverSamOffset"), deviceId, receiverId, callback);
}

// The capability queries answer false by default, so a test sees the smallest feature set and
// scripts the features it needs. Operations such as CloseDevice default to true instead, so that
// the normal path succeeds without any setup.
bool RecordingTessaroBackend::GetBackendSupportsDeviceState()
{
    Record(QStringLiteral("GetBackendSupportsDeviceState"), {});
    return Result<bool>(QStringLiteral("GetBackendSupportsDeviceState"), false);
}

bool RecordingTessaroBackend::GetBackendSupportsSettingsMenu()
{
    Record(QStringLiteral("GetBackendSupportsSettingsMenu"), {});
    return Result<bool>(QStringLiteral("GetBackendSupportsSettingsMenu"), false);
}

bool RecordingTessaroBackend::GetBackendSupportsAuxSpectrum()
{
    Record(QStringLiteral("GetBackendSupportsAuxSpectrum"), {});
    return Result<bool>(QStringLiteral("GetBackendSupportsAuxSpectrum"), false);
}

// Its answer does not restrict OpenDevice or GetDeviceList, which work the same while this says
// false.
bool RecordingTessaroBackend::GetBackendSupportsDeviceSelection()
{
    Record(QStringLiteral("GetBackendSupportsDeviceSelection"), {});
    return Result<bool>(QStringLiteral("GetBackendSupportsDeviceSelection"), false);
}

// Has no return value and asks for no scripted result, so the log entry is its whole effect. The
// mute state of single receivers is logged separately by SetReceiverAudioMute.
void RecordingTessaroBackend::SetAudioMasterMute(bool mute)
{
    Record(QStringLiteral("SetAudioMasterMute"), {Text(mute)});
}

// Reports success without searching for devices. Tests change the outcome with SetDeviceList
// before or after the call.
bool RecordingTessaroBackend::RefreshDeviceList(bool useAutoDiscovery)
{
    Record(QStringLiteral("RefreshDeviceList"), {Text(useAutoDiscovery)});
    return Result<bool>(QStringLiteral("RefreshDeviceList"), true);
}

// Only logs and answers: the ID is not checked, so closing an unknown device or closing one twice
// also gives true. Receivers and listeners of the device are not cleaned up.
bool RecordingTessaroBackend::CloseDevice(std::uint64_t deviceId)
{
    Record(QStringLiteral("CloseDevice"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("CloseDevice"), true);
}

// Does not require an earlier OpenDevice. A test that cares about the order has to check it
// through CallNames.
bool RecordingTessaroBackend::StartDevice(std::uint64_t deviceId)
{
    Record(QStringLiteral("StartDevice"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("StartDevice"), true);
}

bool RecordingTessaroBackend::StopDevice(std::uint64_t deviceId)
{
    Record(QStringLiteral("StopDevice"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("StopDevice"), true);
}

// Starting twice succeeds twice and leaves two entries, since no running state is kept.
bool RecordingTessaroBackend::Start()
{
    Record(QStringLiteral("Start"), {});
    return Result<bool>(QStringLiteral("Start"), true);
}

// Returns nothing, so unlike Start it cannot be given a scripted failure.
void RecordingTessaroBackend::Stop()
{
    Record(QStringLiteral("Stop"), {});
}

// The list is empty by default, and a scripted one applies to every device, because results are
// looked up by operation name and the device ID goes only into the log.
QStringList RecordingTessaroBackend::GetDeviceAntennaList(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceAntennaList"), {Text(deviceId)});
    return Result<QStringList>(QStringLiteral("GetDeviceAntennaList"), QStringList());
}

void RecordingTessaroBackend::SetDeviceIqCallbackEnable(std::uint64_t deviceId, bool enable)
{
    Record(QStringLiteral("SetDeviceIqCallbackEnable"), {Text(deviceId), Text(enable)});
}

// Does not feed the getter: after setting 7100000 on device 1, GetDeviceCenterFrequency still
// returns 0 unless a result is scripted for it. A scripted false lets a test see how its caller
// deals with a rejected tuning.
bool RecordingTessaroBackend::SetDeviceCenterFrequency(std::uint64_t deviceId, std::uint64_t frequency)
{
    Record(QStringLiteral("SetDeviceCenterFrequency"), {Text(deviceId), Text(frequency)});
    return Result<bool>(QStringLiteral("SetDeviceCenterFrequency"), true);
}

bool RecordingTessaroBackend::SetDevicePpmCorrection(std::uint64_t deviceId, double correction)
{
    Record(QStringLiteral("SetDevicePpmCorrection"), {Text(deviceId), Text(correction)});
    return Result<bool>(QStringLiteral("SetDevicePpmCorrection"), true);
}

// The rate is logged in the spelling of the number text, so a test should expect "2000000" for
// 2000000.0. No limit is applied, not even the one GetDeviceMaxSampleRate reports.
bool RecordingTessaroBackend::SetDeviceSampleRate(std::uint64_t deviceId, double sampleRate)
{
    Record(QStringLiteral("SetDeviceSampleRate"), {Text(deviceId), Text(sampleRate)});
    return Result<bool>(QStringLiteral("SetDeviceSampleRate"), true);
}

bool RecordingTessaroBackend::SetDeviceHdrEnable(std::uint64_t deviceId, bool enable)
{
    Record(QStringLiteral("SetDeviceHdrEnable"), {Text(deviceId), Text(enable)});
    return Result<bool>(QStringLiteral("SetDeviceHdrEnable"), true);
}

bool RecordingTessaroBackend::SetDeviceDiversityEnable(std::uint64_t deviceId, bool enable)
{
    Record(QStringLiteral("SetDeviceDiversityEnable"), {Text(deviceId), Text(enable)});
    return Result<bool>(QStringLiteral("SetDeviceDiversityEnable"), true);
}

// Amplitude and phase are two calls with two results, so a test can let one succeed and the other
// fail.
bool RecordingTessaroBackend::SetDeviceDiversityAmplitude(std::uint64_t deviceId, float amplitude)
{
    Record(QStringLiteral("SetDeviceDiversityAmplitude"), {Text(deviceId), Text(amplitude)});
    return Result<bool>(QStringLiteral("SetDeviceDiversityAmplitude"), true);
}

bool RecordingTessaroBackend::SetDeviceDiversityPhase(std::uint64_t deviceId, float phase)
{
    Record(QStringLiteral("SetDeviceDiversityPhase"), {Text(deviceId), Text(phase)});
    return Result<bool>(QStringLiteral("SetDeviceDiversityPhase"), true);
}

bool RecordingTessaroBackend::SetDeviceSeek(std::uint64_t deviceId, std::uint32_t timesecs)
{
    Record(QStringLiteral("SetDeviceSeek"), {Text(deviceId), Text(timesecs)});
    return Result<bool>(QStringLiteral("SetDeviceSeek"), true);
}

// The input number is taken as it comes: neither GetDeviceAntennaMax nor the length of
// GetDeviceAntennaList limits it.
bool RecordingTessaroBackend::SetDeviceAntennaInput(std::uint64_t deviceId, std::uint32_t input)
{
    Record(QStringLiteral("SetDeviceAntennaInput"), {Text(deviceId), Text(input)});
    return Result<bool>(QStringLiteral("SetDeviceAntennaInput"), true);
}

bool RecordingTessaroBackend::SetDeviceAgcEnable(std::uint64_t deviceId, bool enable)
{
    Record(QStringLiteral("SetDeviceAgcEnable"), {Text(deviceId), Text(enable)});
    return Result<bool>(QStringLiteral("SetDeviceAgcEnable"), true);
}

// Accepted whether AGC was enabled before or not, since the methods share no gain state.
bool RecordingTessaroBackend::SetDeviceIfGainReduction(std::uint64_t deviceId, std::uint32_t ifGr)
{
    Record(QStringLiteral("SetDeviceIfGainReduction"), {Text(deviceId), Text(ifGr)});
    return Result<bool>(QStringLiteral("SetDeviceIfGainReduction"), true);
}

bool RecordingTessaroBackend::SetDeviceIfAgcAttack(std::uint64_t deviceId, std::uint32_t ifAgcAttack)
{
    Record(QStringLiteral("SetDeviceIfAgcAttack"), {Text(deviceId), Text(ifAgcAttack)});
    return Result<bool>(QStringLiteral("SetDeviceIfAgcAttack"), true);
}

bool RecordingTessaroBackend::SetDeviceIfAgcDecay(std::uint64_t deviceId, std::uint32_t ifAgcDecay)
{
    Record(QStringLiteral("SetDeviceIfAgcDecay"), {Text(deviceId), Text(ifAgcDecay)});
    return Result<bool>(QStringLiteral("SetDeviceIfAgcDecay"), true);
}

bool RecordingTessaroBackend::SetDeviceIfAgcDecayDelay(std::uint64_t deviceId, std::uint32_t ifAgcDecayDelay)
{
    Record(QStringLiteral("SetDeviceIfAgcDecayDelay"), {Text(deviceId), Text(ifAgcDecayDelay)});
    return Result<bool>(QStringLiteral("SetDeviceIfAgcDecayDelay"), true);
}

// Attack, decay, decay delay and threshold are independent calls. A caller that sets them as a
// group leaves four entries, and each of the four can be made to fail alone.
bool RecordingTessaroBackend::SetDeviceIfAgcDecayThreshold(std::uint64_t deviceId, std::uint32_t ifAgcDecayThreshold)
{
    Record(QStringLiteral("SetDeviceIfAgcDecayThreshold"), {Text(deviceId), Text(ifAgcDecayThreshold)});
    return Result<bool>(QStringLiteral("SetDeviceIfAgcDecayThreshold"), true);
}

// Not checked against GetDeviceLnaStateMax, so a value above the maximum is logged and reported as
// a success.
bool RecordingTessaroBackend::SetDeviceLnaState(std::uint64_t deviceId, std::uint32_t lnaState)
{
    Record(QStringLiteral("SetDeviceLnaState"), {Text(deviceId), Text(lnaState)});
    return Result<bool>(QStringLiteral("SetDeviceLnaState"), true);
}

// Signed, unlike the gain values around it. The limits from GetDeviceSetPointMin and
// GetDeviceSetPointMax are not applied.
bool RecordingTessaroBackend::SetDeviceSetPoint(std::uint64_t deviceId, std::int32_t setPoint)
{
    Record(QStringLiteral("SetDeviceSetPoint"), {Text(deviceId), Text(setPoint)});
    return Result<bool>(QStringLiteral("SetDeviceSetPoint"), true);
}

// Succeeds by default even while GetDeviceHasBiasT answers false; the capability queries do not
// gate the setters.
bool RecordingTessaroBackend::SetDeviceBiasTEnable(std::uint64_t deviceId, bool enable)
{
    Record(QStringLiteral("SetDeviceBiasTEnable"), {Text(deviceId), Text(enable)});
    return Result<bool>(QStringLiteral("SetDeviceBiasTEnable"), true);
}

bool RecordingTessaroBackend::SetDeviceRepeatEnable(std::uint64_t deviceId, bool enable)
{
    Record(QStringLiteral("SetDeviceRepeatEnable"), {Text(deviceId), Text(enable)});
    return Result<bool>(QStringLiteral("SetDeviceRepeatEnable"), true);
}

bool RecordingTessaroBackend::SetDeviceRfNotch(std::uint64_t deviceId, bool enable)
{
    Record(QStringLiteral("SetDeviceRfNotch"), {Text(deviceId), Text(enable)});
    return Result<bool>(QStringLiteral("SetDeviceRfNotch"), true);
}

bool RecordingTessaroBackend::SetDeviceDabNotch(std::uint64_t deviceId, bool enable)
{
    Record(QStringLiteral("SetDeviceDabNotch"), {Text(deviceId), Text(enable)});
    return Result<bool>(QStringLiteral("SetDeviceDabNotch"), true);
}

bool RecordingTessaroBackend::SetDeviceRefClkOutput(std::uint64_t deviceId, bool enable)
{
    Record(QStringLiteral("SetDeviceRefClkOutput"), {Text(deviceId), Text(enable)});
    return Result<bool>(QStringLiteral("SetDeviceRefClkOutput"), true);
}

// Gives 0.0 unless scripted. Code under test that divides by this value or uses it as an upper
// limit needs a result set first.
double RecordingTessaroBackend::GetDeviceMaxSampleRate(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceMaxSampleRate"), {Text(deviceId)});
    return Result<double>(QStringLiteral("GetDeviceMaxSampleRate"), double{});
}

std::uint64_t RecordingTessaroBackend::GetDeviceMaxCenterFrequency(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceMaxCenterFrequency"), {Text(deviceId)});
    return Result<std::uint64_t>(QStringLiteral("GetDeviceMaxCenterFrequency"), std::uint64_t{});
}

// Not derived from SetDeviceSampleRate. A test that wants to read back a rate has to script this
// getter itself.
double RecordingTessaroBackend::GetDeviceSampleRate(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSampleRate"), {Text(deviceId)});
    return Result<double>(QStringLiteral("GetDeviceSampleRate"), double{});
}

double RecordingTessaroBackend::GetDevicePpmCorrection(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDevicePpmCorrection"), {Text(deviceId)});
    return Result<double>(QStringLiteral("GetDevicePpmCorrection"), double{});
}

// Zero by default, and one scripted frequency is returned for all device IDs, so two devices
// cannot report different frequencies at the same time.
std::uint64_t RecordingTessaroBackend::GetDeviceCenterFrequency(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceCenterFrequency"), {Text(deviceId)});
    return Result<std::uint64_t>(QStringLiteral("GetDeviceCenterFrequency"), std::uint64_t{});
}

std::uint32_t RecordingTessaroBackend::GetDeviceAntennaInput(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceAntennaInput"), {Text(deviceId)});
    return Result<std::uint32_t>(QStringLiteral("GetDeviceAntennaInput"), std::uint32_t{});
}

// Reports false by default even after SetDeviceBiasTEnable(deviceId, true); the same holds for the
// repeat, notch and reference clock states below.
bool RecordingTessaroBackend::GetDeviceBiasTEnabled(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceBiasTEnabled"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceBiasTEnabled"), false);
}

bool RecordingTessaroBackend::GetDeviceRepeatEnabled(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceRepeatEnabled"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceRepeatEnabled"), false);
}

bool RecordingTessaroBackend::GetDeviceDabNotchEnabled(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceDabNotchEnabled"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceDabNotchEnabled"), false);
}

bool RecordingTessaroBackend::GetDeviceRfNotchEnabled(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceRfNotchEnabled"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceRfNotchEnabled"), false);
}

bool RecordingTessaroBackend::GetDeviceRefClkOutputEnabled(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceRefClkOutputEnabled"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceRefClkOutputEnabled"), false);
}

// Takes its value from the scripted results and not from SetDeviceIfGainReduction, so code that
// reads back after writing sees 0 by default.
std::uint32_t RecordingTessaroBackend::GetDeviceIfGainReduction(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceIfGainReduction"), {Text(deviceId)});
    return Result<std::uint32_t>(QStringLiteral("GetDeviceIfGainReduction"), std::uint32_t{});
}

std::uint32_t RecordingTessaroBackend::GetDeviceLnaState(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceLnaState"), {Text(deviceId)});
    return Result<std::uint32_t>(QStringLiteral("GetDeviceLnaState"), std::uint32_t{});
}

std::int32_t RecordingTessaroBackend::GetDeviceSetPoint(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSetPoint"), {Text(deviceId)});
    return Result<std::int32_t>(QStringLiteral("GetDeviceSetPoint"), std::int32_t{});
}

bool RecordingTessaroBackend::GetDeviceHdrEnable(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceHdrEnable"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceHdrEnable"), false);
}

// Has the result name GetDeviceAgcEnable. The setter has an entry of its own under
// SetDeviceAgcEnable, so scripting one does not affect the other.
bool RecordingTessaroBackend::GetDeviceAgcEnable(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceAgcEnable"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceAgcEnable"), false);
}

std::uint32_t RecordingTessaroBackend::GetDeviceIfAgcAttack(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceIfAgcAttack"), {Text(deviceId)});
    return Result<std::uint32_t>(QStringLiteral("GetDeviceIfAgcAttack"), std::uint32_t{});
}

std::uint32_t RecordingTessaroBackend::GetDeviceIfAgcDecay(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceIfAgcDecay"), {Text(deviceId)});
    return Result<std::uint32_t>(QStringLiteral("GetDeviceIfAgcDecay"), std::uint32_t{});
}

std::uint32_t RecordingTessaroBackend::GetDeviceIfAgcDecayDelay(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceIfAgcDecayDelay"), {Text(deviceId)});
    return Result<std::uint32_t>(QStringLiteral("GetDeviceIfAgcDecayDelay"), std::uint32_t{});
}

std::uint32_t RecordingTessaroBackend::GetDeviceIfAgcDecayThreshold(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceIfAgcDecayThreshold"), {Text(deviceId)});
    return Result<std::uint32_t>(QStringLiteral("GetDeviceIfAgcDecayThreshold"), std::uint32_t{});
}

// Only describes the device: SetDeviceNetworkStatisticsCallback accepts a callback even while this
// answers false.
bool RecordingTessaroBackend::GetDeviceSupportsNetworkStatistics(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSupportsNetworkStatistics"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceSupportsNetworkStatistics"), false);
}

bool RecordingTessaroBackend::GetDeviceSupportsRemoteInformation(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSupportsRemoteInformation"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceSupportsRemoteInformation"), false);
}

bool RecordingTessaroBackend::GetDeviceSupportsFullIq(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSupportsFullIq"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceSupportsFullIq"), false);
}

bool RecordingTessaroBackend::GetDeviceSupportsDiversity(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSupportsDiversity"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceSupportsDiversity"), false);
}

bool RecordingTessaroBackend::GetDeviceSupportsHdrMode(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSupportsHdrMode"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceSupportsHdrMode"), false);
}

// AddReceiver does not consult this answer, so several receivers can be added to one device in
// either case.
bool RecordingTessaroBackend::GetDeviceSupportsMultipleVrx(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSupportsMultipleVrx"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceSupportsMultipleVrx"), false);
}

bool RecordingTessaroBackend::GetDeviceSupportsZeroIfMode(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSupportsZeroIfMode"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceSupportsZeroIfMode"), false);
}

// False until scripted, but SetMainDisplayFftSize logs a size regardless.
bool RecordingTessaroBackend::GetDeviceCanSetDisplayFftSize(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceCanSetDisplayFftSize"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceCanSetDisplayFftSize"), false);
}

bool RecordingTessaroBackend::GetDeviceHasMultipleAntennas(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceHasMultipleAntennas"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceHasMultipleAntennas"), false);
}

bool RecordingTessaroBackend::GetDeviceSupportsPpmCorrection(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSupportsPpmCorrection"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceSupportsPpmCorrection"), false);
}

bool RecordingTessaroBackend::GetDeviceSupportsWidebandNoiseBlanker(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSupportsWidebandNoiseBlanker"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceSupportsWidebandNoiseBlanker"), false);
}

bool RecordingTessaroBackend::GetDeviceHasBiasT(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceHasBiasT"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceHasBiasT"), false);
}

bool RecordingTessaroBackend::GetDeviceSupportsStreamSeeking(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSupportsStreamSeeking"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceSupportsStreamSeeking"), false);
}

bool RecordingTessaroBackend::GetDeviceHasRfNotch(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceHasRfNotch"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceHasRfNotch"), false);
}

bool RecordingTessaroBackend::GetDeviceHasDabNotch(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceHasDabNotch"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceHasDabNotch"), false);
}

bool RecordingTessaroBackend::GetDeviceHasRefClkOutput(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceHasRefClkOutput"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceHasRefClkOutput"), false);
}

// With the default false, callers see a device they do not control exclusively. Tests for the
// controlling side have to script true.
bool RecordingTessaroBackend::GetDeviceHaveExclusiveControl(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceHaveExclusiveControl"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceHaveExclusiveControl"), false);
}

// Answers for a device, whereas GetBackendSupportsAuxSpectrum answers for the backend. They are
// scripted under separate names and may contradict each other.
bool RecordingTessaroBackend::GetDeviceSupportsAuxDisplayFft(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSupportsAuxDisplayFft"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceSupportsAuxDisplayFft"), false);
}

bool RecordingTessaroBackend::GetDeviceSupportsAudioFft(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSupportsAudioFft"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceSupportsAudioFft"), false);
}

bool RecordingTessaroBackend::GetDeviceSupportsMpxFft(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSupportsMpxFft"), {Text(deviceId)});
    return Result<bool>(QStringLiteral("GetDeviceSupportsMpxFft"), false);
}

// The centre frequency is logged but has no influence on the answer, so a scripted maximum holds
// for all frequencies.
std::uint8_t RecordingTessaroBackend::GetDeviceAntennaMax(std::uint64_t deviceId, std::uint64_t centerFrequency)
{
    Record(QStringLiteral("GetDeviceAntennaMax"), {Text(deviceId), Text(centerFrequency)});
    return Result<std::uint8_t>(QStringLiteral("GetDeviceAntennaMax"), std::uint8_t{});
}

std::uint32_t RecordingTessaroBackend::GetDeviceLnaStateMax(std::uint64_t deviceId, std::uint64_t centerFrequency)
{
    Record(QStringLiteral("GetDeviceLnaStateMax"), {Text(deviceId), Text(centerFrequency)});
    return Result<std::uint32_t>(QStringLiteral("GetDeviceLnaStateMax"), std::uint32_t{});
}

// The sample rate goes only into the log. A test for a minimum that depends on the rate has to
// change the scripted result between the calls.
std::int32_t RecordingTessaroBackend::GetDeviceSetPointMin(std::uint64_t deviceId, double sampleRate)
{
    Record(QStringLiteral("GetDeviceSetPointMin"), {Text(deviceId), Text(sampleRate)});
    return Result<std::int32_t>(QStringLiteral("GetDeviceSetPointMin"), std::int32_t{});
}

std::int32_t RecordingTessaroBackend::GetDeviceSetPointMax(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceSetPointMax"), {Text(deviceId)});
    return Result<std::int32_t>(QStringLiteral("GetDeviceSetPointMax"), std::int32_t{});
}

// Minimum, maximum and default rate are all 0 unless scripted, which gives callers an empty range.
// Nothing checks that a scripted minimum lies below the maximum.
std::uint32_t RecordingTessaroBackend::GetDeviceDisplayFftRateMin(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceDisplayFftRateMin"), {Text(deviceId)});
    return Result<std::uint32_t>(QStringLiteral("GetDeviceDisplayFftRateMin"), std::uint32_t{});
}

std::uint32_t RecordingTessaroBackend::GetDeviceDisplayFftRateMax(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceDisplayFftRateMax"), {Text(deviceId)});
    return Result<std::uint32_t>(QStringLiteral("GetDeviceDisplayFftRateMax"), std::uint32_t{});
}

std::uint32_t RecordingTessaroBackend::GetDeviceDisplayFftDefault(std::uint64_t deviceId)
{
    Record(QStringLiteral("GetDeviceDisplayFftDefault"), {Text(deviceId)});
    return Result<std::uint32_t>(QStringLiteral("GetDeviceDisplayFftDefault"), std::uint32_t{});
}

// Does not look for the receiver, so removing the same one twice gives true both times. Its
// listeners stay registered, and its ID is not given out again.
bool RecordingTessaroBackend::RemoveReceiver(std::uint64_t deviceId, std::uint64_t receiverId)
{
    Record(QStringLiteral("RemoveReceiver"), {Text(deviceId), Text(receiverId)});
    return Result<bool>(QStringLiteral("RemoveReceiver"), true);
}

// Whether the receiver exists or already runs is not checked, and no failure can be reported
// because nothing is returned.
void RecordingTessaroBackend::StartReceiver(std::uint64_t deviceId, std::uint64_t receiverId)
{
    Record(QStringLiteral("StartReceiver"), {Text(deviceId), Text(receiverId)});
}

void RecordingTessaroBackend::StopReceiver(std::uint64_t deviceId, std::uint64_t receiverId)
{
    Record(QStringLiteral("StopReceiver"), {Text(deviceId), Text(receiverId)});
}

double RecordingTessaroBackend::GetReceiverMaxDemodBandwidth(std::uint64_t deviceId, std::uint64_t receiverId)
{
    Record(QStringLiteral("GetReceiverMaxDemodBandwidth"), {Text(deviceId), Text(receiverId)});
    return Result<double>(QStringLiteral("GetReceiverMaxDemodBandwidth"), double{});
}

// By default the counts are a value-initialized AudioOutputCounts. A scripted value stays the same
// until it is replaced, so tests that need rising counts have to set a new one between reads.
ITessaroBackend::AudioOutputCounts RecordingTessaroBackend::GetReceiverAudioOutputCounts(std::uint64_t deviceId,
                                                                                         std::uint64_t receiverId)
{
    Record(QStringLiteral("GetReceiverAudioOutputCounts"), {Text(deviceId), Text(receiverId)});
    return Result<AudioOutputCounts>(QStringLiteral("GetReceiverAudioOutputCounts"), AudioOutputCounts{});
}

// Offset and zoom arrive in one call and form one entry, so they can be checked together.
// SetReceiverMainDisplayOffset logs the offset alone under another name.
void RecordingTessaroBackend::SetReceiverMainDisplayCenterOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                 std::int64_t offset, std::uint32_t zoom)
{
    Record(QStringLiteral("SetReceiverMainDisplayCenterOffset"),
           {Text(deviceId), Text(receiverId), Text(offset), Text(zoom)});
}

void RecordingTessaroBackend::SetReceiverMainDisplayOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           std::int64_t offset)
{
    Record(QStringLiteral("SetReceiverMainDisplayOffset"), {Text(deviceId), Text(receiverId), Text(offset)});
}

// The one main display setter with a return value. It gives 0.0 by default and does not echo
// desiredBandwidth, so a caller that needs a usable bandwidth back requires a scripted result.
double RecordingTessaroBackend::SetReceiverMainDisplayPrescaleEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                     std::int64_t offset, double desiredBandwidth)
{
    Record(QStringLiteral("SetReceiverMainDisplayPrescaleEnable"),
           {Text(deviceId), Text(receiverId), Text(offset), Text(desiredBandwidth)});
    return Result<double>(QStringLiteral("SetReceiverMainDisplayPrescaleEnable"), double{});
}

// Undoes nothing here: a scripted result for the enabling call remains in effect after this one.
void RecordingTessaroBackend::SetReceiverMainDisplayPrescaleDisable(std::uint64_t deviceId, std::uint64_t receiverId)
{
    Record(QStringLiteral("SetReceiverMainDisplayPrescaleDisable"), {Text(deviceId), Text(receiverId)});
}

void RecordingTessaroBackend::SetReceiverTuneOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                    std::int64_t frequency)
{
    Record(QStringLiteral("SetReceiverTuneOffset"), {Text(deviceId), Text(receiverId), Text(frequency)});
}

// Lower and upper edge are set by two calls, and no check is made that lower stays below upper.
// The order in which a caller moves the edges can be seen in the log.
void RecordingTessaroBackend::SetReceiverSelectionFilterLower(std::uint64_t deviceId, std::uint64_t receiverId,
                                                              std::int32_t lower)
{
    Record(QStringLiteral("SetReceiverSelectionFilterLower"), {Text(deviceId), Text(receiverId), Text(lower)});
}

void RecordingTessaroBackend::SetReceiverSelectionFilterUpper(std::uint64_t deviceId, std::uint64_t receiverId,
                                                              std::int32_t upper)
{
    Record(QStringLiteral("SetReceiverSelectionFilterUpper"), {Text(deviceId), Text(receiverId), Text(upper)});
}

// AM is the default and is returned even after SetReceiverDemodulator has been given another one.
ITessaroBackend::Demodulator RecordingTessaroBackend::GetReceiverDemodulator(std::uint64_t deviceId,
                                                                             std::uint64_t receiverId)
{
    Record(QStringLiteral("GetReceiverDemodulator"), {Text(deviceId), Text(receiverId)});
    return Result<Demodulator>(QStringLiteral("GetReceiverDemodulator"), Demodulator::AM);
}

// The demodulator is logged only. Bandwidth and filter edges are not adjusted to it, so calls for
// those in the log come from the code under test.
void RecordingTessaroBackend::SetReceiverDemodulator(std::uint64_t deviceId, std::uint64_t receiverId,
                                                     Demodulator demodulator)
{
    Record(QStringLiteral("SetReceiverDemodulator"), {Text(deviceId), Text(receiverId), Text(demodulator)});
}

void RecordingTessaroBackend::SetReceiverBandwidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                   std::uint32_t bandwidth)
{
    Record(QStringLiteral("SetReceiverBandwidth"), {Text(deviceId), Text(receiverId), Text(bandwidth)});
}

void RecordingTessaroBackend::SetReceiverAuxDisplayCenterOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                std::int64_t offset, std::uint32_t zoom)
{
    Record(QStringLiteral("SetReceiverAuxDisplayCenterOffset"),
           {Text(deviceId), Text(receiverId), Text(offset), Text(zoom)});
}

void RecordingTessaroBackend::SetReceiverAuxDisplayPrefilterEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                   bool enable)
{
    Record(QStringLiteral("SetReceiverAuxDisplayPrefilterEnable"), {Text(deviceId), Text(receiverId), Text(enable)});
}

// The size is not checked or rounded, so a value that is not a power of two is logged as it is.
void RecordingTessaroBackend::SetReceiverAuxDisplayFftSize(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           std::uint32_t fftSize)
{
    Record(QStringLiteral("SetReceiverAuxDisplayFftSize"), {Text(deviceId), Text(receiverId), Text(fftSize)});
}

void RecordingTessaroBackend::SetReceiverAuxDisplayFftRate(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           std::uint32_t fftRate)
{
    Record(QStringLiteral("SetReceiverAuxDisplayFftRate"), {Text(deviceId), Text(receiverId), Text(fftRate)});
}

void RecordingTessaroBackend::SetReceiverAuxDisplayFftWindow(std::uint64_t deviceId, std::uint64_t receiverId,
                                                             FftWindowType fftWindow)
{
    Record(QStringLiteral("SetReceiverAuxDisplayFftWindow"), {Text(deviceId), Text(receiverId), Text(fftWindow)});
}

// Not compared with the bottom level, so a top below the bottom is accepted.
void RecordingTessaroBackend::SetReceiverAuxDisplayTopLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            std::int32_t topLevel)
{
    Record(QStringLiteral("SetReceiverAuxDisplayTopLevel"), {Text(deviceId), Text(receiverId), Text(topLevel)});
}

void RecordingTessaroBackend::SetReceiverAuxDisplayBottomLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                               std::int32_t bottomLevel)
{
    Record(QStringLiteral("SetReceiverAuxDisplayBottomLevel"), {Text(deviceId), Text(receiverId), Text(bottomLevel)});
}

// Applies to a device as a whole and logs no receiver, in contrast to the size of the auxiliary
// display, which is set per receiver. Argument 1 is therefore the size here and the receiver
// there, counting from 0.
void RecordingTessaroBackend::SetMainDisplayFftSize(std::uint64_t deviceId, std::uint32_t fftSize)
{
    Record(QStringLiteral("SetMainDisplayFftSize"), {Text(deviceId), Text(fftSize)});
}

void RecordingTessaroBackend::SetMainDisplayFftWindow(std::uint64_t deviceId, FftWindowType fftWindow)
{
    Record(QStringLiteral("SetMainDisplayFftWindow"), {Text(deviceId), Text(fftWindow)});
}

void RecordingTessaroBackend::SetMainDisplayFftRate(std::uint64_t deviceId, std::uint32_t fftRate)
{
    Record(QStringLiteral("SetMainDisplayFftRate"), {Text(deviceId), Text(fftRate)});
}

// Separate from the levels of the auxiliary display: the two pairs have different log names and do
// not affect each other.
void RecordingTessaroBackend::SetReceiverDisplayTopLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         std::int32_t topLevel)
{
    Record(QStringLiteral("SetReceiverDisplayTopLevel"), {Text(deviceId), Text(receiverId), Text(topLevel)});
}

void RecordingTessaroBackend::SetReceiverDisplayBottomLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                            std::int32_t bottomLevel)
{
    Record(QStringLiteral("SetReceiverDisplayBottomLevel"), {Text(deviceId), Text(receiverId), Text(bottomLevel)});
}

void RecordingTessaroBackend::SetReceiverPowerMeasurementMode(std::uint64_t deviceId, std::uint64_t receiverId,
                                                              PowerMeasurementMode measurementMode)
{
    Record(QStringLiteral("SetReceiverPowerMeasurementMode"),
           {Text(deviceId), Text(receiverId), Text(measurementMode)});
}

// The AGC times and the gain come as float, while the reference level is an unsigned integer.
// Expected texts should use values a float holds exactly, such as 0.5.
void RecordingTessaroBackend::SetReceiverAgcAttack(std::uint64_t deviceId, std::uint64_t receiverId, float attack)
{
    Record(QStringLiteral("SetReceiverAgcAttack"), {Text(deviceId), Text(receiverId), Text(attack)});
}

void RecordingTessaroBackend::SetReceiverAgcRelease(std::uint64_t deviceId, std::uint64_t receiverId, float release)
{
    Record(QStringLiteral("SetReceiverAgcRelease"), {Text(deviceId), Text(receiverId), Text(release)});
}

void RecordingTessaroBackend::SetReceiverAgcHold(std::uint64_t deviceId, std::uint64_t receiverId, float hold)
{
    Record(QStringLiteral("SetReceiverAgcHold"), {Text(deviceId), Text(receiverId), Text(hold)});
}

void RecordingTessaroBackend::SetReceiverAgcMaxGain(std::uint64_t deviceId, std::uint64_t receiverId, float maxGain)
{
    Record(QStringLiteral("SetReceiverAgcMaxGain"), {Text(deviceId), Text(receiverId), Text(maxGain)});
}

void RecordingTessaroBackend::SetReceiverAgcRefLevel(std::uint64_t deviceId, std::uint64_t receiverId,
                                                     std::uint32_t refLevel)
{
    Record(QStringLiteral("SetReceiverAgcRefLevel"), {Text(deviceId), Text(receiverId), Text(refLevel)});
}

// Can be called before or after the AGC values are set; no value is lost or reset by switching,
// since none is kept.
void RecordingTessaroBackend::SetReceiverAgcEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    Record(QStringLiteral("SetReceiverAgcEnable"), {Text(deviceId), Text(receiverId), Text(enable)});
}

void RecordingTessaroBackend::SetReceiverAudioFilterEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           bool enable)
{
    Record(QStringLiteral("SetReceiverAudioFilterEnable"), {Text(deviceId), Text(receiverId), Text(enable)});
}

void RecordingTessaroBackend::SetReceiverAudioLimitersEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                             bool enable)
{
    Record(QStringLiteral("SetReceiverAudioLimitersEnable"), {Text(deviceId), Text(receiverId), Text(enable)});
}

void RecordingTessaroBackend::SetReceiverWfmStereoEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    Record(QStringLiteral("SetReceiverWfmStereoEnable"), {Text(deviceId), Text(receiverId), Text(enable)});
}

// The low cut has one method for each of WFM, AM, SSB and NFM, and they are logged under different
// names. A test can thus tell for which mode a value was meant without looking at the current
// demodulator.
void RecordingTessaroBackend::SetReceiverAudioWfmLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                                        std::uint32_t lowCut)
{
    Record(QStringLiteral("SetReceiverAudioWfmLowCut"), {Text(deviceId), Text(receiverId), Text(lowCut)});
}

void RecordingTessaroBackend::SetReceiverAudioWfmHighCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                                         std::uint32_t highCut)
{
    Record(QStringLiteral("SetReceiverAudioWfmHighCut"), {Text(deviceId), Text(receiverId), Text(highCut)});
}

void RecordingTessaroBackend::SetReceiverAudioWfmDeemphasisIndex(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                 WfmDeemphasisTimeConstant timeConstant)
{
    Record(QStringLiteral("SetReceiverAudioWfmDeemphasisIndex"),
           {Text(deviceId), Text(receiverId), Text(timeConstant)});
}

void RecordingTessaroBackend::SetReceiverAudioAmLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                                       std::uint32_t lowCut)
{
    Record(QStringLiteral("SetReceiverAudioAmLowCut"), {Text(deviceId), Text(receiverId), Text(lowCut)});
}

void RecordingTessaroBackend::SetReceiverAudioSsbLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                                        std::uint32_t lowCut)
{
    Record(QStringLiteral("SetReceiverAudioSsbLowCut"), {Text(deviceId), Text(receiverId), Text(lowCut)});
}

void RecordingTessaroBackend::SetReceiverAudioNfmLowCut(std::uint64_t deviceId, std::uint64_t receiverId,
                                                        std::uint32_t lowCut)
{
    Record(QStringLiteral("SetReceiverAudioNfmLowCut"), {Text(deviceId), Text(receiverId), Text(lowCut)});
}

void RecordingTessaroBackend::SetReceiverAudioRouting(std::uint64_t deviceId, std::uint64_t receiverId,
                                                      AudioRoutingMode routing)
{
    Record(QStringLiteral("SetReceiverAudioRouting"), {Text(deviceId), Text(receiverId), Text(routing)});
}

// The number is signed and is not checked against the length of the list from GetAudioDeviceList,
// so a position outside the list or a negative one is logged too.
void RecordingTessaroBackend::SetReceiverAudioOutputDevice(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           std::int32_t audioDevice)
{
    Record(QStringLiteral("SetReceiverAudioOutputDevice"), {Text(deviceId), Text(receiverId), Text(audioDevice)});
}

void RecordingTessaroBackend::SetReceiverSquelchEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    Record(QStringLiteral("SetReceiverSquelchEnable"), {Text(deviceId), Text(receiverId), Text(enable)});
}

void RecordingTessaroBackend::SetReceiverSquelchThreshold(std::uint64_t deviceId, std::uint64_t receiverId,
                                                          float threshold)
{
    Record(QStringLiteral("SetReceiverSquelchThreshold"), {Text(deviceId), Text(receiverId), Text(threshold)});
}

// No upper limit is applied. A test sees exactly the number the caller computed and can detect a
// wrong scale.
void RecordingTessaroBackend::SetReceiverAudioVolume(std::uint64_t deviceId, std::uint64_t receiverId,
                                                     std::uint32_t volume)
{
    Record(QStringLiteral("SetReceiverAudioVolume"), {Text(deviceId), Text(receiverId), Text(volume)});
}

void RecordingTessaroBackend::SetReceiverAudioMute(std::uint64_t deviceId, std::uint64_t receiverId, bool mute)
{
    Record(QStringLiteral("SetReceiverAudioMute"), {Text(deviceId), Text(receiverId), Text(mute)});
}

// Whether AddReceiverNotch gave out this ID is not checked, so unknown notches are also removed
// with success unless false is scripted.
bool RecordingTessaroBackend::RemoveReceiverNotch(std::uint64_t deviceId, std::uint64_t receiverId,
                                                  std::uint32_t notchId)
{
    Record(QStringLiteral("RemoveReceiverNotch"), {Text(deviceId), Text(receiverId), Text(notchId)});
    return Result<bool>(QStringLiteral("RemoveReceiverNotch"), true);
}

// The notch ID stands before the offset, so the offset is the fourth argument. In AddReceiverNotch
// the ID is not logged and the offset is the fourth as well, after the bandwidth.
bool RecordingTessaroBackend::SetReceiverNotchOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                     std::uint32_t notchId, std::int32_t offset)
{
    Record(QStringLiteral("SetReceiverNotchOffset"), {Text(deviceId), Text(receiverId), Text(notchId), Text(offset)});
    return Result<bool>(QStringLiteral("SetReceiverNotchOffset"), true);
}

bool RecordingTessaroBackend::SetReceiverNotchBandwidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                        std::uint32_t notchId, std::uint32_t bandwidth)
{
    Record(QStringLiteral("SetReceiverNotchBandwidth"),
           {Text(deviceId), Text(receiverId), Text(notchId), Text(bandwidth)});
    return Result<bool>(QStringLiteral("SetReceiverNotchBandwidth"), true);
}

// Each display has an output width method of its own, so a resize that touches several displays
// leaves several entries.
void RecordingTessaroBackend::SetReceiverMainDisplayOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                std::uint32_t outputWidth)
{
    Record(QStringLiteral("SetReceiverMainDisplayOutputWidth"), {Text(deviceId), Text(receiverId), Text(outputWidth)});
}

void RecordingTessaroBackend::SetReceiverAuxDisplayFftOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                  std::uint32_t outputWidth)
{
    Record(QStringLiteral("SetReceiverAuxDisplayFftOutputWidth"),
           {Text(deviceId), Text(receiverId), Text(outputWidth)});
}

void RecordingTessaroBackend::SetReceiverAudioFftOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                             std::uint32_t outputWidth)
{
    Record(QStringLiteral("SetReceiverAudioFftOutputWidth"), {Text(deviceId), Text(receiverId), Text(outputWidth)});
}

void RecordingTessaroBackend::SetReceiverMpxFftOutputWidth(std::uint64_t deviceId, std::uint64_t receiverId,
                                                           std::uint32_t outputWidth)
{
    Record(QStringLiteral("SetReceiverMpxFftOutputWidth"), {Text(deviceId), Text(receiverId), Text(outputWidth)});
}

// Independent of the callback: enabling without a registered listener is accepted, and so is a
// registered listener without enabling.
void RecordingTessaroBackend::SetReceiverAudioFftEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    Record(QStringLiteral("SetReceiverAudioFftEnable"), {Text(deviceId), Text(receiverId), Text(enable)});
}

void RecordingTessaroBackend::SetReceiverMpxFftEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    Record(QStringLiteral("SetReceiverMpxFftEnable"), {Text(deviceId), Text(receiverId), Text(enable)});
}

void RecordingTessaroBackend::SetReceiverAuxDisplayFftEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                             bool enable)
{
    Record(QStringLiteral("SetReceiverAuxDisplayFftEnable"), {Text(deviceId), Text(receiverId), Text(enable)});
}

// Leaves no trace except the log entry. The listeners for RDS updates and constellations stay
// registered.
void RecordingTessaroBackend::ResetReceiverRdsDecoder(std::uint64_t deviceId, std::uint64_t receiverId)
{
    Record(QStringLiteral("ResetReceiverRdsDecoder"), {Text(deviceId), Text(receiverId)});
}

void RecordingTessaroBackend::SetReceiverRdsDecoderEnable(std::uint64_t deviceId, std::uint64_t receiverId, bool enable)
{
    Record(QStringLiteral("SetReceiverRdsDecoderEnable"), {Text(deviceId), Text(receiverId), Text(enable)});
}

// Logged with the method's own spelling, Rdsb, while the parameter is spelled isRbds. A search
// with CallsTo has to use the former.
void RecordingTessaroBackend::SetReceiverIsRdsbStandard(std::uint64_t deviceId, std::uint64_t receiverId, bool isRbds)
{
    Record(QStringLiteral("SetReceiverIsRdsbStandard"), {Text(deviceId), Text(receiverId), Text(isRbds)});
}

void RecordingTessaroBackend::SetReceiverCwShiftFrequencyOffset(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                std::int32_t offset)
{
    Record(QStringLiteral("SetReceiverCwShiftFrequencyOffset"), {Text(deviceId), Text(receiverId), Text(offset)});
}

void RecordingTessaroBackend::SetReceiverSamReportOffsetEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                               bool enable)
{
    Record(QStringLiteral("SetReceiverSamReportOffsetEnable"), {Text(deviceId), Text(receiverId), Text(enable)});
}

void RecordingTessaroBackend::SetReceiverNarrowbandNoiseBlankerEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                                      bool enable)
{
    Record(QStringLiteral("SetReceiverNarrowbandNoiseBlankerEnable"), {Text(deviceId), Text(receiverId), Text(enable)});
}

// Can be set while the blanker is off; the threshold and the enable flag are logged as separate
// calls and neither implies the other.
void RecordingTessaroBackend::SetReceiverNarrowbandNoiseBlankerThreshold(std::uint64_t deviceId,
                                                                         std::uint64_t receiverId,
                                                                         std::uint32_t threshold)
{
    Record(QStringLiteral("SetReceiverNarrowbandNoiseBlankerThreshold"),
           {Text(deviceId), Text(receiverId), Text(threshold)});
}

void RecordingTessaroBackend::SetReceiverNoiseReductionEnable(std::uint64_t deviceId, std::uint64_t receiverId,
                                                              bool enable)
{
    Record(QStringLiteral("SetReceiverNoiseReductionEnable"), {Text(deviceId), Text(receiverId), Text(enable)});
}

// Takes only a device, whereas the narrowband blanker belongs to a receiver. The answer of
// GetDeviceSupportsWidebandNoiseBlanker is not consulted.
void RecordingTessaroBackend::SetWidebandNoiseBlankerEnable(std::uint64_t deviceId, bool enable)
{
    Record(QStringLiteral("SetWidebandNoiseBlankerEnable"), {Text(deviceId), Text(enable)});
}

void RecordingTessaroBackend::SetWidebandNoiseBlankerThreshold(std::uint64_t deviceId, std::uint32_t threshold)
{
    Record(QStringLiteral("SetWidebandNoiseBlankerThreshold"), {Text(deviceId), Text(threshold)});
}

// Starts no process. The whole argument list is turned into one text, so the entry has exactly one
// argument however many strings were passed.
void RecordingTessaroBackend::ExecuteServer(const QStringList& arguments)
{
    Record(QStringLiteral("ExecuteServer"), {Text(arguments)});
}

// The default is a null QString, for which isEmpty is true as well. A test that shows or compares
// the hash has to script one.
QString RecordingTessaroBackend::GetBuildHash()
{
    Record(QStringLiteral("GetBuildHash"), {});
    return Result<QString>(QStringLiteral("GetBuildHash"), QString());
}
