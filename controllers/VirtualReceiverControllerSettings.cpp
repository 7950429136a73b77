/*
 * Accepts new values for one receiver's settings, keeps them in the _receiver model and hands
 * those that matter to the signal path to _backend. A Set method first drops a value equal to the
 * current one; it then goes either through SetStored, with no backend call supplied, or through an
 * Update method, which supplies one where the backend has to know. A few values live in _parent
 * instead and are ignored while there is none. The Apply methods replay the model by calling the
 * Update methods directly, because the comparison in the setters would discard values that are
 * already stored. Steps guarded by _started reach the backend only once that flag is set.
 */
#include "controllers/VirtualReceiverController.h"

#include "controllers/ModuleController.h"
#include "controllers/RadioDeviceController.h"
#include "controllers/SaturatingCast.h"
#include "engine/IAudioAgcProfilesController.h"
#include "engine/IDisplayRouterController.h"
#include "engine/IGlobalSettingsProvider.h"

#include <cmath>

namespace P = RadioDeviceProperty;

// Forwarded properties: compare, then update.
void VirtualReceiverController::SetAudioAgcProfile(AudioAgcProfileType value)
{
    // The comparison keeps a repeated choice from sending attack, release and hold again and from
    // raising a change that did not happen. Code that must resend the current profile has to call
    // UpdateAudioAgcProfile directly, as AudioAgcProfilesController_OnProfileChanged does.
    if (value == _receiver.AudioAgcProfile)
        return;
    UpdateAudioAgcProfile(value);
}

void VirtualReceiverController::SetFrequencyExpanderOpen(bool value)
{
    // SetStored receives a pointer to the model member rather than its value, so one helper can
    // serve fields of different types. No backend call is passed along, which marks this as a
    // setting that the backend is not told about from here. A setting that must reach the backend
    // needs the compare-and-Update form used further down instead.
    SetStored(&VirtualReceiverModel::FrequencyExpanderOpen, value, P::FrequencyExpanderOpen);
}

void VirtualReceiverController::SetControlExpanderOpen(bool value)
{
    SetStored(&VirtualReceiverModel::ControlExpanderOpen, value, P::ControlExpanderOpen);
}

void VirtualReceiverController::SetAgcExpanderOpen(bool value)
{
    SetStored(&VirtualReceiverModel::AgcExpanderOpen, value, P::AgcExpanderOpen);
}

void VirtualReceiverController::SetAudioExpanderOpen(bool value)
{
    SetStored(&VirtualReceiverModel::AudioExpanderOpen, value, P::AudioExpanderOpen);
}

void VirtualReceiverController::SetBandsExpanderOpen(bool value)
{
    SetStored(&VirtualReceiverModel::BandsExpanderOpen, value, P::BandsExpanderOpen);
}

void VirtualReceiverController::SetOptionsExpanderOpen(bool value)
{
    SetStored(&VirtualReceiverModel::OptionsExpanderOpen, value, P::OptionsExpanderOpen);
}

void VirtualReceiverController::SetSidebarIsVisible(bool value)
{
    SetStored(&VirtualReceiverModel::SidebarIsVisible, value, P::SidebarIsVisible);
}

void VirtualReceiverController::SetDigitsSwapped(bool value)
{
    SetStored(&VirtualReceiverModel::DigitsSwapped, value, P::DigitsSwapped);
}

void VirtualReceiverController::SetPeakDetectionEnable(bool value)
{
    SetStored(&VirtualReceiverModel::PeakDetectionEnable, value, P::PeakDetectionEnable);
}

void VirtualReceiverController::SetPeakDetectionThreshold(std::uint32_t value)
{
    // Only the model field and its property id are involved; the threshold is handed on as given,
    // with no range check at this point.
    SetStored(&VirtualReceiverModel::PeakDetectionThreshold, value, P::PeakDetectionThreshold);
}

void VirtualReceiverController::SetFillSpectrum(bool value)
{
    SetStored(&VirtualReceiverModel::FillSpectrum, value, P::FillSpectrum);
}

void VirtualReceiverController::SetFrequencyTicks(bool value)
{
    SetStored(&VirtualReceiverModel::FrequencyTicks, value, P::FrequencyTicks);
}

void VirtualReceiverController::SetStatsEnabled(bool value)
{
    SetStored(&VirtualReceiverModel::StatsEnabled, value, P::StatsEnabled);
}

void VirtualReceiverController::SetMeasurementDisplayIndex(std::uint32_t value)
{
    SetStored(&VirtualReceiverModel::MeasurementDisplayIndex, value, P::MeasurementDisplayIndex);
}

void VirtualReceiverController::SetAudioVolumePercent(std::uint32_t value)
{
    // With 40 stored, a request for 40 ends here, while 55 goes on to UpdateAudioVolumePercent,
    // which supplies the backend call. Two-way bound controls that write back the value they were
    // just told therefore do not start another round.
    if (value == _receiver.AudioVolumePercent)
        return;
    UpdateAudioVolumePercent(value);
}

