/*
 * A plain value type for four edge widths that compares edge by edge and can be stored in a
 * QVariant.
 */
#pragma once

#include <QMetaType>

// The four edges of a border, margin or padding, in device-independent pixels.
struct Thickness
{
    double Left = 0.0;
    double Top = 0.0;
    double Right = 0.0;
    double Bottom = 0.0;

    constexpr Thickness() = default;
    // Explicit, so that a bare number does not silently turn into a thickness.
    constexpr explicit Thickness(double uniform) : Left(uniform), Top(uniform), Right(uniform), Bottom(uniform) {}
    // Each value serves two opposite edges: (8, 2) gives 8 left and right, 2 top and bottom.
    constexpr Thickness(double horizontal, double vertical)
        : Left(horizontal), Top(vertical), Right(horizontal), Bottom(vertical)
    {}
    constexpr Thickness(double left, double top, double right, double bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom)
    {}

    constexpr bool IsUniform() const { return Left == Top && Top == Right && Right == Bottom; }
    bool operator==(const Thickness&) const = default;
};

Q_DECLARE_METATYPE(Thickness)
