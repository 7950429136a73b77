#pragma once

#include <QColor>
#include <QList>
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

    // Dashed lines: `pattern` alternates dash and gap lengths in pen widths, starting `offset` pen widths
    // into the pattern (zero-length dashes, dots under flat caps, draw nothing).
    static void DashedVertical(QPainter& painter, double x, double y0, double y1, const QColor& colour, double penWidth,
                               const QList<qreal>& pattern, double offset)
    {
        if (!Finite(x))
            return;
        Dashes(std::min(y0, y1), std::max(y0, y1), penWidth, pattern, offset,
               [&](double from, double to) { Vertical(painter, x, from, to, colour); });
    }

    static void DashedHorizontal(QPainter& painter, double y, double x0, double x1, const QColor& colour,
                                 double penWidth, const QList<qreal>& pattern, double offset)
    {
        if (!Finite(y))
            return;
        Dashes(std::min(x0, x1), std::max(x0, x1), penWidth, pattern, offset,
               [&](double from, double to) { Horizontal(painter, y, from, to, colour); });
    }

private:
    template <typename Segment>
    static void Dashes(double start, double end, double penWidth, const QList<qreal>& pattern, double offset,
                       Segment segment)
    {
        if (!Finite(start) || !Finite(end) || pattern.isEmpty() || penWidth <= 0)
            return;
        double period = 0;
        for (const qreal length : pattern)
            period += std::max<qreal>(length, 0) * penWidth;
        if (period <= 0)
            return;
        // Lines reaching far off any control are cut before walking the pattern.
        start = std::max(start, -DashLimit);
        end = std::min(end, DashLimit);
        double position = start - std::fmod(std::max(offset, 0.0) * penWidth, period);
        for (qsizetype i = 0; position < end; i = (i + 1) % pattern.size()) {
            const double length = std::max<qreal>(pattern[i], 0) * penWidth;
            if (i % 2 == 0 && length > 0)
                segment(std::max(position, start), std::min(position + length, end));
            position += length;
        }
    }

    // Far enough off the control to be clipped, near enough to stay clear of integer overflow.
    static constexpr double Limit = 1 << 24;
    static constexpr double DashLimit = 1 << 16;

    static bool Finite(double value) { return std::isfinite(value); }
    static int Pixel(double value) { return static_cast<int>(std::clamp(value, -Limit, Limit)); }
};
