#include "Themes/ThemeRegistry.h"

#include "Themes/ThemeDictionaries.h"

#include "Controls/CornerRadiusConverters.h"
#include "Controls/ThicknessConverters.h"

#include <QLinearGradient>

namespace {

// Deeper than any alias chain of the theme; a cycle ends here instead of recursing for ever.
constexpr int MaxDepth = 32;

constexpr std::array<ThemeDictionary, ThemeRegistry::DictionaryCount> LookupOrder = {
    ThemeDictionary::Application,    ThemeDictionary::Popup,      ThemeDictionary::DarkColors, ThemeDictionary::Base,
    ThemeDictionary::BaseDimensions, ThemeDictionary::BaseColors, ThemeDictionary::Kit,
};

QColor WithOpacity(QColor colour, double opacity)
{
    if (colour.isValid())
        colour.setAlphaF(static_cast<float>(colour.alphaF() * opacity));
    return colour;
}

QString Number(double value)
{
    return QString::number(value, 'g', 10);
}

QString Pixels(double value)
{
    return Number(value) + QStringLiteral("px");
}

QString ColourText(const QColor& colour)
{
    return colour.name(QColor::HexArgb).toUpper();
}

std::optional<QString> BrushText(const ThemeBrush& brush)
{
    if (!brush.IsGradient())
        return ColourText(brush.EffectiveColour());
    return QStringLiteral("qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 %1, stop: 1 %2)")
        .arg(ColourText(WithOpacity(brush.Colour, brush.Opacity)),
             ColourText(WithOpacity(brush.BottomColour, brush.Opacity)));
}

std::optional<QString> WholeText(const ThemeValue& value)
{
    return std::visit(
        [](const auto& v) -> std::optional<QString> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QColor>) {
                return ColourText(v);
            } else if constexpr (std::is_same_v<T, ThemeBrush>) {
                return BrushText(v);
            } else if constexpr (std::is_same_v<T, double>) {
                return Number(v);
            } else if constexpr (std::is_same_v<T, Thickness>) {
                return QStringLiteral("%1 %2 %3 %4")
                    .arg(Pixels(v.Top), Pixels(v.Right), Pixels(v.Bottom), Pixels(v.Left));
            } else if constexpr (std::is_same_v<T, CornerRadius>) {
                if (!v.IsUniform())
                    return std::nullopt;
                return Pixels(v.TopLeft);
            } else if constexpr (std::is_same_v<T, GridLength>) {
                if (!v.IsAbsolute())
                    return std::nullopt;
                return Pixels(v.Value);
            } else if constexpr (std::is_same_v<T, ThemeFontFamily>) {
                return QLatin1Char('"') + v.Family + QLatin1Char('"');
            } else if constexpr (std::is_same_v<T, QString>) {
                QString text = v;
                return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\\\"")) + QLatin1Char('"');
            } else {
                return std::nullopt;
            }
        },
        value);
}

using NamedValue = std::pair<const char*, double>;

std::optional<ThemeValue> Named(std::initializer_list<NamedValue> values, const QString& name)
{
    for (const auto& [candidate, value] : values) {
        if (name == QLatin1String(candidate))
            return value;
    }
    return std::nullopt;
}

// The steps of a reference, split at the bars that stand outside parentheses.
QStringList Steps(const QString& reference)
{
    QStringList steps;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < reference.size(); ++i) {
        if (reference[i] == QLatin1Char('('))
            ++depth;
        else if (reference[i] == QLatin1Char(')'))
            --depth;
        else if (reference[i] == QLatin1Char('|') && depth == 0) {
            steps.append(reference.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    steps.append(reference.mid(start).trimmed());
    return steps;
}

// "Name(argument)" split into its name and argument; a step without parentheses has no argument.
std::pair<QString, QString> Operation(const QString& step)
{
    const qsizetype open = step.indexOf(QLatin1Char('('));
    if (open < 0 || !step.endsWith(QLatin1Char(')')))
        return {step, QString()};
    return {step.left(open).trimmed(), step.mid(open + 1, step.size() - open - 2).trimmed()};
}

std::optional<ThemeValue> ThicknessStep(const Thickness& t, const QString& name)
{
    if (name == QLatin1String("KeepLeft"))
        return ThicknessConverters::Left.Convert(t);
    if (name == QLatin1String("KeepTop"))
        return ThicknessConverters::Top.Convert(t);
    if (name == QLatin1String("KeepRight"))
        return ThicknessConverters::Right.Convert(t);
    if (name == QLatin1String("KeepBottom"))
        return ThicknessConverters::Bottom.Convert(t);
    return Named({{"Left", t.Left},
                  {"Top", t.Top},
                  {"Right", t.Right},
                  {"Bottom", t.Bottom},
                  {"Horizontal", t.Left + t.Right},
                  {"Vertical", t.Top + t.Bottom}},
                 name);
}

std::optional<ThemeValue> CornerRadiusStep(const CornerRadius& r, const QString& name)
{
    if (name == QLatin1String("KeepTop"))
        return CornerRadiusConverters::Top.Convert(r);
    if (name == QLatin1String("KeepBottom"))
        return CornerRadiusConverters::Bottom.Convert(r);
    if (name == QLatin1String("KeepLeft"))
        return CornerRadiusConverters::Left.Convert(r);
    if (name == QLatin1String("KeepRight"))
        return CornerRadiusConverters::Right.Convert(r);
    return Named({{"TopLeft", r.TopLeft},
                  {"TopRight", r.TopRight},
                  {"BottomRight", r.BottomRight},
                  {"BottomLeft", r.BottomLeft}},
                 name);
}

// A colour, or the colour of a solid brush as drawn.
std::optional<QColor> ColourOf(const ThemeValue* value)
{
    if (value == nullptr)
        return std::nullopt;
    if (const auto* colour = std::get_if<QColor>(value))
        return *colour;
    if (const auto* brush = std::get_if<ThemeBrush>(value); brush && !brush->IsGradient())
        return brush->EffectiveColour();
    return std::nullopt;
}

} // namespace

QColor ThemeBrush::EffectiveColour() const
{
    return WithOpacity(Colour, Opacity);
}

QBrush ThemeBrush::ToBrush() const
{
    if (!IsGradient())
        return QBrush(EffectiveColour());
    QLinearGradient gradient(0.0, 0.0, 0.0, 1.0);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0.0, WithOpacity(Colour, Opacity));
    gradient.setColorAt(1.0, WithOpacity(BottomColour, Opacity));
    return QBrush(gradient);
}

