#pragma once

#include "Themes/ThemeValue.h"

#include <QRgb>

// The definition of one key of one dictionary: a plain value, or the recipe of a value built on its key's
// first lookup and then shared by every later lookup.
struct ThemeEntry
{
    enum class Kind {
        Value,        // a plain value, there from the start
        Follow,       // a solid brush of a colour key, looked up in the whole theme, with an opacity
        Fixed,        // a solid brush of a fixed colour
        Immutable,    // an immutable solid brush of a fixed colour
        Gradient,     // a top-to-bottom gradient between two colour keys, looked up in the whole theme
        Alias,        // the very value of another key: its own dictionary first, then the whole theme
        BrushOfAlias, // a solid brush of another key's colour: its own dictionary first, then the whole theme
        Deferred,     // a fixed value built on first lookup (the scale transforms, the font families)
    };

    QString Key;
    Kind EntryKind = Kind::Value;
    ThemeValue Value;
    QString SourceKey; // Follow, Alias, BrushOfAlias; the top colour of a Gradient
    QString SecondKey; // the bottom colour of a Gradient
    double Opacity = 1.0;

    static ThemeEntry Plain(const QString& key, ThemeValue value) { return Make(key, Kind::Value, std::move(value)); }
    static ThemeEntry Colour(const QString& key, QRgb argb) { return Plain(key, QColor::fromRgba(argb)); }
    static ThemeEntry Number(const QString& key, double value) { return Plain(key, value); }
    static ThemeEntry FollowBrush(const QString& key, const QString& colourKey, double opacity = 1.0)
    {
        ThemeEntry entry = Make(key, Kind::Follow, {}, colourKey);
        entry.Opacity = opacity;
        return entry;
    }
    static ThemeEntry FixedBrush(const QString& key, QRgb argb)
    {
        return Make(key, Kind::Fixed, ThemeBrush::Solid(QColor::fromRgba(argb)));
    }
    static ThemeEntry ImmutableBrush(const QString& key, QRgb argb)
    {
        return Make(key, Kind::Immutable, ThemeBrush{QColor::fromRgba(argb), QColor(), 1.0, true});
    }
    static ThemeEntry GradientBrush(const QString& key, const QString& topKey, const QString& bottomKey)
    {
        return Make(key, Kind::Gradient, {}, topKey, bottomKey);
    }
    static ThemeEntry AliasOf(const QString& key, const QString& target) { return Make(key, Kind::Alias, {}, target); }
    static ThemeEntry BrushOfAliasedColour(const QString& key, const QString& colourKey)
    {
        return Make(key, Kind::BrushOfAlias, {}, colourKey);
    }
    static ThemeEntry DeferredValue(const QString& key, ThemeValue value)
    {
        return Make(key, Kind::Deferred, std::move(value));
    }

private:
    static ThemeEntry Make(const QString& key, Kind kind, ThemeValue value, const QString& source = {},
                           const QString& second = {})
    {
        ThemeEntry entry;
        entry.Key = key;
        entry.EntryKind = kind;
        entry.Value = std::move(value);
        entry.SourceKey = source;
        entry.SecondKey = second;
        return entry;
    }
};
