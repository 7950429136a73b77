/*
 * Gives the controller's plain properties their setters, each passing a target, the new value and
 * a property name to one of two helpers. SetStored takes a pointer to a member of RadioDeviceModel
 * and so writes into the state record, while SetField takes a field of the controller itself. The
 * difference matters on loading: LoadApplicationState replaces the whole record, but leaves the
 * controller's fields alone. No setter here checks a range, tests another property or calls an
 * Update method, so callers must bring valid values and push engine settings themselves.
 */
#include "controllers/RadioDeviceController.h"

#include "controllers/SaturatingCast.h"
#include "engine/IAudioAgcProfilesController.h"
#include "engine/IDisplayRouterController.h"

namespace P = RadioDeviceProperty;
namespace C = RadioDeviceControllerProperty;

// Stored properties of the state record: compare, store, announce.

void RadioDeviceController::SetDiversityPhaseStep(float value)
{
    // The member pointer selects the field and the name tells listeners what changed. The two must
    // match by hand: many members share a type, so a wrong pair would still compile and announce
    // the wrong property.
    SetStored(&RadioDeviceModel::DiversityPhaseStep, value, P::DiversityPhaseStep);
}

void RadioDeviceController::SetDiversityAmplitudeStep(float value)
{
    SetStored(&RadioDeviceModel::DiversityAmplitudeStep, value, P::DiversityAmplitudeStep);
}

void RadioDeviceController::SetTouchControlsEnabled(bool value)
{
    SetStored(&RadioDeviceModel::TouchControlsEnabled, value, P::TouchControlsEnabled);
}

// The seven expander flags are independent. Opening one does not close another, and
// AnnounceOptions raises them all together.
void RadioDeviceController::SetFrequencyExpanderOpen(bool value)
{
    SetStored(&RadioDeviceModel::FrequencyExpanderOpen, value, P::FrequencyExpanderOpen);
}

void RadioDeviceController::SetControlExpanderOpen(bool value)
{
    SetStored(&RadioDeviceModel::ControlExpanderOpen, value, P::ControlExpanderOpen);
}

void RadioDeviceController::SetAgcExpanderOpen(bool value)
{
    SetStored(&RadioDeviceModel::AgcExpanderOpen, value, P::AgcExpanderOpen);
}

void RadioDeviceController::SetAudioExpanderOpen(bool value)
{
    SetStored(&RadioDeviceModel::AudioExpanderOpen, value, P::AudioExpanderOpen);
}

void RadioDeviceController::SetBandsExpanderOpen(bool value)
{
    SetStored(&RadioDeviceModel::BandsExpanderOpen, value, P::BandsExpanderOpen);
}

void RadioDeviceController::SetOptionsExpanderOpen(bool value)
{
    SetStored(&RadioDeviceModel::OptionsExpanderOpen, value, P::OptionsExpanderOpen);
}

void RadioDeviceController::SetDeviceExpanderOpen(bool value)
{
    SetStored(&RadioDeviceModel::DeviceExpanderOpen, value, P::DeviceExpanderOpen);
}

void RadioDeviceController::SetSidebarIsVisible(bool value)
{
    SetStored(&RadioDeviceModel::SidebarIsVisible, value, P::SidebarIsVisible);
}

void RadioDeviceController::SetDigitsSwapped(bool value)
{
    SetStored(&RadioDeviceModel::DigitsSwapped, value, P::DigitsSwapped);
}

void RadioDeviceController::SetPeakDetectionEnable(bool value)
{
    SetStored(&RadioDeviceModel::PeakDetectionEnable, value, P::PeakDetectionEnable);
}

// The threshold is stored apart from the enable flag, so it can be set while detection is off and
// is kept when detection is switched.
void RadioDeviceController::SetPeakDetectionThreshold(std::uint32_t value)
{
    SetStored(&RadioDeviceModel::PeakDetectionThreshold, value, P::PeakDetectionThreshold);
}

