/*
 * Keeps one overlay widget lined up with whichever control it was told to follow. Follow stores
 * the control and calls Place, which finds the host, moves the overlay into it and sizes it a
 * margin larger than the control. Nothing here watches the control's geometry, so Place must be
 * called again after it moves, resizes, shows or hides.
 */
#include "Themes/FocusFrame.h"

#include "Controls/CornerRadius.h"
#include "Themes/ThemeRegistry.h"

#include <QAbstractScrollArea>
#include <QPainter>

namespace {

// The widget the frame lives in: the viewport of the nearest scroll area that holds the control, or its
// window.
QWidget* HostOf(QWidget& control)
{
    // Walks up from the control. A scroll area counts only if its viewport holds the control; from
    // one of its scroll bars the search goes on outwards.
    for (QWidget* parent = control.parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent);
            area != nullptr && area->viewport()->isAncestorOf(&control))
            return area->viewport();
        if (parent->isWindow())
            return parent;
    }
    return nullptr;
}

} // namespace

FocusFrame::FocusFrame()
{
    setObjectName(QStringLiteral("FocusFrame"));
    // The frame is raised over the control, so the mouse has to pass through it to reach what lies
    // below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    const ThemeRegistry& theme = ThemeRegistry::Instance();
    _primary = theme.ColourOr("SystemControlFocusVisualPrimaryBrush", QColor(Qt::white));
    _secondary = theme.ColourOr("SystemControlFocusVisualSecondaryBrush", QColor(0, 0, 0, 0x99));
    _radius = theme.Get<::CornerRadius>(QStringLiteral("ControlCornerRadius")).value_or(::CornerRadius(4)).TopLeft;
    hide();
}

void FocusFrame::Follow(QWidget* control)
{
    if (_control != control) {
        // Without this, the end of a control followed earlier would hide the frame round the
        // current one.
        disconnect(_destroyed);
        _control = control;
        if (control != nullptr)
            _destroyed = connect(control, &QObject::destroyed, this, &QWidget::hide);
    }
    Place();
}

void FocusFrame::Place()
{
    QWidget* host = _control != nullptr ? HostOf(*_control) : nullptr;
    if (host == nullptr || !_control->isVisible()) {
        hide();
        return;
    }
    // Changing the parent hides a widget, so the show() below is needed even if the frame was
    // visible before.
    if (parentWidget() != host)
        setParent(host);
    const QRect place(_control->mapTo(host, QPoint(0, 0)), _control->size());
    // A control of 100 by 30 at (20, 10) gets a frame of 106 by 36 at (17, 7).
    setGeometry(place.adjusted(-Margin, -Margin, Margin, Margin));
    raise();
    show();
    update();
}

void FocusFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The outer line fills the outer two pixels of the margin, the inner one the pixel next to the control.
    const QRectF outer = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A pen straddles its path, so a 2 pixel line inset by 1 covers pixels 0 to 2, and the 1 pixel
    // line inset by 2.5 covers 2 to 3. With a control radius of 4 the paths get radii 6 and 4.5,
    // which keeps the curves concentric.
    painter.setPen(QPen(_primary, 2));
    painter.drawRoundedRect(outer, _radius + Margin - 1, _radius + Margin - 1);
    const QRectF inner = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
    painter.setPen(QPen(_secondary, 1));
    painter.drawRoundedRect(inner, _radius + 0.5, _radius + 0.5);
}
