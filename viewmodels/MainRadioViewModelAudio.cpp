/*
 * Carries the audio, AGC, squelch, filter and meter settings between the pane and the radio device
 * controller. Setters hand their value on through Forward or ForwardAndRaise; settings shown as
 * lists also keep a local index, which is range-checked and translated to an enum by a pair of
 * converters. AudioPanelPropertyChanged is the way back: given a controller property name, it
 * rereads the value, updates the index and raises the pane's own property. The string lists, the
 * converters and the range checks share one index order, so they have to change together.
 */
#include "viewmodels/MainRadioViewModel.h"

#include "engine/IGlobalSettingsProvider.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/UserText.h"

namespace P = MainRadioProperty;
using AgcProfile = IRadioDeviceController::AudioAgcProfileType;
using RoutingMode = ITessaroBackend::AudioRoutingMode;
using Deemphasis = ITessaroBackend::WfmDeemphasisTimeConstant;
using PowerMode = ITessaroBackend::PowerMeasurementMode;

void MainRadioViewModel::InitAudioPanel()
{
    // Index 0 means Both, Off and RMS in the converters below, which are also the entries they
    // fall back to.
    _audioRoutingIndex = 0;
    _wfmDeemphasisIndex = 0;
    _powerMeasurementModeIndex = 0;
}

QStringList MainRadioViewModel::AvailableAudioAgcProfiles() const
{
    // The position is the index AgcAudioIndexToProfile expects: 0 Slow, 1 Medium, 2 Fast.
    // Reordering the names alone would select the wrong profile.
    return {QStringLiteral("Slow"), QStringLiteral("Medium"), QStringLiteral("Fast")};
}

QStringList MainRadioViewModel::AudioRoutingModes() const
{
    return {QStringLiteral("Both"), QStringLiteral("Left"), QStringLiteral("Right")};
}

QStringList MainRadioViewModel::WfmDeemphasisModes() const
{
    // Positions match IndexToDeemphasisTimeConstant, so picking the third entry, index 2, selects
    // the 75 us constant.
    return {QStringLiteral("Off"), QStringLiteral("50uS"), QStringLiteral("75uS")};
}

AgcProfile MainRadioViewModel::AgcAudioIndexToProfile(int index)
{
    // Defined for every int: anything but 1 or 2 gives Slow, so a stray index cannot produce an
    // invalid enum value.
    return index == 1 ? AgcProfile::Medium : index == 2 ? AgcProfile::Fast : AgcProfile::Slow;
}

int MainRadioViewModel::AudioAgcProfileToIndex(AgcProfile profile)
{
    // Inverse of AgcAudioIndexToProfile: 2 becomes Fast and Fast becomes 2 again. A profile that
    // is neither Medium nor Fast is shown as entry 0.
    return profile == AgcProfile::Medium ? 1 : profile == AgcProfile::Fast ? 2 : 0;
}

RoutingMode MainRadioViewModel::IndexToAudioRoutingMode(int index)
{
    return index == 1 ? RoutingMode::Left : index == 2 ? RoutingMode::Right : RoutingMode::Both;
}

int MainRadioViewModel::AudioRoutingModeToIndex(RoutingMode mode)
{
    // Undoes IndexToAudioRoutingMode, with a mode other than Left or Right reported as entry 0,
    // Both.
    return mode == RoutingMode::Left ? 1 : mode == RoutingMode::Right ? 2 : 0;
}

Deemphasis MainRadioViewModel::IndexToDeemphasisTimeConstant(int index)
{
    // Zero and unexpected indexes both switch de-emphasis off.
    return index == 1   ? Deemphasis::TimeConstant50us
           : index == 2 ? Deemphasis::TimeConstant75us
                        : Deemphasis::TimeConstantDisabled;
}

int MainRadioViewModel::DeemphasisTimeConstantToIndex(Deemphasis constant)
{
    return constant == Deemphasis::TimeConstant50us ? 1 : constant == Deemphasis::TimeConstant75us ? 2 : 0;
}

PowerMode MainRadioViewModel::PowerMeasurementModeIndexToEnum(int index)
{
    // There are two modes, so the test for 1 is enough; everything else measures RMS.
    return index == 1 ? PowerMode::Peak : PowerMode::RMS;
}

int MainRadioViewModel::PowerMeasurementModeToIndex(PowerMode mode)
{
    return mode == PowerMode::Peak ? 1 : 0;
}

