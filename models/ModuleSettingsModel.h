#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

template <typename Record> class JsonFieldTable;
class JsonRepairs;

// One module option: "Module.Option" and its value as text.
class ModuleSettingModel
{
public:
    QString Key = QStringLiteral("");
    QString Value = QStringLiteral("");

    static const JsonFieldTable<ModuleSettingModel>& JsonFields();

    bool operator==(const ModuleSettingModel&) const = default;
};

// The module options of every feature module in one list. Plain data.
class ModuleSettingsModel
{
public:
    // Written as given (the program writes 0); not used on reading.
    std::uint32_t Version = 0;
    std::optional<QList<ModuleSettingModel>> ModuleSettings;

    // The module settings document; none when it cannot be written.
    static std::optional<QString> ToJson(const ModuleSettingsModel& model, QString* error = nullptr);
    // None for a missing text, the text "null" (empty `error`) and for anything that is not such a
    // document. A null element of the list is left out. With `repairs`, a value that does not read
    // keeps its default (an option that is no object is left out), and is noted there.
    static std::optional<ModuleSettingsModel> FromJson(const QString& json, QString* error = nullptr,
                                                       JsonRepairs* repairs = nullptr);

    static const JsonFieldTable<ModuleSettingsModel>& JsonFields();

    bool operator==(const ModuleSettingsModel&) const = default;
};
