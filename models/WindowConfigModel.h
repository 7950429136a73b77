#pragma once

#include <QString>
#include <cstdint>
#include <limits>
#include <optional>

class JsonRepairs;

template <typename Record> class JsonFieldTable;

// The main window's position, size and state. A value that is not a number is unset: it is not
// applied to the window, and it is left out of the document (reading it back gives it unset).
class WindowConfigModel
{
public:
    enum class State : std::int32_t { Normal = 0, Minimized = 1, Maximized = 2, FullScreen = 3 };

    double X = std::numeric_limits<double>::quiet_NaN();
    double Y = std::numeric_limits<double>::quiet_NaN();
    double Width = std::numeric_limits<double>::quiet_NaN();
    double Height = std::numeric_limits<double>::quiet_NaN();
    State WindowState = State::Normal;

    static std::optional<QString> ToJson(const WindowConfigModel& model, QString* error = nullptr);
    // None for the text "null" (empty `error`) and for anything that is not such a document.
    static std::optional<WindowConfigModel> FromJson(const QString& json, QString* error = nullptr,
                                                     JsonRepairs* repairs = nullptr);

    static const JsonFieldTable<WindowConfigModel>& JsonFields();
};
