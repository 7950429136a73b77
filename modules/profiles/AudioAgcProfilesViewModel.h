#pragma once

#include "engine/IRadioDeviceController.h"
#include "module/IModule.h"
#include "module/IModuleController.h"
#include "viewmodels/Tool.h"

#include <QPointer>
#include <QString>

class IAudioAgcProfilesController;

// The pane "AGC": attack, hold and release of the three audio AGC profiles of the global settings,
// edited in place. An edit is stored into the global settings at once (saved with them at shutdown)
// and every started receiver using that profile applies it. It follows the started state of
// "Primary SP"; it never joins the module list.
class AudioAgcProfilesViewModel : public Tool, public IModule
{
    Q_OBJECT

public:
    using ProfileType = IRadioDeviceController::AudioAgcProfileType;
    enum class Field { Attack, Hold, Release };

    static constexpr const char* ModuleName = "AudioAgcProfiles";

    using Tool::Tool;

    // The primary device is started.
    bool Started() const;

    // Before the module controller is handed in every value reads 0 and writes go nowhere.
    float Value(ProfileType type, Field field) const;
    // An equal value changes nothing.
    void SetValue(ProfileType type, Field field, float value);
    // The property name of one value ("SlowAttack", ...).
    static QString PropertyName(ProfileType type, Field field);

    float SlowAttack() const { return Value(ProfileType::Slow, Field::Attack); }
    void SetSlowAttack(float value) { SetValue(ProfileType::Slow, Field::Attack, value); }
    float SlowHold() const { return Value(ProfileType::Slow, Field::Hold); }
    void SetSlowHold(float value) { SetValue(ProfileType::Slow, Field::Hold, value); }
    float SlowRelease() const { return Value(ProfileType::Slow, Field::Release); }
    void SetSlowRelease(float value) { SetValue(ProfileType::Slow, Field::Release, value); }
    float MediumAttack() const { return Value(ProfileType::Medium, Field::Attack); }
    void SetMediumAttack(float value) { SetValue(ProfileType::Medium, Field::Attack, value); }
    float MediumHold() const { return Value(ProfileType::Medium, Field::Hold); }
    void SetMediumHold(float value) { SetValue(ProfileType::Medium, Field::Hold, value); }
    float MediumRelease() const { return Value(ProfileType::Medium, Field::Release); }
    void SetMediumRelease(float value) { SetValue(ProfileType::Medium, Field::Release, value); }
    float FastAttack() const { return Value(ProfileType::Fast, Field::Attack); }
    void SetFastAttack(float value) { SetValue(ProfileType::Fast, Field::Attack, value); }
    float FastHold() const { return Value(ProfileType::Fast, Field::Hold); }
    void SetFastHold(float value) { SetValue(ProfileType::Fast, Field::Hold, value); }
    float FastRelease() const { return Value(ProfileType::Fast, Field::Release); }
    void SetFastRelease(float value) { SetValue(ProfileType::Fast, Field::Release, value); }

    IModuleController* ModuleController() const { return _moduleController; }

    // The module contract: nothing arrives, the pane never registers.
    void OnReceiverAudioAvailable(DeviceIdentifier, VrxIdentifier, const std::vector<float>&, bool) override {}
    void OnDeviceIqAvailable(DeviceIdentifier, const std::vector<float>&) override {}
    void OnModuleControllerEvent(const IModuleControllerEvent&) override {}
    void OnModuleScheduledEvent(const ModuleScheduledEvent&) override {}
    void OnReceiverPropertyChanged(DeviceIdentifier, VrxIdentifier, const QString&, const QString&) override {}
    void OnGlobalSettingsPropertyChanged(const QString&) override {}
    void SetModuleController(IModuleController* controller) override;
    QString Name() const override { return QString::fromLatin1(ModuleName); }

    void UpdateControllers();

private:
    void RadioDeviceController_PropertyChanged(const QString& name);
    // Raises the profile's attack, release and hold, in this order.
    void ControllerOnProfileChanged(ProfileType type);

    QPointer<IAudioAgcProfilesController> _audioAgcProfilesController;
    QPointer<IRadioDeviceController> _radioDeviceController;
    QPointer<IModuleController> _moduleController;
};
