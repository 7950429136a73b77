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
    const int inset = 2 * (Border + Padding + Margin);
    return QSize(metrics.horizontalAdvance(_text) + inset, metrics.height() + inset);
}

void Badge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(BadgeOpacity);
    const QRectF outline = QRectF(rect()).adjusted(Border / 2.0, Border / 2.0, -Border / 2.0, -Border / 2.0);
    painter.setPen(QPen(_outline, Border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, Radius, Radius);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect().adjusted(Border + Padding + Margin, 0, -(Border + Padding + Margin), 0), Qt::AlignCenter,
                     _text);
}
