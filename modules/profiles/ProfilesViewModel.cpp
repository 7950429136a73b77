/*
 * Keeps the list of profiles together with the selected row, the edited name and the summary, and
 * announces each change by property name. Adding, deleting and selecting set the fields first, let
 * UpdateProfileList derive name and summary from the selected record, and announce the index last.
 * Typing writes into the list at once, while the file is written when an edit ends, on deletion
 * and at destruction. Nothing is loaded until a module controller is set, since the settings path
 * comes from it.
 */
#include "modules/profiles/ProfilesViewModel.h"

#include "engine/Command.h"
#include "engine/IRadioDeviceController.h"
#include "module/IModuleControllerEvent.h"
#include "modules/profiles/ProfilesList.h"
#include "modules/profiles/ProfilesPropertyNames.h"

#include <algorithm>
#include <cstdio>

namespace P = ProfilesProperty;

ProfilesViewModel::ProfilesViewModel(QObject* parent) : Tool(parent)
{
    _profiles = new ProfilesList(this);
    _deleteProfileCommand = new Command([this](const QVariant&) { DeleteProfile(); }, {}, this);
}

// The controller is held by a QPointer, so one destroyed earlier reads as null and is skipped. The
// path stays empty until a controller has supplied it; a module that never had one writes nothing.
ProfilesViewModel::~ProfilesViewModel()
{
    if (_moduleController)
        _moduleController->Unregister(this);
    // No pane is left to show a failure at the end: it goes where the shell reports its own.
    if (!_pathName.isEmpty() && !SaveProfiles())
        std::fprintf(stderr, "orvanta: %s\n", qUtf8Printable(_fileError));
}

IRadioDeviceController* ProfilesViewModel::Source(const QString& displayName) const
{
    return _moduleController ? _moduleController->Item(displayName) : nullptr;
}

// The change is announced last, so listeners meet the list as it is after saving and reading back.
// The flag itself is already down while the file is handled.
void ProfilesViewModel::SetNameEditEnabled(bool value)
{
    if (value == _nameEditEnabled)
        return;
    _nameEditEnabled = value;
    if (!value) {
        SetLastSelectedIndex(_selectedProfileIndex);
        // Reading back a file that could not be written would drop what is in the list.
        if (SaveProfiles()) {
            if (const QString notice = LoadProfiles(); !notice.isEmpty())
                SetFileError(notice);
        }
    }
    RaisePropertyChanged(P::NameEditEnabled);
}

// Tested against the list at each call, so the answer can change when rows are added or removed,
// without the index changing.
bool ProfilesViewModel::ProfileSelected() const
{
    return _profiles->Contains(_selectedProfileIndex);
}

void ProfilesViewModel::SetSelectedProfileIndex(std::int32_t value)
{
    if (value == _selectedProfileIndex || value >= _profiles->Count())
        return;
    _selectedProfileIndex = value;
    UpdateProfileList();
    RaisePropertyChanged(P::SelectedProfileIndex);
}

// Ignoring negative values means that clearing the selection keeps the last real row in the
// option.
void ProfilesViewModel::SetLastSelectedIndex(std::int32_t value)
{
    if (value == _lastSelectedIndex || value < 0)
        return;
    _lastSelectedIndex = value;
    if (_moduleController)
        _moduleController->Set(QString(P::LastSelectedIndexOption), value);
    RaisePropertyChanged(P::LastSelectedIndex);
}

void ProfilesViewModel::SetProfileSummary(const QString& value)
{
    SetField(_profileSummary, value, P::ProfileSummary);
}

// Without a selection only the field changes, and nothing is announced. Otherwise the record is
// copied, renamed and put back, so the other settings stay; the file waits for the end of the
// edit.
void ProfilesViewModel::SetNameField(const QString& value)
{
    if (value == _nameField)
        return;
    _nameField = value;
    if (!ProfileSelected())
        return;
    // Held aside and written back below, so the selection is the same row after the replacement,
    // whatever its listeners did.
    const std::int32_t row = _selectedProfileIndex;
    ProfilesModel profile = _profiles->At(row);
    profile.Name = value;
    EditProfile(row, profile);
    _selectedProfileIndex = row;
    RaisePropertyChanged(P::Profiles);
    RaisePropertyChanged(P::SelectedProfileIndex);
    RaisePropertyChanged(P::NameField);
}

void ProfilesViewModel::SetStarted(bool value)
{
    SetField(_started, value, P::Started);
}

QStringList ProfilesViewModel::ActiveSources() const
{
    return _moduleController ? _moduleController->ActiveSources() : QStringList();
}

void ProfilesViewModel::SetFileError(const QString& value)
{
    SetField(_fileError, value, P::FileError);
}

void ProfilesViewModel::OnModuleControllerEvent(const IModuleControllerEvent& ev)
{
    using Type = IModuleControllerEvent::EventType;
    if (ev.Type() == Type::VrxAdded || ev.Type() == Type::VrxRemoved || ev.Type() == Type::SourceChanged)
        RaisePropertyChanged(P::ActiveSources);
}

// Reads the state from the source itself, as the event carries only the property's name. A source
// that is no longer registered counts as stopped.
void ProfilesViewModel::OnReceiverPropertyChanged(DeviceIdentifier, VrxIdentifier, const QString& displayName,
                                                  const QString& propertyName)
{
    if (propertyName != P::Started)
        return;
    // The last source to report wins; a virtual receiver reports its device's state.
    const IRadioDeviceController* source = Source(displayName);
    _started = source != nullptr && source->Started();
    RaisePropertyChanged(P::Started);
}

