#include "Controls/PlotText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

// Enough for every label a plot shows at once; the cache is dropped whole when it fills.
constexpr qsizetype MaximumCachedTexts = 1024;

int SizeKey(double pixelSize)
{
    return static_cast<int>(std::lround(pixelSize * 4.0));
}

} // namespace

const PlotText::Font& PlotText::FontFor(double pixelSize)
{
    const int key = SizeKey(pixelSize);
    auto it = _fonts.find(key);
    if (it == _fonts.end()) {
        Font font;
        font.Font = QApplication::font();
        font.Font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
        font.Font.setWeight(QFont::Normal);
        font.Font.setItalic(false);
        font.Height = QFontMetricsF(font.Font).height();
        it = _fonts.insert(key, font);
    }
    return it.value();
}

PlotText::Entry& PlotText::EntryFor(const QString& text, double pixelSize)
{
    const QString key = QString::number(SizeKey(pixelSize)) + QLatin1Char('\x1f') + text;
    auto it = _entries.find(key);
    if (it == _entries.end()) {
        if (_entries.size() >= MaximumCachedTexts)
            _entries.clear();
        const Font& font = FontFor(pixelSize);
        Entry entry;
        entry.Text = QStaticText(text);
        entry.Text.setTextFormat(Qt::PlainText);
        entry.Text.setPerformanceHint(QStaticText::AggressiveCaching);
        entry.Text.prepare(QTransform(), font.Font);
        entry.Width = QFontMetricsF(font.Font).horizontalAdvance(text);
        it = _entries.insert(key, entry);
    }
    return it.value();
}

QSizeF PlotText::Measure(const QString& text, double pixelSize)
{
    return {EntryFor(text, pixelSize).Width, FontFor(pixelSize).Height};
}

void PlotText::Draw(QPainter& painter, QPointF topLeft, const QString& text, double pixelSize, const QColor& colour)
{
    if (text.isEmpty() || !std::isfinite(topLeft.x()) || !std::isfinite(topLeft.y()))
        return;
    const Entry& entry = EntryFor(text, pixelSize);
    painter.setFont(FontFor(pixelSize).Font);
    painter.setPen(colour);
    painter.drawStaticText(topLeft, entry.Text);
}

QLocale PlotText::DisplayLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString PlotText::FormatOneOrTwoDecimals(double value)
{
    const QLocale locale = DisplayLocale();
    if (!std::isfinite(value))
        return locale.toString(value);
    QString text = locale.toString(value, 'f', 2);
    // Two decimals were written; the second goes when it is a zero.
    if (text.endsWith(locale.zeroDigit()))
        text.chop(locale.zeroDigit().size());
    return text;
}

QString PlotText::FormatShortest(double value)
{
    return DisplayLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

QString PlotText::FormatInteger(qint64 value)
{
    return DisplayLocale().toString(value);
}
