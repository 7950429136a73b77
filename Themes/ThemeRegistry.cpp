/*
 * Keeps the theme's entries in one hash per dictionary and turns a key into a value on demand. A
 * lookup walks the dictionaries in order to the first slot that holds the key; Build then makes
 * the value from the entry's kind, going back to the lookup for source keys, and stores the result
 * in the slot. Find, FindIn and IsBuilt take the mutex before they touch built values, while the
 * private methods take no lock and rely on their caller's. The typed reads and Qss start from
 * Find, and the text helpers turn its result into style-sheet syntax.
 */
#include "Themes/ThemeRegistry.h"

#include "Themes/ThemeDictionaries.h"

#include <QLinearGradient>

namespace {

// Deeper than any alias chain of the theme; a cycle ends here instead of recursing for ever.
constexpr int MaxDepth = 32;

// Must name each dictionary once. With one left out, the array's last element would be zero, which
// is Application again: that one would be searched twice and the missing one not at all.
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

// Ten significant digits without trailing zeros: 8.0 gives "8" and 0.1 + 0.2 gives "0.3", not a
// tail of rounding digits.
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

// Gives the text of a whole value, one branch for each type that has one. A type without a branch,
// such as ScaleTransform, ends in the last else and yields nothing; its parts can still be read
// through PartText.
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
                // Reordered for the sheet, which starts at the top and goes clockwise: left 1, top
                // 2, right 3, bottom 4 becomes "2px 3px 4px 1px".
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
                // Inner quotes are escaped so that the text cannot end the quoted string early.
                return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\\\"")) + QLatin1Char('"');
            } else {
                return std::nullopt;
            }
        },
        value);
}

using NamedValue = std::pair<const char*, double>;

std::optional<QString> Named(std::initializer_list<NamedValue> values, const QString& part, bool pixels)
{
    for (const auto& [name, value] : values) {
        if (part == QLatin1String(name))
            return pixels ? Pixels(value) : Number(value);
    }
    return std::nullopt;
}

// Matches the part name, case included, against the fields of the value's type. Lengths come back
// in px, scale factors and alpha as bare numbers.
std::optional<QString> PartText(const ThemeValue& value, const QString& part)
{
    if (const auto* t = std::get_if<Thickness>(&value))
        return Named({{"Left", t->Left}, {"Top", t->Top}, {"Right", t->Right}, {"Bottom", t->Bottom}}, part, true);
    if (const auto* r = std::get_if<CornerRadius>(&value)) {
        return Named({{"TopLeft", r->TopLeft},
                      {"TopRight", r->TopRight},
                      {"BottomRight", r->BottomRight},
                      {"BottomLeft", r->BottomLeft}},
                     part, true);
    }
    if (const auto* scale = std::get_if<ScaleTransform>(&value))
        return Named({{"ScaleX", scale->ScaleX}, {"ScaleY", scale->ScaleY}}, part, false);
    // Past this point the value has no named fields, so Alpha is the one part left. A gradient
    // gives nothing for it, as its two ends may differ in alpha.
    if (part != QLatin1String("Alpha"))
        return std::nullopt;
    if (const auto* colour = std::get_if<QColor>(&value))
        return Number(colour->alphaF());
    if (const auto* brush = std::get_if<ThemeBrush>(&value); brush && !brush->IsGradient())
        return Number(brush->EffectiveColour().alphaF());
    return std::nullopt;
}

// A colour, or the colour of a solid brush as drawn.
std::optional<QColor> ColourOf(const ThemeRegistry::Resource& value)
{
    if (value == nullptr)
        return std::nullopt;
    if (const auto* colour = std::get_if<QColor>(value.get()))
        return *colour;
    if (const auto* brush = std::get_if<ThemeBrush>(value.get()); brush && !brush->IsGradient())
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
    // In this mode the coordinates 0 to 1 span the shape being painted; without it the gradient
    // would be one pixel high.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0.0, WithOpacity(Colour, Opacity));
    gradient.setColorAt(1.0, WithOpacity(BottomColour, Opacity));
    return QBrush(gradient);
}

