#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

// The labels of the plot controls. Each text is laid out and rendered once per size and colour and then
// drawn as a small image, so a repaint costs a blit per label rather than a text layout. Labels are
// positioned by their top-left corner; numbers the user reads are formatted in the user's locale.
class PlotText
{
public:
    // Width is the advance of the text, height the line height of the font.
    QSizeF Measure(const QString& text, double pixelSize);
    void Draw(QPainter& painter, QPointF topLeft, const QString& text, double pixelSize, const QColor& colour);

    // "0.0#": at least one and at most two decimals.
    static QString FormatOneOrTwoDecimals(double value);
    // "{0}" of a double: the shortest form that reads back as the same value.
    static QString FormatShortest(double value);
    static QString FormatInteger(qint64 value);

private:
    struct Font
    {
        QFont Font;
        double Height = 0.0;
        double Ascent = 0.0;
    };
    struct Metrics
    {
        double Width = 0.0;
    };

    const Font& FontFor(double pixelSize);
    const QImage& SpriteFor(const QString& text, double pixelSize, const QColor& colour, double ratio);
    static QLocale DisplayLocale();

    QHash<int, Font> _fonts;
    QHash<QString, Metrics> _metrics;
    QHash<QString, QImage> _sprites;
};
