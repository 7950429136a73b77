#pragma once

#include "Themes/ThemeEntry.h"
#include "Themes/ThemeValue.h"

#include <QHash>
#include <QStringList>
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Every key of the theme, each entry tagged with its dictionary. A key resolves to the entry of the first
// dictionary that holds it, in the order of ThemeDictionary; within one dictionary a key appears once.
// Brushes, aliases and transforms are built on their key's first lookup and then shared: an alias is the
// very value of its target. A brush takes the winning value of its colour keys; an alias looks its target up
// in its own dictionary first, then in the whole theme. Values never change once built.
class ThemeRegistry
{
public:
    using Resource = std::shared_ptr<const ThemeValue>;
    static constexpr int DictionaryCount = static_cast<int>(ThemeDictionary::Kit) + 1;

    // The theme of the program, built once.
    static const ThemeRegistry& Instance();

    // A registry of the given dictionaries' entries; a key that a dictionary lists twice keeps the first.
    explicit ThemeRegistry(std::array<std::vector<ThemeEntry>, DictionaryCount> dictionaries);

    // The winning value of a key; null for a key that no dictionary holds (or that cannot be built).
    Resource Find(const QString& key) const;
    // The value a key has in one dictionary, the others left out of the key's own lookup.
    Resource FindIn(ThemeDictionary dictionary, const QString& key) const;
    // The dictionary whose entry a key resolves to.
    std::optional<ThemeDictionary> DictionaryOf(const QString& key) const;
    bool Holds(ThemeDictionary dictionary, const QString& key) const;
    // Whether a deferred entry has been built yet (a plain value always has).
    bool IsBuilt(ThemeDictionary dictionary, const QString& key) const;
    // Every key, once, in no particular order.
    QStringList Keys() const;

    // Typed reads of the winning value; empty for an unknown key or a value of another kind.
    template <typename T> std::optional<T> Get(const QString& key) const
    {
        const Resource value = Find(key);
        if (value == nullptr)
            return std::nullopt;
        if (const T* typed = std::get_if<T>(value.get()))
            return *typed;
        return std::nullopt;
    }
    // A colour, or the colour of a solid brush as drawn (its opacity in the alpha).
    std::optional<QColor> Colour(const QString& key) const;
    // A brush, or a solid brush of a colour entry at opacity 1.
    std::optional<ThemeBrush> Brush(const QString& key) const;
    std::optional<double> Number(const QString& key) const { return Get<double>(key); }

    // The style-sheet text of a reference "Key" or "Key|Part": colours and brushes as #AARRGGBB or a
    // gradient, thicknesses as "top right bottom left" in px (the sheet's order), a uniform corner radius
    // and a pixel grid length in px, numbers bare (the sheet adds a unit where one is due), font families
    // quoted. Parts: Left, Top, Right, Bottom of a thickness; TopLeft, TopRight, BottomRight, BottomLeft of
    // a corner radius; ScaleX, ScaleY of a transform; Alpha of a colour or brush (0 to 1). Empty for an
    // unknown key, an unknown part, or a value the sheet cannot express (an uneven corner radius as a whole).
    std::optional<QString> Qss(const QString& reference) const;

private:
    struct Slot
    {
        ThemeEntry Entry;
        mutable Resource Built;
    };

    const Slot* SlotOf(ThemeDictionary dictionary, const QString& key) const;
    Resource Resolve(const QString& key, int depth) const;
    Resource ResolveFrom(ThemeDictionary dictionary, const QString& key, int depth) const;
    Resource Build(ThemeDictionary dictionary, const Slot& slot, int depth) const;
    std::optional<QColor> ColourFor(const QString& key, std::optional<ThemeDictionary> first, int depth) const;

    std::array<QHash<QString, Slot>, DictionaryCount> _dictionaries;
    // Building happens on first lookup, possibly from any thread that reads the theme.
    mutable std::recursive_mutex _mutex;
};