void VirtualReceiverController::SetAudioMuteEnabled(bool value)
{
    if (value == _receiver.AudioMuteEnabled)
        return;
    UpdateAudioMute(value);
}

void VirtualReceiverController::SetAuxDisplayFftSize(std::uint32_t value)
{
    if (value == _receiver.AuxDisplayFftSize)
        return;
    UpdateAuxDisplayFftSize(value);
}

void VirtualReceiverController::SetAuxDisplayFftWindow(ITessaroBackend::FftWindowType value)
{
    if (value == _receiver.AuxDisplayFftWindow)
        return;
    UpdateAuxDisplayFftWindow(value);
}

void VirtualReceiverController::SetAuxDisplayFftRate(std::uint32_t value)
{
    if (value == _receiver.AuxDisplayFftRate)
        return;
    UpdateAuxDisplayFftRate(value);
}

void VirtualReceiverController::SetAuxDisplayTopLevel(std::int32_t value)
{
    // Only equality is tested here. The range check sits in UpdateAuxDisplayTopLevel, so that
    // values replayed by ApplyDisplaySettings pass through it as well.
    if (value == _receiver.AuxDisplayTopLevel)
        return;
    UpdateAuxDisplayTopLevel(value);
}

void VirtualReceiverController::SetAuxDisplayBottomLevel(std::int32_t value)
{
    if (value == _receiver.AuxDisplayBottomLevel)
        return;
    UpdateAuxDisplayBottomLevel(value);
}

void VirtualReceiverController::SetAuxDisplaySpectrumAveraging(std::uint32_t value)
{
    // Averaging, gain and contrast of this display go through SetStored, unlike its levels, FFT
    // settings and zoom, which have an Update method with a backend call.
    SetStored(&VirtualReceiverModel::AuxDisplaySpectrumAveraging, value, P::AuxDisplaySpectrumAveraging);
}

void VirtualReceiverController::SetAuxDisplayWaterfallAveraging(std::uint32_t value)
{
    SetStored(&VirtualReceiverModel::AuxDisplayWaterfallAveraging, value, P::AuxDisplayWaterfallAveraging);
}

void VirtualReceiverController::SetAuxDisplayWaterfallGain(std::uint32_t value)
{
    SetStored(&VirtualReceiverModel::AuxDisplayWaterfallGain, value, P::AuxDisplayWaterfallGain);
}

void VirtualReceiverController::SetAuxDisplayWaterfallContrast(std::uint32_t value)
{
    SetStored(&VirtualReceiverModel::AuxDisplayWaterfallContrast, value, P::AuxDisplayWaterfallContrast);
}

void VirtualReceiverController::SetAuxDisplayPrefilterEnable(bool value)
{
    if (value == _receiver.AuxDisplayPrefilterEnable)
        return;
    UpdateAuxDisplayPrefilterEnable(value);
}

void VirtualReceiverController::SetAuxDisplayViewZoom(std::uint32_t value)
{
    if (value == _receiver.AuxDisplayViewZoom)
        return;
    UpdateAuxDisplayViewZoom(value);
}

void VirtualReceiverController::SetCwShiftFrequencyOffset(std::int32_t value)
{
    // An unchanged offset must stop here, because UpdateCwShiftFrequencyOffset also runs
    // BandwidthChanged, which would otherwise be repeated for nothing.
    if (value == _receiver.CwShiftFrequencyOffset)
        return;
    UpdateCwShiftFrequencyOffset(value);
}

void VirtualReceiverController::SetWfmLowCutFrequency(std::uint32_t value)
{
    if (value == _receiver.WfmLowCutFrequency)
        return;
    UpdateWfmLowCutFrequency(value);
}

void VirtualReceiverController::SetWfmHighCutFrequency(std::uint32_t value)
{
    if (value == _receiver.WfmHighCutFrequency)
        return;
    UpdateWfmHighCutFrequency(value);
}

void VirtualReceiverController::SetWfmStereoEnable(bool value)
{
    if (value == _receiver.WfmStereoEnable)
        return;
    UpdateWfmStereoEnable(value);
}

void VirtualReceiverController::SetRdsDecoderEnable(bool value)
{
    if (value == _receiver.RdsDecoderEnable)
        return;
    UpdateRdsDecoderEnable(value);
}

void VirtualReceiverController::SetWfmDeemphasisMode(ITessaroBackend::WfmDeemphasisTimeConstant value)
{
    if (value == _receiver.WfmDeemphasisMode)
        return;
    UpdateWfmDeemphasisMode(value);
}

void VirtualReceiverController::SetAudioDeviceIndex(std::uint32_t value)
{
    if (value == _receiver.AudioDeviceIndex)
        return;
    UpdateAudioOutputDevice(value);
}

void VirtualReceiverController::SetSelectedAudioRoutingMode(ITessaroBackend::AudioRoutingMode value)
{
    if (value == _receiver.SelectedAudioRoutingMode)
        return;
    UpdateAudioRoutingMode(value);
}