void RadioDeviceController::SetFillSpectrum(bool value)
{
    SetStored(&RadioDeviceModel::FillSpectrum, value, P::FillSpectrum);
}

void RadioDeviceController::SetFrequencyTicks(bool value)
{
    SetStored(&RadioDeviceModel::FrequencyTicks, value, P::FrequencyTicks);
}

void RadioDeviceController::SetStatsEnabled(bool value)
{
    SetStored(&RadioDeviceModel::StatsEnabled, value, P::StatsEnabled);
}

// The index is taken as given; nothing here compares it with the number of displays on offer.
void RadioDeviceController::SetMeasurementDisplayIndex(std::uint32_t value)
{
    SetStored(&RadioDeviceModel::MeasurementDisplayIndex, value, P::MeasurementDisplayIndex);
}

void RadioDeviceController::SetSupportsMultipleVrx(bool value)
{
    SetStored(&RadioDeviceModel::SupportsMultipleVrx, value, P::SupportsMultipleVrx);
}

// ApplyDisplaySettings has no Update call for this value, nor for the auxiliary waterfall
// averaging and gain. AnnounceAuxDisplaySettings raises all three for the views.
void RadioDeviceController::SetAuxDisplaySpectrumAveraging(std::uint32_t value)
{
    SetStored(&RadioDeviceModel::AuxDisplaySpectrumAveraging, value, P::AuxDisplaySpectrumAveraging);
}

void RadioDeviceController::SetAuxDisplayWaterfallAveraging(std::uint32_t value)
{
    SetStored(&RadioDeviceModel::AuxDisplayWaterfallAveraging, value, P::AuxDisplayWaterfallAveraging);
}

void RadioDeviceController::SetAuxDisplayWaterfallGain(std::uint32_t value)
{
    SetStored(&RadioDeviceModel::AuxDisplayWaterfallGain, value, P::AuxDisplayWaterfallGain);
}

void RadioDeviceController::SetAuxDisplayWaterfallContrast(std::uint32_t value)
{
    SetStored(&RadioDeviceModel::AuxDisplayWaterfallContrast, value, P::AuxDisplayWaterfallContrast);
}

void RadioDeviceController::SetAuxDisplaySpectrumViewHeight(double value)
{
    SetStored(&RadioDeviceModel::AuxDisplaySpectrumViewHeight, value, P::AuxDisplaySpectrumViewHeight);
}

// The key is stored as text without a lookup, so an unknown key is accepted here and has to be
// handled by whoever reads it.
void RadioDeviceController::SetWaterfallPaletteKey(const QString& value)
{
    SetStored(&RadioDeviceModel::WaterfallPaletteKey, value, P::WaterfallPaletteKey);
}

void RadioDeviceController::SetSpectrumGradientKey(const QString& value)
{
    SetStored(&RadioDeviceModel::SpectrumGradientKey, value, P::SpectrumGradientKey);
}

// Stores the permission only. UpdateDisplayFftSize is called from ApplyDisplaySettings without a
// test of this flag there.
void RadioDeviceController::SetCanSetDisplayFftSize(bool value)
{
    SetStored(&RadioDeviceModel::CanSetDisplayFftSize, value, P::CanSetDisplayFftSize);
}

// Minimum and maximum are set and announced one at a time, with no check of their order. Going
// from 1..10 to 20..60 by setting the minimum first leaves 20..10 until the maximum follows, so a
// listener must cope with a reversed range.
void RadioDeviceController::SetDisplayFftRateMin(std::uint32_t value)
{
    SetStored(&RadioDeviceModel::DisplayFftRateMin, value, P::DisplayFftRateMin);
}

void RadioDeviceController::SetDisplayFftRateMax(std::uint32_t value)
{
    SetStored(&RadioDeviceModel::DisplayFftRateMax, value, P::DisplayFftRateMax);
}

