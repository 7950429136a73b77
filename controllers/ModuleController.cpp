/*
 * Relays events from the radio sources, the engine's data and the global settings to the
 * registered modules, and keeps the modules' options as text. Deliveries go through ForEachModule
 * on the calling thread, one module after another. The typed Get and Set calls meet in FindOption
 * and StoreOption, which work on the list that LoadModuleSettings fills and SaveModuleSettings
 * hands to the engine. OpenMenu runs menu providers as a chain of futures. Modules and providers
 * are borrowed pointers and must be unregistered before they are destroyed.
 */
#include "controllers/ModuleController.h"

#include "controllers/AudioAgcProfilesControllerSingleton.h"
#include "controllers/ColourPaletteControllerSingleton.h"
#include "controllers/DisplayRouterControllerSingleton.h"
#include "controllers/DisplaySourceNames.h"
#include "controllers/GlobalSettingsPropertyNames.h"
#include "controllers/GlobalSettingsProviderSingleton.h"
#include "engine/FutureContinuation.h"
#include "engine/IRadioDeviceController.h"
#include "engine/ITessaroBackend.h"
#include "models/JsonReader.h"
#include "models/ModuleOptionText.h"
#include "module/IModule.h"
#include "module/IModuleMenuItemProvider.h"

#include <QPromise>
#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>

ModuleController::ModuleController(ITessaroBackend* backend, IGlobalSettingsProvider* globalSettings,
                                   IDisplayRouterController* displayRouter,
                                   IAudioAgcProfilesController* audioAgcProfiles,
                                   IColourPaletteController* colourPalettes, QObject* parent)
    : IModuleController(parent), _backend(backend), _displayRouter(displayRouter), _audioAgcProfiles(audioAgcProfiles),
      _colourPalettes(colourPalettes)
{
    LoadModuleSettings();
    // Resolved here and not on demand, because the connection below needs the object and later
    // calls use the pointer without a null test.
    _globalSettings = globalSettings ? globalSettings : &GlobalSettingsProviderSingleton::Instance();
    connect(_globalSettings, &ObservableObject::PropertyChanged, this, [this](const QString& propertyName) {
        ForEachModule([&propertyName](IModule* module) { module->OnGlobalSettingsPropertyChanged(propertyName); });
    });
}

ModuleController::~ModuleController() = default;

template <typename Deliver> void ModuleController::ForEachModule(Deliver deliver)
{
    // The list as it was when the delivery began; a module that has left since is skipped.
    const QList<IModule*> modules = _modules;
    // Membership is a pointer comparison, so a module deleted after unregistering is not touched.
    // With A, B and C listed, if A unregisters B during its call, C is next; a module D that A
    // registers waits for the next delivery.
    for (IModule* module : modules) {
        if (_modules.contains(module))
            deliver(module);
    }
}

QStringList ModuleController::ActiveSources() const
{
    // QMap keys come sorted, so the names are in key order and not in order of registration.
    return _activeSources.keys();
}

std::uint32_t ModuleController::Version() const
{
    return _version;
}

IRadioDeviceController* ModuleController::Item(const QString& displayName) const
{
    return _activeSources.value(displayName, nullptr);
}

IDisplayRouterController* ModuleController::DisplayRouter()
{
    // The member stays null when no service was passed in; the single instance is looked up on
    // each call, so the constructor need not build it.
    return _displayRouter ? _displayRouter : &DisplayRouterControllerSingleton::Instance();
}

IAudioAgcProfilesController* ModuleController::AudioAgcProfilesController()
{
    return _audioAgcProfiles ? _audioAgcProfiles : &AudioAgcProfilesControllerSingleton::Instance();
}

IGlobalSettingsProvider* ModuleController::GlobalSettingsProvider()
{
    return _globalSettings;
}

IColourPaletteController* ModuleController::ColourPaletteController()
{
    return _colourPalettes ? _colourPalettes : &ColourPaletteControllerSingleton::Instance();
}

void ModuleController::Register(IModule* module)
{
    // A second entry would deliver each event twice, and removeOne in Unregister would leave one
    // behind.
    if (module && !_modules.contains(module))
        _modules.append(module);
}

void ModuleController::Unregister(IModule* module)
{
    _modules.removeOne(module);
}

IModule* ModuleController::GetModuleByName(const QString& name) const
{
    const auto found = std::find_if(_modules.cbegin(), _modules.cend(),
                                    [&name](const IModule* module) { return module->Name() == name; });
    return found == _modules.cend() ? nullptr : *found;
}