void VirtualReceiverController::SetAudioFilterEnabled(bool value)
{
    if (value == _receiver.AudioFilterEnabled)
        return;
    UpdateAudioFiltersEnabled(value);
}

void VirtualReceiverController::SetDemodulator(ITessaroBackend::Demodulator value)
{
    if (value == _receiver.Demodulator)
        return;
    UpdateDemodulator(value);
}

void VirtualReceiverController::SetNfmLowCutFrequency(std::uint32_t value)
{
    if (value == _receiver.NfmLowCutFrequency)
        return;
    UpdateNfmLowCutFrequency(value);
}

void VirtualReceiverController::SetSsbLowCutFrequency(std::uint32_t value)
{
    if (value == _receiver.SsbLowCutFrequency)
        return;
    UpdateSsbLowCutFrequency(value);
}

void VirtualReceiverController::SetAmLowCutFrequency(std::uint32_t value)
{
    if (value == _receiver.AmLowCutFrequency)
        return;
    UpdateAmLowCutFrequency(value);
}

void VirtualReceiverController::SetAudioLimitersEnabled(bool value)
{
    if (value == _receiver.AudioLimitersEnabled)
        return;
    UpdateAudioLimitersEnabled(value);
}

void VirtualReceiverController::SetDisplayTopLevel(std::int32_t value)
{
    if (value == _receiver.DisplayTopLevel)
        return;
    UpdateDisplayTopLevel(value);
}

void VirtualReceiverController::SetDisplaySpectrumAveraging(std::uint32_t value)
{
    // This path does not use UpdateDisplaySpectrumAveraging; that method serves the replay in
    // ApplyDisplaySettings, where the value equals the stored one. A change to how this setting is
    // handled has to cover both paths.
    SetStored(&VirtualReceiverModel::DisplaySpectrumAveraging, value, P::DisplaySpectrumAveraging);
}

void VirtualReceiverController::SetDisplayBottomLevel(std::int32_t value)
{
    if (value == _receiver.DisplayBottomLevel)
        return;
    UpdateDisplayBottomLevel(value);
}

void VirtualReceiverController::SetDisplayWaterfallAveraging(std::uint32_t value)
{
    SetStored(&VirtualReceiverModel::DisplayWaterfallAveraging, value, P::DisplayWaterfallAveraging);
}

void VirtualReceiverController::SetDisplayWaterfallGain(std::uint32_t value)
{
    SetStored(&VirtualReceiverModel::DisplayWaterfallGain, value, P::DisplayWaterfallGain);
}

void VirtualReceiverController::SetDisplayWaterfallContrast(std::uint32_t value)
{
    SetStored(&VirtualReceiverModel::DisplayWaterfallContrast, value, P::DisplayWaterfallContrast);
}

void VirtualReceiverController::SetTotalTimeSeconds(std::uint64_t value)
{
    // The value belongs to _parent, not to the _receiver model. The null test must stay first,
    // since the short-circuit is what keeps the second operand from dereferencing a missing
    // parent. Without a parent the request is dropped and nothing is raised.
    if (!_parent || value == _parent->TotalTimeSeconds())
        return;
    _parent->SetTotalTimeSeconds(value);
    // Raised on this controller after the parent has been given the value, so that an observer
    // reading back in response asks a parent that has already been updated.
    RaisePropertyChanged(P::TotalTimeSeconds);
}

void VirtualReceiverController::SetCurrentTimeSeconds(std::uint64_t value)
{
    // Same rule as for the total time: no parent means no change, and a position equal to the
    // parent's current one is not announced again.
    if (!_parent || value == _parent->CurrentTimeSeconds())
        return;
    _parent->SetCurrentTimeSeconds(value);
    RaisePropertyChanged(P::CurrentTimeSeconds);
}

void VirtualReceiverController::SetIQFilename(const QString& value)
{
    // QString treats a null string and an empty one as equal, so going from one to the other does
    // not count as a change and raises nothing.
    if (!_parent || value == _parent->IQFilename())
        return;
    _parent->SetIQFilename(value);
    RaisePropertyChanged(P::IQFilename);
}

void VirtualReceiverController::SetPowerMeasurementMode(ITessaroBackend::PowerMeasurementMode value)
{
    if (value == _receiver.PowerMeasurementMode)
        return;
    UpdatePowerMeasurementMode(value);
}

void VirtualReceiverController::SetDeviceTunedFrequency(std::uint64_t value)
{
    if (value == _receiver.DeviceTunedFrequency)
        return;
    // Tuning takes its own route through SetTunedFrequency instead of an Update method, so side
    // effects of retuning belong there and not in this setter.
    SetTunedFrequency(value);
}

void VirtualReceiverController::SetFilterBandwidth(std::uint32_t value)
{
    if (value == _receiver.FilterBandwidth)
        return;
    UpdateFilterBandwidth(value);
}