void MainRadioViewModel::SetAudioVolumePercent(std::uint32_t value)
{
    // This return is the only guard before the controller pointer is used below, and it also keeps
    // mute untouched when the volume was not passed on.
    if (!Forward(&C::AudioVolumePercent, &C::SetAudioVolumePercent, value))
        return;
    // Mute follows the volume; unmuting leaves the volume alone.
    IRadioDeviceController* c = _radioDeviceController;
    // Mute is written only when it disagrees with the volume: going to 30 while muted unmutes,
    // going to 0 while audible mutes, and going from 30 to 40 while audible writes nothing.
    if (value > 0 && c->AudioMuteEnabled())
        c->SetAudioMuteEnabled(false);
    else if (value == 0 && !c->AudioMuteEnabled())
        c->SetAudioMuteEnabled(true);
    // Raised on every path that gets this far, also when neither branch changed the mute state.
    RaisePropertyChanged(P::AudioMuteEnabled);
}

void MainRadioViewModel::SetAudioMuteEnabled(bool value)
{
    Forward(&C::AudioMuteEnabled, &C::SetAudioMuteEnabled, value);
}

void MainRadioViewModel::SetAudioDeviceIndex(int value)
{
    // Has to come before the cast to unsigned, which would turn -1 into 4294967295.
    if (value < 0)
        return;
    ForwardAndRaise(&C::AudioDeviceIndex, &C::SetAudioDeviceIndex, static_cast<std::uint32_t>(value),
                    {P::AudioDeviceToolTip});
}

QString MainRadioViewModel::AudioDeviceToolTip() const
{
    // value() gives an empty string for an index the list does not hold, so a shortened device
    // list leaves the tooltip blank instead of reading past the end.
    return AudioDevices().value(AudioDeviceIndex());
}

void MainRadioViewModel::SetAudioRoutingModeIndex(int value)
{
    if (value == _audioRoutingIndex || value < 0 || value > 2)
        return;
    // The index is stored before the controller is told, so a nested call with the same value
    // stops at the check above. Nothing is raised here; AudioPanelPropertyChanged does that when
    // it is given the controller's SelectedAudioRoutingMode.
    _audioRoutingIndex = value;
    Forward(&C::SelectedAudioRoutingMode, &C::SetSelectedAudioRoutingMode, IndexToAudioRoutingMode(value));
}

void MainRadioViewModel::SetAudioFilterEnabled(bool value)
{
    Forward(&C::AudioFilterEnabled, &C::SetAudioFilterEnabled, value);
}

void MainRadioViewModel::SetAudioLimitersEnabled(bool value)
{
    Forward(&C::AudioLimitersEnabled, &C::SetAudioLimitersEnabled, value);
}

void MainRadioViewModel::SetAgcEnabled(bool value)
{
    // AgcAvailableAndEnabled is a separate property for the view, so raising AgcEnabled alone
    // would leave controls bound to it stale.
    ForwardAndRaise(&C::AgcEnabled, &C::SetAgcEnabled, value,
                    {P::AgcEnabled, P::AgcAvailable, P::AgcAvailableAndEnabled});
}

void MainRadioViewModel::SetAgcThreshold(float value)
{
    // The pane calls this value AgcThreshold while the controller calls it AgcRefLevel, so the
    // pane's name has to be raised explicitly.
    ForwardAndRaise(&C::AgcRefLevel, &C::SetAgcRefLevel, value, {P::AgcThreshold});
}

void MainRadioViewModel::SetAudioAgcProfileIndex(int value)
{
    // An index outside the list (a list control without selection writes -1) is ignored.
    if (value == _audioAgcProfileIndex || value < 0 || value > 2)
        return;
    // Stored as a list position, while the controller receives the enum; index 1 is sent as
    // Medium.
    _audioAgcProfileIndex = value;
    Forward(&C::AudioAgcProfile, &C::SetAudioAgcProfile, AgcAudioIndexToProfile(value));
}

void MainRadioViewModel::SetSquelchEnabled(bool value)
{
    // The pane's combined condition depends on this switch, so it is raised together with the
    // change.
    ForwardAndRaise(&C::SquelchEnabled, &C::SetSquelchEnabled, value, {P::SquelchEnabledAndStarted});
}

void MainRadioViewModel::SetSquelchThreshold(float value)
{
    Forward(&C::SquelchThreshold, &C::SetSquelchThreshold, value);
}

