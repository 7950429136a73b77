/*
 * Passes single values between the pane and the profiles controller without keeping a copy of its
 * own. A write fetches the whole profile, changes one field and hands the profile back; the
 * controller's signal then leads to the property names that make bindings read again.
 * SetModuleController has to come first, since it finds and connects both controllers used here.
 */
#include "modules/profiles/AudioAgcProfilesViewModel.h"

#include "engine/IAudioAgcProfilesController.h"
#include "modules/profiles/AudioAgcProfilesPropertyNames.h"

namespace P = AudioAgcProfilesProperty;

namespace {

// Gives a reference into the caller's profile, so one lookup serves both reading and writing.
// Attack is also the answer for a number outside the enum.
float& FieldOf(AudioAgcProfileModel& profile, AudioAgcProfilesViewModel::Field field)
{
    switch (field) {
    case AudioAgcProfilesViewModel::Field::Hold:
        return profile.Hold;
    case AudioAgcProfilesViewModel::Field::Release:
        return profile.Release;
    default:
        return profile.Attack;
    }
}

} // namespace

bool AudioAgcProfilesViewModel::Started() const
{
    // The device is held by a QPointer, which turns null when the object is destroyed, so a
    // vanished device reads as not started.
    return _radioDeviceController && _radioDeviceController->Started();
}

float AudioAgcProfilesViewModel::Value(ProfileType type, Field field) const
{
    if (!_audioAgcProfilesController)
        return 0.0f;
    AudioAgcProfileModel profile = _audioAgcProfilesController->Profile(type);
    return FieldOf(profile, field);
}

void AudioAgcProfilesViewModel::SetValue(ProfileType type, Field field, float value)
{
    if (!_audioAgcProfilesController)
        return;
    // The whole profile is fetched because SetProfile takes a whole one; the other two fields go
    // back as they were.
    AudioAgcProfileModel profile = _audioAgcProfilesController->Profile(type);
    float& held = FieldOf(profile, field);
    // Ends the round trip when a control merely writes back the value already held, so no further
    // announcement follows.
    if (held == value)
        return;
    held = value;
    // The controller stores it into the global settings and then announces the change, which raises
    // the profile's three names here.
    _audioAgcProfilesController->SetProfile(type, profile);
}

QString AudioAgcProfilesViewModel::PropertyName(ProfileType type, Field field)
{
    // Rows follow the numbers of the profile type (Slow, Medium, Fast) and columns those of Field.
    // A new order in either enum needs the same order here.
    static const QLatin1StringView names[3][3] = {
        {P::SlowAttack, P::SlowHold, P::SlowRelease},
        {P::MediumAttack, P::MediumHold, P::MediumRelease},
        {P::FastAttack, P::FastHold, P::FastRelease},
    };
    const int row = static_cast<int>(type);
    // A type outside the table gives an empty name, which ControllerOnProfileChanged uses as its
    // test.
    if (row < 0 || row > 2)
        return QString();
    return QString(names[row][static_cast<int>(field)]);
}

void AudioAgcProfilesViewModel::SetModuleController(IModuleController* controller)
{
    // Handing in the same controller again must not reach the connect calls: a second identical
    // connection would deliver each signal twice.
    if (controller == _moduleController)
        return;
    _moduleController = controller;
    UpdateControllers();
}

void AudioAgcProfilesViewModel::UpdateControllers()
{
    if (!_moduleController)
        return;
    _audioAgcProfilesController = _moduleController->AudioAgcProfilesController();
    if (_audioAgcProfilesController)
        connect(_audioAgcProfilesController, &IAudioAgcProfilesController::OnProfileChanged, this,
                &AudioAgcProfilesViewModel::ControllerOnProfileChanged);
    // Without "Primary SP" there is no started state to follow: the pane stays covered.
    _radioDeviceController = _moduleController->Item(QStringLiteral("Primary SP"));
    if (_radioDeviceController)
        connect(_radioDeviceController, &ObservableObject::PropertyChanged, this,
                &AudioAgcProfilesViewModel::RadioDeviceController_PropertyChanged);
}

void AudioAgcProfilesViewModel::RadioDeviceController_PropertyChanged(const QString& name)
{
    // Only the started state is passed on; other changes of the device do not concern this pane.
    if (name == P::Started)
        RaisePropertyChanged(P::Started);
}

void AudioAgcProfilesViewModel::ControllerOnProfileChanged(ProfileType type)
{
    if (PropertyName(type, Field::Attack).isEmpty())
        return;
    for (const Field field : {Field::Attack, Field::Release, Field::Hold})
        RaisePropertyChanged(PropertyName(type, field));
}
