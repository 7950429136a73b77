/*
 * Stacks child widgets over one shared rectangle without a layout: a layer gets the panel's whole
 * area when it is added and again on each resize, while the bottom layer alone decides the size
 * hints.
 */
#include "modules/tool-panels/PaneLayers.h"

PaneLayers::PaneLayers(QWidget* parent) : QWidget(parent) {}

void PaneLayers::AddLayer(QWidget* layer)
{
    // A layer made here stays put: moving it again would restyle it.
    if (layer->parentWidget() != this)
        layer->setParent(this);
    layer->setGeometry(rect());
    layer->raise();
    _layers.append(layer);
    updateGeometry();
}

QSize PaneLayers::sizeHint() const
{
    return !_layers.isEmpty() && _layers.first() ? _layers.first()->sizeHint() : QWidget::sizeHint();
}

QSize PaneLayers::minimumSizeHint() const
{
    return !_layers.isEmpty() && _layers.first() ? _layers.first()->minimumSizeHint() : QWidget::minimumSizeHint();
}

void PaneLayers::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (const QPointer<QWidget>& layer : std::as_const(_layers)) {
        // The list holds guarded pointers, so a layer deleted elsewhere leaves a null entry that
        // is skipped.
        if (layer)
            layer->setGeometry(rect());
    }
}
