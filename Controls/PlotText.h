#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QLocale>
#include <QPointF>
#include <QSizeF>
#include <QStaticText>
#include <QString>

class QPainter;

// The labels of the plot controls: laid out once per text and size and drawn from the cache, positioned
// by their top-left corner. Numbers the user reads are formatted in the user's locale.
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
    struct Entry
    {
        QStaticText Text;
        double Width = 0.0;
    };
    struct Font
    {
        QFont Font;
        double Height = 0.0;
    };

    const Font& FontFor(double pixelSize);
    Entry& EntryFor(const QString& text, double pixelSize);
    static QLocale DisplayLocale();

    QHash<int, Font> _fonts;
    QHash<QString, Entry> _entries;
};
