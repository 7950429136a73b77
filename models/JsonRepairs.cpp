/*
 * Collects notes about values that a repairing read could not use and words them for the user. The
 * thread's active collector is a pointer that a Scope swaps in and its destructor restores. Step
 * objects push and pop the path kept in that collector, and Dropped turns the path and the value
 * into one sentence. A Scope must therefore be open before the Steps it should record.
 */
#include "models/JsonRepairs.h"

#include "models/JsonValue.h"

#include <algorithm>

namespace {

constexpr qsizetype ShownCharacters = 40;

QString Shortened(const QString& text)
{
    return text.size() > ShownCharacters ? text.left(ShownCharacters) + QChar(0x2026) : text;
}

// The value as the user wrote it, shortened.
QString Shown(const JsonValue& value)
{
    switch (value.GetType()) {
    case JsonValue::Type::Null:
        return QStringLiteral("null");
    case JsonValue::Type::Bool:
        return value.BoolValue() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValue::Type::Number:
        return Shortened(QString::fromStdString(value.NumberText()));
    case JsonValue::Type::String:
        return QLatin1Char('"') + Shortened(QString::fromUtf8(value.StringValue())) + QLatin1Char('"');
    case JsonValue::Type::Array:
        return QStringLiteral("a list");
    case JsonValue::Type::Object:
        return QStringLiteral("an object");
    }
    return QString();
}

} // namespace

JsonRepairs*& JsonRepairs::Active()
{
    thread_local JsonRepairs* active = nullptr;
    return active;
}

void JsonRepairs::Add(int line, QString text)
{
    _repairs.push_back({line, std::move(text)});
}

QStringList JsonRepairs::Texts() const
{
    std::vector<Repair> repairs = _repairs;
    std::stable_sort(repairs.begin(), repairs.end(), [](const Repair& a, const Repair& b) { return a.Line < b.Line; });
    QStringList texts;
    for (const Repair& repair : repairs)
        texts.append(repair.Line > 0 ? QStringLiteral("line %1: %2").arg(repair.Line).arg(repair.Text) : repair.Text);
    return texts;
}

JsonRepairs::Scope::Scope(JsonRepairs* repairs) : _previous(Active())
{
    Active() = repairs;
}

JsonRepairs::Scope::~Scope()
{
    Active() = _previous;
}

// The collector is remembered here so that the destructor pops from the same one that got the
// push, even if another is active by then.
JsonRepairs::Step::Step(std::string_view member) : _repairs(Active())
{
    if (_repairs)
        _repairs->_place.push_back('"' + std::string(member) + '"');
}

JsonRepairs::Step::Step(std::size_t element) : _repairs(Active())
{
    if (_repairs)
        _repairs->_place.push_back("item " + std::to_string(element));
}

JsonRepairs::Step::~Step()
{
    if (_repairs)
        _repairs->_place.pop_back();
}

bool JsonRepairs::Dropped(const JsonValue& value, const char* why, bool leftOut)
{
    JsonRepairs* repairs = Active();
    if (!repairs)
        return false;
    // Innermost first: "Attack" of "AudioAgcSlowProfile".
    QString place;
    for (auto step = repairs->_place.rbegin(); step != repairs->_place.rend(); ++step) {
        if (!place.isEmpty())
            place += QStringLiteral(" of ");
        place += QString::fromUtf8(*step);
    }
    if (place.isEmpty())
        place = QStringLiteral("a value");
    // The four texts go in with a single arg call, so a percent sign followed by a digit in a
    // document's value is not taken for a placeholder.
    repairs->Add(value.Line(),
                 QStringLiteral("%1 is %2: %3; %4.")
                     .arg(place, Shown(value), QString::fromUtf8(why),
                          leftOut ? QStringLiteral("it is left out") : QStringLiteral("its default is used")));
    return true;
}
