#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>

// Solid one-pixel horizontal and vertical lines as filled pixel rows and columns: the raster painter
// fills a rectangle far faster than it strokes a line of the same pixels.
class PlotLines
{
public:
    // Row floor(y), from x0 to x1.
    static void Horizontal(QPainter& painter, double y, double x0, double x1, const QColor& colour)
    {
        if (!Finite(y) || !Finite(x0) || !Finite(x1))
            return;
        const int left = Pixel(std::round(std::min(x0, x1)));
        const int right = Pixel(std::round(std::max(x0, x1)));
        if (right > left)
            painter.fillRect(QRect(left, Pixel(std::floor(y)), right - left, 1), colour);
    }

    // Column floor(x), from y0 to y1.
    static void Vertical(QPainter& painter, double x, double y0, double y1, const QColor& colour)
    {
        if (!Finite(x) || !Finite(y0) || !Finite(y1))
            return;
        const int top = Pixel(std::round(std::min(y0, y1)));
        const int bottom = Pixel(std::round(std::max(y0, y1)));
        if (bottom > top)
            painter.fillRect(QRect(Pixel(std::floor(x)), top, 1, bottom - top), colour);
    }

private:
    // Far enough off the control to be clipped, near enough to stay clear of integer overflow.
    static constexpr double Limit = 1 << 24;

    static bool Finite(double value) { return std::isfinite(value); }
    static int Pixel(double value) { return static_cast<int>(std::clamp(value, -Limit, Limit)); }
};
