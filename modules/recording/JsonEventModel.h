#pragma once

#include "modules/recording/ScheduledEventModel.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

template <typename Record> class JsonFieldTable;
class JsonRepairs;

// The root of "events.json": a version number carried through unchanged and the events in list order.
class JsonEventModel
{
public:
    JsonEventModel() = default;
    JsonEventModel(std::int32_t version, QList<ScheduledEventModel> storedEvents)
        : Version(version), StoredEvents(std::move(storedEvents))
    {}

    std::int32_t Version = 0;
    QList<ScheduledEventModel> StoredEvents;

    // The whole file: two spaces a level, LF line ends, no final line end; none when it cannot be written.
    static std::optional<QString> ToJson(const JsonEventModel& model, QString* error = nullptr);
    // The events with their list titles and no run-time state. None for the text "null" (with an empty
    // `error`) and, with `error` saying why, for any text that is not such a file: no "StoredEvents"
    // list, a null event, or one member of a wrong type or form makes the whole text unreadable.
    // With `repairs`, a member that does not read keeps its default and an event that is not an
    // object is left out, each noted there.
    static std::optional<JsonEventModel> FromJson(const QString& json, QString* error = nullptr,
                                                  JsonRepairs* repairs = nullptr);

    static const JsonFieldTable<JsonEventModel>& JsonFields();

    bool operator==(const JsonEventModel&) const = default;
};
