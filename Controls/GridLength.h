#pragma once

#include <QMetaType>

// The height (or width) of a layout-grid row: a number of pixels, a share of the remaining space ("star")
// or the size of the content.
struct GridLength
{
    enum class GridUnitType { Auto = 0, Pixel = 1, Star = 2 };

    double Value = 1.0;
    GridUnitType Unit = GridUnitType::Star;

    static GridLength Pixels(double value) { return {value, GridUnitType::Pixel}; }
    static GridLength Stars(double value = 1.0) { return {value, GridUnitType::Star}; }

    bool IsStar() const { return Unit == GridUnitType::Star; }
    bool IsAbsolute() const { return Unit == GridUnitType::Pixel; }
    bool operator==(const GridLength&) const = default;
};

Q_DECLARE_METATYPE(GridLength)
