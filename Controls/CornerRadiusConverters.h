#pragma once

#include "Controls/CornerRadius.h"

#include <QVariant>
#include <QVariantList>

// A one-way converter of a corner radius to one that keeps the two corners of one side and sets the other
// two to 0.
class CornerRadiusConverter
{
public:
    enum class Side { Top, Bottom, Left, Right };

    explicit constexpr CornerRadiusConverter(Side kept) : _kept(kept) {}

    CornerRadius Convert(const CornerRadius& value) const;
    // A value that holds no corner radius gives an empty variant.
    QVariant Convert(const QVariant& value) const;

private:
    Side _kept;
};

// The inner radius of an element that sits inside a border, on one side: from the bound values, in order,
// the last thickness gives the border widths and the last corner radius the outer radii; a kind that is
// missing counts as all zeros and other values are skipped. Each kept corner is the outer radius less a
// quarter of the two border widths that meet there, never below 0 (NaN stays NaN); the other corners are 0.
class InnerCornerRadiusConverter
{
public:
    enum class Side { Left, Right };

    explicit constexpr InnerCornerRadiusConverter(Side kept) : _kept(kept) {}

    CornerRadius Convert(const QVariantList& values) const;

private:
    Side _kept;
};

struct CornerRadiusConverters
{
    static const CornerRadiusConverter Top;
    static const CornerRadiusConverter Bottom;
    static const CornerRadiusConverter Left;
    static const CornerRadiusConverter Right;
    static const InnerCornerRadiusConverter InnerLeft;
    static const InnerCornerRadiusConverter InnerRight;
};
