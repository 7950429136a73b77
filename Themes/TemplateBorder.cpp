/*
 * Paints a rounded background and border ring from stored properties. The setters only store a
 * value and request a repaint; the outline catches up in paintEvent.
 */
#include "Themes/TemplateBorder.h"

#include <QPainter>

TemplateBorder::TemplateBorder(QWidget* parent) : QWidget(parent) {}

void TemplateBorder::SetBackground(const QBrush& brush)
{
    if (brush == _background)
        return;
    _background = brush;
    update();
}

void TemplateBorder::SetBorderBrush(const QBrush& brush)
{
    if (brush == _borderBrush)
        return;
    _borderBrush = brush;
    update();
}

void TemplateBorder::SetBorderThickness(const ::Thickness& thickness)
{
    _borderThickness = thickness;
    update();
}

void TemplateBorder::SetCornerRadius(const ::CornerRadius& radius)
{
    _cornerRadius = radius;
    update();
}

void TemplateBorder::paintEvent(QPaintEvent*)
{
    // Has to precede Paint, which draws the outlines as last built; a resize is picked up here
    // too.
    _box.Update(QRectF(rect()), _cornerRadius, _borderThickness);
    QPainter painter(this);
    _box.Paint(painter, _background, _borderBrush);
}
