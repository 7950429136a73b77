/*
 * Copies the hardware part of a receiver state into a record of its own and moves that record to
 * and from JSON text. Writing and reading share one field table, which fixes the names and the
 * order of the document. Both go through JsonDocument, which turns the exceptions of the member
 * codecs into an empty result with a message. The functions keep no state besides that table,
 * which does not change once it is built.
 */
#include "models/HardwareSettingsModel.h"

#include "models/JsonFields.h"
#include "models/RadioDeviceModel.h"

// Copies member by member, so a hardware member added to both classes stays at its default here
// until it gets its own line.
HardwareSettingsModel HardwareSettingsModel::FromReceiverState(const RadioDeviceModel& state)
{
    HardwareSettingsModel model;
    model.SelectedAntenna = state.SelectedAntenna;
    model.DeviceAgcEnable = state.DeviceAgcEnable;
    model.IfGr = state.IfGr;
    model.IfAgcAttack = state.IfAgcAttack;
    model.IfAgcDecay = state.IfAgcDecay;
    model.IfAgcDecayDelay = state.IfAgcDecayDelay;
    model.IfAgcDecayThreshold = state.IfAgcDecayThreshold;
    model.LnaState = state.LnaState;
    model.SetPoint = state.SetPoint;
    model.BiasTEnabled = state.BiasTEnabled;
    model.RepeatEnabled = state.RepeatEnabled;
    model.DabNotchEnabled = state.DabNotchEnabled;
    model.RfNotchEnabled = state.RfNotchEnabled;
    model.RefClkOutputEnabled = state.RefClkOutputEnabled;
    model.DeviceCenterFrequency = state.DeviceCenterFrequency;
    model.DeviceSampleRate = state.DeviceSampleRate;
    model.DevicePpmCorrection = state.DevicePpmCorrection;
    return model;
}

// The table is built on the first call and shared by all later ones. The names belong to the
// stored format: after a rename, Read skips the old name and the member keeps 0 or false.
const JsonFieldTable<HardwareSettingsModel>& HardwareSettingsModel::JsonFields()
{
    using M = HardwareSettingsModel;
    static const auto fields = JsonFieldTable<M>()
                                   .Member("SelectedAntenna", &M::SelectedAntenna)
                                   .Member("DeviceAgcEnable", &M::DeviceAgcEnable)
                                   .Member("IfGr", &M::IfGr)
                                   .Member("IfAgcAttack", &M::IfAgcAttack)
                                   .Member("IfAgcDecay", &M::IfAgcDecay)
                                   .Member("IfAgcDecayDelay", &M::IfAgcDecayDelay)
                                   .Member("IfAgcDecayThreshold", &M::IfAgcDecayThreshold)
                                   .Member("LnaState", &M::LnaState)
                                   .Member("SetPoint", &M::SetPoint)
                                   .Member("BiasTEnabled", &M::BiasTEnabled)
                                   .Member("RepeatEnabled", &M::RepeatEnabled)
                                   .Member("DabNotchEnabled", &M::DabNotchEnabled)
                                   .Member("RfNotchEnabled", &M::RfNotchEnabled)
                                   .Member("RefClkOutputEnabled", &M::RefClkOutputEnabled)
                                   .Member("DeviceCenterFrequency", &M::DeviceCenterFrequency)
                                   .Custom(
                                       "DeviceTunedFrequency", [](JsonWriter& writer, const M&) { writer.Unsigned(0); },
                                       [](const JsonValue& value, M& model) {
                                           // The value is still checked: a negative or fractional
                                           // number fails the document, or is dropped in a
                                           // repairing read. The comparison includes this member,
                                           // so a record read with 100 no longer equals itself
                                           // after a round trip, which brings back 0.
                                           model.DeviceTunedFrequency = JsonCodec<std::uint64_t>::Read(value);
                                       })
                                   .Member("DeviceSampleRate", &M::DeviceSampleRate)
                                   .Member("DevicePpmCorrection", &M::DevicePpmCorrection);
    return fields;
}

// Only the two double members can hold a value that is not finite. `error` is set on failure and
// left as it was on success.
std::optional<QString> HardwareSettingsModel::ToJson(const HardwareSettingsModel& model, QString* error)
{
    return JsonDocument::Write(model, error);
}

// Reading starts from a default record, so a member missing from the document is 0 or false.
std::optional<HardwareSettingsModel> HardwareSettingsModel::FromJson(const QString& json, QString* error,
                                                                     JsonRepairs* repairs)
{
    return JsonDocument::Read<HardwareSettingsModel>(json, error, repairs);
}
