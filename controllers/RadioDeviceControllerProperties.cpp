/*
 * Turns property changes on a radio device controller into backend calls, model updates and change
 * notifications. A setter first drops values that are unchanged or out of range, then hands the
 * rest to an Update method, which usually passes the model member, the property id and a backend
 * call to Forward. Update methods skip the equality check, so other code can call them with the
 * stored value to send it to the device again. State is shared through _device, the handles and
 * _started; where the code tests _started directly, a stopped device gets the model change but no
 * backend call.
 */
#include "controllers/RadioDeviceController.h"

#include "controllers/SaturatingCast.h"
#include "engine/IAudioAgcProfilesController.h"
#include "engine/IDisplayRouterController.h"

#include <cmath>

namespace P = RadioDeviceProperty;

// Forwarded properties: compare and filter, then update.
void RadioDeviceController::SetSquelchEnabled(bool value)
{
    // The comparison is with the model, not with the hardware, so no backend query is needed.
    // Asking for the value already stored ends here, with no backend call and no notification.
    if (value == _device.SquelchEnabled)
        return;
    UpdateSquelchEnabled(value);
}

void RadioDeviceController::SetSquelchThreshold(float value)
{
    // The finite test has to stand beside the equality test: NaN compares unequal to everything,
    // itself included, so equality alone would let it through to the model, and from then on no
    // comparison with the stored value could succeed. The comparison is exact, without tolerance:
    // with -50 stored, a request for -50 is dropped and one for -50.5 goes on.
    if (!std::isfinite(value) || value == _device.SquelchThreshold)
        return;
    UpdateSquelchThreshold(value);
}

void RadioDeviceController::SetAuxDisplayPrefilterEnable(bool value)
{
    if (value == _device.AuxDisplayPrefilterEnable)
        return;
    UpdateAuxDisplayPrefilterEnable(value);
}

void RadioDeviceController::SetAuxDisplayFftSize(std::uint32_t value)
{
    // No check for a particular FFT size is made here; any value that differs from the stored one
    // goes to the backend call.
    if (value == _device.AuxDisplayFftSize)
        return;
    UpdateAuxDisplayFftSize(value);
}

void RadioDeviceController::SetAuxDisplayFftWindow(FftWindowType value)
{
    if (value == _device.AuxDisplayFftWindow)
        return;
    UpdateAuxDisplayFftWindow(value);
}

void RadioDeviceController::SetAuxDisplayFftRate(std::uint32_t value)
{
    if (value == _device.AuxDisplayFftRate)
        return;
    UpdateAuxDisplayFftRate(value);
}

void RadioDeviceController::SetWfmLowCutFrequency(std::uint32_t value)
{
    // The low and high cut setters are independent of each other. Neither compares its value with
    // the other limit, so their relative order is not enforced at this point.
    if (value == _device.WfmLowCutFrequency)
        return;
    UpdateWfmLowCutFrequency(value);
}

void RadioDeviceController::SetWfmHighCutFrequency(std::uint32_t value)
{
    if (value == _device.WfmHighCutFrequency)
        return;
    UpdateWfmHighCutFrequency(value);
}

void RadioDeviceController::SetWfmStereoEnable(bool value)
{
    if (value == _device.WfmStereoEnable)
        return;
    UpdateWfmStereoEnable(value);
}

void RadioDeviceController::SetRdsDecoderEnable(bool value)
{
    if (value == _device.RdsDecoderEnable)
        return;
    UpdateRdsDecoderEnable(value);
}

void RadioDeviceController::SetWfmDeemphasisMode(ITessaroBackend::WfmDeemphasisTimeConstant value)
{
    if (value == _device.WfmDeemphasisMode)
        return;
    UpdateWfmDeemphasisMode(value);
}

void RadioDeviceController::SetSelectedAudioRoutingMode(ITessaroBackend::AudioRoutingMode value)
{
    // The enum is compared as a whole value, and the backend call made by UpdateAudioRoutingMode
    // takes the same enum type, so no index mapping is involved.
    if (value == _device.SelectedAudioRoutingMode)
        return;
    UpdateAudioRoutingMode(value);
}

void RadioDeviceController::SetAudioFilterEnabled(bool value)
{
    if (value == _device.AudioFilterEnabled)
        return;
    UpdateAudioFiltersEnabled(value);
}

void RadioDeviceController::SetAudioLimitersEnabled(bool value)
{
    if (value == _device.AudioLimitersEnabled)
        return;
    UpdateAudioLimitersEnabled(value);
}

void RadioDeviceController::SetAmLowCutFrequency(std::uint32_t value)
{
    if (value == _device.AmLowCutFrequency)
        return;
    UpdateAmLowCutFrequency(value);
}

void RadioDeviceController::SetNfmLowCutFrequency(std::uint32_t value)
{
    if (value == _device.NfmLowCutFrequency)
        return;
    UpdateNfmLowCutFrequency(value);
}

void RadioDeviceController::SetSsbLowCutFrequency(std::uint32_t value)
{
    if (value == _device.SsbLowCutFrequency)
        return;
    UpdateSsbLowCutFrequency(value);
}

