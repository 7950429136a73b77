#pragma once

#include "models/ModuleSettingsModel.h"
#include "models/StoredDocument.h"
#include "module/IModuleController.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPromise>
#include <memory>
#include <utility>
#include <vector>

class IGlobalSettingsProvider;
class ITessaroBackend;

// The host of the feature modules. It hands receiver audio, device IQ, source events, timed-recording
// events and the property changes of the sources and the global settings to every registered module,
// in registration order, and keeps the module options that are stored with the module-settings
// document. A module may join or leave the list while a delivery runs: the delivery goes on over
// the list as it was, skipping modules that have left.
class ModuleController : public IModuleController
{
    Q_OBJECT

public:
    // Null services are the single instances, taken on first use; the global settings provider is
    // taken at construction, after the module settings have been read.
    explicit ModuleController(ITessaroBackend* backend, IGlobalSettingsProvider* globalSettings = nullptr,
                              IDisplayRouterController* displayRouter = nullptr,
                              IAudioAgcProfilesController* audioAgcProfiles = nullptr,
                              IColourPaletteController* colourPalettes = nullptr, QObject* parent = nullptr);
    ~ModuleController() override;

    QStringList ActiveSources() const override;
    std::uint32_t Version() const override;
    IRadioDeviceController* Item(const QString& displayName) const override;
    IDisplayRouterController* DisplayRouter() override;
    IAudioAgcProfilesController* AudioAgcProfilesController() override;
    IGlobalSettingsProvider* GlobalSettingsProvider() override;
    IColourPaletteController* ColourPaletteController() override;

    void Register(IModule* module) override;
    void Unregister(IModule* module) override;
    IModule* GetModuleByName(const QString& name) const override;
    void RegisterMenu(IModuleMenuItemProvider* module, const QString& header) override;
    void UnregisterMenu(IModuleMenuItemProvider* module) override;
    QStringList MenuHeaders() const override;
    bool FindSource(const QString& displayName, DeviceIdentifier& deviceId, VrxIdentifier& vrxId) const override;
    void PostEvent(const IModuleControllerEvent& ev) override;
    void PostScheduledEvent(const ModuleScheduledEvent& ev) override;
    QString GetProperty(const QString& property) const override;
    QString GetSettingsPath() const override;

    using IModuleController::Get;
    using IModuleController::Set;
    QString Get(const QString& key, const QString& defValue) const override;
    std::int32_t Get(const QString& key, std::int32_t defValue) const override;
    double Get(const QString& key, double defValue) const override;
    bool Get(const QString& key, bool defValue) const override;
    void Set(const QString& key, const QString& value) override;
    void Set(const QString& key, std::int32_t value) override;
    void Set(const QString& key, double value) override;
    void Set(const QString& key, bool value) override;

    void CloseApplication() override;
    void ChangeDevice(std::int32_t deviceIndex) override;
    void ReportDocumentNotice(const QString& notice) override;
    // The notices reported so far, once.
    QStringList TakeDocumentNotices();

    // Sources by display name; a name registered already is left as it is.
    void RegisterSource(const QString& displayName, IRadioDeviceController* controller);
    void UnregisterSource(const QString& displayName);
    void ReceiverAudioReady(DeviceIdentifier deviceId, VrxIdentifier vrxId, const std::vector<float>& samples,
                            bool squelchMuted);
    void DeviceIqReady(DeviceIdentifier deviceId, const std::vector<float>& samples);

    // The engine's document in its settings folder.
    static constexpr const char* StoredFile = "ModuleSettings.json";

    // Options are numbers and truth values in the C locale, whatever the user's locale. What reading
    // found is one of the document notices.
    void LoadModuleSettings();
    // A stored document that could not be read is kept until an option is changed; one read with
    // repairs or not at all is kept aside first (and nothing stored when it cannot be).
    void SaveModuleSettings();
    // Why the stored document could not be read; empty when it was read or none was stored.
    QString LoadError() const { return _loadError; }

    // Runs the providers registered under `header` one after the other, each once the previous one
    // has completed; an error of one ends the run and completes the result with that error.
    QFuture<void> OpenMenu(const QString& header);

    bool RdsStandardIsRbds();
    bool DeviceDiscoveryEnabled();

private:
    template <typename Deliver> void ForEachModule(Deliver deliver);
    void OnSourcePropertyChanged(IRadioDeviceController* source, const QString& propertyName);
    const ModuleSettingModel* FindOption(const QString& key) const;
    void StoreOption(const QString& key, const QString& value);
    void RunMenuProviders(const QList<IModuleMenuItemProvider*>& providers, qsizetype next,
                          const std::shared_ptr<QPromise<void>>& promise);

    ITessaroBackend* _backend;
    IGlobalSettingsProvider* _globalSettings = nullptr;
    IDisplayRouterController* _displayRouter;
    IAudioAgcProfilesController* _audioAgcProfiles;
    IColourPaletteController* _colourPalettes;

    QMap<QString, IRadioDeviceController*> _activeSources;
    // Per source: its property relay and its destruction.
    QHash<QString, std::pair<QMetaObject::Connection, QMetaObject::Connection>> _sourceRelays;
    QList<IModule*> _modules;
    // Providers in registration order, one header each.
    QList<std::pair<IModuleMenuItemProvider*, QString>> _modulesMenuItems;
    QStringList _documentNotices;
    StoredDocument _document;
    QList<ModuleSettingModel> _moduleSettings;
    std::uint32_t _version = 0;
    // The stored text could not be read, so writing now would lose it.
    bool _storedDocumentUnreadable = false;
    bool _changedSinceLoad = false;
    QString _loadError;
};
