#include "Controls/PlotText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace {

// Enough for every label a plot shows at once; a cache is dropped whole when it fills.
constexpr qsizetype MaximumCachedTexts = 1024;
// Room around a sprite for glyphs that reach past their advance.
constexpr int SpritePadding = 2;

int SizeKey(double pixelSize)
{
    return static_cast<int>(std::lround(pixelSize * 4.0));
}

QString Key(int size, const QString& text)
{
    return QString::number(size) + QLatin1Char('\x1f') + text;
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
        const QFontMetricsF metrics(font.Font);
        font.Height = metrics.height();
        font.Ascent = metrics.ascent();
        it = _fonts.insert(key, font);
    }
    return it.value();
}

QSizeF PlotText::Measure(const QString& text, double pixelSize)
{
    const Font& font = FontFor(pixelSize);
    const QString key = Key(SizeKey(pixelSize), text);
    auto it = _metrics.find(key);
    if (it == _metrics.end()) {
        if (_metrics.size() >= MaximumCachedTexts)
            _metrics.clear();
        it = _metrics.insert(key, Metrics{QFontMetricsF(font.Font).horizontalAdvance(text)});
    }
    return {it->Width, font.Height};
}

const QImage& PlotText::SpriteFor(const QString& text, double pixelSize, const QColor& colour, double ratio)
{
    const QString key = Key(SizeKey(pixelSize), text) + QLatin1Char('\x1f') + QString::number(colour.rgba(), 16) +
                        QLatin1Char('\x1f') + QString::number(ratio);
    auto it = _sprites.find(key);
    if (it != _sprites.end())
        return it.value();
    if (_sprites.size() >= MaximumCachedTexts)
        _sprites.clear();

    const Font& font = FontFor(pixelSize);
    const QSizeF size = Measure(text, pixelSize);
    const int width = static_cast<int>(std::ceil((size.width() + 2 * SpritePadding) * ratio));
    const int height = static_cast<int>(std::ceil((size.height() + 2 * SpritePadding) * ratio));
    QImage sprite(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    sprite.setDevicePixelRatio(ratio);
    sprite.fill(Qt::transparent);
    {
        QPainter painter(&sprite);
        painter.setFont(font.Font);
        painter.setPen(colour);
        painter.drawText(QPointF(SpritePadding, SpritePadding + font.Ascent), text);
    }
    return _sprites.insert(key, sprite).value();
}

void PlotText::Draw(QPainter& painter, QPointF topLeft, const QString& text, double pixelSize, const QColor& colour)
{
    if (text.isEmpty() || !std::isfinite(topLeft.x()) || !std::isfinite(topLeft.y()))
        return;
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage& sprite = SpriteFor(text, pixelSize, colour, ratio);
    // Whole pixels keep the label as sharp as it was rendered.
    painter.drawImage(QPointF(std::round(topLeft.x()) - SpritePadding, std::round(topLeft.y()) - SpritePadding),
                      sprite);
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