void ModuleController::RegisterMenu(IModuleMenuItemProvider* module, const QString& header)
{
    // A provider holds one header: registering it again is ignored, even under a different header,
    // until UnregisterMenu has removed it.
    const bool known = std::any_of(_modulesMenuItems.cbegin(), _modulesMenuItems.cend(),
                                   [module](const auto& entry) { return entry.first == module; });
    if (known || !module)
        return;
    // Added before the signal, so that a slot called directly already finds the header in
    // MenuHeaders.
    _modulesMenuItems.append({module, header});
    emit OnRequestAddToMenu(header);
}

void ModuleController::UnregisterMenu(IModuleMenuItemProvider* module)
{
    const auto found = std::find_if(_modulesMenuItems.begin(), _modulesMenuItems.end(),
                                    [module](const auto& entry) { return entry.first == module; });
    if (found == _modulesMenuItems.end())
        return;
    // Copied first, because erasing the entry invalidates `found`.
    const QString header = found->second;
    _modulesMenuItems.erase(found);
    emit OnRequestRemoveFromMenu(header);
}

QStringList ModuleController::MenuHeaders() const
{
    QStringList headers;
    // Keeps the order of first registration: Tools, View, Tools gives Tools, View.
    for (const auto& entry : _modulesMenuItems) {
        if (!headers.contains(entry.second))
            headers.append(entry.second);
    }
    return headers;
}

bool ModuleController::FindSource(const QString& displayName, DeviceIdentifier& deviceId, VrxIdentifier& vrxId) const
{
    const IRadioDeviceController* source = Item(displayName);
    // Both outputs are written on failure too, so identifiers from an earlier search do not linger
    // in them.
    if (!source) {
        deviceId = DeviceIdentifier::None;
        vrxId = VrxIdentifier::None;
        return false;
    }
    deviceId = source->DeviceId();
    vrxId = source->VrxId();
    return true;
}

void ModuleController::PostEvent(const IModuleControllerEvent& ev)
{
    ForEachModule([&ev](IModule* module) { module->OnModuleControllerEvent(ev); });
}

void ModuleController::PostScheduledEvent(const ModuleScheduledEvent& ev)
{
    ForEachModule([&ev](IModule* module) { module->OnModuleScheduledEvent(ev); });
}

QString ModuleController::GetProperty(const QString& property) const
{
    if (property == GlobalSettingsProperty::RecordingFolder)
        return _globalSettings->RecordingFolder();
    return QStringLiteral("");
}

QString ModuleController::GetSettingsPath() const
{
    return _globalSettings->GetSettingsPath();
}

const ModuleSettingModel* ModuleController::FindOption(const QString& key) const
{
    const auto found = std::find_if(_moduleSettings.cbegin(), _moduleSettings.cend(),
                                    [&key](const ModuleSettingModel& option) { return option.Key == key; });
    // Points into _moduleSettings, so it holds only until that list changes. Of several entries
    // with one key the first wins, and StoreOption updates that same entry.
    return found == _moduleSettings.cend() ? nullptr : &*found;
}

void ModuleController::StoreOption(const QString& key, const QString& value)
{
    const auto found = std::find_if(_moduleSettings.begin(), _moduleSettings.end(),
                                    [&key](const ModuleSettingModel& option) { return option.Key == key; });
    if (found != _moduleSettings.end()) {
        // An equal value is no change: while the stored document is unreadable, this flag decides
        // whether SaveModuleSettings may replace it.
        if (found->Value != value) {
            found->Value = value;
            _changedSinceLoad = true;
        }
        return;
    }
    // An empty key cannot create an option, though an entry loaded with one is still updated
    // above.
    if (key.isEmpty())
        return;
    _moduleSettings.append(ModuleSettingModel{key, value});
    _changedSinceLoad = true;
}

QString ModuleController::Get(const QString& key, const QString& defValue) const
{
    const auto* option = FindOption(key);
    return option ? option->Value : defValue;
}

std::int32_t ModuleController::Get(const QString& key, std::int32_t defValue) const
{
    const auto* option = FindOption(key);
    // The default covers two cases, a missing option and a text that ToInt gives no value for; the
    // stored text stays as it is.
    return option ? ModuleOptionText::ToInt(option->Value).value_or(defValue) : defValue;
}

