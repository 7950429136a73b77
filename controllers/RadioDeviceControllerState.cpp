/*
 * Keeps the receiver's settings between runs and hands them to the engine. Two documents are
 * involved: the application state, made from the whole of _device, and a hardware state stored
 * under the device identifier. Loading sets flags that tell whether the stored text was readable
 * and whether anything changed since, and saving tests them before it overwrites. Loaded values
 * reach the engine through the Update methods called by the Apply group, while the Announce group
 * only raises property names. Loading itself raises none.
 */
#include "controllers/RadioDeviceController.h"

#include "controllers/ModuleController.h"
#include "engine/IGlobalSettingsProvider.h"
#include "models/JsonReader.h"

#include <exception>
#include <stdexcept>

namespace P = RadioDeviceProperty;

// The application state: the whole state record of the primary.

void RadioDeviceController::LoadApplicationState()
{
    // An empty folder gives an empty path; joining it regardless would give a slash and the file
    // name, a file at the root of the file system.
    const QString folder = _backend->GetSettingsPath();
    _applicationState =
        StoredDocument(folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(ApplicationStateFile));
    // The text comes from the backend and the callback turns its bytes into a record. Decoding and
    // parsing get the same JsonRepairs pointer, so repairs of both stages are collected in one
    // place.
    auto loaded = _applicationState.ReadText(
        _backend->GetApplicationStateConfig(), [](const QByteArray& bytes, QString* error, JsonRepairs* repairs) {
            return RadioDeviceModel::FromJson(JsonReader::DecodeFileText(bytes, repairs), error, repairs);
        });
    // "null" (nothing stored) gives no record and no error; a damaged text is kept until a change.
    _applicationStateUnreadable = _applicationState.IsUnreadable();
    // Cleared on every load, so a change made before it does not later permit overwriting a
    // damaged document.
    _changedSinceLoad = false;
    // Without a record _device stays as it was, whether nothing was stored or the text was
    // damaged.
    if (loaded)
        _device = std::move(*loaded);
    if (_moduleController)
        _moduleController->ReportDocumentNotice(
            _applicationState.Notice(QStringLiteral("The receiver starts from its default settings")));
}

void RadioDeviceController::SaveApplicationState()
{
    // A controller that has a primary writes nothing here, neither its own record nor the module
    // settings.
    if (_primaryDevice)
        return;
    // The module settings are stored also when the engine refused the receiver's state; the first
    // refusal is passed on once both were tried.
    std::exception_ptr refused;
    // A readable document is written even when nothing changed. After an unreadable load, no
    // change means the write is skipped, and one change is enough to let it through.
    if (!_applicationStateUnreadable || _changedSinceLoad) {
        if (const auto json = RadioDeviceModel::ToJson(_device)) {
            try {
                // The original has to be kept before the write replaces it. If that fails, the
                // throw skips the write and the stored text stays in place.
                QString why;
                if (!_applicationState.KeepOriginal(&why))
                    throw std::runtime_error(why.toStdString());
                _backend->SetApplicationStateConfig(*json);
                // Reached only when the engine took the text; after a refusal the flag stands, so
                // the next save goes through the same test again.
                _applicationStateUnreadable = false;
            } catch (...) {
                refused = std::current_exception();
            }
        }
    }
    if (_moduleController) {
        try {
            _moduleController->SaveModuleSettings();
        } catch (...) {
            // A second failure is dropped when the receiver's state was refused already, so the
            // caller sees one exception, the earlier one.
            if (!refused)
                refused = std::current_exception();
        }
    }
    if (refused)
        std::rethrow_exception(refused);
}

// The hardware state of one device, under its plain identifier.

std::optional<HardwareSettingsModel> RadioDeviceController::LoadDeviceState()
{
    // The result is returned and not merged: _device is untouched, and the caller decides what to
    // take over.
    QString error;
    auto loaded = HardwareSettingsModel::FromJson(_backend->GetDeviceStateConfig(_deviceIdentifier), &error);
    // No record without an error means nothing was stored, which may be overwritten freely. Only
    // an error text marks the document as unreadable.
    _deviceStateUnreadable = !loaded && !error.isEmpty();
    _changedSinceDeviceLoad = false;
    return loaded;
}

void RadioDeviceController::SaveDeviceState()
{
    // Only this device's own values go under its key, and a damaged document stays until a change.
    if (!_hardwareStateRead || _deviceIdentifier.isEmpty())
        return;
    if (_deviceStateUnreadable && !_changedSinceDeviceLoad)
        return;
    // The hardware values are picked out of the full record, so the document under this key holds
    // no other settings.
    if (const auto json = HardwareSettingsModel::ToJson(HardwareSettingsModel::FromReceiverState(_device))) {
        // Unlike in SaveApplicationState, an exception from the engine goes straight to the
        // caller, and the unreadable flag then keeps its value.
        _backend->SetDeviceStateConfig(_deviceIdentifier, *json);
        _deviceStateUnreadable = false;
    }
}