// The lists are stored by position, so their order here must be that of the ThemeDictionary
// enumerators. The static local is set up once even when several threads call first.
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
            // Tested before the entry is moved from, so a later duplicate is dropped and the first
            // one stays.
            if (dictionary.contains(entry.Key))
                continue;
            Slot slot{std::move(entry), nullptr};
            // Plain values are built at once and so count as built from the start. The other kinds
            // wait for a lookup.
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

// The lock covers the whole recursive build. The caller may keep the returned pointer after it is
// released, since the value behind it is shared and const.
ThemeRegistry::Resource ThemeRegistry::Find(const QString& key) const
{
    const std::lock_guard lock(_mutex);
    return Resolve(key, 0);
}

// Just the start is fixed to one dictionary: the sources of a brush, or an alias target that this
// dictionary lacks, may still come from others. The result lands in the same slot that Find uses.
ThemeRegistry::Resource ThemeRegistry::FindIn(ThemeDictionary dictionary, const QString& key) const
{
    const std::lock_guard lock(_mutex);
    const Slot* slot = SlotOf(dictionary, key);
    return slot == nullptr ? nullptr : Build(dictionary, *slot, 0);
}

// Needs no lock, because it looks at which keys exist and that is settled in the constructor; a
// build changes nothing but a slot's Built pointer.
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

// The first dictionary with the key decides, even if its entry cannot be built: the result is then
// null and later dictionaries are not tried.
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
    return ColourOf(first ? ResolveFrom(*first, key, depth) : Resolve(key, depth));
}

// Returns the slot's value, building and storing it on the first call. The caller must hold the
// mutex, as Built is written through a const slot. A failed build leaves Built null, so the next
// lookup tries again.
ThemeRegistry::Resource ThemeRegistry::Build(ThemeDictionary dictionary, const Slot& slot, int depth) const
{
    if (slot.Built != nullptr)
        return slot.Built;
    // Checked after the stored value, so a built entry is returned at any depth. A lookup starts
    // at 0 and each source adds one, so 32 steps are followed and the next gives null, which then
    // passes back up the chain.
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
        // The source is looked up in the whole theme, so a colour overridden in an earlier
        // dictionary also recolours brushes declared in later ones. A source brush has its opacity
        // folded in already: 0.8 there and 0.5 here draw at 0.4.
        if (const auto colour = ColourFor(entry.SourceKey, std::nullopt, depth + 1))
            built = std::make_shared<const ThemeValue>(ThemeBrush::Solid(*colour, entry.Opacity));
        break;
    case ThemeEntry::Kind::Gradient: {
        const auto top = ColourFor(entry.SourceKey, std::nullopt, depth + 1);
        const auto bottom = ColourFor(entry.SecondKey, std::nullopt, depth + 1);
        // Both ends are needed. If either source is unknown or is itself a gradient, there is no
        // brush.
        if (top && bottom)
            built = std::make_shared<const ThemeValue>(ThemeBrush::Gradient(*top, *bottom));
        break;
    }
    case ThemeEntry::Kind::Alias:
        // Shares the target's pointer instead of copying its value. An alias that names its own
        // key would find itself first and end in null at the depth limit.
        built = ResolveFrom(dictionary, entry.SourceKey, depth + 1);
        break;
    case ThemeEntry::Kind::BrushOfAlias:
        // Passing the dictionary makes the source resolve as an alias target does, from the
        // entry's own dictionary first; Follow above goes straight to the whole theme.
        if (const auto colour = ColourFor(entry.SourceKey, dictionary, depth + 1))
            built = std::make_shared<const ThemeValue>(ThemeBrush::Solid(*colour));
        break;
    }
    slot.Built = built;
    return built;
}

std::optional<QColor> ThemeRegistry::Colour(const QString& key) const
{
    return ColourOf(Find(key));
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

std::optional<QString> ThemeRegistry::Qss(const QString& reference) const
{
    // The first bar splits the reference and spaces around both halves are dropped, so "Key | Top"
    // reads as "Key|Top". With nothing after the bar the part is empty, matches no name and gives
    // no text.
    const qsizetype bar = reference.indexOf(QLatin1Char('|'));
    const QString key = (bar < 0 ? reference : reference.left(bar)).trimmed();
    const Resource value = Find(key);
    if (value == nullptr)
        return std::nullopt;
    if (bar < 0)
        return WholeText(*value);
    return PartText(*value, reference.mid(bar + 1).trimmed());
}
