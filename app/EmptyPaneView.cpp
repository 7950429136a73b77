/*
 * Keeps a blank pane at no less than 80 by 60 pixels.
 */
#include "app/EmptyPaneView.h"

EmptyPaneView::EmptyPaneView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(80, 60);
}