void ProfilesViewModel::SetModuleController(IModuleController* controller)
{
    if (controller == _moduleController)
        return;
    _moduleController = controller;
    UpdateModuleController();
}

// The path and the stored row are taken before the list is loaded. The row is assigned directly,
// not through its setter, so the value just read is not written back to the option.
void ProfilesViewModel::UpdateModuleController()
{
    if (!_moduleController)
        return;
    _moduleController->Register(this);
    _pathName = _moduleController->GetSettingsPath();
    _lastSelectedIndex = _moduleController->Get(QString(P::LastSelectedIndexOption), std::int32_t{0});
    // What the start found is told once, in the main window.
    _moduleController->ReportDocumentNotice(LoadProfiles());
}

void ProfilesViewModel::AddProfile()
{
    AddProfileFromSource(_primarySource);
}

void ProfilesViewModel::AddProfileSecondary()
{
    AddProfileFromSource(_secondarySource);
}

// The profile is appended before the index moves: the fourth one gets row 3. The fields are set
// directly, and the announcements follow once they agree with each other.
void ProfilesViewModel::AddProfileFromSource(const QString& source)
{
    _profiles->Append(CollectHardwareInfo(source));
    _selectedProfileIndex = static_cast<std::int32_t>(_profiles->Count() - 1);
    _nameField = QStringLiteral("");
    _nameEditEnabled = true;
    UpdateProfileList();
    RaisePropertyChanged(P::NameEditEnabled);
    RaisePropertyChanged(P::NameField);
    RaisePropertyChanged(P::SelectedProfileIndex);
}

void ProfilesViewModel::DeleteProfile()
{
    if (!ProfileSelected())
        return;
    // The index keeps its number, so the next profile moves into the selection. Of three rows,
    // deleting row 2 leaves a count of 2 and the index falls to 1; deleting the only row gives -1.
    _profiles->RemoveAt(_selectedProfileIndex);
    if (_selectedProfileIndex >= _profiles->Count())
        _selectedProfileIndex = static_cast<std::int32_t>(_profiles->Count() - 1);
    UpdateProfileList();
    SaveProfiles();
    RaisePropertyChanged(P::SelectedProfileIndex);
}

void ProfilesViewModel::DeleteProfileAt(std::int32_t index)
{
    if (!_profiles->Contains(index))
        return;
    _profiles->RemoveAt(index);
    if (_selectedProfileIndex >= _profiles->Count())
        _selectedProfileIndex = static_cast<std::int32_t>(_profiles->Count() - 1);
    UpdateProfileList();
    SaveProfiles();
    RaisePropertyChanged(P::SelectedProfileIndex);
}

// Replaces the whole record, so a caller changing one field starts from a copy, as SetNameField
// does.
bool ProfilesViewModel::EditProfile(std::int32_t profileIndex, const ProfilesModel& updatedProfile)
{
    if (!_profiles->Contains(profileIndex))
        return false;
    _profiles->Replace(profileIndex, updatedProfile);
    return true;
}

// Counts above one because typing has already put the name into the selected profile: a unique
// name counts 1, a taken one 2. The comparison is case-sensitive.
bool ProfilesViewModel::NameExists(const QString& name) const
{
    const auto& profiles = _profiles->Items();
    return std::count_if(profiles.cbegin(), profiles.cend(),
                         [&name](const ProfilesModel& profile) { return profile.Name == name; }) > 1;
}

std::optional<ProfilesModel> ProfilesViewModel::ProfileByName(const QString& name) const
{
    // QString treats a null text as equal to an empty one, so null is ruled out on both sides;
    // otherwise an absent name would match an empty one.
    if (name.isNull())
        return std::nullopt;
    const auto& profiles = _profiles->Items();
    const auto found = std::find_if(profiles.cbegin(), profiles.cend(), [&name](const ProfilesModel& profile) {
        return !profile.Name.isNull() && profile.Name == name;
    });
    return found == profiles.cend() ? std::nullopt : std::optional<ProfilesModel>(*found);
}

bool ProfilesViewModel::IsSecondaryPresent() const
{
    return ActiveSources().contains(_secondarySource);
}

// Called after the index or the list has changed. ProfileSelected is announced in either case,
// because the buttons depend on it.
void ProfilesViewModel::UpdateProfileList()
{
    if (ProfileSelected()) {
        SetLastSelectedIndex(_selectedProfileIndex);
        const ProfilesModel& selected = _profiles->At(_selectedProfileIndex);
        _nameField = selected.Name;
        _profileSummary = GenerateSummary(selected);
        RaisePropertyChanged(P::NameField);
        RaisePropertyChanged(P::ProfileSummary);
    }
    RaisePropertyChanged(P::ProfileSelected);
}

// The text is only tested here; typing has already stored it through SetNameField. A refused
// profile is deleted before the edit ends, so the save and reload at the end work on the list
// without it.
bool ProfilesViewModel::CommitNameEdit(const QString& text)
{
    if (_committing || !_nameEditEnabled)
        return false;
    _committing = true;
    const bool kept = !text.isEmpty() && !NameExists(text);
    if (!kept && ProfileSelected())
        DeleteProfileAt(_selectedProfileIndex);
    SetNameEditEnabled(false);
    _committing = false;
    return kept;
}
