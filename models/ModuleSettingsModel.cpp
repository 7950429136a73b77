/*
 * Describes the module settings and their key and value entries to the JSON code as field tables,
 * each built once on first use, and reads and writes whole documents through JsonDocument.
 */
#include "models/ModuleSettingsModel.h"

#include "models/JsonFields.h"

const JsonFieldTable<ModuleSettingModel>& ModuleSettingModel::JsonFields()
{
    using M = ModuleSettingModel;
    static const auto fields = JsonFieldTable<M>().Member("Key", &M::Key).Member("Value", &M::Value);
    return fields;
}

const JsonFieldTable<ModuleSettingsModel>& ModuleSettingsModel::JsonFields()
{
    using M = ModuleSettingsModel;
    using Options = std::optional<QList<ModuleSettingModel>>;
    static const auto fields =
        JsonFieldTable<M>()
            .Member("Version", &M::Version)
            .Custom(
                "ModuleSettings",
                [](JsonWriter& writer, const M& model) { JsonCodec<Options>::Write(writer, model.ModuleSettings); },
                [](const JsonValue& value, M& model) {
                    // A null slot would leave an option without a key; such slots are dropped.
                    if (value.IsArray()) {
                        // Filled aside and moved into the model only after the last element, so an
                        // exception on the way leaves the model's list as it was. An array of
                        // nothing but nulls gives a present, empty list, not an absent one.
                        QList<ModuleSettingModel> options;
                        JsonReadElements(value, [&options](const JsonValue& item) {
                            if (!item.IsNull())
                                options.append(JsonCodec<ModuleSettingModel>::Read(item));
                        });
                        model.ModuleSettings = std::move(options);
                    } else {
                        // Anything but an array, null included, goes to the codec of the optional
                        // list, which decides what it means.
                        model.ModuleSettings = JsonCodec<Options>::Read(value);
                    }
                });
    return fields;
}

std::optional<QString> ModuleSettingsModel::ToJson(const ModuleSettingsModel& model, QString* error)
{
    return JsonDocument::Write(model, error);
}

std::optional<ModuleSettingsModel> ModuleSettingsModel::FromJson(const QString& json, QString* error,
                                                                 JsonRepairs* repairs)
{
    return JsonDocument::Read<ModuleSettingsModel>(json, error, repairs);
}
