/*
 * Paints the widget as one antialiased, borderless rounded rectangle over its full area; with no
 * frame shape, QFrame reserves no frame width around the children.
 */
#include "modules/profiles/RoundedPanel.h"

#include <QPainter>

RoundedPanel::RoundedPanel(QColor background, double cornerRadius, QWidget* parent)
    : QFrame(parent), _background(background), _cornerRadius(cornerRadius)
{
    setFrameShape(QFrame::NoFrame);
}

void RoundedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_background);
    painter.drawRoundedRect(QRectF(rect()), _cornerRadius, _cornerRadius);
}