const ThemeRegistry& ThemeRegistry::Instance()
{
    static const ThemeRegistry registry({
        ThemeDictionaries::ApplicationEntries(),
        ThemeDictionaries::PopupEntries(),
        ThemeDictionaries::DarkColorsEntries(),
        ThemeDictionaries::BaseEntries(),
        ThemeDictionaries::BaseDimensionsEntries(),
        ThemeDictionaries::BaseColorsEntries(),
        ThemeDictionaries::KitEntries(),
    });
    return registry;
}

ThemeRegistry::ThemeRegistry(std::array<std::vector<ThemeEntry>, DictionaryCount> dictionaries)
{
    for (int index = 0; index < DictionaryCount; ++index) {
        for (ThemeEntry& entry : dictionaries[static_cast<std::size_t>(index)]) {
            QHash<QString, Slot>& dictionary = _dictionaries[static_cast<std::size_t>(index)];
            if (dictionary.contains(entry.Key))
                continue;
            Slot slot{std::move(entry), nullptr};
            if (slot.Entry.EntryKind == ThemeEntry::Kind::Value)
                slot.Built = std::make_shared<const ThemeValue>(slot.Entry.Value);
            dictionary.insert(slot.Entry.Key, std::move(slot));
        }
    }
}

const ThemeRegistry::Slot* ThemeRegistry::SlotOf(ThemeDictionary dictionary, const QString& key) const
{
    const QHash<QString, Slot>& entries = _dictionaries[static_cast<std::size_t>(dictionary)];
    const auto it = entries.constFind(key);
    return it == entries.constEnd() ? nullptr : &it.value();
}

ThemeRegistry::Resource ThemeRegistry::Find(const QString& key) const
{
    const std::lock_guard lock(_mutex);
    return Resolve(key, 0);
}

ThemeRegistry::Resource ThemeRegistry::FindIn(ThemeDictionary dictionary, const QString& key) const
{
    const std::lock_guard lock(_mutex);
    const Slot* slot = SlotOf(dictionary, key);
    return slot == nullptr ? nullptr : Build(dictionary, *slot, 0);
}

std::optional<ThemeDictionary> ThemeRegistry::DictionaryOf(const QString& key) const
{
    for (const ThemeDictionary dictionary : LookupOrder) {
        if (SlotOf(dictionary, key) != nullptr)
            return dictionary;
    }
    return std::nullopt;
}

bool ThemeRegistry::Holds(ThemeDictionary dictionary, const QString& key) const
{
    return SlotOf(dictionary, key) != nullptr;
}

bool ThemeRegistry::IsBuilt(ThemeDictionary dictionary, const QString& key) const
{
    const std::lock_guard lock(_mutex);
    const Slot* slot = SlotOf(dictionary, key);
    return slot != nullptr && slot->Built != nullptr;
}

QStringList ThemeRegistry::Keys() const
{
    QStringList keys;
    for (const QHash<QString, Slot>& dictionary : _dictionaries) {
        for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
            if (!keys.contains(it.key()))
                keys.append(it.key());
        }
    }
    return keys;
}

ThemeRegistry::Resource ThemeRegistry::Resolve(const QString& key, int depth) const
{
    for (const ThemeDictionary dictionary : LookupOrder) {
        if (const Slot* slot = SlotOf(dictionary, key))
            return Build(dictionary, *slot, depth);
    }
    return nullptr;
}