void RadioDeviceController::SetDisplaySpectrumViewHeight(double value)
{
    SetStored(&RadioDeviceModel::DisplaySpectrumViewHeight, value, P::DisplaySpectrumViewHeight);
}

// Changes the record alone. ApplyDisplaySettings uses UpdateDisplaySpectrumAveraging for the same
// field when the engine has to be told; the waterfall averaging has the same pair.
void RadioDeviceController::SetDisplaySpectrumAveraging(std::uint32_t value)
{
    SetStored(&RadioDeviceModel::DisplaySpectrumAveraging, value, P::DisplaySpectrumAveraging);
}

void RadioDeviceController::SetDisplayWaterfallAveraging(std::uint32_t value)
{
    SetStored(&RadioDeviceModel::DisplayWaterfallAveraging, value, P::DisplayWaterfallAveraging);
}

void RadioDeviceController::SetDisplayWaterfallGain(std::uint32_t value)
{
    SetStored(&RadioDeviceModel::DisplayWaterfallGain, value, P::DisplayWaterfallGain);
}

void RadioDeviceController::SetDisplayWaterfallContrast(std::uint32_t value)
{
    SetStored(&RadioDeviceModel::DisplayWaterfallContrast, value, P::DisplayWaterfallContrast);
}

// The Has and Supports flags describe the device but do not guard the updates at their call site:
// ApplyDeviceSettings calls UpdateRfNotch, UpdateDabNotch and UpdateBiasT whatever these flags
// say.
void RadioDeviceController::SetHasRfNotch(bool value)
{
    SetStored(&RadioDeviceModel::HasRfNotch, value, P::HasRfNotch);
}

void RadioDeviceController::SetHasBiasT(bool value)
{
    SetStored(&RadioDeviceModel::HasBiasT, value, P::HasBiasT);
}

void RadioDeviceController::SetSupportsStreamSeeking(bool value)
{
    SetStored(&RadioDeviceModel::SupportsStreamSeeking, value, P::SupportsStreamSeeking);
}

void RadioDeviceController::SetSupportsPpmCorrection(bool value)
{
    SetStored(&RadioDeviceModel::SupportsPpmCorrection, value, P::SupportsPpmCorrection);
}

void RadioDeviceController::SetSupportsWidebandNoiseBlanker(bool value)
{
    SetStored(&RadioDeviceModel::SupportsWidebandNoiseBlanker, value, P::SupportsWidebandNoiseBlanker);
}

void RadioDeviceController::SetHasDabNotch(bool value)
{
    SetStored(&RadioDeviceModel::HasDabNotch, value, P::HasDabNotch);
}

void RadioDeviceController::SetHasMultipleAntennas(bool value)
{
    SetStored(&RadioDeviceModel::HasMultipleAntennas, value, P::HasMultipleAntennas);
}

void RadioDeviceController::SetHasRefClkOutput(bool value)
{
    SetStored(&RadioDeviceModel::HasRefClkOutput, value, P::HasRefClkOutput);
}

// A separate field from IsInHdrMode, with its own name; setting one leaves the other as it was.
void RadioDeviceController::SetHdrModeActive(bool value)
{
    SetStored(&RadioDeviceModel::HdrModeActive, value, P::HdrModeActive);
}

// The value lives in the state record, but its name comes from the controller's own list of
// properties. Listeners have to use that name, as they do for IsInHdrMode.
void RadioDeviceController::SetIsInOverload(bool value)
{
    SetStored(&RadioDeviceModel::IsInOverload, value, C::IsInOverload);
}

void RadioDeviceController::SetIsInHdrMode(bool value)
{
    SetStored(&RadioDeviceModel::IsInHdrMode, value, C::IsInHdrMode);
}

// Total and current time are stored independently, so nothing here keeps the current time at or
// below the total.
void RadioDeviceController::SetTotalTimeSeconds(std::uint64_t value)
{
    SetStored(&RadioDeviceModel::TotalTimeSeconds, value, P::TotalTimeSeconds);
}

