/*
 * Stands between the diversity pane and the primary device's controller. Getters read straight
 * from that controller, or give fixed defaults when there is none, and setters write to it; only
 * the locks and the two step indices are kept here. SetModuleController has to run before any
 * device value can flow, as it finds the controller and subscribes to its changes. Each change is
 * then raised again, followed by the values derived from it.
 */
#include "modules/tool-panels/DiversityViewModel.h"

#include "controllers/DisplaySourceNames.h"
#include "modules/tool-panels/DiversityPropertyNames.h"

namespace P = DiversityProperty;

namespace {

// The position in this table is the index used by the lists, so it must keep the order of the
// texts in the constructor and the limits 1 to 4 in the two conversions below.
constexpr float StepSizes[] = {DiversityViewModel::DisabledStepSize, 0.0001f, 0.001f, 0.01f, 0.1f};

} // namespace

DiversityViewModel::DiversityViewModel(QObject* parent)
    : Tool(parent), _diversityStepSizes{QStringLiteral("Disabled"), QStringLiteral("0.0001"), QStringLiteral("0.001"),
                                        QStringLiteral("0.01"), QStringLiteral("0.1")}
{}

// A repeated call with the same controller does nothing, so the device is not looked up again.
void DiversityViewModel::SetModuleController(IModuleController* controller)
{
    if (controller == _moduleController)
        return;
    _moduleController = controller;
    UpdateRadioDeviceController();
}

void DiversityViewModel::UpdateRadioDeviceController()
{
    if (!_moduleController)
        return;
    // Drops the previous subscription first; otherwise a second controller would leave the changes
    // of both devices arriving here.
    disconnect(_sourceConnection);
    _radioDeviceController = _moduleController->Item(DisplaySourceNames::DeviceDisplayName(DeviceIdentifier::Primary));
    if (!_radioDeviceController)
        return;
    // A connection of this object's own: a pane that goes stops following.
    _sourceConnection = connect(_radioDeviceController, &ObservableObject::PropertyChanged, this,
                                &DiversityViewModel::RadioDeviceController_PropertyChanged);
    // The fields are set directly, because the setters would write a step back to the device. A
    // device step of 0.05 matches no entry and gives index 0, yet the device keeps its 0.05.
    _amplitudeStepIndex = StepSizeToIndex(_radioDeviceController->DiversityAmplitudeStep());
    _phaseStepIndex = StepSizeToIndex(_radioDeviceController->DiversityPhaseStep());
    RaisePropertyChanged(P::DiversityAmplitudeStepSizeIndex);
    RaisePropertyChanged(P::DiversityPhaseStepSizeIndex);
}

void DiversityViewModel::RadioDeviceController_PropertyChanged(const QString& name)
{
    if (name.isEmpty())
        return;
    RaisePropertyChanged(name);
    // DiversityEnabledAndStarted is computed from these three, so a change in one of them may
    // change it too.
    if (name == P::Started || name == P::DiversityEnabled || name == P::SupportsDiversity)
        RaisePropertyChanged(P::DiversityEnabledAndStarted);
    if (name == P::DiversityAmplitudeStep) {
        // The index is refreshed before its name is raised, so a listener that reads it at once
        // gets the new one.
        _amplitudeStepIndex = StepSizeToIndex(DiversityAmplitudeStep());
        RaisePropertyChanged(P::DiversityAmplitudeStepSizeIndex);
    }
    if (name == P::DiversityPhaseStep) {
        _phaseStepIndex = StepSizeToIndex(DiversityPhaseStep());
        RaisePropertyChanged(P::DiversityPhaseStepSizeIndex);
    }
}

float DiversityViewModel::IndexToStepSize(std::int32_t index)
{
    // Index 3 gives 0.01. Index 0, or the -1 of a list without a selection, gives 0.00001 and
    // never reads outside the table.
    return index >= 1 && index <= 4 ? StepSizes[index] : DisabledStepSize;
}

