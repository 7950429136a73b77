/*
 * Reduces a thickness to one edge, chosen when the converter is constructed; the variant overload
 * checks the type and forwards to the typed one.
 */
#include "Controls/ThicknessConverters.h"

// The constexpr constructor lets these be initialised before any dynamic initialiser runs.
const ThicknessConverter ThicknessConverters::Left{ThicknessConverter::Edge::Left};
const ThicknessConverter ThicknessConverters::Top{ThicknessConverter::Edge::Top};
const ThicknessConverter ThicknessConverters::Right{ThicknessConverter::Edge::Right};
const ThicknessConverter ThicknessConverters::Bottom{ThicknessConverter::Edge::Bottom};

Thickness ThicknessConverter::Convert(const Thickness& value) const
{
    // With Top kept, (3, 5, 3, 1) becomes (0, 5, 0, 0).
    switch (_kept) {
    case Edge::Left:
        return {value.Left, 0, 0, 0};
    case Edge::Top:
        return {0, value.Top, 0, 0};
    case Edge::Right:
        return {0, 0, value.Right, 0};
    case Edge::Bottom:
        return {0, 0, 0, value.Bottom};
    }
    // Reached only by a value outside the four enumerators.
    return {};
}

QVariant ThicknessConverter::Convert(const QVariant& value) const
{
    if (value.metaType() != QMetaType::fromType<Thickness>())
        return {};
    return QVariant::fromValue(Convert(value.value<Thickness>()));
}