void RadioDeviceController::SetDisplayFftSize(std::uint32_t value)
{
    if (value == _device.DisplayFftSize)
        return;
    UpdateDisplayFftSize(value);
}

void RadioDeviceController::SetDisplayFftWindow(FftWindowType value)
{
    if (value == _device.DisplayFftWindow)
        return;
    UpdateDisplayFftWindow(value);
}

void RadioDeviceController::SetIfGr(std::uint32_t value)
{
    // Gain reduction has a lower and an upper limit, both inclusive. A value outside them is
    // ignored rather than moved to the nearest limit, so the earlier setting stays in force and no
    // notification is raised.
    if (value < RadioDeviceModel::IfGainReductionMin() || value > RadioDeviceModel::IfGainReductionMax() ||
        value == _device.IfGr)
        return;
    UpdateIfGr(value);
}

void RadioDeviceController::SetIfAgcAttack(std::uint32_t value)
{
    // Only the upper limit is tested because the value is unsigned: 0 is the smallest possible
    // request and is accepted. The limit itself is accepted too. The three decay setters below
    // follow the same rule with their own limits.
    if (value > RadioDeviceModel::IfAgcAttackMax() || value == _device.IfAgcAttack)
        return;
    UpdateIfAgcAttack(value);
}

void RadioDeviceController::SetIfAgcDecay(std::uint32_t value)
{
    if (value > RadioDeviceModel::IfAgcDecayMax() || value == _device.IfAgcDecay)
        return;
    UpdateIfAgcDecay(value);
}

void RadioDeviceController::SetIfAgcDecayDelay(std::uint32_t value)
{
    if (value > RadioDeviceModel::IfAgcDecayDelayMax() || value == _device.IfAgcDecayDelay)
        return;
    UpdateIfAgcDecayDelay(value);
}

void RadioDeviceController::SetIfAgcDecayThreshold(std::uint32_t value)
{
    if (value > RadioDeviceModel::IfAgcDecayThresholdMax() || value == _device.IfAgcDecayThreshold)
        return;
    UpdateIfAgcDecayThreshold(value);
}

void RadioDeviceController::SetLnaState(std::uint32_t value)
{
    // Unlike the IF settings, no fixed limit is tested here. ClampLnaState works from a centre
    // frequency instead, and UpdateHdrEnable calls it after a mode change.
    if (value == _device.LnaState)
        return;
    UpdateLnaState(value);
}

void RadioDeviceController::SetSetPoint(std::int32_t value)
{
    // The set point is signed, so negative values pass through this comparison like any others.
    if (value == _device.SetPoint)
        return;
    UpdateSetPoint(value);
}

void RadioDeviceController::SetBiasTEnabled(bool value)
{
    if (value == _device.BiasTEnabled)
        return;
    UpdateBiasT(value);
}

void RadioDeviceController::SetRepeatEnabled(bool value)
{
    if (value == _device.RepeatEnabled)
        return;
    // Remembers that the choice was made while the device was stopped. The flag is set only for a
    // real change, because an unchanged value has already returned above, and it is set before
    // UpdateRepeat so that anything reacting to the update already sees it. A change made while
    // running leaves the flag as it was.
    if (!_started)
        _repeatChosenWhileStopped = true;
    UpdateRepeat(value);
}

void RadioDeviceController::SetDabNotchEnabled(bool value)
{
    if (value == _device.DabNotchEnabled)
        return;
    UpdateDabNotch(value);
}

void RadioDeviceController::SetRfNotchEnabled(bool value)
{
    if (value == _device.RfNotchEnabled)
        return;
    UpdateRfNotch(value);
}

void RadioDeviceController::SetRefClkOutputEnabled(bool value)
{
    if (value == _device.RefClkOutputEnabled)
        return;
    UpdateRefClkOutput(value);
}

void RadioDeviceController::SetSelectedAntenna(std::uint32_t value)
{
    // This equality check is the reason UpdateDiversityEnabled calls UpdateAntennaInput directly:
    // it needs to send the stored antenna again, which this setter would drop as unchanged.
    if (value == _device.SelectedAntenna)
        return;
    UpdateAntennaInput(value);
}

void RadioDeviceController::SetPowerMeasurementMode(ITessaroBackend::PowerMeasurementMode value)
{
    if (value == _device.PowerMeasurementMode)
        return;
    UpdatePowerMeasurementMode(value);
}

void RadioDeviceController::SetAgcMaxGain(float value)
{
    // NaN and infinities are dropped here, as for the other floating-point AGC settings, so
    // neither the model nor the backend receives them from this path.
    if (!std::isfinite(value) || value == _device.AgcMaxGain)
        return;
    UpdateAgcMaxGain(value);
}

void RadioDeviceController::SetAgcAttack(float value)
{
    // UpdateAudioAgcProfile sends an attack time through the same backend call, as it does for
    // release and hold. Whichever of the two paths runs later is the one the backend heard last.
    if (!std::isfinite(value) || value == _device.AgcAttack)
        return;
    UpdateAgcAttack(value);
}

void RadioDeviceController::SetAgcRelease(float value)
{
    if (!std::isfinite(value) || value == _device.AgcRelease)
        return;
    UpdateAgcRelease(value);
}

