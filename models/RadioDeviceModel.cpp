/*
 * Gives a new device record the defaults that are worked out from other defaults, and ties 81 of
 * its members to their names in the application-state document. The constructor runs InitDefaults
 * once the member initialisers are done. ToJson and FromJson pass the record or the text on to
 * JsonDocument, while JsonFields holds the one table of stored members. Members outside that
 * table, such as VirtualSampleRate and the selection filter edges, are not part of the document.
 */
#include "models/RadioDeviceModel.h"

#include "models/ColourPaletteDefaults.h"
#include "models/CustomFilterBandwidthMapJson.h"
#include "models/JsonFields.h"

RadioDeviceModel::RadioDeviceModel()
{
    // The member initialisers in the header have already run here, so InitDefaults finds
    // DeviceSampleRate at 2000000.0 and FilterBandwidth at 192000. This is its only call: changing
    // either of them later does not move the members derived from them.
    InitDefaults();
}

// Assigns each derived member without looking at its present value, so a call on a record in use
// would overwrite its virtual sample rate, filter edges, bandwidth map and colour keys.
void RadioDeviceModel::InitDefaults()
{
    // Replaces the 0.0 from the header with the device rate, 2000000.0 in a new record. Neither
    // rate is in JsonFields, so a document cannot set them.
    VirtualSampleRate = DeviceSampleRate;
    // FilterBandwidth is unsigned, so it is halved and cast before the minus sign applies: 192000
    // gives 96000, then -96000. Half of the largest 32-bit unsigned value is 2147483647, which
    // still fits the signed type. The division drops a remainder, so a width of 5 would give the
    // edges -2 and 2.
    SelectionFilterLower = -static_cast<std::int32_t>(FilterBandwidth / 2);
    // Uses the same half as the lower edge, which keeps the pair symmetric. FilterBandwidth is
    // stored but the edges are not, so reading another bandwidth from a document does not by
    // itself move them.
    SelectionFilterUpper = static_cast<std::int32_t>(FilterBandwidth / 2);
    // Makes the optional hold a default-constructed map, since an empty optional would mean that
    // the map is absent.
    CustomFilterBandwidths = CustomFilterBandwidthMap();
    // Without this and the next assignment both keys would stay null strings, which stand for
    // absent texts.
    WaterfallPaletteKey = ColourPaletteDefaults::WaterfallPaletteKey;
    SpectrumGradientKey = ColourPaletteDefaults::SpectrumGradientKey;
}