double ModuleController::Get(const QString& key, double defValue) const
{
    const auto* option = FindOption(key);
    return option ? ModuleOptionText::ToDouble(option->Value).value_or(defValue) : defValue;
}

bool ModuleController::Get(const QString& key, bool defValue) const
{
    const auto* option = FindOption(key);
    return option ? ModuleOptionText::ToBool(option->Value).value_or(defValue) : defValue;
}

void ModuleController::Set(const QString& key, const QString& value)
{
    StoreOption(key, value);
}

void ModuleController::Set(const QString& key, std::int32_t value)
{
    StoreOption(key, ModuleOptionText::FromInt(value));
}

void ModuleController::Set(const QString& key, double value)
{
    StoreOption(key, ModuleOptionText::FromDouble(value));
}

void ModuleController::Set(const QString& key, bool value)
{
    StoreOption(key, ModuleOptionText::FromBool(value));
}

void ModuleController::CloseApplication()
{
    emit OnRequestToClose();
}

void ModuleController::ChangeDevice(std::int32_t deviceIndex)
{
    emit OnRequestChangeDevice(deviceIndex);
}

void ModuleController::ReportDocumentNotice(const QString& notice)
{
    if (!notice.isEmpty())
        _documentNotices.append(notice);
}

QStringList ModuleController::TakeDocumentNotices()
{
    return std::exchange(_documentNotices, {});
}

void ModuleController::RegisterSource(const QString& displayName, IRadioDeviceController* controller)
{
    if (!controller || _activeSources.contains(displayName))
        return;
    _activeSources.insert(displayName, controller);
    // Both connections are kept for UnregisterSource to cut. When `destroyed` arrives only the
    // QObject base is left, so its handler uses the name and not the controller.
    _sourceRelays.insert(
        displayName,
        {connect(controller, &ObservableObject::PropertyChanged, this,
                 [this, controller](const QString& name) { OnSourcePropertyChanged(controller, name); }),
         // A source destroyed while registered leaves, so that Item never hands it out.
         connect(controller, &QObject::destroyed, this, [this, displayName] { UnregisterSource(displayName); })});
}

void ModuleController::UnregisterSource(const QString& displayName)
{
    if (!_activeSources.contains(displayName))
        return;
    // Without the disconnects, an unregistered source would go on relaying changes, and its later
    // destruction would remove a new source that had taken the name.
    const auto relays = _sourceRelays.take(displayName);
    QObject::disconnect(relays.first);
    QObject::disconnect(relays.second);
    _activeSources.remove(displayName);
}

void ModuleController::OnSourcePropertyChanged(IRadioDeviceController* source, const QString& propertyName)
{
    // Read once before the delivery: the modules get the same values, and the source is not used
    // again should a handler destroy it. The display name is built from the identifiers, not taken
    // from RegisterSource.
    const DeviceIdentifier deviceId = source->DeviceId();
    const VrxIdentifier vrxId = source->VrxId();
    const QString displayName = DisplaySourceNames::SourceDisplayName(deviceId, vrxId);
    ForEachModule(
        [&](IModule* module) { module->OnReceiverPropertyChanged(deviceId, vrxId, displayName, propertyName); });
}

void ModuleController::ReceiverAudioReady(DeviceIdentifier deviceId, VrxIdentifier vrxId,
                                          const std::vector<float>& samples, bool squelchMuted)
{
    // The samples are passed by reference. A module that needs them after its call must copy them,
    // and a slow module delays those behind it.
    ForEachModule([&](IModule* module) { module->OnReceiverAudioAvailable(deviceId, vrxId, samples, squelchMuted); });
}

void ModuleController::DeviceIqReady(DeviceIdentifier deviceId, const std::vector<float>& samples)
{
    ForEachModule([&](IModule* module) { module->OnDeviceIqAvailable(deviceId, samples); });
}

