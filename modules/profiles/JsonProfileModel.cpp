/*
 * Describes how the profile file maps to the model and leaves the reading and writing to
 * JsonDocument. The version uses the standard member mapping, while the profile list has its own
 * reader, which drops null entries.
 */
#include "modules/profiles/JsonProfileModel.h"

#include "models/JsonFields.h"

const JsonFieldTable<JsonProfileModel>& JsonProfileModel::JsonFields()
{
    using M = JsonProfileModel;
    using Profiles = std::optional<QList<ProfilesModel>>;
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const auto fields =
        JsonFieldTable<M>()
            .Member("Version", &M::Version)
            .Custom(
                "StoredProfiles",
                [](JsonWriter& writer, const M& model) { JsonCodec<Profiles>::Write(writer, model.StoredProfiles); },
                [](const JsonValue& value, M& model) {
                    // A null slot holds no profile: it is left out.
                    if (!value.IsArray()) {
                        // Whatever is not an array, null included, is left to the codec of the
                        // optional list.
                        model.StoredProfiles = JsonCodec<Profiles>::Read(value);
                        return;
                    }
                    QList<ProfilesModel> profiles;
                    JsonReadElements(value, [&profiles](const JsonValue& item) {
                        if (!item.IsNull())
                            profiles.append(JsonCodec<ProfilesModel>::Read(item));
                    });
                    // An array always yields a list, even an empty one: [null] gives no profiles,
                    // yet the list counts as present.
                    model.StoredProfiles = std::move(profiles);
                });
    return fields;
}

std::optional<QString> JsonProfileModel::ToJson(const JsonProfileModel& model, QString* error)
{
    return JsonDocument::Write(model, error);
}

std::optional<JsonProfileModel> JsonProfileModel::FromJson(const QString& json, QString* error, JsonRepairs* repairs)
{
    return JsonDocument::Read<JsonProfileModel>(json, error, repairs);
}
