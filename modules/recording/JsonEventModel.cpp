#include "modules/recording/JsonEventModel.h"

#include "models/JsonFields.h"

const JsonFieldTable<JsonEventModel>& JsonEventModel::JsonFields()
{
    using M = JsonEventModel;
    static const auto fields =
        JsonFieldTable<M>().Member("Version", &M::Version).Member("StoredEvents", &M::StoredEvents);
    return fields;
}

std::optional<QString> JsonEventModel::ToJson(const JsonEventModel& model, QString* error)
{
    return JsonDocument::Write(model, error);
}

std::optional<JsonEventModel> JsonEventModel::FromJson(const QString& json, QString* error)
{
    if (error)
        error->clear();
    const auto value = JsonReader::Parse(json, error);
    if (!value || value->IsNull())
        return std::nullopt;
    const auto fail = [error](const QString& why) -> std::optional<JsonEventModel> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The list must be there (a later duplicate wins, as in reading), and no slot of it empty.
    const JsonValue* events = value->IsObject() ? value->Find("StoredEvents") : nullptr;
    if (value->IsObject() && (!events || events->IsNull()))
        return fail(QStringLiteral("no \"StoredEvents\" list"));
    if (events && events->IsArray()) {
        for (const auto& item : events->ArrayItems()) {
            if (item.IsNull())
                return fail(QStringLiteral("StoredEvents: an event is null"));
        }
    }
    JsonEventModel model;
    try {
        JsonFields().Read(*value, model);
    } catch (const JsonReadError& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    for (ScheduledEventModel& event : model.StoredEvents) {
        event.TitleList = ScheduledEventModel::ListTitle(event.Title);
        event.ClearRunState();
    }
    return model;
}
