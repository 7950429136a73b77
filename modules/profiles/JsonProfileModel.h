#pragma once

#include "modules/profiles/ProfilesModel.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

template <typename Record> class JsonFieldTable;
class JsonRepairs;

// The root of "profiles.json": a version number carried through unchanged and the profiles in list
// order. No list at all (a file without "StoredProfiles") differs from an empty one.
class JsonProfileModel
{
public:
    JsonProfileModel() = default;
    JsonProfileModel(std::int32_t version, std::optional<QList<ProfilesModel>> storedProfiles)
        : Version(version), StoredProfiles(std::move(storedProfiles))
    {}

    std::int32_t Version = 0;
    std::optional<QList<ProfilesModel>> StoredProfiles;

    // The whole file: two spaces a level, LF line ends, no final line end; none when it cannot be written.
    static std::optional<QString> ToJson(const JsonProfileModel& model, QString* error = nullptr);
    // None for the text "null" (empty `error`) and for any text that is not such a file: one value of
    // a wrong type or out of its range makes the whole text unreadable. With `repairs` such a value
    // keeps its default (a profile that is no object is left out), and is noted there.
    static std::optional<JsonProfileModel> FromJson(const QString& json, QString* error = nullptr,
                                                    JsonRepairs* repairs = nullptr);

    static const JsonFieldTable<JsonProfileModel>& JsonFields();

    bool operator==(const JsonProfileModel&) const = default;
};
