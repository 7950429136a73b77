/*
 * Keeps the scroll area exactly as high as its content, plus the scroll bar when the width falls
 * short, by deriving both size hints from one height calculation.
 */
#include "Views/RowScrollArea.h"

#include <QScrollBar>

RowScrollArea::RowScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
}

QSize RowScrollArea::sizeHint() const
{
    return QSize(QScrollArea::sizeHint().width(), RowHeight());
}

QSize RowScrollArea::minimumSizeHint() const
{
    // Zero width lets the panel shrink below the row's width, which is when scrolling starts.
    return QSize(0, RowHeight());
}

void RowScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The bar comes and goes with the width: the height follows.
    if (RowHeight() != height())
        updateGeometry();
}

bool RowScrollArea::NeedsBar() const
{
    // A row needing 900 px gets a bar at 800 px but none at exactly 900.
    return widget() != nullptr && widget()->minimumSizeHint().width() > width();
}

int RowScrollArea::RowHeight() const
{
    const int row = widget() != nullptr ? widget()->sizeHint().height() : 0;
    return row + (NeedsBar() ? horizontalScrollBar()->sizeHint().height() : 0);
}