void VirtualReceiverController::SetAgcRefLevel(float value)
{
    // NaN compares unequal to everything, itself included, so without the isfinite test it would
    // pass the equality check on each call and end up in the model. Infinities are refused too.
    // The test is made only here; UpdateAgcRefLevel relies on its callers for it.
    if (!std::isfinite(value) || value == _receiver.AgcRefLevel)
        return;
    UpdateAgcRefLevel(value);
}

void VirtualReceiverController::SetAgcEnabled(bool value)
{
    if (value == _receiver.AgcEnabled)
        return;
    UpdateAgcEnabled(value);
}

void VirtualReceiverController::SetShowFileControls(bool value)
{
    // Whether the file controls are shown is also kept by the parent, so receivers sharing one
    // parent read the same flag, but only the controller that was called raises the change here.
    if (!_parent || value == _parent->ShowFileControls())
        return;
    _parent->SetShowFileControls(value);
    RaisePropertyChanged(P::ShowFileControls);
}

void VirtualReceiverController::SetSquelchEnabled(bool value)
{
    if (value == _receiver.SquelchEnabled)
        return;
    UpdateSquelchEnabled(value);
}

void VirtualReceiverController::SetSquelchThreshold(float value)
{
    // Non-finite thresholds are dropped for the same reason as in SetAgcRefLevel: a NaN would
    // never equal the stored value. A finite value is compared exactly, without tolerance, so even
    // the smallest difference is passed on.
    if (!std::isfinite(value) || value == _receiver.SquelchThreshold)
        return;
    UpdateSquelchThreshold(value);
}

void VirtualReceiverController::SetDemodSampleRate(double value)
{
    SetStored(&VirtualReceiverModel::DemodSampleRate, value, P::DemodSampleRate);
}

void VirtualReceiverController::SetViewScale(float value)
{
    SetStored(&VirtualReceiverModel::ViewScale, value, P::ViewScale);
}

void VirtualReceiverController::SetTuningStep(double value)
{
    // Step size, step switch and snap switch are three independent fields; changing one here
    // leaves the other two as they are.
    SetStored(&VirtualReceiverModel::TuningStep, value, P::TuningStep);
}

void VirtualReceiverController::SetTuningStepEnabled(bool value)
{
    SetStored(&VirtualReceiverModel::TuningStepEnabled, value, P::TuningStepEnabled);
}

void VirtualReceiverController::SetTuningStepSnapEnabled(bool value)
{
    SetStored(&VirtualReceiverModel::TuningStepSnapEnabled, value, P::TuningStepSnapEnabled);
}

void VirtualReceiverController::SetSelectionFilterLower(std::int32_t value)
{
    if (value == _receiver.SelectionFilterLower)
        return;
    UpdateSelectionFilterLower(value);
}

void VirtualReceiverController::SetSelectionFilterUpper(std::int32_t value)
{
    if (value == _receiver.SelectionFilterUpper)
        return;
    UpdateSelectionFilterUpper(value);
}

void VirtualReceiverController::SetNarrowbandNoiseBlankerEnable(bool value)
{
    if (value == _receiver.NarrowbandNoiseBlankerEnable)
        return;
    UpdateNarrowbandNoiseBlankerEnable(value);
}

void VirtualReceiverController::SetNarrowbandNoiseBlankerThreshold(std::uint32_t value)
{
    if (value == _receiver.NarrowbandNoiseBlankerThreshold)
        return;
    UpdateNarrowbandNoiseBlankerThreshold(value);
}

void VirtualReceiverController::SetNoiseReductionEnable(bool value)
{
    if (value == _receiver.NoiseReductionEnable)
        return;
    UpdateNoiseReductionEnable(value);
}

