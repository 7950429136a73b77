/*
 * Turns the stored event list into JSON text and back. Reading parses the text, checks that the
 * list is there, takes null slots out of a copy when repairs are allowed, and then lets the field
 * table fill a fresh model. A last pass over the events derives their list titles and clears their
 * run state. Failures after parsing leave through one lambda that fills the optional error text.
 */
#include "modules/recording/JsonEventModel.h"

#include "models/JsonFields.h"

#include <algorithm>

const JsonFieldTable<JsonEventModel>& JsonEventModel::JsonFields()
{
    using M = JsonEventModel;
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid.
    static const auto fields =
        JsonFieldTable<M>().Member("Version", &M::Version).Member("StoredEvents", &M::StoredEvents);
    return fields;
}

std::optional<QString> JsonEventModel::ToJson(const JsonEventModel& model, QString* error)
{
    return JsonDocument::Write(model, error);
}

std::optional<JsonEventModel> JsonEventModel::FromJson(const QString& json, QString* error, JsonRepairs* repairs)
{
    if (error)
        error->clear();
    const auto value = JsonReader::Parse(json, error, repairs);
    if (!value || value->IsNull())
        return std::nullopt;
    const auto fail = [error](const QString& why) -> std::optional<JsonEventModel> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The list must be there (a later duplicate wins, as in reading), and no slot of it empty, unless
    // a repairing read leaves such a slot out.
    const JsonValue* events = value->IsObject() ? value->Find("StoredEvents") : nullptr;
    // A root that is not an object skips this check and is left to the field table's Read.
    if (value->IsObject() && (!events || events->IsNull()))
        return fail(QStringLiteral("no \"StoredEvents\" list"));
    // Stays a non-object unless a null slot has to go; Read below picks the copy or the parsed
    // value by that.
    JsonValue kept;
    if (events && events->IsArray()) {
        const auto null = std::find_if(events->ArrayItems().begin(), events->ArrayItems().end(),
                                       [](const JsonValue& item) { return item.IsNull(); });
        if (null != events->ArrayItems().end() && !repairs)
            return fail(QStringLiteral("StoredEvents: an event is null"));
        if (null != events->ArrayItems().end()) {
            kept = *value;
            JsonRepairs::Scope scope(repairs);
            // Walks all members instead of using the pointer found above, so that a duplicate list
            // is cleaned as well.
            for (auto& [name, member] : kept.ObjectMembers()) {
                if (name != "StoredEvents" || !member.IsArray())
                    continue;
                JsonRepairs::Step list(name);
                std::size_t number = 0;
                // The count rises for kept events too, so a note carries the place in the original
                // list: in event, null, event the dropped slot is number 2.
                std::erase_if(member.ArrayItems(), [&number](const JsonValue& item) {
                    JsonRepairs::Step step(++number);
                    return item.IsNull() && JsonRepairs::Dropped(item, "expected an event", true);
                });
            }
        }
    }
    JsonEventModel model;
    try {
        JsonRepairs::Scope scope(repairs);
        JsonFields().Read(kept.IsObject() ? kept : *value, model);
    } catch (const JsonReadError& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    for (ScheduledEventModel& event : model.StoredEvents) {
        event.TitleList = ScheduledEventModel::ListTitle(event.Title);
        event.ClearRunState();
    }
    return model;
}
