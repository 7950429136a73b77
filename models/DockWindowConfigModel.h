#pragma once

#include "models/JsonValue.h"

#include <QString>
#include <cstdint>
#include <optional>

template <typename Record> class JsonFieldTable;

// The stored docking layout as the engine returns it: {"Version": text, "Layout": root dock}.
// The layout is kept as the JSON value the docking factory wrote; this record adds nothing to it.
class DockWindowConfigModel
{
public:
    // The version the program stores with every layout.
    static constexpr const char* CurrentVersion = "0";

    QString Version = QStringLiteral("");
    std::optional<JsonValue> Layout;

    // None for an absent or empty text, for "null" (all with an empty `error`) and for a document
    // that is not such an object ("Version" a string or null, "Layout" an object or null).
    static std::optional<DockWindowConfigModel> FromJson(const QString& json, QString* error = nullptr);

    // A whole signed 32-bit number with white space around it and a leading sign allowed.
    static std::optional<std::int32_t> ParseVersion(const QString& version);

    // Version is a whole number of at least 0 and a layout is present; the docking factory still
    // checks the root itself.
    bool HasUsableLayout() const;

    static const JsonFieldTable<DockWindowConfigModel>& JsonFields();
};
