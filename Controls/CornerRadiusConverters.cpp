/*
 * Derives corner radii for parts of a rounded element: one converter keeps the corners of a chosen
 * side, the other also shrinks them by the border around them. The shared constants at the top fix
 * the side, and the conversions read nothing but that side and their arguments.
 */
#include "Controls/CornerRadiusConverters.h"

#include "Controls/Thickness.h"

#include <cmath>

const CornerRadiusConverter CornerRadiusConverters::Top{CornerRadiusConverter::Side::Top};
const CornerRadiusConverter CornerRadiusConverters::Bottom{CornerRadiusConverter::Side::Bottom};
const CornerRadiusConverter CornerRadiusConverters::Left{CornerRadiusConverter::Side::Left};
const CornerRadiusConverter CornerRadiusConverters::Right{CornerRadiusConverter::Side::Right};
const InnerCornerRadiusConverter CornerRadiusConverters::InnerLeft{InnerCornerRadiusConverter::Side::Left};
const InnerCornerRadiusConverter CornerRadiusConverters::InnerRight{InnerCornerRadiusConverter::Side::Right};

namespace {

// Below zero, and negative zero, become 0; NaN stays.
double NotBelowZero(double radius)
{
    // Both comparisons are false for NaN, so it falls through to the radius itself.
    return radius < 0.0 || (radius == 0.0 && std::signbit(radius)) ? 0.0 : radius;
}

} // namespace

CornerRadius CornerRadiusConverter::Convert(const CornerRadius& value) const
{
    switch (_kept) {
    case Side::Top:
        return {value.TopLeft, value.TopRight, 0, 0};
    case Side::Bottom:
        return {0, 0, value.BottomRight, value.BottomLeft};
    case Side::Left:
        return {value.TopLeft, 0, 0, value.BottomLeft};
    case Side::Right:
        return {0, value.TopRight, value.BottomRight, 0};
    }
    // Reached only when the stored side is none of the four enumerators.
    return {};
}

QVariant CornerRadiusConverter::Convert(const QVariant& value) const
{
    // The type must match exactly; a number in the variant is not turned into a uniform radius.
    if (value.metaType() != QMetaType::fromType<CornerRadius>())
        return {};
    return QVariant::fromValue(Convert(value.value<CornerRadius>()));
}

CornerRadius InnerCornerRadiusConverter::Convert(const QVariantList& values) const
{
    Thickness border;
    CornerRadius outer;
    for (const QVariant& value : values) {
        if (value.metaType() == QMetaType::fromType<Thickness>())
            border = value.value<Thickness>();
        else if (value.metaType() == QMetaType::fromType<CornerRadius>())
            outer = value.value<CornerRadius>();
    }
    if (_kept == Side::Left) {
        // With an outer radius of 8 and widths of 2 and 4 the corner becomes 8 - 6 * 0.25 = 6.5; a
        // radius of 1 would give -0.5 and is raised to 0.
        return {NotBelowZero(outer.TopLeft - (border.Top + border.Left) * 0.25), 0, 0,
                NotBelowZero(outer.BottomLeft - (border.Bottom + border.Left) * 0.25)};
    }
    return {0, NotBelowZero(outer.TopRight - (border.Top + border.Right) * 0.25),
            NotBelowZero(outer.BottomRight - (border.Bottom + border.Right) * 0.25), 0};
}