void MainRadioViewModel::SetNoiseReductionEnable(bool value)
{
    Forward(&C::NoiseReductionEnable, &C::SetNoiseReductionEnable, value);
}

void MainRadioViewModel::SetWidebandNoiseBlankerEnable(bool value)
{
    Forward(&C::WidebandNoiseBlankerEnable, &C::SetWidebandNoiseBlankerEnable, value);
}

void MainRadioViewModel::SetWidebandNoiseBlankerThreshold(std::uint32_t value)
{
    Forward(&C::WidebandNoiseBlankerThreshold, &C::SetWidebandNoiseBlankerThreshold, value);
}

void MainRadioViewModel::SetAmLowCutFrequency(std::uint32_t value)
{
    Forward(&C::AmLowCutFrequency, &C::SetAmLowCutFrequency, value);
}

void MainRadioViewModel::SetSsbLowCutFrequency(std::uint32_t value)
{
    Forward(&C::SsbLowCutFrequency, &C::SetSsbLowCutFrequency, value);
}

void MainRadioViewModel::SetNfmLowCutFrequency(std::uint32_t value)
{
    Forward(&C::NfmLowCutFrequency, &C::SetNfmLowCutFrequency, value);
}

void MainRadioViewModel::SetWfmLowCutFrequency(std::uint32_t value)
{
    Forward(&C::WfmLowCutFrequency, &C::SetWfmLowCutFrequency, value);
}

void MainRadioViewModel::SetWfmHighCutFrequency(std::uint32_t value)
{
    Forward(&C::WfmHighCutFrequency, &C::SetWfmHighCutFrequency, value);
}

void MainRadioViewModel::SetCwShiftFrequencyOffset(std::int32_t value)
{
    Forward(&C::CwShiftFrequencyOffset, &C::SetCwShiftFrequencyOffset, value);
}

void MainRadioViewModel::SetWfmStereoEnable(bool value)
{
    Forward(&C::WfmStereoEnable, &C::SetWfmStereoEnable, value);
}

void MainRadioViewModel::SetRdsDecoderEnable(bool value)
{
    Forward(&C::RdsDecoderEnable, &C::SetRdsDecoderEnable, value);
}

void MainRadioViewModel::SetWfmDeemphasisIndex(int value)
{
    // Unchanged and out-of-list indexes end here, so the converter's fallback to Off is never
    // reached by a bad index from the list.
    if (value == _wfmDeemphasisIndex || value < 0 || value > 2)
        return;
    _wfmDeemphasisIndex = value;
    Forward(&C::WfmDeemphasisMode, &C::SetWfmDeemphasisMode, IndexToDeemphasisTimeConstant(value));
}

void MainRadioViewModel::SetWfmDeemphasisMode(Deemphasis value)
{
    // Sets the constant directly and leaves _wfmDeemphasisIndex alone; the index catches up in
    // AudioPanelPropertyChanged.
    Forward(&C::WfmDeemphasisMode, &C::SetWfmDeemphasisMode, value);
}

float MainRadioViewModel::SMeterValue() const
{
    const float value = Read(&C::SMeterValue);
    // One unit is added at 30 MHz and above when a region is set. A reading of -73 at 145000000
    // becomes -72, while at 29999999, or with region None, it stays -73. The bound itself belongs
    // to the upper range.
    if (_services.globalSettings->IARURegion() != IARU::Region::None && DeviceTunedFrequency() >= 30000000)
        return value + 1.0f;
    return value;
}

QString MainRadioViewModel::PowerMeasurementText() const
{
    return UserNumber(PowerMeasurementValue(), 1) + QStringLiteral(" dBm");
}

QString MainRadioViewModel::SNRText() const
{
    const float snr = SNR();
    // Below 10 a placeholder is shown, so 9.9 reads as dashes. A NaN fails the comparison and
    // takes the same path.
    return snr >= 10.0f ? UserNumber(snr, 1) + QStringLiteral(" dB") : QStringLiteral("--.- dB");
}

QString MainRadioViewModel::GainText() const
{
    const float gain = Gain();
    // A gain of exactly zero is shown as no text at all, not as a number.
    return gain == 0.0f ? QString() : UserNumber(gain, 1);
}