void ModuleController::LoadModuleSettings()
{
    // A repeated load drops unsaved options instead of adding the stored ones to them.
    _moduleSettings.clear();
    _changedSinceLoad = false;
    _storedDocumentUnreadable = false;
    _loadError.clear();
    if (!_backend)
        return;
    const QString folder = _backend->GetSettingsPath();
    // Without a settings folder the path is a null text; joining regardless would give
    // /ModuleSettings.json, a file in the root directory.
    _document = StoredDocument(folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(StoredFile));
    // The bytes are decoded to text and then parsed, and both steps are given the same repairs
    // object.
    const auto loaded = _document.ReadText(
        _backend->GetModuleSettingsConfig(), [](const QByteArray& bytes, QString* error, JsonRepairs* repairs) {
            return ModuleSettingsModel::FromJson(JsonReader::DecodeFileText(bytes, repairs), error, repairs);
        });
    ReportDocumentNotice(_document.Notice(QStringLiteral("Every module option starts from its default")));
    if (!loaded) {
        // "null" is no document; anything else that does not read is kept as it is stored.
        _storedDocumentUnreadable = _document.IsUnreadable();
        _loadError = _document.Why();
        return;
    }
    if (loaded->ModuleSettings)
        _moduleSettings.append(*loaded->ModuleSettings);
}

void ModuleController::SaveModuleSettings()
{
    // An unreadable document stays as stored while no option has changed. Once StoreOption records
    // a change the save goes ahead, but KeepOriginal must succeed first.
    if (!_backend || (_storedDocumentUnreadable && !_changedSinceLoad))
        return;
    ModuleSettingsModel model;
    model.Version = _version;
    model.ModuleSettings = _moduleSettings;
    const auto json = ModuleSettingsModel::ToJson(model);
    // A failed conversion ends the save without an error, before anything is kept aside.
    if (!json)
        return;
    QString why;
    // Must come before the engine call that hands over the replacement. The exception tells the
    // caller that nothing was stored.
    if (!_document.KeepOriginal(&why))
        throw std::runtime_error(why.toStdString());
    _backend->SetModuleSettingsConfig(*json);
    // Reached only when the engine call has returned; an exception before it leaves the flag set
    // for the next attempt.
    _storedDocumentUnreadable = false;
}

namespace {

// Completes `promise` with the error of a finished operation; false when it had none.
bool Failed(QFuture<void>& operation, QPromise<void>& promise)
{
    // waitForFinished rethrows an exception stored in the future. The callers pass operations that
    // have completed, so it does not block. A cancelled operation without an exception does not
    // count as failed.
    try {
        operation.waitForFinished();
        return false;
    } catch (...) {
        promise.setException(std::current_exception());
        promise.finish();
        return true;
    }
}

} // namespace

QFuture<void> ModuleController::OpenMenu(const QString& header)
{
    // The matching providers are copied, since the menu can change while one of them is working.
    QList<IModuleMenuItemProvider*> providers;
    for (const auto& entry : _modulesMenuItems) {
        if (entry.second == header)
            providers.append(entry.first);
    }
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    // With no provider under the header the promise finishes at once, and the returned future is
    // already complete.
    RunMenuProviders(providers, 0, promise);
    return result;
}

void ModuleController::RunMenuProviders(const QList<IModuleMenuItemProvider*>& providers, qsizetype next,
                                        const std::shared_ptr<QPromise<void>>& promise)
{
    // Finished operations are handled in the loop, a pending one by a continuation. With A
    // finished, B pending and C still to come, the loop calls A and B and returns; when B
    // completes, the method starts again at index 2, calls C and finishes the promise.
    for (; next < providers.size(); ++next) {
        IModuleMenuItemProvider* provider = providers[next];
        // A provider that has left the menu since the run began is not called.
        const bool registered = std::any_of(_modulesMenuItems.cbegin(), _modulesMenuItems.cend(),
                                            [provider](const auto& entry) { return entry.first == provider; });
        if (!registered)
            continue;
        QFuture<void> operation;
        // An exception thrown by Execute itself, before there is a future, ends the run just as
        // one stored in the future does.
        try {
            operation = provider->Execute();
        } catch (...) {
            promise->setException(std::current_exception());
            promise->finish();
            return;
        }
        if (!operation.isFinished()) {
            // Continues on the UI thread once the provider's operation has completed.
            FutureContinuation::Then(this, operation, [this, providers, next, promise](QFuture<void> done) {
                if (!Failed(done, *promise))
                    RunMenuProviders(providers, next + 1, promise);
            });
            return;
        }
        if (Failed(operation, *promise))
            return;
    }
    promise->finish();
}

bool ModuleController::RdsStandardIsRbds()
{
    // Asked of the provider on each call, so there is no copy here to keep in step.
    return _globalSettings->RdsStandardIsRbds();
}

bool ModuleController::DeviceDiscoveryEnabled()
{
    return _globalSettings->DeviceDiscoveryEnabled();
}
