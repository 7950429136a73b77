#pragma once

#include "engine/Identifiers.h"
#include "engine/ObservableObject.h"
#include "module/IModuleControllerEvent.h"
#include "module/ModuleScheduledEvent.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class IAudioAgcProfilesController;
class IColourPaletteController;
class IDisplayRouterController;
class IGlobalSettingsProvider;
class IModule;
class IModuleMenuItemProvider;
class IRadioDeviceController;

// The host of the feature modules: modules, menu entries, sources, events and the module options.
// Everything runs on the UI thread.
class IModuleController : public ObservableObject
{
    Q_OBJECT

public:
    using ObservableObject::ObservableObject;
    ~IModuleController() override = default;

    // The display names of the registered sources.
    virtual QStringList ActiveSources() const = 0;
    virtual std::uint32_t Version() const = 0;
    // The registered source of that name, or null.
    virtual IRadioDeviceController* Item(const QString& displayName) const = 0;
    virtual IDisplayRouterController* DisplayRouter() = 0;
    virtual IAudioAgcProfilesController* AudioAgcProfilesController() = 0;
    virtual IGlobalSettingsProvider* GlobalSettingsProvider() = 0;
    virtual IColourPaletteController* ColourPaletteController() = 0;

    virtual void Register(IModule* module) = 0;
    virtual void Unregister(IModule* module) = 0;
    virtual IModule* GetModuleByName(const QString& name) const = 0;
    virtual void RegisterMenu(IModuleMenuItemProvider* module, const QString& header) = 0;
    virtual void UnregisterMenu(IModuleMenuItemProvider* module) = 0;
    // The headers of the registered menu entries, in registration order, once each: for a menu built
    // after the modules registered.
    virtual QStringList MenuHeaders() const = 0;
    // The identifiers of a registered source; false with None and None for an unknown name.
    virtual bool FindSource(const QString& displayName, DeviceIdentifier& deviceId, VrxIdentifier& vrxId) const = 0;
    virtual void PostEvent(const IModuleControllerEvent& ev) = 0;
    virtual void PostScheduledEvent(const ModuleScheduledEvent& ev) = 0;
    // "RecordingFolder" gives the recordings folder; every other name the empty text.
    virtual QString GetProperty(const QString& property) const = 0;
    virtual QString GetSettingsPath() const = 0;

    // Module options under "Module.Option" keys, stored as texts; a value that does not read as
    // the asked type gives `defValue`.
    virtual QString Get(const QString& key, const QString& defValue) const = 0;
    virtual std::int32_t Get(const QString& key, std::int32_t defValue) const = 0;
    virtual double Get(const QString& key, double defValue) const = 0;
    virtual bool Get(const QString& key, bool defValue) const = 0;
    virtual void Set(const QString& key, const QString& value) = 0;
    virtual void Set(const QString& key, std::int32_t value) = 0;
    virtual void Set(const QString& key, double value) = 0;
    virtual void Set(const QString& key, bool value) = 0;
    // A literal is a text, not a truth value.
    QString Get(const QString& key, const char* defValue) const { return Get(key, QString::fromUtf8(defValue)); }
    void Set(const QString& key, const char* value) { Set(key, QString::fromUtf8(value)); }

    virtual void CloseApplication() = 0;
    virtual void ChangeDevice(std::int32_t deviceIndex) = 0;

    // What reading a module's stored document found (repaired, unreadable), for the user once, at the
    // start in the main window.
    virtual void ReportDocumentNotice(const QString& notice) = 0;

signals:
    void OnRequestAddToMenu(const QString& header);
    void OnRequestRemoveFromMenu(const QString& header);
    void OnRequestToClose();
    void OnRequestChangeDevice(std::int32_t deviceIndex);
    void OnModuleEvent(const IModuleControllerEvent& ev);
    void OnModuleScheduledEvent(const ModuleScheduledEvent& ev);
};
