/*
 * Holds four corner radii as a plain value that compares exactly and can travel in a QVariant,
 * which the declaration at the end allows.
 */
#pragma once

#include <QMetaType>

// The radii of a rectangle's four corners, in device-independent pixels.
struct CornerRadius
{
    double TopLeft = 0.0;
    double TopRight = 0.0;
    double BottomRight = 0.0;
    double BottomLeft = 0.0;

    constexpr CornerRadius() = default;
    // Explicit, so a bare number never turns into a radius unnoticed.
    constexpr explicit CornerRadius(double uniform)
        : TopLeft(uniform), TopRight(uniform), BottomRight(uniform), BottomLeft(uniform)
    {}
    // The order runs clockwise from the top left, so bottom right precedes bottom left.
    constexpr CornerRadius(double topLeft, double topRight, double bottomRight, double bottomLeft)
        : TopLeft(topLeft), TopRight(topRight), BottomRight(bottomRight), BottomLeft(bottomLeft)
    {}

    constexpr bool IsUniform() const
    {
        return TopLeft == TopRight && TopRight == BottomRight && BottomRight == BottomLeft;
    }
    bool operator==(const CornerRadius&) const = default;
};

Q_DECLARE_METATYPE(CornerRadius)
