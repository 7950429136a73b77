#pragma once

#include "Controls/CornerRadius.h"
#include "Controls/Thickness.h"

#include <QBrush>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The outline of a rectangle with its own radius at each corner, and its border ring, kept between paints
// so that painting allocates nothing. A radius that is not a number draws nothing at all.
class RoundedBox
{
public:
    // Rebuilds the outlines only when the rectangle or the geometry changed.
    void Update(const QRectF& rect, const CornerRadius& radius, const Thickness& border);
    void Paint(QPainter& painter, const QBrush& background, const QBrush& borderBrush) const;

    bool IsDrawable() const { return _drawable; }
    static QPainterPath Outline(const QRectF& rect, const CornerRadius& radius);

private:
    QRectF _rect;
    CornerRadius _radius;
    Thickness _border;
    bool _valid = false;
    bool _drawable = false;
    QPainterPath _fill;
    QPainterPath _ring;
};
