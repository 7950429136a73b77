#pragma once

#include "engine/ITessaroBackend.h"
#include "models/StoredDocument.h"
#include "module/IModule.h"
#include "module/IModuleController.h"
#include "modules/profiles/ProfilesModel.h"
#include "viewmodels/Tool.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class Command;
class IRadioDeviceController;
class ProfilesList;

// The profiles module "Profiles": captures receiver profiles from a running source, applies a stored
// one again (switching the primary device pane to its device first), renames and deletes them, and
// keeps them in "profiles.json" in the settings folder. The pane "Profiles" shows it; the timed
// recordings find it by name and call RequiredDeviceIndex, SetParameters and GenerateSummary.
// Everything runs on the UI thread.
class ProfilesViewModel : public Tool, public IModule
{
    Q_OBJECT

public:
    static constexpr const char* ModuleName = "Profiles";
    static constexpr const char* FileName = "profiles.json";
    static constexpr const char* PrimarySource = "Primary SP";
    static constexpr const char* SecondarySource = "Secondary SP";
    // A larger file is not read (and is kept as it is).
    static constexpr std::int64_t MaxFileBytes = 16 * 1024 * 1024;

    explicit ProfilesViewModel(QObject* parent = nullptr);
    // Leaves the module list and writes the file.
    ~ProfilesViewModel() override;

    Command* DeleteProfileCommand() const { return _deleteProfileCommand; }
    // The same list for the module's whole life.
    ProfilesList* Profiles() const { return _profiles; }
    bool NameEditEnabled() const { return _nameEditEnabled; }
    // Ending the edit stores the selection, writes the file and, when that worked, reads it back.
    void SetNameEditEnabled(bool value);
    bool ProfileSelected() const;
    std::int32_t SelectedProfileIndex() const { return _selectedProfileIndex; }
    // A value at or beyond the count is ignored; negative ones clear the selection.
    void SetSelectedProfileIndex(std::int32_t value);
    std::int32_t LastSelectedIndex() const { return _lastSelectedIndex; }
    // Negative values are ignored; the value goes to the option "Profiles.LastSelectedIndex".
    void SetLastSelectedIndex(std::int32_t value);
    QString ProfileSummary() const { return _profileSummary; }
    void SetProfileSummary(const QString& value);
    QString NameField() const { return _nameField; }
    // Renames the selected profile at once.
    void SetNameField(const QString& value);
    bool Started() const { return _started; }
    void SetStarted(bool value);
    QStringList ActiveSources() const;
    QString FileError() const { return _fileError; }
    IModuleController* ModuleController() const { return _moduleController; }

    // The module contract.
    void OnReceiverAudioAvailable(DeviceIdentifier, VrxIdentifier, const std::vector<float>&, bool) override {}
    void OnDeviceIqAvailable(DeviceIdentifier, const std::vector<float>&) override {}
    void OnModuleControllerEvent(const IModuleControllerEvent& ev) override;
    void OnModuleScheduledEvent(const ModuleScheduledEvent&) override {}
    void OnReceiverPropertyChanged(DeviceIdentifier deviceId, VrxIdentifier vrxId, const QString& displayName,
                                   const QString& propertyName) override;
    void OnGlobalSettingsPropertyChanged(const QString&) override {}
    void SetModuleController(IModuleController* controller) override;
    QString Name() const override { return QString::fromLatin1(ModuleName); }

    void UpdateModuleController();

    // A profile of `usedSource` now, without a name; an empty record when the source or the primary
    // device pane is not registered.
    ProfilesModel CollectHardwareInfo(const QString& usedSource) const;
    // The profile's device in the primary pane's device list: a local device by its display name,
    // any other by its id; -1 when absent.
    std::int32_t RequiredDeviceIndex(const ProfilesModel& model) const;
    // Applies the profile to its source and device; false, changing nothing, while the primary
    // device is not started.
    bool SetParameters(const ProfilesModel& model);
    // Applies the selected profile, switching the primary pane to its device first.
    void ApplyProfile();

    void AddProfile();
    void AddProfileSecondary();
    // The first profile of exactly that name (as the timed recordings name one); none for an absent name.
    std::optional<ProfilesModel> ProfileByName(const QString& name) const;

    // Captures and appends a profile, selects it and opens its name for editing; the file is written
    // when the edit ends.
    void AddProfileFromSource(const QString& source);
    void DeleteProfile();
    // A row outside the list changes nothing.
    void DeleteProfileAt(std::int32_t index);
    bool EditProfile(std::int32_t profileIndex, const ProfilesModel& updatedProfile);
    // Whether another profile bears the name as well (the selected one holds it already).
    bool NameExists(const QString& name) const;
    bool IsSecondaryPresent() const;
    void UpdateProfileList();

    // The panel's commit of the edited name (Enter, Tab or the box losing the focus). A name that is
    // empty or taken by another profile deletes the selected profile; then the edit ends. Only an
    // edit in progress commits, once: the box hiding at the end of the edit does not commit again.
    // True when the name was kept.
    bool CommitNameEdit(const QString& text);

    // The multi-line summary of a profile; the empty text without one.
    static QString GenerateSummary(const ProfilesModel* model);
    static QString GenerateSummary(const ProfilesModel& model) { return GenerateSummary(&model); }
    static QString DemodulatorToString(ITessaroBackend::Demodulator demod);

    // Writes the list; false, leaving the file as it was, when it cannot. A file read before with
    // repairs, or not at all, is first set aside, never overwritten.
    bool SaveProfiles();
    // Reads the list again; returns what reading found, for the user (empty when the file read as
    // it stands).
    QString LoadProfiles();

private:
    IRadioDeviceController* Source(const QString& displayName) const;
    void SetFileError(const QString& value);

    QString _fileName = QString::fromLatin1(FileName);
    QString _pathName;
    std::int32_t _version = 0;
    bool _started = false;
    QPointer<IModuleController> _moduleController;
    std::int32_t _selectedProfileIndex = -1;
    QString _nameField = QStringLiteral("");
    ProfilesList* _profiles = nullptr;
    QString _profileSummary = QStringLiteral("");
    QString _primarySource = QString::fromLatin1(PrimarySource);
    QString _secondarySource = QString::fromLatin1(SecondarySource);
    bool _nameEditEnabled = false;
    std::int32_t _lastSelectedIndex = 0;
    Command* _deleteProfileCommand = nullptr;

    // The file as last read.
    StoredDocument _document;
    QString _fileError;
    bool _committing = false;
};
