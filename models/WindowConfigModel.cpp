/*
 * Ties the window record to JSON through one field table, with reading and writing both handed to
 * JsonDocument.
 */
#include "models/WindowConfigModel.h"

#include "models/JsonFields.h"

#include <cmath>

namespace {

// A coordinate written only when it is a number.
void AddCoordinate(JsonFieldTable<WindowConfigModel>& fields, std::string_view name, double WindowConfigModel::*member)
{
    // The last callback returns true for a value to leave out: NaN and both infinities, which JSON
    // numbers cannot express. Zero and negative coordinates are kept.
    fields.Custom(
        name, [member](JsonWriter& writer, const WindowConfigModel& model) { writer.Double(model.*member); },
        [member](const JsonValue& value, WindowConfigModel& model) { model.*member = JsonCodec<double>::Read(value); },
        [member](const WindowConfigModel& model) { return !std::isfinite(model.*member); });
}

} // namespace

const JsonFieldTable<WindowConfigModel>& WindowConfigModel::JsonFields()
{
    // The lambda runs once, on the first call, because AddCoordinate needs a table it can still
    // change; afterwards the table is const and shared.
    static const auto fields = [] {
        JsonFieldTable<WindowConfigModel> table;
        AddCoordinate(table, "X", &WindowConfigModel::X);
        AddCoordinate(table, "Y", &WindowConfigModel::Y);
        AddCoordinate(table, "Width", &WindowConfigModel::Width);
        AddCoordinate(table, "Height", &WindowConfigModel::Height);
        table.Member("WindowState", &WindowConfigModel::WindowState);
        return table;
    }();
    return fields;
}

std::optional<QString> WindowConfigModel::ToJson(const WindowConfigModel& model, QString* error)
{
    return JsonDocument::Write(model, error);
}

std::optional<WindowConfigModel> WindowConfigModel::FromJson(const QString& json, QString* error, JsonRepairs* repairs)
{
    return JsonDocument::Read<WindowConfigModel>(json, error, repairs);
}
