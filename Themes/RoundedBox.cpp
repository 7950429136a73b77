/*
 * Builds and paints a rectangle with a separate radius for each corner, as a filled shape and a
 * border ring on top. Update computes both paths and keeps them until the rectangle, radii or
 * border differ, so calling it at every paint is cheap. Paint uses what the last Update left, so
 * Update has to come first.
 */
#include "Themes/RoundedBox.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

bool IsNumber(const CornerRadius& radius)
{
    return !std::isnan(radius.TopLeft) && !std::isnan(radius.TopRight) && !std::isnan(radius.BottomRight) &&
           !std::isnan(radius.BottomLeft);
}

// NaN never equals itself, so without the second test a radius with NaN would look changed at
// every call and defeat the cache.
bool Same(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool Same(const CornerRadius& a, const CornerRadius& b)
{
    return Same(a.TopLeft, b.TopLeft) && Same(a.TopRight, b.TopRight) && Same(a.BottomRight, b.BottomRight) &&
           Same(a.BottomLeft, b.BottomLeft);
}

} // namespace

// Runs clockwise from the end of the top left corner. Qt counts angles counter-clockwise from
// three o'clock, hence the sweeps of -90. In a 40 by 10 rectangle the limit is 5, so a radius of 8
// becomes 5 and the short sides turn into half circles.
QPainterPath RoundedBox::Outline(const QRectF& rect, const CornerRadius& radius)
{
    // No corner rounds past half the rectangle.
    const double limit = std::min(rect.width(), rect.height()) / 2.0;
    const auto clamp = [limit](double r) { return std::clamp(r, 0.0, std::max(0.0, limit)); };
    const double tl = clamp(radius.TopLeft), tr = clamp(radius.TopRight), br = clamp(radius.BottomRight),
                 bl = clamp(radius.BottomLeft);
    QPainterPath path;
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

void RoundedBox::Update(const QRectF& rect, const CornerRadius& radius, const Thickness& border)
{
    if (_valid && rect == _rect && Same(radius, _radius) && border == _border)
        return;
    _valid = true;
    _rect = rect;
    _radius = radius;
    _border = border;
    // With a NaN radius or an empty rectangle both paths stay empty and Paint draws nothing.
    _drawable = IsNumber(radius) && !rect.isEmpty();
    _fill = QPainterPath();
    _ring = QPainterPath();
    if (!_drawable)
        return;
    _fill = Outline(rect, radius);
    const QRectF inner = rect.adjusted(border.Left, border.Top, -border.Right, -border.Bottom);
    if (inner != rect) {
        // The inner corner shrinks by the thicker of its two sides, down to square: radius 4 with
        // a border of 1 gives 3, with a border of 6 it gives 0.
        const CornerRadius innerRadius(std::max(0.0, radius.TopLeft - std::max(border.Left, border.Top)),
                                       std::max(0.0, radius.TopRight - std::max(border.Right, border.Top)),
                                       std::max(0.0, radius.BottomRight - std::max(border.Right, border.Bottom)),
                                       std::max(0.0, radius.BottomLeft - std::max(border.Left, border.Bottom)));
        // A border that leaves no room inside covers the whole shape.
        _ring = inner.isEmpty() ? _fill : _fill.subtracted(Outline(inner, innerRadius));
    }
}

void RoundedBox::Paint(QPainter& painter, const QBrush& background, const QBrush& borderBrush) const
{
    if (!_drawable)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    if (background.style() != Qt::NoBrush)
        painter.fillPath(_fill, background);
    // Painted after the background, which reaches under the border, so a translucent border shows
    // the background through it.
    if (borderBrush.style() != Qt::NoBrush && !_ring.isEmpty())
        painter.fillPath(_ring, borderBrush);
}