std::int32_t DiversityViewModel::StepSizeToIndex(float stepSize)
{
    for (std::int32_t index = 1; index <= 4; ++index) {
        // An exact comparison is enough for steps that came from IndexToStepSize, as they are the
        // very floats of this table: 0.01f gives 3, while 0.05f finds no match and gives 0.
        if (stepSize == StepSizes[index])
            return index;
    }
    return 0;
}

bool DiversityViewModel::Started() const
{
    return _radioDeviceController && _radioDeviceController->Started();
}

float DiversityViewModel::DiversityAmplitudeStep() const
{
    return _radioDeviceController ? _radioDeviceController->DiversityAmplitudeStep() : DisabledStepSize;
}

float DiversityViewModel::DiversityPhaseStep() const
{
    return _radioDeviceController ? _radioDeviceController->DiversityPhaseStep() : DisabledStepSize;
}

void DiversityViewModel::SetDiversityAmplitudeStepSizeIndex(std::int32_t value)
{
    if (value == _amplitudeStepIndex)
        return;
    // Stored before the device is written, so that a change raised during the write already finds
    // the new index.
    _amplitudeStepIndex = value;
    UpdateAmplitudeStep(value);
}

void DiversityViewModel::SetDiversityPhaseStepSizeIndex(std::int32_t value)
{
    if (value == _phaseStepIndex)
        return;
    _phaseStepIndex = value;
    UpdatePhaseStep(value);
}

void DiversityViewModel::UpdateAmplitudeStep(std::int32_t stepIndex)
{
    // Without a device the index still changes and both names are raised, but the step read back
    // remains the default.
    if (_radioDeviceController)
        _radioDeviceController->SetDiversityAmplitudeStep(IndexToStepSize(stepIndex));
    RaisePropertyChanged(P::DiversityAmplitudeStepSizeIndex);
    RaisePropertyChanged(P::DiversityAmplitudeStep);
}

void DiversityViewModel::UpdatePhaseStep(std::int32_t stepIndex)
{
    if (_radioDeviceController)
        _radioDeviceController->SetDiversityPhaseStep(IndexToStepSize(stepIndex));
    RaisePropertyChanged(P::DiversityPhaseStepSizeIndex);
    RaisePropertyChanged(P::DiversityPhaseStep);
}

void DiversityViewModel::SetDiversityLockPhase(bool value)
{
    // The locks stay in this object and are not sent to the device.
    SetField(_lockPhaseEnabled, value, P::DiversityLockPhase);
}

void DiversityViewModel::SetDiversityLockAmplitude(bool value)
{
    SetField(_lockAmplitudeEnabled, value, P::DiversityLockAmplitude);
}

float DiversityViewModel::DiversityAmplitude() const
{
    return _radioDeviceController ? _radioDeviceController->DiversityAmplitude() : 0.0f;
}

void DiversityViewModel::SetDiversityAmplitude(float value)
{
    // Skipping an equal value keeps one that returns from a bound box from being written again.
    if (_radioDeviceController && value != _radioDeviceController->DiversityAmplitude())
        _radioDeviceController->SetDiversityAmplitude(value);
}

float DiversityViewModel::DiversityPhase() const
{
    return _radioDeviceController ? _radioDeviceController->DiversityPhase() : 0.0f;
}

void DiversityViewModel::SetDiversityPhase(float value)
{
    if (_radioDeviceController && value != _radioDeviceController->DiversityPhase())
        _radioDeviceController->SetDiversityPhase(value);
}

bool DiversityViewModel::DiversityEnabled() const
{
    return _radioDeviceController && _radioDeviceController->DiversityEnabled();
}

void DiversityViewModel::SetDiversityEnabled(bool value)
{
    if (!_radioDeviceController || value == _radioDeviceController->DiversityEnabled())
        return;
    _radioDeviceController->SetDiversityEnabled(value);
    // Raised here as well, and only after the write, so listeners read the new state.
    RaisePropertyChanged(P::DiversityEnabled);
}

bool DiversityViewModel::DiversityEnabledAndStarted() const
{
    // Each part is false without a device, so the result is false too.
    return DiversityEnabled() && Started() && SupportsDiversity();
}

bool DiversityViewModel::SupportsDiversity() const
{
    return _radioDeviceController && _radioDeviceController->SupportsDiversity();
}