void MainRadioViewModel::SetPowerMeasurementModeIndex(int value)
{
    // Only two modes exist, so the upper bound is 1 here, not 2 as in the other index setters.
    if (value == _powerMeasurementModeIndex || value < 0 || value > 1)
        return;
    _powerMeasurementModeIndex = value;
    Forward(&C::PowerMeasurementMode, &C::SetPowerMeasurementMode, PowerMeasurementModeIndexToEnum(value));
}

void MainRadioViewModel::SetMeasurementDisplayIndex(std::uint32_t value)
{
    // Both visibility properties are computed from this index, so both are raised: moving from 1
    // to 2 hides one meter and shows the other.
    ForwardAndRaise(&C::MeasurementDisplayIndex, &C::SetMeasurementDisplayIndex, value,
                    {P::SMeterIsVisible, P::MeasurementIsVisible});
}

bool MainRadioViewModel::SMeterIsVisible() const
{
    const std::uint32_t index = MeasurementDisplayIndex();
    // Index 0 shows both meters, 1 only this one and 2 only the measurement; a higher value shows
    // neither. A display narrower than MetersMinimumWidth hides both whatever the index.
    return MainDisplayWidth() >= MetersMinimumWidth && (index == 0 || index == 1);
}

bool MainRadioViewModel::MeasurementIsVisible() const
{
    const std::uint32_t index = MeasurementDisplayIndex();
    return MainDisplayWidth() >= MetersMinimumWidth && (index == 0 || index == 2);
}

void MainRadioViewModel::SetDigitsSwapped(bool value)
{
    // The layout direction and the alignment are derived from this flag and have no setter of
    // their own, so their names are raised here.
    ForwardAndRaise(&C::DigitsSwapped, &C::SetDigitsSwapped, value,
                    {P::DigitsSwapped, P::OverlayCanvasFlowDirection, P::SMeterIsVisible, P::MeasurementIsVisible,
                     P::MeasureHorizontalAlignment});
}

Qt::Alignment MainRadioViewModel::MeasureHorizontalAlignment() const
{
    return DigitsSwapped() ? Qt::AlignRight : Qt::AlignLeft;
}

Qt::LayoutDirection MainRadioViewModel::OverlayCanvasFlowDirection() const
{
    return DigitsSwapped() ? Qt::RightToLeft : Qt::LeftToRight;
}

// Besides keeping the indexes in step, this re-raises the pane's own names for the controller's values (the
// AGC threshold and its range) and for the conditions made of them, so that a change the controller makes
// by itself (a restored state) shows as well.
void MainRadioViewModel::AudioPanelPropertyChanged(const QString& name)
{
    namespace R = RadioDeviceProperty;
    // The index branches use the controller without a check, so one has to be set when this is
    // called.
    IRadioDeviceController* c = _radioDeviceController;
    if (name == R::WfmDeemphasisMode) {
        // The field is written directly, not through SetWfmDeemphasisIndex, so a value that came
        // from the controller is not sent back to it.
        _wfmDeemphasisIndex = DeemphasisTimeConstantToIndex(c->WfmDeemphasisMode());
        RaisePropertyChanged(P::WfmDeemphasisIndex);
    } else if (name == R::SelectedAudioRoutingMode) {
        _audioRoutingIndex = AudioRoutingModeToIndex(c->SelectedAudioRoutingMode());
        RaisePropertyChanged(P::AudioRoutingModeIndex);
    } else if (name == R::AudioAgcProfile) {
        _audioAgcProfileIndex = AudioAgcProfileToIndex(c->AudioAgcProfile());
        RaisePropertyChanged(P::AudioAgcProfileIndex);
    } else if (name == R::AgcRefLevel) {
        RaisePropertyChanged(P::AgcThreshold);
    } else if (name == R::AgcRefLevelMin) {
        RaisePropertyChanged(P::AgcThresholdMin);
    } else if (name == R::AgcRefLevelMax) {
        RaisePropertyChanged(P::AgcThresholdMax);
    } else if (name == R::AgcEnabled) {
        // Only the combined condition is raised here; SetAgcEnabled raises the plain AgcEnabled
        // name as well.
        RaisePropertyChanged(P::AgcAvailableAndEnabled);
    } else if (name == R::SquelchEnabled) {
        RaisePropertyChanged(P::SquelchEnabledAndStarted);
    } else if (name == R::AudioDevices || name == R::AudioDeviceIndex) {
        // The tooltip is looked up from the list by index, so a change of either one can change
        // its text.
        RaisePropertyChanged(P::AudioDeviceToolTip);
    }
}
