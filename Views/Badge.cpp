/*
 * Draws an outlined word through a cached picture, handing over a key made of the text, the
 * colours and the font along with the size and pixel ratio. The font set in the constructor serves
 * both the size hint and the painting, so the word fits its frame.
 */
#include "Views/Badge.h"

#include <QPainter>

namespace {

constexpr int Border = 2;
constexpr int Padding = 2;
constexpr int Margin = 2;
constexpr double Radius = 6.0;
constexpr double BadgeOpacity = 0.8;

} // namespace

Badge::Badge(const QString& text, const QColor& outline, QWidget* parent)
    : QWidget(parent), _text(text), _outline(outline)
{
    QFont badgeFont = font();
    badgeFont.setPixelSize(9);
    badgeFont.setWeight(QFont::DemiBold);
    setFont(badgeFont);
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize Badge::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Both sides together take 2 * (2 + 2 + 2) = 12 pixels, so a word 30 by 11 needs 42 by 23.
    const int inset = 2 * (Border + Padding + Margin);
    return QSize(metrics.horizontalAdvance(_text) + inset, metrics.height() + inset);
}

void Badge::paintEvent(QPaintEvent*)
{
    const QColor text = palette().color(QPalette::WindowText);
    // The key must name whatever the drawing below reads; an input left out could change while the
    // old picture stays.
    const QString key = QStringLiteral("%1\n%2\n%3\n%4")
                            .arg(_text, _outline.name(QColor::HexArgb), text.name(QColor::HexArgb), font().key());
    QPainter painter(this);
    _picture.Draw(painter, size(), devicePixelRatioF(), key, [&](QPainter& picture) {
        picture.setRenderHint(QPainter::Antialiasing);
        picture.setOpacity(BadgeOpacity);
        // Moved in by half the pen width, 1 pixel a side, so the 2-pixel stroke is not cut off at
        // the widget's edge.
        const QRectF outline = QRectF(rect()).adjusted(Border / 2.0, Border / 2.0, -Border / 2.0, -Border / 2.0);
        picture.setPen(QPen(_outline, Border));
        picture.setBrush(Qt::NoBrush);
        picture.drawRoundedRect(outline, Radius, Radius);
        picture.setPen(text);
        picture.setFont(font());
        picture.drawText(rect().adjusted(Border + Padding + Margin, 0, -(Border + Padding + Margin), 0),
                         Qt::AlignCenter, _text);
    });
}