void RadioDeviceController::SetAgcHold(float value)
{
    if (!std::isfinite(value) || value == _device.AgcHold)
        return;
    UpdateAgcHold(value);
}

void RadioDeviceController::SetAgcEnabled(bool value)
{
    if (value == _device.AgcEnabled)
        return;
    UpdateAgcEnabled(value);
}

void RadioDeviceController::SetNarrowbandNoiseBlankerEnable(bool value)
{
    if (value == _device.NarrowbandNoiseBlankerEnable)
        return;
    UpdateNarrowbandNoiseBlankerEnable(value);
}

void RadioDeviceController::SetNarrowbandNoiseBlankerThreshold(std::uint32_t value)
{
    if (value == _device.NarrowbandNoiseBlankerThreshold)
        return;
    UpdateNarrowbandNoiseBlankerThreshold(value);
}

void RadioDeviceController::SetNoiseReductionEnable(bool value)
{
    if (value == _device.NoiseReductionEnable)
        return;
    UpdateNoiseReductionEnable(value);
}

void RadioDeviceController::SetWidebandNoiseBlankerEnable(bool value)
{
    // The wideband blanker is addressed by device handle alone, while the narrowband one also
    // needs the receiver handle; the difference shows in their Update methods.
    if (value == _device.WidebandNoiseBlankerEnable)
        return;
    UpdateWidebandNoiseBlankerEnable(value);
}

void RadioDeviceController::SetWidebandNoiseBlankerThreshold(std::uint32_t value)
{
    if (value == _device.WidebandNoiseBlankerThreshold)
        return;
    UpdateWidebandNoiseBlankerThreshold(value);
}

void RadioDeviceController::SetDiversityAmplitude(float value)
{
    // Phase and amplitude can be changed whether or not diversity is on, since the diversity flag
    // is not consulted. UpdateDiversityEnabled sends both stored values again when diversity is
    // switched on.
    if (!std::isfinite(value) || value == _device.DiversityAmplitude)
        return;
    UpdateDiversityAmplitude(value);
}

void RadioDeviceController::SetDiversityPhase(float value)
{
    if (!std::isfinite(value) || value == _device.DiversityPhase)
        return;
    UpdateDiversityPhase(value);
}

void RadioDeviceController::SetDiversityEnabled(bool value)
{
    // From here on several setters state the condition the other way round, updating on a
    // difference instead of returning on a match. The effect is the same.
    if (value != _device.DiversityEnabled)
        UpdateDiversityEnabled(value);
}

void RadioDeviceController::SetDevicePpmCorrection(double value)
{
    // Only the finite test applies. There is no comparison with the stored correction, so setting
    // the same value twice calls UpdateDevicePpmCorrection twice.
    if (std::isfinite(value))
        UpdateDevicePpmCorrection(value);
}

void RadioDeviceController::SetAudioAgcProfile(AudioAgcProfileType value)
{
    if (value != _device.AudioAgcProfile)
        UpdateAudioAgcProfile(value);
}

void RadioDeviceController::SetAudioVolumePercent(std::uint32_t value)
{
    if (value != _device.AudioVolumePercent)
        UpdateAudioVolumePercent(value);
}

void RadioDeviceController::SetAudioMuteEnabled(bool value)
{
    if (value != _device.AudioMuteEnabled)
        UpdateAudioMute(value);
}

void RadioDeviceController::SetAudioDeviceIndex(std::uint32_t value)
{
    if (value != _device.AudioDeviceIndex)
        UpdateAudioOutputDevice(value);
}

void RadioDeviceController::SetCwShiftFrequencyOffset(std::int32_t value)
{
    if (value != _device.CwShiftFrequencyOffset)
        UpdateCwShiftFrequencyOffset(value);
}

void RadioDeviceController::SetDeviceAgcEnable(bool value)
{
    if (value != _device.DeviceAgcEnable)
        UpdateDeviceAgcEnable(value);
}

void RadioDeviceController::SetAgcRefLevel(float value)
{
    // A negative level is finite and so passes this test; the conversion to an unsigned number
    // happens later, inside UpdateAgcRefLevel.
    if (!std::isfinite(value) || value == _device.AgcRefLevel)
        return;
    UpdateAgcRefLevel(value);
}