// Pushing the stored settings to the engine at every start.

void RadioDeviceController::ApplyDeviceSettings()
{
    // Each field is read at its own call. Should an Update method alter a field used further down,
    // the later call passes the altered value.
    UpdateSampleRate(_device.DeviceSampleRate);
    UpdateDevicePpmCorrection(_device.DevicePpmCorrection);
    UpdateCenterFrequency(_device.DeviceCenterFrequency);
    UpdateAntennaInput(_device.SelectedAntenna);
    UpdateDeviceAgcEnable(_device.DeviceAgcEnable);
    UpdateRfNotch(_device.RfNotchEnabled);
    UpdateDabNotch(_device.DabNotchEnabled);
    UpdateBiasT(_device.BiasTEnabled);
    UpdateRepeat(_device.RepeatEnabled);
    UpdateLnaState(_device.LnaState);
    UpdateIfGr(_device.IfGr);
    UpdateRefClkOutput(_device.RefClkOutputEnabled);
    UpdateSetPoint(_device.SetPoint);
    UpdateIfAgcAttack(_device.IfAgcAttack);
    UpdateIfAgcDecay(_device.IfAgcDecay);
    UpdateIfAgcDecayDelay(_device.IfAgcDecayDelay);
    UpdateIfAgcDecayThreshold(_device.IfAgcDecayThreshold);
    UpdateWidebandNoiseBlankerThreshold(_device.WidebandNoiseBlankerThreshold);
    UpdateWidebandNoiseBlankerEnable(_device.WidebandNoiseBlankerEnable);
}

void RadioDeviceController::ApplyReceiverSettings()
{
    // The demodulator update moves the edges: the stored bandwidth is taken first.
    const double tuningStep = _device.TuningStep;
    const std::uint32_t bandwidth = _device.FilterBandwidth;
    UpdateNarrowbandNoiseBlankerEnable(_device.NarrowbandNoiseBlankerEnable);
    UpdateNarrowbandNoiseBlankerThreshold(_device.NarrowbandNoiseBlankerThreshold);
    UpdateDemodulator(_device.Demodulator);
    UpdateFilterBandwidth(bandwidth);
    // The edges are read only now, so these calls pass what the demodulator and bandwidth updates
    // left in the record.
    UpdateSelectionFilterLower(_device.SelectionFilterLower);
    UpdateSelectionFilterUpper(_device.SelectionFilterUpper);
    RaisePropertyChanged(P::CustomFilterBandwidths);
    UpdatePowerMeasurementMode(_device.PowerMeasurementMode);
    SetTuningStep(tuningStep);
    RaisePropertyChanged(P::TuningStepEnabled);
    // Raised regardless of the setter above, which compares first and so need not announce a step
    // that is already stored.
    RaisePropertyChanged(P::TuningStep);
    RaisePropertyChanged(P::TuningStepSnapEnabled);
}

void RadioDeviceController::ApplyDisplaySettings()
{
    UpdateDisplayFftSize(_device.DisplayFftSize);
    UpdateDisplayFftRate(_device.DisplayFftRate);
    UpdateDisplayFftWindow(_device.DisplayFftWindow);
    UpdateDisplayTopLevel(_device.DisplayTopLevel);
    UpdateDisplayBottomLevel(_device.DisplayBottomLevel);
    UpdateDisplaySpectrumAveraging(_device.DisplaySpectrumAveraging);
    UpdateDisplayWaterfallAveraging(_device.DisplayWaterfallAveraging);
    UpdateAuxDisplayTopLevel(_device.AuxDisplayTopLevel);
    UpdateAuxDisplayBottomLevel(_device.AuxDisplayBottomLevel);
    UpdateAuxDisplayFftSize(_device.AuxDisplayFftSize);
    UpdateAuxDisplayFftRate(_device.AuxDisplayFftRate);
    UpdateAuxDisplayFftWindow(_device.AuxDisplayFftWindow);
    UpdateAuxDisplayPrefilterEnable(_device.AuxDisplayPrefilterEnable);
    UpdateAuxDisplayViewZoom(_device.AuxDisplayViewZoom);
    // These three have no Update call here; announcing them is all that is needed for views to
    // read them.
    RaisePropertyChanged(P::DisplaySpectrumViewHeight);
    RaisePropertyChanged(P::WaterfallPaletteKey);
    RaisePropertyChanged(P::SpectrumGradientKey);
}

