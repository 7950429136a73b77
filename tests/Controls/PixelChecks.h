#pragma once

#include "Controls/PlotText.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QWidget>
#include <functional>

// Offscreen renders of the plot controls and the few questions the drawing tests ask of them.
namespace PixelChecks {

// On black, as on the dark theme: the controls' own backgrounds are almost transparent.
inline QImage Render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The pixels of `area` (clipped to the image) for which `match` holds.
inline int Count(const QImage& image, const QRect& area, const std::function<bool(QColor)>& match)
{
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += match(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

inline std::function<bool(QColor)> Near(QColor wanted, int tolerance = 8)
{
    return [wanted, tolerance](QColor c) {
        return std::abs(c.red() - wanted.red()) <= tolerance && std::abs(c.green() - wanted.green()) <= tolerance &&
               std::abs(c.blue() - wanted.blue()) <= tolerance;
    };
}

inline bool Bright(QColor c)
{
    return c.red() > 180 && c.green() > 180 && c.blue() > 180;
}

// The share of the solid pixels of `text`, laid out at `topLeft` as the controls lay out their
// labels, that are bright in `image`: near 1 where exactly that text is drawn there in white.
inline double InkMatch(const QImage& image, QPointF topLeft, const QString& text, double pixelSize)
{
    QImage ink(image.size(), QImage::Format_ARGB32);
    ink.fill(Qt::transparent);
    {
        QPainter painter(&ink);
        PlotText typeFace;
        typeFace.Draw(painter, topLeft, text, pixelSize, Qt::white);
    }
    int solid = 0;
    int matched = 0;
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            if (qAlpha(ink.pixel(x, y)) > 200) {
                ++solid;
                matched += Bright(image.pixelColor(x, y)) ? 1 : 0;
            }
    return solid == 0 ? 0.0 : static_cast<double>(matched) / solid;
}

} // namespace PixelChecks
