#pragma once

#include "Controls/PlotMath.h"

#include <QColor>
#include <QList>
#include <QPen>
#include <algorithm>
#include <cstdint>

// What the spectrum's frame and its drawing share: pixel positions kept in range, colours and pens.
namespace SpectrumPaint {

// Pixel positions are kept well inside the integer range so that sums of them cannot overflow; anything
// that far off the control is clipped anyway.
inline constexpr double PixelLimit = 268435456.0;

inline int ToPixel(double value)
{
    return PlotMath::ToInt32(std::clamp(value, -PixelLimit, PixelLimit));
}

inline QColor Argb(std::uint32_t argb)
{
    return QColor::fromRgba(argb);
}

inline QPen MakePen(const QColor& colour, double width, const QList<qreal>& dashes = {}, double dashOffset = 0.0)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10.0);
    if (!dashes.isEmpty()) {
        pen.setDashPattern(dashes);
        pen.setDashOffset(dashOffset);
    }
    return pen;
}

// The framework's predefined dash styles: dashes and gaps of two pen widths, and dash-dot.
inline const QList<qreal> DashPattern{2.0, 2.0};
inline const QList<qreal> DashDotPattern{2.0, 2.0, 0.0, 2.0};

} // namespace SpectrumPaint
