#pragma once

#include "Controls/CornerRadius.h"
#include "Controls/GridLength.h"
#include "Controls/Thickness.h"

#include <QBrush>
#include <QColor>
#include <QString>
#include <variant>

// The dictionaries of the theme in the order a lookup searches them: the first that holds a key wins.
enum class ThemeDictionary {
    Application,    // the application's own resources (fonts, the docking chrome's brushes, ...)
    Popup,          // the own resources of the pop-up sheet
    DarkColors,     // the dark colours, the theme's own resources
    Base,           // the base theme's own entry
    BaseDimensions, // merged into the base theme after the base colours, so searched before them
    BaseColors,     // the base colours and every brush made from them
    Kit,            // what the widget kit's own theme supplies, and keys that nothing else defines
};

// A brush: one colour with an opacity, or a top-to-bottom gradient between two colours.
struct ThemeBrush
{
    QColor Colour;       // the solid colour, or the top of a gradient
    QColor BottomColour; // valid only for a gradient
    double Opacity = 1.0;
    bool Immutable = false;

    static ThemeBrush Solid(const QColor& colour, double opacity = 1.0) { return {colour, QColor(), opacity, false}; }
    static ThemeBrush Gradient(const QColor& top, const QColor& bottom) { return {top, bottom, 1.0, false}; }

    bool IsGradient() const { return BottomColour.isValid(); }
    // The solid colour as drawn: the brush's opacity folded into its alpha.
    QColor EffectiveColour() const;
    // A gradient runs over the painted rectangle, top to bottom.
    QBrush ToBrush() const;
};

struct ScaleTransform
{
    double ScaleX = 1.0;
    double ScaleY = 1.0;
};

// A font family loaded from an embedded font file.
struct ThemeFontFamily
{
    QString Family;
    QString FontFile;
};

// One resolved entry of the theme. A double is a size, a width, a font size or a factor.
using ThemeValue = std::variant<QColor, ThemeBrush, double, Thickness, CornerRadius, GridLength, ScaleTransform,
                                ThemeFontFamily, QString>;