void RadioDeviceController::SetCurrentTimeSeconds(std::uint64_t value)
{
    SetStored(&RadioDeviceModel::CurrentTimeSeconds, value, P::CurrentTimeSeconds);
}

void RadioDeviceController::SetSupportsHdrMode(bool value)
{
    SetStored(&RadioDeviceModel::SupportsHdrMode, value, P::SupportsHdrMode);
}

void RadioDeviceController::SetSupportsFullIQ(bool value)
{
    SetStored(&RadioDeviceModel::SupportsFullIQ, value, P::SupportsFullIQ);
}

void RadioDeviceController::SetSupportsDiversity(bool value)
{
    SetStored(&RadioDeviceModel::SupportsDiversity, value, P::SupportsDiversity);
}

void RadioDeviceController::SetVirtualSampleRate(double value)
{
    SetStored(&RadioDeviceModel::VirtualSampleRate, value, P::VirtualSampleRate);
}

// The 64-bit type holds values above 4294967295, the limit of the 32-bit types used elsewhere;
// narrowing it would wrap higher frequencies.
void RadioDeviceController::SetVirtualCenterFrequency(std::uint64_t value)
{
    SetStored(&RadioDeviceModel::VirtualCenterFrequency, value, P::VirtualCenterFrequency);
}

void RadioDeviceController::SetViewScale(float value)
{
    SetStored(&RadioDeviceModel::ViewScale, value, P::ViewScale);
}

// ApplyReceiverSettings calls this last to put back the step it copied before the demodulator
// update. Zero and negative steps are not refused here.
void RadioDeviceController::SetTuningStep(double value)
{
    SetStored(&RadioDeviceModel::TuningStep, value, P::TuningStep);
}

// Switching the step on or off leaves the step's value and the snap flag in place, so both are
// still there when it is switched on again.
void RadioDeviceController::SetTuningStepEnabled(bool value)
{
    SetStored(&RadioDeviceModel::TuningStepEnabled, value, P::TuningStepEnabled);
}

void RadioDeviceController::SetTuningStepSnapEnabled(bool value)
{
    SetStored(&RadioDeviceModel::TuningStepSnapEnabled, value, P::TuningStepSnapEnabled);
}

void RadioDeviceController::SetSupportsZeroIfMode(bool value)
{
    SetStored(&RadioDeviceModel::SupportsZeroIfMode, value, P::SupportsZeroIfMode);
}

// The index is signed, so a negative value such as -1 is stored as it is and does not turn into a
// large positive number.
void RadioDeviceController::SetSelectedBandGroupIndex(std::int32_t value)
{
    SetStored(&RadioDeviceModel::SelectedBandGroupIndex, value, P::SelectedBandGroupIndex);
}

// Stored properties of the controller.

void RadioDeviceController::SetSupportsSettingsMenu(bool value)
{
    // From here on the target is a field of the controller, passed directly. These fields are not
    // part of _device and so are not in the text that SaveApplicationState writes.
    SetField(_supportsSettingsMenu, value, P::SupportsSettingsMenu);
}

void RadioDeviceController::SetSupportsAuxSpectrum(bool value)
{
    SetField(_supportsAuxSpectrum, value, P::SupportsAuxSpectrum);
}

void RadioDeviceController::SetSupportsDeviceSelection(bool value)
{
    SetField(_supportsDeviceSelection, value, P::SupportsDeviceSelection);
}

void RadioDeviceController::SetSupportsNetworkStatistics(bool value)
{
    SetField(_supportsNetworkStatistics, value, P::SupportsNetworkStatistics);
}

void RadioDeviceController::SetSupportsRemoteInformation(bool value)
{
    SetField(_supportsRemoteInformation, value, P::SupportsRemoteInformation);
}

// Enable flag, start, end and label are four separate changes with four names. A caller that
// enables the frame last avoids showing new limits with an old label.
void RadioDeviceController::SetDisplayBandFrameEnabled(bool value)
{
    SetField(_bandFramEnabled, value, P::DisplayBandFrameEnabled);
}

