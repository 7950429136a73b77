/*
 * Positions child widgets by edge distances and masks the layer down to the ones that are not
 * hidden. Placing, re-anchoring, a new flow direction, resizing and layout or visibility events
 * all lead to Arrange, which works everything out again from the list of children.
 */
#include "Views/OverlayCanvas.h"

#include <QEvent>
#include <QRegion>

OverlayCanvas::OverlayCanvas(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    Arrange();
}

void OverlayCanvas::Place(QWidget* child, const Anchor& anchor)
{
    child->setParent(this);
    child->setLayoutDirection(Qt::LeftToRight);
    // The filter is how the layer learns that a child was shown, hidden or needs a new layout.
    child->installEventFilter(this);
    _children.append({child, anchor});
    Arrange();
}

void OverlayCanvas::SetAnchor(QWidget* child, const Anchor& anchor)
{
    for (Placed& placed : _children) {
        if (placed.Child == child)
            placed.Where = anchor;
    }
    Arrange();
}

void OverlayCanvas::SetFlowDirection(Qt::LayoutDirection flow)
{
    if (flow == _flow)
        return;
    _flow = flow;
    Arrange();
}

void OverlayCanvas::Arrange()
{
    // Moving a child can send events that lead back here; the nested call returns at once.
    if (_arranging)
        return;
    _arranging = true;
    QRegion taken;
    const bool mirrored = _flow == Qt::RightToLeft;
    for (const Placed& placed : std::as_const(_children)) {
        // The pointer turns null when a child is deleted, and its entry is then skipped.
        QWidget* child = placed.Child;
        if (child == nullptr)
            continue;
        const QSize fixed = child->minimumSize() == child->maximumSize() ? child->minimumSize() : child->sizeHint();
        // Mirrored, a Left of 10 acts as a right distance: a child 50 wide in a layer 300 wide
        // gets x = 300 - 10 - 50 = 240. With both distances set the left one wins.
        const std::optional<int> left = mirrored ? placed.Where.Right : placed.Where.Left;
        const std::optional<int> right = mirrored ? placed.Where.Left : placed.Where.Right;
        int x = 0;
        if (left)
            x = *left;
        else if (right)
            x = width() - *right - fixed.width();
        const QRect geometry(QPoint(x, placed.Where.Top), fixed);
        if (child->geometry() != geometry)
            child->setGeometry(geometry);
        if (!child->isHidden())
            taken += geometry;
    }
    // Outside its children the layer lets the pointer through; a mask left empty would cover everything.
    setMask(taken.isEmpty() ? QRegion(-1, -1, 1, 1) : taken);
    // Cleared before the signal, so a listener may call Arrange again.
    _arranging = false;
    if (taken != _taken) {
        _taken = taken;
        emit TakenChanged();
    }
}

bool OverlayCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        Arrange();
    return QWidget::event(event);
}

bool OverlayCanvas::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
        Arrange();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}
