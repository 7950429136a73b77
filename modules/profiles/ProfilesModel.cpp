/*
 * Maps each stored setting of a profile to its key in the file. Most settings use the standard
 * member mapping; the floating-point ones handled by FiniteOrZero are guarded on writing and read
 * unchanged through Plain.
 */
#include "modules/profiles/ProfilesModel.h"

#include "models/JsonFields.h"

#include <cmath>

namespace {

// A value that is not finite has no JSON number: it is stored as 0, so that the file stays readable.
template <typename T> JsonFieldTable<ProfilesModel>::WriteFunction FiniteOrZero(T ProfilesModel::*member)
{
    // The member pointer is captured by value, so the function can outlive this call and serve any
    // profile it is later given.
    return [member](JsonWriter& writer, const ProfilesModel& model) {
        const T value = model.*member;
        // Only the written number is replaced. The model keeps its NaN or infinity, so such a
        // field differs from its saved form: an infinite TuningStep is written as 0 and comes back
        // as 0. T(0) keeps both branches in the member's own type.
        JsonCodec<T>::Write(writer, std::isfinite(value) ? value : T(0));
    };
}

// The reading half for FiniteOrZero. Custom takes a function for each direction, so the reader
// must be given too, although it only decodes the value and assigns it.
template <typename T> JsonFieldTable<ProfilesModel>::ReadFunction Plain(T ProfilesModel::*member)
{
    return [member](const JsonValue& value, ProfilesModel& model) { model.*member = JsonCodec<T>::Read(value); };
}

} // namespace

// Gives the one table shared by all profiles; the functions in it receive the profile to work on
// as an argument.
const JsonFieldTable<ProfilesModel>& ProfilesModel::JsonFields()
{
    using M = ProfilesModel;
    // Made once, on the first call. The strings are the keys in the file, separate from the C++
    // names: renaming a member leaves the file format alone, while changing a string means that
    // values saved under the old key no longer match. SampleRate, AgcRefLevel, SquelchThreshold
    // and TuningStep take the guarded path.
    static const auto fields =
        JsonFieldTable<M>()
            .Member("Name", &M::Name)
            .Member("DisplayName", &M::DisplayName)
            .Member("Id", &M::Id)
            .Member("Type", &M::Type)
            .Member("Source", &M::Source)
            .Member("LOFrequency", &M::LOFrequency)
            .Member("VFOFrequency", &M::VFOFrequency)
            .Custom("SampleRate", FiniteOrZero(&M::SampleRate), Plain(&M::SampleRate))
            .Member("SupportsZeroIFMode", &M::SupportsZeroIFMode)
            .Member("MultipleAntennaSupport", &M::MultipleAntennaSupport)
            .Member("Antenna", &M::Antenna)
            .Member("AntennaName", &M::AntennaName)
            .Member("IFAGC", &M::IFAGC)
            .Member("IfAgcSetPoint", &M::IfAgcSetPoint)
            .Member("IfAgcAttack", &M::IfAgcAttack)
            .Member("IfAgcDecay", &M::IfAgcDecay)
            .Member("IfAgcDecayDelay", &M::IfAgcDecayDelay)
            .Member("IfAgcDecayThreshold", &M::IfAgcDecayThreshold)
            .Member("IfGr", &M::IfGr)
            .Member("LnaState", &M::LnaState)
            .Member("BiasT", &M::BiasT)
            .Member("DabNotch", &M::DabNotch)
            .Member("RfNotch", &M::RfNotch)
            .Member("RefClkOut", &M::RefClkOut)
            .Member("Diversity", &M::Diversity)
            .Member("Band", &M::Band)
            .Member("BandLabel", &M::BandLabel)
            .Member("Demodulator", &M::Demodulator)
            .Member("FilterBandwidth", &M::FilterBandwidth)
            .Member("AgcEnabled", &M::AgcEnabled)
            .Custom("AgcRefLevel", FiniteOrZero(&M::AgcRefLevel), Plain(&M::AgcRefLevel))
            .Member("SquelchEnabled", &M::SquelchEnabled)
            .Custom("SquelchThreshold", FiniteOrZero(&M::SquelchThreshold), Plain(&M::SquelchThreshold))
            .Member("AmLowCutFrequency", &M::AmLowCutFrequency)
            .Member("SsbLowCutFrequency", &M::SsbLowCutFrequency)
            .Member("WfmStereoEnable", &M::WfmStereoEnable)
            .Member("WfmDeemphasisMode", &M::WfmDeemphasisMode)
            .Member("WfmLowCutFrequency", &M::WfmLowCutFrequency)
            .Member("WfmHighCutFrequency", &M::WfmHighCutFrequency)
            .Custom("TuningStep", FiniteOrZero(&M::TuningStep), Plain(&M::TuningStep))
            .Member("TuningStepEnabled", &M::TuningStepEnabled)
            .Member("TuningStepSnapEnabled", &M::TuningStepSnapEnabled);
    return fields;
}