void RadioDeviceController::SetDisplayBandFrameStart(std::uint64_t value)
{
    SetField(_bandFrameStart, value, P::DisplayBandFrameStart);
}

// The end is not compared with the start, so while a frame is moved the two can briefly belong to
// different bands.
void RadioDeviceController::SetDisplayBandFrameEnd(std::uint64_t value)
{
    SetField(_bandFrameEnd, value, P::DisplayBandFrameEnd);
}

void RadioDeviceController::SetDisplayBandFrameLabel(const QString& value)
{
    SetField(_bandFrameLabel, value, P::DisplayBandFrameLabel);
}

void RadioDeviceController::SetHaveExclusiveControl(bool value)
{
    SetField(_haveExclusiveControl, value, P::HaveExclusiveControl);
}

// Only records what is allowed. ApplyDeviceSettings calls UpdateSampleRate without looking at it,
// and the same holds for the antenna flag and UpdateAntennaInput.
void RadioDeviceController::SetCanSetSampleRate(bool value)
{
    SetField(_canSetSampleRate, value, P::CanSetSampleRate);
}

void RadioDeviceController::SetCanSetAntennaInput(bool value)
{
    SetField(_canSetAntennaInput, value, P::CanSetAntennaInput);
}

void RadioDeviceController::SetSupportsAuxDisplayFft(bool value)
{
    SetField(_supportsAuxDisplayFft, value, P::SupportsAuxDisplayFft);
}

void RadioDeviceController::SetSupportsAudioFft(bool value)
{
    SetField(_supportsAudioFft, value, P::SupportsAudioFft);
}

void RadioDeviceController::SetSupportsMpxFft(bool value)
{
    SetField(_supportsMpxFft, value, P::SupportsMpxFft);
}

// ApplyAudioSettings reads this field and passes the RDS standard on only when it is true, so it
// must be set before that call. Setting it starts or stops nothing in this method.
void RadioDeviceController::SetStarted(bool value)
{
    SetField(_started, value, P::Started);
}

void RadioDeviceController::SetOpened(bool value)
{
    SetField(_opened, value, P::Opened);
}

void RadioDeviceController::SetRefreshDevicesComplete(bool value)
{
    SetField(_refreshDevicesComplete, value, P::RefreshDevicesComplete);
}

void RadioDeviceController::SetShowFileControls(bool value)
{
    SetField(_showFileControls, value, P::ShowFileControls);
}

// Stores the name only; no file is opened or checked at this point.
void RadioDeviceController::SetIQFilename(const QString& value)
{
    SetField(_iqFilename, value, P::IQFilename);
}

// A lower limit does not pull in a centre frequency already held in the record; that value stays
// until something updates it.
void RadioDeviceController::SetDeviceMaxCenterFrequency(std::uint64_t value)
{
    SetField(_deviceMaxCenterFrequency, value, P::DeviceMaxCenterFrequency);
}

void RadioDeviceController::SetLnaStateMin(std::uint32_t value)
{
    SetField(_lnaStateMin, value, P::LnaStateMin);
}

// The stored LnaState is not clamped when either bound changes. With a state of 9, a new maximum
// of 5 leaves the record at 9.
void RadioDeviceController::SetLnaStateMax(std::uint32_t value)
{
    SetField(_lnaStateMax, value, P::LnaStateMax);
}

// Signed, unlike the LNA bounds, so a range such as -60..0 can be stored without wrapping.
void RadioDeviceController::SetSetPointMin(std::int32_t value)
{
    SetField(_setPointMin, value, P::SetPointMin);
}

void RadioDeviceController::SetSetPointMax(std::int32_t value)
{
    SetField(_setPointMax, value, P::SetPointMax);
}

void RadioDeviceController::SetCursorType(FilterCursorType value)
{
    SetField(_cursorType, value, P::CursorType);
}