// A member that is not listed here is lost between a save and a reload. The two noise blanker
// thresholds are listed but their enable switches are not, and AuxDisplayFftRate is listed while
// DisplayFftRate is not.
const JsonFieldTable<RadioDeviceModel>& RadioDeviceModel::JsonFields()
{
    using M = RadioDeviceModel;
    // Built on the first call and initialised once, even when several threads arrive together.
    // Each Member call pairs a name in the document with the member it fills, and the order of the
    // calls is the document order. Renaming a text here would cut the member off from documents
    // already written under the old name. A new stored member needs its own call, and the count of
    // 81 in the header has to follow.
    static const auto fields = JsonFieldTable<M>()
                                   .Member("TouchControlsEnabled", &M::TouchControlsEnabled)
                                   .Member("NoiseReductionEnable", &M::NoiseReductionEnable)
                                   .Member("WidebandNoiseBlankerThreshold", &M::WidebandNoiseBlankerThreshold)
                                   .Member("NarrowbandNoiseBlankerThreshold", &M::NarrowbandNoiseBlankerThreshold)
                                   .Member("DevicePpmCorrection", &M::DevicePpmCorrection)
                                   .Member("AudioAgcProfile", &M::AudioAgcProfile)
                                   .Member("SelectedBandGroupIndex", &M::SelectedBandGroupIndex)
                                   .Member("FrequencyExpanderOpen", &M::FrequencyExpanderOpen)
                                   .Member("ControlExpanderOpen", &M::ControlExpanderOpen)
                                   .Member("AgcExpanderOpen", &M::AgcExpanderOpen)
                                   .Member("AudioExpanderOpen", &M::AudioExpanderOpen)
                                   .Member("BandsExpanderOpen", &M::BandsExpanderOpen)
                                   .Member("OptionsExpanderOpen", &M::OptionsExpanderOpen)
                                   .Member("DeviceExpanderOpen", &M::DeviceExpanderOpen)
                                   .Member("SidebarIsVisible", &M::SidebarIsVisible)
                                   .Member("StatsEnabled", &M::StatsEnabled)
                                   .Member("DigitsSwapped", &M::DigitsSwapped)
                                   .Member("FillSpectrum", &M::FillSpectrum)
                                   .Member("FrequencyTicks", &M::FrequencyTicks)
                                   .Member("PeakDetectionEnable", &M::PeakDetectionEnable)
                                   .Member("PeakDetectionThreshold", &M::PeakDetectionThreshold)
                                   .Member("MeasurementDisplayIndex", &M::MeasurementDisplayIndex)
                                   .Member("WfmStereoEnable", &M::WfmStereoEnable)
                                   .Member("RdsDecoderEnable", &M::RdsDecoderEnable)
                                   .Member("WfmDeemphasisMode", &M::WfmDeemphasisMode)
                                   .Member("NfmLowCutFrequency", &M::NfmLowCutFrequency)
                                   .Member("AmLowCutFrequency", &M::AmLowCutFrequency)
                                   .Member("SsbLowCutFrequency", &M::SsbLowCutFrequency)
                                   .Member("WfmLowCutFrequency", &M::WfmLowCutFrequency)
                                   .Member("WfmHighCutFrequency", &M::WfmHighCutFrequency)
                                   .Member("CwShiftFrequencyOffset", &M::CwShiftFrequencyOffset)
                                   .Member("AudioFilterEnabled", &M::AudioFilterEnabled)
                                   .Member("AudioLimitersEnabled", &M::AudioLimitersEnabled)
                                   .Member("SelectedAudioRoutingMode", &M::SelectedAudioRoutingMode)
                                   .Member("AudioDeviceIndex", &M::AudioDeviceIndex)
                                   .Member("DiversityPhase", &M::DiversityPhase)
                                   .Member("DiversityAmplitude", &M::DiversityAmplitude)
                                   .Member("DiversityPhaseStep", &M::DiversityPhaseStep)
                                   .Member("DiversityAmplitudeStep", &M::DiversityAmplitudeStep)
                                   .Member("TuningStep", &M::TuningStep)
                                   .Member("TuningStepEnabled", &M::TuningStepEnabled)
                                   .Member("TuningStepSnapEnabled", &M::TuningStepSnapEnabled)
                                   .Member("AgcAttack", &M::AgcAttack)
                                   .Member("AgcRelease", &M::AgcRelease)
                                   .Member("AgcHold", &M::AgcHold)
                                   .Member("AgcMaxGain", &M::AgcMaxGain)
                                   .Member("AgcRefLevel", &M::AgcRefLevel)
                                   .Member("AgcEnabled", &M::AgcEnabled)
                                   .Member("SquelchEnabled", &M::SquelchEnabled)
                                   .Member("SquelchThreshold", &M::SquelchThreshold)
                                   .Member("DisplayFftSize", &M::DisplayFftSize)
                                   .Member("DisplayFftWindow", &M::DisplayFftWindow)
                                   .Member("DisplayTopLevel", &M::DisplayTopLevel)
                                   .Member("DisplayBottomLevel", &M::DisplayBottomLevel)
                                   .Member("DisplaySpectrumAveraging", &M::DisplaySpectrumAveraging)
                                   .Member("DisplayWaterfallAveraging", &M::DisplayWaterfallAveraging)
                                   .Member("DisplayWaterfallGain", &M::DisplayWaterfallGain)
                                   .Member("DisplayWaterfallContrast", &M::DisplayWaterfallContrast)
                                   .Member("AuxDisplayFftSize", &M::AuxDisplayFftSize)
                                   .Member("AuxDisplayFftRate", &M::AuxDisplayFftRate)
                                   .Member("AuxDisplayTopLevel", &M::AuxDisplayTopLevel)
                                   .Member("AuxDisplayBottomLevel", &M::AuxDisplayBottomLevel)
                                   .Member("AuxDisplaySpectrumAveraging", &M::AuxDisplaySpectrumAveraging)
                                   .Member("AuxDisplayWaterfallAveraging", &M::AuxDisplayWaterfallAveraging)
                                   .Member("AuxDisplayWaterfallGain", &M::AuxDisplayWaterfallGain)
                                   .Member("AuxDisplayWaterfallContrast", &M::AuxDisplayWaterfallContrast)
                                   .Member("AuxDisplayPrefilterEnable", &M::AuxDisplayPrefilterEnable)
                                   .Member("AudioDisplayTopLevel", &M::AudioDisplayTopLevel)
                                   .Member("AudioDisplayBottomLevel", &M::AudioDisplayBottomLevel)
                                   .Member("AuxDisplayFftWindow", &M::AuxDisplayFftWindow)
                                   .Member("Demodulator", &M::Demodulator)
                                   .Member("PowerMeasurementMode", &M::PowerMeasurementMode)
                                   .Member("WaterfallPalette", &M::WaterfallPalette)
                                   .Member("WaterfallPaletteKey", &M::WaterfallPaletteKey)
                                   .Member("SpectrumGradientKey", &M::SpectrumGradientKey)
                                   .Member("DisplaySpectrumViewHeight", &M::DisplaySpectrumViewHeight)
                                   .Member("AuxDisplaySpectrumViewHeight", &M::AuxDisplaySpectrumViewHeight)
                                   .Member("AudioVolumePercent", &M::AudioVolumePercent)
                                   .Member("AudioMuteEnabled", &M::AudioMuteEnabled)
                                   .Member("FilterBandwidth", &M::FilterBandwidth)
                                   .Member("CustomFilterBandwidths", &M::CustomFilterBandwidths);
    // The table is static, so the reference stays valid after the return.
    return fields;
}

std::optional<QString> RadioDeviceModel::ToJson(const RadioDeviceModel& model, QString* error)
{
    // The record type is deduced from `model`, which is only read; a failure comes back as an
    // empty optional.
    return JsonDocument::Write(model, error);
}

std::optional<RadioDeviceModel> RadioDeviceModel::FromJson(const QString& json, QString* error, JsonRepairs* repairs)
{
    // The text cannot tell which record it holds, so the type is named here. `repairs` is passed
    // on as given, null included.
    return JsonDocument::Read<RadioDeviceModel>(json, error, repairs);
}