// Update operations.
void VirtualReceiverController::UpdateNarrowbandNoiseBlankerEnable(bool value)
{
    // There is deliberately no comparison in the Update methods: ApplyReceiverSettings passes the
    // value that is already stored, and an equality test would stop it from being sent. The lambda
    // captures by reference, including the parameter, so it is valid only until this method
    // returns; Forward must not keep it for later or pass it to another thread without waiting.
    Forward(&VirtualReceiverModel::NarrowbandNoiseBlankerEnable, value, P::NarrowbandNoiseBlankerEnable,
            [&] { _backend->SetReceiverNarrowbandNoiseBlankerEnable(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateNarrowbandNoiseBlankerThreshold(std::uint32_t value)
{
    // DeviceHandleOfParent() is evaluated inside the lambda, so the handle is the one current when
    // the call is made, and it is not asked for if the lambda is not run. Together with
    // _receiverHandle it tells the backend which receiver is meant; the argument order is device
    // first, then receiver.
    Forward(&VirtualReceiverModel::NarrowbandNoiseBlankerThreshold, value, P::NarrowbandNoiseBlankerThreshold, [&] {
        _backend->SetReceiverNarrowbandNoiseBlankerThreshold(DeviceHandleOfParent(), _receiverHandle, value);
    });
}

void VirtualReceiverController::UpdateNoiseReductionEnable(bool value)
{
    Forward(&VirtualReceiverModel::NoiseReductionEnable, value, P::NoiseReductionEnable,
            [&] { _backend->SetReceiverNoiseReductionEnable(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateSquelchEnabled(bool value)
{
    Forward(&VirtualReceiverModel::SquelchEnabled, value, P::SquelchEnabled,
            [&] { _backend->SetReceiverSquelchEnable(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateSquelchThreshold(float value)
{
    // The float goes to the backend unconverted, in contrast to the AGC reference level, which is
    // turned into an integer on the way.
    Forward(&VirtualReceiverModel::SquelchThreshold, value, P::SquelchThreshold,
            [&] { _backend->SetReceiverSquelchThreshold(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdatePowerMeasurementMode(ITessaroBackend::PowerMeasurementMode value)
{
    Forward(&VirtualReceiverModel::PowerMeasurementMode, value, P::PowerMeasurementMode,
            [&] { _backend->SetReceiverPowerMeasurementMode(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateAudioVolumePercent(std::uint32_t value)
{
    Forward(&VirtualReceiverModel::AudioVolumePercent, value, P::AudioVolumePercent,
            [&] { _backend->SetReceiverAudioVolume(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateAudioMute(bool value)
{
    Forward(&VirtualReceiverModel::AudioMuteEnabled, value, P::AudioMuteEnabled,
            [&] { _backend->SetReceiverAudioMute(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateAgcEnabled(bool value)
{
    Forward(&VirtualReceiverModel::AgcEnabled, value, P::AgcEnabled,
            [&] { _backend->SetReceiverAgcEnable(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateAuxDisplayPrefilterEnable(bool value)
{
    Forward(&VirtualReceiverModel::AuxDisplayPrefilterEnable, value, P::AuxDisplayPrefilterEnable,
            [&] { _backend->SetReceiverAuxDisplayPrefilterEnable(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateAuxDisplayFftSize(std::uint32_t value)
{
    Forward(&VirtualReceiverModel::AuxDisplayFftSize, value, P::AuxDisplayFftSize,
            [&] { _backend->SetReceiverAuxDisplayFftSize(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateAuxDisplayFftWindow(ITessaroBackend::FftWindowType value)
{
    Forward(&VirtualReceiverModel::AuxDisplayFftWindow, value, P::AuxDisplayFftWindow,
            [&] { _backend->SetReceiverAuxDisplayFftWindow(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateAuxDisplayFftRate(std::uint32_t value)
{
    Forward(&VirtualReceiverModel::AuxDisplayFftRate, value, P::AuxDisplayFftRate,
            [&] { _backend->SetReceiverAuxDisplayFftRate(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateAudioRoutingMode(ITessaroBackend::AudioRoutingMode value)
{
    // Model field, property id and backend call are tied together only by this argument list. When
    // adding a similar method, check all three, because two settings of the same type can be mixed
    // up without a compile error.
    Forward(&VirtualReceiverModel::SelectedAudioRoutingMode, value, P::SelectedAudioRoutingMode,
            [&] { _backend->SetReceiverAudioRouting(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateAudioFiltersEnabled(bool value)
{
    Forward(&VirtualReceiverModel::AudioFilterEnabled, value, P::AudioFilterEnabled,
            [&] { _backend->SetReceiverAudioFilterEnable(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateAudioLimitersEnabled(bool value)
{
    Forward(&VirtualReceiverModel::AudioLimitersEnabled, value, P::AudioLimitersEnabled,
            [&] { _backend->SetReceiverAudioLimitersEnable(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateAmLowCutFrequency(std::uint32_t value)
{
    // AM, NFM, SSB and WFM each keep a low cut of their own with a separate backend call, so
    // changing one does not touch the others and none of these methods looks at the selected
    // demodulator.
    Forward(&VirtualReceiverModel::AmLowCutFrequency, value, P::AmLowCutFrequency,
            [&] { _backend->SetReceiverAudioAmLowCut(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateNfmLowCutFrequency(std::uint32_t value)
{
    Forward(&VirtualReceiverModel::NfmLowCutFrequency, value, P::NfmLowCutFrequency,
            [&] { _backend->SetReceiverAudioNfmLowCut(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateSsbLowCutFrequency(std::uint32_t value)
{
    Forward(&VirtualReceiverModel::SsbLowCutFrequency, value, P::SsbLowCutFrequency,
            [&] { _backend->SetReceiverAudioSsbLowCut(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateWfmLowCutFrequency(std::uint32_t value)
{
    Forward(&VirtualReceiverModel::WfmLowCutFrequency, value, P::WfmLowCutFrequency,
            [&] { _backend->SetReceiverAudioWfmLowCut(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateWfmHighCutFrequency(std::uint32_t value)
{
    // The high cut is not compared with the WFM low cut, here or in the setter, so the two can be
    // set in either order.
    Forward(&VirtualReceiverModel::WfmHighCutFrequency, value, P::WfmHighCutFrequency,
            [&] { _backend->SetReceiverAudioWfmHighCut(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateWfmStereoEnable(bool value)
{
    Forward(&VirtualReceiverModel::WfmStereoEnable, value, P::WfmStereoEnable,
            [&] { _backend->SetReceiverWfmStereoEnable(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateRdsDecoderEnable(bool value)
{
    Forward(&VirtualReceiverModel::RdsDecoderEnable, value, P::RdsDecoderEnable,
            [&] { _backend->SetReceiverRdsDecoderEnable(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateWfmDeemphasisMode(ITessaroBackend::WfmDeemphasisTimeConstant value)
{
    Forward(&VirtualReceiverModel::WfmDeemphasisMode, value, P::WfmDeemphasisMode,
            [&] { _backend->SetReceiverAudioWfmDeemphasisIndex(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateAudioAgcProfile(AudioAgcProfileType profile)
{
    // Before the start only the choice of profile is recorded. ApplyAudioSettings calls this
    // method again, and _started has to be true by then for the three time settings to go out.
    if (_started) {
        // The profile id itself is never sent; it is resolved to its current attack, release and
        // hold values at this moment. Later edits to the profile therefore need a new push, which
        // AudioAgcProfilesController_OnProfileChanged provides.
        const AudioAgcProfileModel values = _audioAgcProfilesController->Profile(profile);
        // Read once so that all three calls address the same device.
        const std::uint64_t device = DeviceHandleOfParent();
        _backend->SetReceiverAgcAttack(device, _receiverHandle, values.Attack);
        _backend->SetReceiverAgcRelease(device, _receiverHandle, values.Release);
        _backend->SetReceiverAgcHold(device, _receiverHandle, values.Hold);
    }
    // Storing and raising stand outside the guard, so a profile picked on a stopped receiver is
    // remembered and shown. When the method is called again for an edited profile, the change is
    // raised although the id stays the same.
    _receiver.AudioAgcProfile = profile;
    RaisePropertyChanged(P::AudioAgcProfile);
}

void VirtualReceiverController::AudioAgcProfilesController_OnProfileChanged(AudioAgcProfileType profile)
{
    // Edits to a profile this receiver does not use are ignored, since UpdateAudioAgcProfile would
    // otherwise also switch the receiver to it. For the profile in use, the Update method is
    // called directly because SetAudioAgcProfile would see an equal value and return without
    // sending the new times.
    if (profile == _receiver.AudioAgcProfile)
        UpdateAudioAgcProfile(profile);
}

void VirtualReceiverController::UpdateCwShiftFrequencyOffset(std::int32_t value)
{
    Forward(&VirtualReceiverModel::CwShiftFrequencyOffset, value, P::CwShiftFrequencyOffset,
            [&] { _backend->SetReceiverCwShiftFrequencyOffset(DeviceHandleOfParent(), _receiverHandle, value); });
    // Comes after Forward, so the new offset has been handed over before the bandwidth handling
    // runs. It sits outside the lambda and runs on each call, also when ApplyAudioSettings replays
    // the stored offset.
    BandwidthChanged();
}

void VirtualReceiverController::UpdateAgcRefLevel(float value)
{
    // The model and the property keep the float while the backend takes an unsigned integer, so
    // both can differ by the fraction. The conversion goes through SaturatingCast because a plain
    // cast is undefined in C++ when the truncated value does not fit: -5.5, for instance, has no
    // std::uint32_t counterpart.
    Forward(&VirtualReceiverModel::AgcRefLevel, value, P::AgcRefLevel, [&] {
        _backend->SetReceiverAgcRefLevel(DeviceHandleOfParent(), _receiverHandle,
                                         SaturatingCast::Truncate<std::uint32_t>(value));
    });
}

void VirtualReceiverController::UpdateAudioOutputDevice(std::uint32_t value)
{
    // The model index is unsigned but the backend expects a signed one. A std::uint32_t can reach
    // 4294967295 while std::int32_t ends at 2147483647, so the conversion goes through Clamp
    // instead of a plain cast, which could turn a large index negative.
    Forward(&VirtualReceiverModel::AudioDeviceIndex, value, P::AudioDeviceIndex, [&] {
        _backend->SetReceiverAudioOutputDevice(DeviceHandleOfParent(), _receiverHandle,
                                               SaturatingCast::Clamp<std::int32_t>(value));
    });
}

void VirtualReceiverController::UpdateAuxDisplayViewZoom(std::uint32_t value)
{
    // Offset and zoom share one backend call. The offset is fixed at 0, so each zoom change also
    // sends a zero center offset; an offset set by other means would have to be sent again
    // afterwards.
    Forward(&VirtualReceiverModel::AuxDisplayViewZoom, value, P::AuxDisplayViewZoom,
            [&] { _backend->SetReceiverAuxDisplayCenterOffset(DeviceHandleOfParent(), _receiverHandle, 0, value); });
}

// Display levels: each limited to its own interval; the intervals share one value, which both may hold.

void VirtualReceiverController::UpdateDisplayTopLevel(std::int32_t value)
{
    // Both limits are accepted values, as the comparisons are strict. A level outside them is
    // dropped, not clamped: the model keeps the old level, nothing is raised and the backend is
    // not called. The same holds for a stored level replayed at start, so it has to be in range to
    // be sent.
    if (value < VirtualReceiverModel::DisplayTopLevelMin() || value > VirtualReceiverModel::DisplayTopLevelMax())
        return;
    Forward(&VirtualReceiverModel::DisplayTopLevel, value, P::DisplayTopLevel,
            [&] { _backend->SetReceiverDisplayTopLevel(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateDisplayBottomLevel(std::int32_t value)
{
    // The bottom level is checked against its own limits only and never against the current top
    // level, so the two can be updated in either order.
    if (value < VirtualReceiverModel::DisplayBottomLevelMin() || value > VirtualReceiverModel::DisplayBottomLevelMax())
        return;
    Forward(&VirtualReceiverModel::DisplayBottomLevel, value, P::DisplayBottomLevel,
            [&] { _backend->SetReceiverDisplayBottomLevel(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateAuxDisplayTopLevel(std::int32_t value)
{
    // This display has its own limit functions. A change to the limits of the main display must
    // not be assumed to apply here.
    if (value < VirtualReceiverModel::AuxDisplayTopLevelMin() || value > VirtualReceiverModel::AuxDisplayTopLevelMax())
        return;
    Forward(&VirtualReceiverModel::AuxDisplayTopLevel, value, P::AuxDisplayTopLevel,
            [&] { _backend->SetReceiverAuxDisplayTopLevel(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateAuxDisplayBottomLevel(std::int32_t value)
{
    if (value < VirtualReceiverModel::AuxDisplayBottomLevelMin() ||
        value > VirtualReceiverModel::AuxDisplayBottomLevelMax())
        return;
    Forward(&VirtualReceiverModel::AuxDisplayBottomLevel, value, P::AuxDisplayBottomLevel,
            [&] { _backend->SetReceiverAuxDisplayBottomLevel(DeviceHandleOfParent(), _receiverHandle, value); });
}

void VirtualReceiverController::UpdateDisplaySpectrumAveraging(std::uint32_t value)
{
    // Writes and raises without comparing and without a backend call. During ApplyDisplaySettings
    // the assignment stores the value already there, so the useful effect is the notification that
    // makes observers read the setting again.
    _receiver.DisplaySpectrumAveraging = value;
    RaisePropertyChanged(P::DisplaySpectrumAveraging);
}

void VirtualReceiverController::UpdateDisplayWaterfallAveraging(std::uint32_t value)
{
    _receiver.DisplayWaterfallAveraging = value;
    RaisePropertyChanged(P::DisplayWaterfallAveraging);
}

// Properties with an effect of their own.

CustomFilterBandwidthMap VirtualReceiverController::CustomFilterBandwidths() const
{
    // An unset table reads as an empty map, so callers need not tell the two apart. The result is
    // returned by value, which means that edits to it do not reach the model; use
    // SetCustomFilterBandwidths or SetCustomFilterBandwidth for that.
    return _receiver.CustomFilterBandwidths.value_or(CustomFilterBandwidthMap());
}

void VirtualReceiverController::SetCustomFilterBandwidths(const CustomBandwidthTable& value)
{
    // The comparison is made on the stored optional itself rather than on the result of
    // CustomFilterBandwidths(), which would make an unset table and an empty one look alike.
    if (_receiver.CustomFilterBandwidths == value)
        return;
    _receiver.CustomFilterBandwidths = value;
    RaisePropertyChanged(P::CustomFilterBandwidths);
}

void VirtualReceiverController::SetCustomFilterBandwidth(ITessaroBackend::Demodulator demodulator,
                                                         std::uint32_t bandwidth)
{
    // The table is created on first use, since calling through an unset optional would be
    // undefined. From then on it counts as set, even where the getter would have returned an empty
    // map before.
    if (!_receiver.CustomFilterBandwidths)
        _receiver.CustomFilterBandwidths = CustomFilterBandwidthMap();
    // Only the entry of the given demodulator is handed over; the bandwidth in use,
    // _receiver.FilterBandwidth, is not changed by this.
    _receiver.CustomFilterBandwidths->Insert(demodulator, bandwidth);
}

bool VirtualReceiverController::IsActiveAudioDisplaySource() const
{
    // Asks the router each time instead of keeping a flag here, so the answer cannot go stale when
    // another source is selected.
    return _displayRouter->IsActiveSource(this);
}

void VirtualReceiverController::SetIsActiveAudioDisplaySource(bool value)
{
    // A source is not switched off by itself; it stops being the active one when the router
    // selects another. A false value, such as a radio button sends when it loses its mark, is
    // therefore ignored.
    if (!value)
        return;
    // Selection goes by display name while IsActiveAudioDisplaySource asks by object, so the
    // router must know this receiver under the same name that GetDeviceDisplayName returns.
    _displayRouter->SelectSource(GetDeviceDisplayName());
    // Raised without a new value being stored, so that observers read the demodulator sample rate
    // again for the source just selected.
    RaisePropertyChanged(P::DemodSampleRate);
}

// Stored settings pushed at every start.

void VirtualReceiverController::ApplyReceiverSettings()
{
    UpdateNarrowbandNoiseBlankerEnable(_receiver.NarrowbandNoiseBlankerEnable);
    UpdateNarrowbandNoiseBlankerThreshold(_receiver.NarrowbandNoiseBlankerThreshold);
    // Demodulator, then bandwidth, then the filter edges. Each argument is read from the model
    // just before its own call, so if an earlier step alters a later field, the altered value is
    // what gets sent. Keep this in mind before reordering the calls.
    UpdateDemodulator(_receiver.Demodulator);
    UpdateFilterBandwidth(_receiver.FilterBandwidth);
    UpdateSelectionFilterLower(_receiver.SelectionFilterLower);
    UpdateSelectionFilterUpper(_receiver.SelectionFilterUpper);
    UpdatePowerMeasurementMode(_receiver.PowerMeasurementMode);
}

void VirtualReceiverController::ApplyDisplaySettings()
{
    // Levels pass the range checks of their Update methods, so one that is out of range is skipped
    // without stopping the calls after it.
    UpdateDisplayTopLevel(_receiver.DisplayTopLevel);
    UpdateDisplayBottomLevel(_receiver.DisplayBottomLevel);
    UpdateDisplaySpectrumAveraging(_receiver.DisplaySpectrumAveraging);
    UpdateDisplayWaterfallAveraging(_receiver.DisplayWaterfallAveraging);
    UpdateAuxDisplayTopLevel(_receiver.AuxDisplayTopLevel);
    UpdateAuxDisplayBottomLevel(_receiver.AuxDisplayBottomLevel);
    UpdateAuxDisplayFftSize(_receiver.AuxDisplayFftSize);
    UpdateAuxDisplayFftRate(_receiver.AuxDisplayFftRate);
    UpdateAuxDisplayFftWindow(_receiver.AuxDisplayFftWindow);
    UpdateAuxDisplayPrefilterEnable(_receiver.AuxDisplayPrefilterEnable);
    UpdateAuxDisplayViewZoom(_receiver.AuxDisplayViewZoom);
    // The palette has no Update call in this sequence; only the notification is raised, so that
    // observers fetch the key again.
    RaisePropertyChanged(P::WaterfallPaletteKey);
}

void VirtualReceiverController::ApplyAudioSettings()
{
    UpdateNoiseReductionEnable(_receiver.NoiseReductionEnable);
    UpdateWfmStereoEnable(_receiver.WfmStereoEnable);
    UpdateRdsDecoderEnable(_receiver.RdsDecoderEnable);
    // The RDS standard is a global setting, not part of the receiver model, so it is fetched from
    // the provider at this point. Both the module controller and the provider may be null, in
    // which case the standard is not set here. Since _started is tested as well, the flag has to
    // be set before this method is called.
    if (_started && _moduleController) {
        if (IGlobalSettingsProvider* settings = _moduleController->GlobalSettingsProvider())
            SetRdsStandard(settings->RdsStandardIsRbds());
    }
    UpdateWfmLowCutFrequency(_receiver.WfmLowCutFrequency);
    UpdateWfmHighCutFrequency(_receiver.WfmHighCutFrequency);
    UpdateWfmDeemphasisMode(_receiver.WfmDeemphasisMode);
    UpdateAmLowCutFrequency(_receiver.AmLowCutFrequency);
    UpdateSsbLowCutFrequency(_receiver.SsbLowCutFrequency);
    UpdateNfmLowCutFrequency(_receiver.NfmLowCutFrequency);
    // Also triggers BandwidthChanged, so this line does more than resend a number.
    UpdateCwShiftFrequencyOffset(_receiver.CwShiftFrequencyOffset);
    UpdateAudioOutputDevice(_receiver.AudioDeviceIndex);
    UpdateAudioVolumePercent(_receiver.AudioVolumePercent);
    UpdateAudioMute(_receiver.AudioMuteEnabled);
    UpdateAgcRefLevel(_receiver.AgcRefLevel);
    UpdateAgcEnabled(_receiver.AgcEnabled);
    // Looks up the profile's times afresh, so edits made while the receiver was stopped are
    // included in what is sent.
    UpdateAudioAgcProfile(_receiver.AudioAgcProfile);
    // The threshold is handed over before the enable flag, so squelch is not switched on ahead of
    // the level it should work with.
    UpdateSquelchThreshold(_receiver.SquelchThreshold);
    UpdateSquelchEnabled(_receiver.SquelchEnabled);
}