void RadioDeviceController::ApplyAudioSettings()
{
    UpdateNoiseReductionEnable(_device.NoiseReductionEnable);
    UpdateWfmStereoEnable(_device.WfmStereoEnable);
    UpdateRdsDecoderEnable(_device.RdsDecoderEnable);
    // This goes directly to the backend with both handles, so it waits for a started device. The
    // standard comes from the global settings, not from the state record.
    if (_started && _moduleController) {
        if (IGlobalSettingsProvider* settings = _moduleController->GlobalSettingsProvider())
            _backend->SetReceiverIsRdsbStandard(_deviceHandle, _receiverHandle, settings->RdsStandardIsRbds());
    }
    UpdateWfmLowCutFrequency(_device.WfmLowCutFrequency);
    UpdateWfmHighCutFrequency(_device.WfmHighCutFrequency);
    UpdateWfmDeemphasisMode(_device.WfmDeemphasisMode);
    UpdateAmLowCutFrequency(_device.AmLowCutFrequency);
    UpdateSsbLowCutFrequency(_device.SsbLowCutFrequency);
    UpdateNfmLowCutFrequency(_device.NfmLowCutFrequency);
    UpdateCwShiftFrequencyOffset(_device.CwShiftFrequencyOffset);
    UpdateAudioOutputDevice(_device.AudioDeviceIndex);
    UpdateAudioVolumePercent(_device.AudioVolumePercent);
    UpdateAudioMute(_device.AudioMuteEnabled);
    UpdateAudioRoutingMode(_device.SelectedAudioRoutingMode);
    UpdateAudioFiltersEnabled(_device.AudioFilterEnabled);
    UpdateAudioLimitersEnabled(_device.AudioLimitersEnabled);
    UpdateAgcEnabled(_device.AgcEnabled);
    UpdateAgcRefLevel(_device.AgcRefLevel);
    UpdateAudioAgcProfile(_device.AudioAgcProfile);
    // The threshold goes first, so squelch is not switched on before the stored level has been
    // passed.
    UpdateSquelchThreshold(_device.SquelchThreshold);
    UpdateSquelchEnabled(_device.SquelchEnabled);
}

// Announcements of values already in the state record, for the views to read.

void RadioDeviceController::AnnounceAudioSettings()
{
    // Nothing is stored or sent to the engine. The list is kept by hand: a setting added to
    // ApplyAudioSettings is announced here only if its name is added too.
    for (const QLatin1StringView name :
         {P::WfmStereoEnable, P::WfmLowCutFrequency, P::WfmHighCutFrequency, P::WfmDeemphasisMode, P::AmLowCutFrequency,
          P::SsbLowCutFrequency, P::AudioDeviceIndex, P::AudioVolumePercent, P::AudioMuteEnabled,
          P::SelectedAudioRoutingMode, P::AudioFilterEnabled, P::AudioLimitersEnabled, P::AgcEnabled, P::AgcRefLevel,
          P::SquelchThreshold, P::SquelchEnabled})
        RaisePropertyChanged(name);
}

void RadioDeviceController::AnnounceAuxDisplaySettings()
{
    // The rate and bottom level are also in AnnounceDisplayOptions, so running both methods
    // announces them twice.
    for (const QLatin1StringView name :
         {P::AuxDisplayFftRate, P::AuxDisplayBottomLevel, P::AuxDisplayWaterfallAveraging,
          P::AuxDisplaySpectrumAveraging, P::AuxDisplayWaterfallGain})
        RaisePropertyChanged(name);
}

void RadioDeviceController::AnnounceDisplayOptions()
{
    for (const QLatin1StringView name :
         {P::DisplayFftSize, P::DisplayFftRate, P::DisplayFftWindow, P::DisplayTopLevel, P::DisplayBottomLevel,
          P::DisplaySpectrumAveraging, P::DisplayWaterfallAveraging, P::AuxDisplayTopLevel, P::AuxDisplayBottomLevel,
          P::AuxDisplayFftSize, P::AuxDisplayFftRate, P::AuxDisplayFftWindow})
        RaisePropertyChanged(name);
}

void RadioDeviceController::AnnounceOptions()
{
    // These names belong to values with plain setters that compare and store, so no engine update
    // is involved.
    for (const QLatin1StringView name :
         {P::MeasurementDisplayIndex, P::DigitsSwapped, P::StatsEnabled, P::WaterfallPaletteKey, P::SpectrumGradientKey,
          P::DisplaySpectrumViewHeight, P::SidebarIsVisible, P::FrequencyExpanderOpen, P::ControlExpanderOpen,
          P::AgcExpanderOpen, P::AudioExpanderOpen, P::BandsExpanderOpen, P::OptionsExpanderOpen,
          P::DeviceExpanderOpen})
        RaisePropertyChanged(name);
}