// Update operations.
void RadioDeviceController::UpdateSquelchEnabled(bool value)
{
    // The lambda captures the parameter by reference, so it is valid only while this method runs:
    // Forward has to call it before returning and must not keep it for later. The same holds for
    // the other Update methods that use Forward.
    Forward(&RadioDeviceModel::SquelchEnabled, value, P::SquelchEnabled,
            [&] { _backend->SetReceiverSquelchEnable(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateSquelchThreshold(float value)
{
    // Receiver settings like this one use a lambda without a result, so Forward gets no success or
    // failure from the backend call.
    Forward(&RadioDeviceModel::SquelchThreshold, value, P::SquelchThreshold,
            [&] { _backend->SetReceiverSquelchThreshold(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateAuxDisplayPrefilterEnable(bool value)
{
    Forward(&RadioDeviceModel::AuxDisplayPrefilterEnable, value, P::AuxDisplayPrefilterEnable,
            [&] { _backend->SetReceiverAuxDisplayPrefilterEnable(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateAuxDisplayFftSize(std::uint32_t value)
{
    Forward(&RadioDeviceModel::AuxDisplayFftSize, value, P::AuxDisplayFftSize,
            [&] { _backend->SetReceiverAuxDisplayFftSize(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateAuxDisplayFftWindow(FftWindowType value)
{
    Forward(&RadioDeviceModel::AuxDisplayFftWindow, value, P::AuxDisplayFftWindow,
            [&] { _backend->SetReceiverAuxDisplayFftWindow(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateAuxDisplayFftRate(std::uint32_t value)
{
    Forward(&RadioDeviceModel::AuxDisplayFftRate, value, P::AuxDisplayFftRate,
            [&] { _backend->SetReceiverAuxDisplayFftRate(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateWfmLowCutFrequency(std::uint32_t value)
{
    Forward(&RadioDeviceModel::WfmLowCutFrequency, value, P::WfmLowCutFrequency,
            [&] { _backend->SetReceiverAudioWfmLowCut(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateWfmHighCutFrequency(std::uint32_t value)
{
    Forward(&RadioDeviceModel::WfmHighCutFrequency, value, P::WfmHighCutFrequency,
            [&] { _backend->SetReceiverAudioWfmHighCut(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateWfmStereoEnable(bool value)
{
    Forward(&RadioDeviceModel::WfmStereoEnable, value, P::WfmStereoEnable,
            [&] { _backend->SetReceiverWfmStereoEnable(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateRdsDecoderEnable(bool value)
{
    Forward(&RadioDeviceModel::RdsDecoderEnable, value, P::RdsDecoderEnable,
            [&] { _backend->SetReceiverRdsDecoderEnable(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateWfmDeemphasisMode(ITessaroBackend::WfmDeemphasisTimeConstant value)
{
    Forward(&RadioDeviceModel::WfmDeemphasisMode, value, P::WfmDeemphasisMode,
            [&] { _backend->SetReceiverAudioWfmDeemphasisIndex(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateAudioRoutingMode(ITessaroBackend::AudioRoutingMode value)
{
    Forward(&RadioDeviceModel::SelectedAudioRoutingMode, value, P::SelectedAudioRoutingMode,
            [&] { _backend->SetReceiverAudioRouting(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateAudioFiltersEnabled(bool value)
{
    Forward(&RadioDeviceModel::AudioFilterEnabled, value, P::AudioFilterEnabled,
            [&] { _backend->SetReceiverAudioFilterEnable(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateAudioLimitersEnabled(bool value)
{
    Forward(&RadioDeviceModel::AudioLimitersEnabled, value, P::AudioLimitersEnabled,
            [&] { _backend->SetReceiverAudioLimitersEnable(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateAmLowCutFrequency(std::uint32_t value)
{
    Forward(&RadioDeviceModel::AmLowCutFrequency, value, P::AmLowCutFrequency,
            [&] { _backend->SetReceiverAudioAmLowCut(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateNfmLowCutFrequency(std::uint32_t value)
{
    Forward(&RadioDeviceModel::NfmLowCutFrequency, value, P::NfmLowCutFrequency,
            [&] { _backend->SetReceiverAudioNfmLowCut(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateSsbLowCutFrequency(std::uint32_t value)
{
    Forward(&RadioDeviceModel::SsbLowCutFrequency, value, P::SsbLowCutFrequency,
            [&] { _backend->SetReceiverAudioSsbLowCut(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateDisplayFftSize(std::uint32_t value)
{
    // The main display belongs to the device as a whole, hence the call without a receiver handle.
    // The auxiliary display calls above need both handles.
    Forward(&RadioDeviceModel::DisplayFftSize, value, P::DisplayFftSize,
            [&] { _backend->SetMainDisplayFftSize(_deviceHandle, value); });
}

void RadioDeviceController::UpdateDisplayFftWindow(FftWindowType value)
{
    Forward(&RadioDeviceModel::DisplayFftWindow, value, P::DisplayFftWindow,
            [&] { _backend->SetMainDisplayFftWindow(_deviceHandle, value); });
}

void RadioDeviceController::UpdateIfGr(std::uint32_t value)
{
    // For device settings the lambda returns the backend's answer, which lets Forward tell an
    // accepted value from a refused one. Dropping the return keyword would turn the lambda into
    // the kind without a result and lose that information. The same form is used for the other
    // device settings below, down to the antenna input.
    Forward(&RadioDeviceModel::IfGr, value, P::IfGr,
            [&] { return _backend->SetDeviceIfGainReduction(_deviceHandle, value); });
}

void RadioDeviceController::UpdateIfAgcAttack(std::uint32_t value)
{
    Forward(&RadioDeviceModel::IfAgcAttack, value, P::IfAgcAttack,
            [&] { return _backend->SetDeviceIfAgcAttack(_deviceHandle, value); });
}

void RadioDeviceController::UpdateIfAgcDecay(std::uint32_t value)
{
    Forward(&RadioDeviceModel::IfAgcDecay, value, P::IfAgcDecay,
            [&] { return _backend->SetDeviceIfAgcDecay(_deviceHandle, value); });
}

void RadioDeviceController::UpdateIfAgcDecayDelay(std::uint32_t value)
{
    Forward(&RadioDeviceModel::IfAgcDecayDelay, value, P::IfAgcDecayDelay,
            [&] { return _backend->SetDeviceIfAgcDecayDelay(_deviceHandle, value); });
}

void RadioDeviceController::UpdateIfAgcDecayThreshold(std::uint32_t value)
{
    Forward(&RadioDeviceModel::IfAgcDecayThreshold, value, P::IfAgcDecayThreshold,
            [&] { return _backend->SetDeviceIfAgcDecayThreshold(_deviceHandle, value); });
}

void RadioDeviceController::UpdateLnaState(std::uint32_t value)
{
    Forward(&RadioDeviceModel::LnaState, value, P::LnaState,
            [&] { return _backend->SetDeviceLnaState(_deviceHandle, value); });
}

void RadioDeviceController::UpdateSetPoint(std::int32_t value)
{
    Forward(&RadioDeviceModel::SetPoint, value, P::SetPoint,
            [&] { return _backend->SetDeviceSetPoint(_deviceHandle, value); });
}

void RadioDeviceController::UpdateBiasT(bool value)
{
    Forward(&RadioDeviceModel::BiasTEnabled, value, P::BiasTEnabled,
            [&] { return _backend->SetDeviceBiasTEnable(_deviceHandle, value); });
}

void RadioDeviceController::UpdateRepeat(bool value)
{
    // Called directly, this leaves _repeatChosenWhileStopped alone; only SetRepeatEnabled records
    // the choice. Use the setter when the change should count as a choice made while stopped.
    Forward(&RadioDeviceModel::RepeatEnabled, value, P::RepeatEnabled,
            [&] { return _backend->SetDeviceRepeatEnable(_deviceHandle, value); });
}

void RadioDeviceController::UpdateDabNotch(bool value)
{
    Forward(&RadioDeviceModel::DabNotchEnabled, value, P::DabNotchEnabled,
            [&] { return _backend->SetDeviceDabNotch(_deviceHandle, value); });
}

void RadioDeviceController::UpdateRfNotch(bool value)
{
    Forward(&RadioDeviceModel::RfNotchEnabled, value, P::RfNotchEnabled,
            [&] { return _backend->SetDeviceRfNotch(_deviceHandle, value); });
}

void RadioDeviceController::UpdateRefClkOutput(bool value)
{
    Forward(&RadioDeviceModel::RefClkOutputEnabled, value, P::RefClkOutputEnabled,
            [&] { return _backend->SetDeviceRefClkOutput(_deviceHandle, value); });
}

void RadioDeviceController::UpdateAntennaInput(std::uint32_t value)
{
    // Also the way to resend the stored antenna: UpdateDiversityEnabled passes
    // _device.SelectedAntenna here once diversity is off.
    Forward(&RadioDeviceModel::SelectedAntenna, value, P::SelectedAntenna,
            [&] { return _backend->SetDeviceAntennaInput(_deviceHandle, value); });
}

void RadioDeviceController::UpdatePowerMeasurementMode(ITessaroBackend::PowerMeasurementMode value)
{
    Forward(&RadioDeviceModel::PowerMeasurementMode, value, P::PowerMeasurementMode,
            [&] { _backend->SetReceiverPowerMeasurementMode(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateAgcMaxGain(float value)
{
    Forward(&RadioDeviceModel::AgcMaxGain, value, P::AgcMaxGain,
            [&] { _backend->SetReceiverAgcMaxGain(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateAgcAttack(float value)
{
    Forward(&RadioDeviceModel::AgcAttack, value, P::AgcAttack,
            [&] { _backend->SetReceiverAgcAttack(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateAgcRelease(float value)
{
    Forward(&RadioDeviceModel::AgcRelease, value, P::AgcRelease,
            [&] { _backend->SetReceiverAgcRelease(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateAgcHold(float value)
{
    Forward(&RadioDeviceModel::AgcHold, value, P::AgcHold,
            [&] { _backend->SetReceiverAgcHold(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateAgcEnabled(bool value)
{
    Forward(&RadioDeviceModel::AgcEnabled, value, P::AgcEnabled,
            [&] { _backend->SetReceiverAgcEnable(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateNarrowbandNoiseBlankerEnable(bool value)
{
    Forward(&RadioDeviceModel::NarrowbandNoiseBlankerEnable, value, P::NarrowbandNoiseBlankerEnable,
            [&] { _backend->SetReceiverNarrowbandNoiseBlankerEnable(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateNarrowbandNoiseBlankerThreshold(std::uint32_t value)
{
    Forward(&RadioDeviceModel::NarrowbandNoiseBlankerThreshold, value, P::NarrowbandNoiseBlankerThreshold,
            [&] { _backend->SetReceiverNarrowbandNoiseBlankerThreshold(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateNoiseReductionEnable(bool value)
{
    Forward(&RadioDeviceModel::NoiseReductionEnable, value, P::NoiseReductionEnable,
            [&] { _backend->SetReceiverNoiseReductionEnable(_deviceHandle, _receiverHandle, value); });
}

void RadioDeviceController::UpdateWidebandNoiseBlankerEnable(bool value)
{
    Forward(&RadioDeviceModel::WidebandNoiseBlankerEnable, value, P::WidebandNoiseBlankerEnable,
            [&] { _backend->SetWidebandNoiseBlankerEnable(_deviceHandle, value); });
}

void RadioDeviceController::UpdateWidebandNoiseBlankerThreshold(std::uint32_t value)
{
    Forward(&RadioDeviceModel::WidebandNoiseBlankerThreshold, value, P::WidebandNoiseBlankerThreshold,
            [&] { _backend->SetWidebandNoiseBlankerThreshold(_deviceHandle, value); });
}

void RadioDeviceController::UpdateAudioAgcProfile(AudioAgcProfileType profile)
{
    // A profile stands for three timing values that must reach the receiver together, so this does
    // not go through Forward. While stopped, only the profile choice is stored and the profile is
    // not looked up.
    if (_started) {
        // One local copy supplies all three calls, so attack, release and hold come from the same
        // lookup. Only the receiver is given these numbers; the separately stored AgcAttack,
        // AgcRelease and AgcHold in the model are not changed here.
        const AudioAgcProfileModel values = _audioAgcProfilesController->Profile(profile);
        _backend->SetReceiverAgcAttack(_deviceHandle, _receiverHandle, values.Attack);
        _backend->SetReceiverAgcRelease(_deviceHandle, _receiverHandle, values.Release);
        _backend->SetReceiverAgcHold(_deviceHandle, _receiverHandle, values.Hold);
    }
    // Stored and announced in both cases, running or stopped, since the profile is the
    // user-visible setting.
    _device.AudioAgcProfile = profile;
    RaisePropertyChanged(P::AudioAgcProfile);
}

void RadioDeviceController::UpdateDiversityEnabled(bool enable)
{
    // Kept so that the model can be put back if the backend refuses the switch.
    const bool before = _device.DiversityEnabled;
    // The model is changed before any of the calls below, so methods that read
    // _device.DiversityEnabled during the switch see the requested state rather than the old one.
    _device.DiversityEnabled = enable;
    if (_started) {
        // Turning diversity on sets the sample rate to 2000000.0 first, while the device is still
        // running. Once the switch succeeds, _canSetSampleRate becomes false. Turning diversity
        // off leaves the rate as it is.
        if (enable)
            UpdateSampleRate(2000000.0);
        // The switch is made between a stop and a start. The restart is outside the failure
        // branch, so a refused switch does not leave the device stopped.
        _backend->StopDevice(_deviceHandle);
        // After a refusal the model holds the old state again, and the rest of the method reads
        // the model instead of the parameter. Example: off before, on requested, refused.
        // DiversityEnabled returns to false, the antenna branch below runs, and both permission
        // flags end up true.
        if (!_backend->SetDeviceDiversityEnable(_deviceHandle, enable))
            _device.DiversityEnabled = before;
        _backend->StartDevice(_deviceHandle);
        // The stored tuned frequency is applied again after the restart, and before the antenna or
        // diversity settings are sent.
        SetTunedFrequency(_device.DeviceTunedFrequency);
        // Which settings are sent depends on the state really reached. Without diversity one
        // antenna is selected; with it, amplitude and phase matter instead. The Update methods are
        // called because the matching setters would drop these stored, unchanged values.
        if (!_device.DiversityEnabled) {
            UpdateAntennaInput(_device.SelectedAntenna);
        } else {
            UpdateDiversityAmplitude(_device.DiversityAmplitude);
            UpdateDiversityPhase(_device.DiversityPhase);
        }
        // Sample rate and antenna are open to change exactly when diversity is off. Both flags are
        // derived from the final state, after a possible rollback, so they cannot disagree with
        // the model at this point.
        _canSetSampleRate = !_device.DiversityEnabled;
        _canSetAntennaInput = !_device.DiversityEnabled;
    }
    // Raised even when the device is stopped or the switch was refused. In the refused case the
    // value is back where it was, and the notification lets a listener that already shows the
    // requested state read the real one. The two permission flags are announced last, after
    // everything they depend on is settled.
    RaisePropertyChanged(P::DiversityEnabled);
    RaisePropertyChanged(P::CanSetSampleRate);
    RaisePropertyChanged(P::CanSetAntennaInput);
}

void RadioDeviceController::UpdateDiversityPhase(float phase)
{
    Forward(&RadioDeviceModel::DiversityPhase, phase, P::DiversityPhase,
            [&] { return _backend->SetDeviceDiversityPhase(_deviceHandle, phase); });
}

void RadioDeviceController::UpdateDiversityAmplitude(float amplitude)
{
    Forward(&RadioDeviceModel::DiversityAmplitude, amplitude, P::DiversityAmplitude,
            [&] { return _backend->SetDeviceDiversityAmplitude(_deviceHandle, amplitude); });
}

void RadioDeviceController::UpdateAudioVolumePercent(std::uint32_t volume)
{
    // Volume and mute pass a final true to Forward, which the other calls in this group leave at
    // its default. Keep the argument when editing either one.
    Forward(
        &RadioDeviceModel::AudioVolumePercent, volume, P::AudioVolumePercent,
        [&] { _backend->SetReceiverAudioVolume(_deviceHandle, _receiverHandle, volume); }, true);
}

void RadioDeviceController::UpdateAudioMute(bool mute)
{
    Forward(
        &RadioDeviceModel::AudioMuteEnabled, mute, P::AudioMuteEnabled,
        [&] { _backend->SetReceiverAudioMute(_deviceHandle, _receiverHandle, mute); }, true);
}

void RadioDeviceController::UpdateAudioOutputDevice(std::uint32_t index)
{
    // The model keeps the unsigned index as requested, and only the backend call converts it. The
    // conversion matters above 2147483647, the largest int32_t: 3000000000, for example, has no
    // direct counterpart in that type.
    Forward(&RadioDeviceModel::AudioDeviceIndex, index, P::AudioDeviceIndex, [&] {
        _backend->SetReceiverAudioOutputDevice(_deviceHandle, _receiverHandle,
                                               SaturatingCast::Clamp<std::int32_t>(index));
    });
}

void RadioDeviceController::UpdateCwShiftFrequencyOffset(std::int32_t offset)
{
    Forward(&RadioDeviceModel::CwShiftFrequencyOffset, offset, P::CwShiftFrequencyOffset,
            [&] { _backend->SetReceiverCwShiftFrequencyOffset(_deviceHandle, _receiverHandle, offset); });
    // Runs after Forward and whatever its outcome, because the CW offset bears on the bandwidth
    // handling as well as on the receiver setting. Calling it first would run that handling before
    // the new offset had been forwarded.
    BandwidthChanged();
}

void RadioDeviceController::UpdateDeviceAgcEnable(bool enable)
{
    // Two backend calls form one step. If the AGC switch is refused, false is returned at once and
    // the centre frequency is not sent. If it succeeds, the stored centre frequency is sent again
    // and the step counts as successful, because the result of that second call is not examined.
    Forward(&RadioDeviceModel::DeviceAgcEnable, enable, P::DeviceAgcEnable, [&] {
        if (!_backend->SetDeviceAgcEnable(_deviceHandle, enable))
            return false;
        _backend->SetDeviceCenterFrequency(_deviceHandle, _device.DeviceCenterFrequency);
        return true;
    });
}

void RadioDeviceController::UpdateDevicePpmCorrection(double correction)
{
    // The correction arrives here even when it equals the stored one, because
    // SetDevicePpmCorrection does not filter repeats.
    Forward(&RadioDeviceModel::DevicePpmCorrection, correction, P::DevicePpmCorrection,
            [&] { return _backend->SetDevicePpmCorrection(_deviceHandle, correction); });
}

void RadioDeviceController::UpdateAgcRefLevel(float refLevel)
{
    // The model keeps the exact float while the backend receives a whole unsigned number. With a
    // level of 12.7, the model member is offered 12.7, but the fraction cannot reach the receiver.
    Forward(&RadioDeviceModel::AgcRefLevel, refLevel, P::AgcRefLevel, [&] {
        _backend->SetReceiverAgcRefLevel(_deviceHandle, _receiverHandle,
                                         SaturatingCast::Truncate<std::uint32_t>(refLevel));
    });
}

void RadioDeviceController::UpdateDisplaySpectrumAveraging(std::uint32_t averaging)
{
    // Averaging is stored and announced without a backend call, for the spectrum and likewise for
    // the waterfall below. Neither method depends on _started.
    _device.DisplaySpectrumAveraging = averaging;
    RaisePropertyChanged(P::DisplaySpectrumAveraging);
}

void RadioDeviceController::UpdateDisplayWaterfallAveraging(std::uint32_t averaging)
{
    _device.DisplayWaterfallAveraging = averaging;
    RaisePropertyChanged(P::DisplayWaterfallAveraging);
}

void RadioDeviceController::UpdateHdrEnable(bool enable)
{
    // Short-circuit evaluation matters: a stopped device is never asked. Stopped or refused, the
    // model and the antenna and LNA settings stay untouched.
    if (_started && _backend->SetDeviceHdrEnable(_deviceHandle, enable)) {
        _device.HdrModeActive = enable;
        // The frequency is read back from the device after the mode change instead of being taken
        // from the model, so both clamps work from what the hardware now reports. The two use the
        // same reading.
        const std::uint64_t center = _backend->GetDeviceCenterFrequency(_deviceHandle);
        ClampAntenna(center);
        ClampLnaState(center);
    }
    // Raised on failure too, so that a listener showing the requested mode can go back to the one
    // actually active.
    RaisePropertyChanged(P::HdrModeActive);
}

// Properties with an effect of their own.

CustomFilterBandwidthMap RadioDeviceController::CustomFilterBandwidths() const
{
    // The stored table is optional. An unset one reads as an empty map, so callers need no check
    // of their own but cannot tell unset from empty through this getter.
    return _device.CustomFilterBandwidths.value_or(CustomFilterBandwidthMap());
}

void RadioDeviceController::SetCustomFilterBandwidths(const CustomBandwidthTable& value)
{
    // The optional itself takes part in the comparison, so replacing an unset table with an empty
    // map counts as a change and is announced, although CustomFilterBandwidths returns an empty
    // map before and after.
    if (_device.CustomFilterBandwidths == value)
        return;
    _device.CustomFilterBandwidths = value;
    RaisePropertyChanged(P::CustomFilterBandwidths);
}

void RadioDeviceController::SetCustomFilterBandwidth(ITessaroBackend::Demodulator demodulator, std::uint32_t bandwidth)
{
    // The map has to exist before the insert below, since dereferencing an empty optional is
    // undefined behaviour. The first bandwidth stored for any demodulator therefore creates the
    // table. No change notification is raised by this method.
    if (!_device.CustomFilterBandwidths)
        _device.CustomFilterBandwidths = CustomFilterBandwidthMap();
    _device.CustomFilterBandwidths->Insert(demodulator, bandwidth);
}

void RadioDeviceController::SetDemodSampleRate(double value)
{
    // Negative rates are ignored and zero is accepted. Unlike the forwarded properties, this one
    // makes no backend call here; the value is handed to SetStored.
    if (value < 0.0)
        return;
    SetStored(&RadioDeviceModel::DemodSampleRate, value, P::DemodSampleRate);
}

void RadioDeviceController::SetDeviceMaxSampleRate(double value)
{
    // The maximum is a field of the controller, not of the device model, which is why SetField is
    // used in place of SetStored.
    if (std::isfinite(value))
        SetField(_deviceMaxSampleRate, value, P::DeviceMaxSampleRate);
}

void RadioDeviceController::SetAntennaMax(std::uint32_t value)
{
    // A false result from SetField ends the method, which saves querying the backend for the
    // antenna list again.
    if (!SetField(_antennaMax, value, RadioDeviceControllerProperty::AntennaMax))
        return;
    // The list is rebuilt before AvailableAntennas is announced; in the opposite order a listener
    // reacting to the notification would read the old names.
    BuildAvailableAntennasList();
    RaisePropertyChanged(P::AvailableAntennas);
}

void RadioDeviceController::BuildAvailableAntennasList()
{
    // Emptied first because names are appended below; without this, each rebuild would add to the
    // previous list.
    _availableAntennas.clear();
    const QStringList names = _backend->GetDeviceAntennaList(_deviceHandle);
    for (qsizetype index = 0; index < names.size(); ++index) {
        _availableAntennas.append(names[index]);
        // The test comes after the append, so _antennaMax is the last index included, not a count.
        // With four names and a maximum of 2, indexes 0, 1 and 2 are kept, which is three names; a
        // maximum of 0 keeps one. If the maximum lies beyond the end, the whole list is kept.
        // std::cmp_equal compares by value even when the operands differ in signedness.
        if (std::cmp_equal(index, _antennaMax))
            break;
    }
}

void RadioDeviceController::SetUserName(const QString& value)
{
    // Kept in the controller only: no notification is raised and no backend call is made, here or
    // in SetPassword.
    if (value != _userName)
        _userName = value;
}

void RadioDeviceController::SetPassword(const QString& value)
{
    if (value != _password)
        _password = value;
}

void RadioDeviceController::SetIqCallbackReferences(std::int32_t value)
{
    // The argument is the new total, not a step up or down. Only the moves between zero and a
    // positive count reach the backend: 0 to 1 enables the callback, 1 to 2 and 2 to 1 merely
    // store the number, and 1 to 0 disables it.
    if (_iqCallbackReferences == 0 && value > 0)
        _backend->SetDeviceIqCallbackEnable(_deviceHandle, true);
    else if (_iqCallbackReferences > 0 && value == 0)
        _backend->SetDeviceIqCallbackEnable(_deviceHandle, false);
    // Stored last because both tests above compare the old count with the new one.
    _iqCallbackReferences = value;
}

void RadioDeviceController::SetReportSamOffsetEnable(bool value)
{
    // There is no equality check, so setting the same value again repeats the call and the
    // notification. While stopped, the choice is only remembered in _reportSamOffsetEnabled.
    if (_started)
        _backend->SetReceiverSamReportOffsetEnable(_deviceHandle, _receiverHandle, value);
    _reportSamOffsetEnabled = value;
    RaisePropertyChanged(P::ReportSamOffsetEnable);
}

bool RadioDeviceController::IsActiveAudioDisplaySource() const
{
    // The router owns the answer and nothing is cached here, so the result follows selections made
    // through other controllers as well.
    return _displayRouterController->IsActiveSource(this);
}

void RadioDeviceController::SetIsActiveAudioDisplaySource(bool value)
{
    // This setter can select the source but not deselect it; false is ignored without a
    // notification.
    if (!value)
        return;
    // Selection goes by display name, whereas IsActiveAudioDisplaySource asks by object.
    _displayRouterController->SelectSource(DisplayName());
    // These three values do not change here. They are announced so that listeners read them again
    // for the newly selected source, which is why the notifications follow the selection.
    RaisePropertyChanged(P::DemodSampleRate);
    RaisePropertyChanged(P::Demodulator);
    RaisePropertyChanged(P::FilterBandwidth);
}
