/*
 * Keeps an empty pane body from shrinking below 80 by 60 pixels.
 */
#include "app/PlaceholderView.h"

PlaceholderView::PlaceholderView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(80, 60);
}
