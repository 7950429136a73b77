/*
 * Sets up a frame whose box layout gets its direction at construction and places children in the
 * order they are added.
 */
#include "Controls/StackPanel.h"

StackPanel::StackPanel(Qt::Orientation orientation, QWidget* parent)
    : QFrame(parent),
      _layout(new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
}

void StackPanel::AddWidget(QWidget* widget, int stretch, Qt::Alignment alignment)
{
    _layout->addWidget(widget, stretch, alignment);
}