ThemeRegistry::Resource ThemeRegistry::ResolveFrom(ThemeDictionary dictionary, const QString& key, int depth) const
{
    if (const Slot* slot = SlotOf(dictionary, key))
        return Build(dictionary, *slot, depth);
    return Resolve(key, depth);
}

std::optional<QColor> ThemeRegistry::ColourFor(const QString& key, std::optional<ThemeDictionary> first,
                                               int depth) const
{
    return ColourOf((first ? ResolveFrom(*first, key, depth) : Resolve(key, depth)).get());
}

ThemeRegistry::Resource ThemeRegistry::Build(ThemeDictionary dictionary, const Slot& slot, int depth) const
{
    if (slot.Built != nullptr)
        return slot.Built;
    if (depth > MaxDepth)
        return nullptr;
    const ThemeEntry& entry = slot.Entry;
    Resource built;
    switch (entry.EntryKind) {
    case ThemeEntry::Kind::Value:
    case ThemeEntry::Kind::Fixed:
    case ThemeEntry::Kind::Immutable:
    case ThemeEntry::Kind::Deferred:
        built = std::make_shared<const ThemeValue>(entry.Value);
        break;
    case ThemeEntry::Kind::Follow:
        if (const auto colour = ColourFor(entry.SourceKey, std::nullopt, depth + 1))
            built = std::make_shared<const ThemeValue>(ThemeBrush::Solid(*colour, entry.Opacity));
        break;
    case ThemeEntry::Kind::Gradient: {
        const auto top = ColourFor(entry.SourceKey, std::nullopt, depth + 1);
        const auto bottom = ColourFor(entry.SecondKey, std::nullopt, depth + 1);
        if (top && bottom)
            built = std::make_shared<const ThemeValue>(ThemeBrush::Gradient(*top, *bottom));
        break;
    }
    case ThemeEntry::Kind::Alias:
        built = ResolveFrom(dictionary, entry.SourceKey, depth + 1);
        break;
    case ThemeEntry::Kind::BrushOfAlias:
        if (const auto colour = ColourFor(entry.SourceKey, dictionary, depth + 1))
            built = std::make_shared<const ThemeValue>(ThemeBrush::Solid(*colour));
        break;
    }
    slot.Built = built;
    return built;
}

std::optional<QColor> ThemeRegistry::Colour(const QString& key) const
{
    return ColourOf(Find(key).get());
}

std::optional<ThemeBrush> ThemeRegistry::Brush(const QString& key) const
{
    const Resource value = Find(key);
    if (value == nullptr)
        return std::nullopt;
    if (const auto* colour = std::get_if<QColor>(value.get()))
        return ThemeBrush::Solid(*colour);
    if (const auto* brush = std::get_if<ThemeBrush>(value.get()))
        return *brush;
    return std::nullopt;
}

std::optional<ThemeValue> ThemeRegistry::Evaluate(const QString& reference, int depth) const
{
    if (depth > MaxDepth)
        return std::nullopt;
    const QStringList steps = Steps(reference);
    const Resource found = Find(steps.front());
    if (found == nullptr)
        return std::nullopt;
    std::optional<ThemeValue> value = *found;
    for (qsizetype i = 1; i < steps.size() && value; ++i) {
        const auto [name, argument] = Operation(steps[i]);
        if (const auto* thickness = std::get_if<Thickness>(&*value)) {
            value = ThicknessStep(*thickness, name);
        } else if (const auto* radius = std::get_if<CornerRadius>(&*value)) {
            value = CornerRadiusStep(*radius, name);
        } else if (const auto* scale = std::get_if<ScaleTransform>(&*value)) {
            value = Named({{"ScaleX", scale->ScaleX}, {"ScaleY", scale->ScaleY}}, name);
        } else if (const auto* number = std::get_if<double>(&*value)) {
            const std::optional<ThemeValue> other =
                name == QLatin1String("Minus") ? Evaluate(argument, depth + 1) : std::nullopt;
            const double* subtrahend = other ? std::get_if<double>(&*other) : nullptr;
            value = subtrahend ? std::optional<ThemeValue>(*number - *subtrahend) : std::nullopt;
        } else if (const std::optional<QColor> colour = ColourOf(&*value)) {
            bool ok = false;
            const double factor = argument.toDouble(&ok);
            if (name == QLatin1String("Alpha"))
                value = colour->alphaF();
            else if (name == QLatin1String("Fade") && ok)
                value = ThemeBrush::Solid(*colour, factor);
            else
                value = std::nullopt;
        } else {
            value = std::nullopt;
        }
    }
    return value;
}

std::optional<QString> ThemeRegistry::Qss(const QString& reference) const
{
    const std::optional<ThemeValue> value = Evaluate(reference, 0);
    if (!value)
        return std::nullopt;
    return WholeText(*value);
}
