/*
 * Defines the defaults of the global settings and their JSON form. The constructor fills in a
 * recording folder and three gain profiles, and JsonFields binds each member to its JSON name for
 * both directions. Profiles go through their own codec, which is handed the profile held before
 * the read, so that a dropped value can fall back to it. ToJson and FromJson only pass the model
 * to JsonDocument, which reports failures through `error`.
 */
#include "models/GlobalSettingsModel.h"

#include "models/JsonFields.h"
#include "models/UserDirectories.h"

// A profile object: "Name", "Attack", "Hold", "Release". Read whole: a value it lacks is no name
// or 0, not the default of that profile; one that a repairing read drops keeps the profile's value
// before the read (its default).
template <> struct JsonCodec<AudioAgcProfileModel>
{
    static const JsonFieldTable<AudioAgcProfileModel>& Fields()
    {
        using M = AudioAgcProfileModel;
        static const auto fields = JsonFieldTable<M>()
                                       .Member("Name", &M::Name)
                                       .Member("Attack", &M::Attack)
                                       .Member("Hold", &M::Hold)
                                       .Member("Release", &M::Release);
        return fields;
    }
    static void Write(JsonWriter& writer, const AudioAgcProfileModel& profile) { Fields().Write(writer, profile); }
    static AudioAgcProfileModel Read(const JsonValue& value, const AudioAgcProfileModel& before = {})
    {
        // Starts from an empty profile, not from `before`, so that a name missing from the object
        // doesn't inherit the old value.
        AudioAgcProfileModel profile;
        if (value.IsObject()) {
            using M = AudioAgcProfileModel;
            // Copies the earlier value only for names present in the object. With the slow default
            // as `before` and an object holding just "Name" and an unusable "Release", Release is
            // preset to 4000 while Attack stays 0. This has to happen before Fields().Read, which
            // then overwrites the presets with the values it can read.
            const auto given = [&](const char* name, auto M::*member) {
                if (value.Find(name))
                    profile.*member = before.*member;
            };
            given("Name", &M::Name);
            given("Attack", &M::Attack);
            given("Hold", &M::Hold);
            given("Release", &M::Release);
        }
        Fields().Read(value, profile);
        return AudioAgcProfileModel(profile.Name, profile.Attack, profile.Hold, profile.Release);
    }
};

namespace {

using Profile = std::optional<AudioAgcProfileModel>;

JsonFieldTable<GlobalSettingsModel>& AddProfile(JsonFieldTable<GlobalSettingsModel>& fields, std::string_view name,
                                                Profile GlobalSettingsModel::*member)
{
    // The lambdas capture the member pointer by value because they outlive this call inside the
    // table; one function thus serves all three profiles.
    return fields.Custom(
        name,
        [member](JsonWriter& writer, const GlobalSettingsModel& model) {
            JsonCodec<Profile>::Write(writer, model.*member);
        },
        [member](const JsonValue& value, GlobalSettingsModel& model) {
            // Refers to the very member assigned below. That is sound because the new profile is
            // complete before the assignment changes the old one. JSON null leaves the member
            // without a profile, and if it had none before, an empty profile serves as the
            // fallback.
            const Profile& before = model.*member;
            model.*member =
                value.IsNull()
                    ? Profile()
                    : Profile(JsonCodec<AudioAgcProfileModel>::Read(value, before.value_or(AudioAgcProfileModel())));
        });
}

} // namespace

// The profiles set here are also what a profile read into a new model receives as its earlier
// values.
GlobalSettingsModel::GlobalSettingsModel()
    : RecordingFolder(UserDirectories::DocumentsFolder()),
      AudioAgcSlowProfile(DefaultProfile(IRadioDeviceController::AudioAgcProfileType::Slow)),
      AudioAgcMediumProfile(DefaultProfile(IRadioDeviceController::AudioAgcProfileType::Medium)),
      AudioAgcFastProfile(DefaultProfile(IRadioDeviceController::AudioAgcProfileType::Fast))
{}

AudioAgcProfileModel GlobalSettingsModel::DefaultProfile(IRadioDeviceController::AudioAgcProfileType type)
{
    // Single precision on purpose: 10.1f is the stored attack.
    switch (type) {
    case IRadioDeviceController::AudioAgcProfileType::Slow:
        return AudioAgcProfileModel(QStringLiteral("Slow"), 10.1f, 0.0f, 4000.0f);
    case IRadioDeviceController::AudioAgcProfileType::Fast:
        return AudioAgcProfileModel(QStringLiteral("Fast"), 10.1f, 496.0f, 603.0f);
    // Serves Medium and any value without a case of its own, so a profile is returned for every
    // input.
    default:
        return AudioAgcProfileModel(QStringLiteral("Medium"), 10.1f, 0.0f, 2200.0f);
    }
}

const JsonFieldTable<GlobalSettingsModel>& GlobalSettingsModel::JsonFields()
{
    using M = GlobalSettingsModel;
    // AddProfile needs a table it can modify, so the lambda builds one step by step and the
    // finished table is then kept as a constant.
    static const auto fields = [] {
        JsonFieldTable<M> table;
        table.Member("IARURegion", &M::IARURegion)
            .Member("RecordingFolder", &M::RecordingFolder)
            .Member("RdsStandardIsRbds", &M::RdsStandardIsRbds)
            .Member("DeviceDiscoveryEnabled", &M::DeviceDiscoveryEnabled)
            .Member("ShowSidebarDeviceControls", &M::ShowSidebarDeviceControls);
        AddProfile(table, "AudioAgcSlowProfile", &M::AudioAgcSlowProfile);
        AddProfile(table, "AudioAgcMediumProfile", &M::AudioAgcMediumProfile);
        AddProfile(table, "AudioAgcFastProfile", &M::AudioAgcFastProfile);
        return table;
    }();
    return fields;
}

std::optional<QString> GlobalSettingsModel::ToJson(const GlobalSettingsModel& model, QString* error)
{
    return JsonDocument::Write(model, error);
}

// With `repairs` given, unusable values can be dropped instead of failing the read; the codec
// above depends on its presets for that case.
std::optional<GlobalSettingsModel> GlobalSettingsModel::FromJson(const QString& json, QString* error,
                                                                 JsonRepairs* repairs)
{
    return JsonDocument::Read<GlobalSettingsModel>(json, error, repairs);
}
