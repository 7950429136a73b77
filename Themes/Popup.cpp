/*
 * Shows panels as child widgets of a window and closes them on presses elsewhere. SetIsOpen is the
 * one place where the state changes: it moves the panel into its target's window, places it, lists
 * it among the open ones and brings the bound toggle into line. A watcher on the application hands
 * each press on a widget to DismissOutside, which checks it against that shared list. While open,
 * each panel also filters application events to place itself again when its window or its contents
 * change size.
 */
#include "Themes/Popup.h"

#include "Controls/StyleClass.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Guarded pointers, because a pop-up can be destroyed while listed; null entries are swept out
// whenever one opens, closes or is destroyed.
QList<QPointer<Popup>>& OpenPopups()
{
    static QList<QPointer<Popup>> open;
    return open;
}

} // namespace

// One watcher for every open pop-up, so that each press is judged once against all of them.
class Popup::PressWatcher : public QObject
{
public:
    // Installed with the first pop-up that opens, and kept: it may be the one judging a press when the last
    // pop-up closes.
    static void Install()
    {
        static PressWatcher* watcher = nullptr;
        if (watcher != nullptr)
            return;
        watcher = new PressWatcher();
        watcher->setParent(qApp);
        qApp->installEventFilter(watcher);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The second press of a double click arrives as its own event type, so both types count.
        // Events for objects that are not widgets are passed over, and DismissOutside relies on
        // that when it casts the object to a widget.
        if ((event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) ||
            OpenPopups().isEmpty() || !watched->isWidgetType())
            return false;
        return Popup::DismissOutside(watched, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    }
};

Popup::Popup(QWidget* placementTarget, QWidget* parent) : QWidget(parent), _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // An explicit hide keeps the panel from appearing along with its parent when that is shown.
    hide();
    SetPlacementTarget(placementTarget);
}

Popup::~Popup()
{
    qApp->removeEventFilter(this);
    OpenPopups().removeAll(this);
    OpenPopups().removeAll(nullptr);
}

void Popup::SetPlacementTarget(QWidget* target)
{
    _target = target;
    if (_open)
        Place();
}

Popup::PlacementMode Popup::Placement() const
{
    if (_placement)
        return *_placement;
    return StyleClass::Has(*this, StyleClass::SessionControl_FilterParamsPopup) ? PlacementMode::AnchorAndGravity
                                                                                : PlacementMode::Bottom;
}

bool Popup::IsLightDismissEnabled() const
{
    if (_lightDismiss)
        return *_lightDismiss;
    return StyleClass::Has(*this, StyleClass::SessionControl_FilterParamsPopup);
}

void Popup::SetIsOpen(bool open)
{
    if (open == _open)
        return;
    // Set before anything else happens, so that a call coming back in with the same value returns
    // at once.
    _open = open;
    if (open) {
        // The target's window is known once the target is placed in it, so it is looked up on opening.
        if (_target != nullptr && parentWidget() != _target->window())
            setParent(_target->window());
        Place();
        show();
        raise();
        // Installed on the application rather than on the window, so it need not be moved when the
        // parent changes; eventFilter picks out the two objects that matter.
        qApp->installEventFilter(this);
        OpenPopups().append(this);
        PressWatcher::Install();
    } else {
        qApp->removeEventFilter(this);
        OpenPopups().removeAll(this);
        hide();
    }
    OpenPopups().removeAll(nullptr);
    if (_toggle != nullptr && _toggle->isChecked() != open) {
        // Blocks the toggled signal, which would call back into this method. Other listeners of
        // the toggle do not hear of this change either; IsOpenChanged tells of it.
        const QSignalBlocker blocker(_toggle);
        _toggle->setChecked(open);
    }
    emit IsOpenChanged(open);
}

void Popup::BindToggle(QAbstractButton* toggle)
{
    // Drops the old toggle's connections, or it would go on opening and closing this pop-up.
    if (_toggle != nullptr)
        disconnect(_toggle, nullptr, this, nullptr);
    _toggle = toggle;
    if (toggle == nullptr)
        return;
    toggle->setCheckable(true);
    if (_target == nullptr)
        SetPlacementTarget(toggle);
    connect(toggle, &QAbstractButton::toggled, this, &Popup::SetIsOpen);
    // The toggle takes on the pop-up's state, not the other way round. If this emits toggled,
    // SetIsOpen finds the state unchanged and does nothing.
    toggle->setChecked(_open);
}

// Works in the coordinates of the parent, so the parent must already be the target's window.
// Without a target the panel is centred in the parent.
void Popup::Place()
{
    QWidget* window = parentWidget();
    if (window == nullptr)
        return;
    adjustSize();
    const QSize size = sizeHint().expandedTo(minimumSizeHint());
    resize(size);
    if (_target == nullptr) {
        move((window->width() - size.width()) / 2, (window->height() - size.height()) / 2);
        return;
    }
    const QRect anchor(_target->mapTo(window, QPoint(0, 0)), _target->size());
    int x = anchor.left();
    int y = anchor.bottom() + 1;
    switch (Placement()) {
    case PlacementMode::Bottom:
        break;
    case PlacementMode::AnchorAndGravity:
        // QRect::center rounds down, and the 1 makes up for it. A target 80 wide at x = 100 has
        // its centre at 139; a panel 200 wide then starts at 139 - 100 + 1 = 40 and spans 40 to
        // 240, evenly round 140.
        x = anchor.center().x() - size.width() / 2 + 1;
        break;
    case PlacementMode::Right:
        x = anchor.right() + 1;
        y = anchor.top();
        break;
    case PlacementMode::BottomEdgeAlignedRight:
        x = anchor.right() + 1 - size.width();
        break;
    }
    // Kept inside the window: slid sideways, and above the target when it does not fit below.
    x = std::clamp(x, 0, std::max(0, window->width() - size.width()));
    // A panel placed to the right slides up rather than flipping. The others flip above only if
    // they fit there whole; with too little room on both sides they stay below and the window cuts
    // them off.
    if (Placement() == PlacementMode::Right)
        y = std::clamp(y, 0, std::max(0, window->height() - size.height()));
    else if (y + size.height() > window->height() && anchor.top() - size.height() >= 0)
        y = anchor.top() - size.height();
    move(x, y);
}

// Climbs the parents of the object. On reaching another open pop-up it also climbs from that one's
// target, so a press in a list opened from a button in this panel counts as inside, at any depth
// of nesting.
bool Popup::Contains(const QObject* object) const
{
    for (; object != nullptr; object = object->parent()) {
        if (object == this)
            return true;
        // A pop-up opened from inside this one lives beside it in the window.
        if (const auto* nested = qobject_cast<const Popup*>(object);
            nested != nullptr && nested->_open && Contains(nested->_target))
            return true;
    }
    return false;
}

// Any one of three tests is enough: the receiver belongs to the panel, the point lies in its
// rectangle, or the widget under the point belongs to it. The last also finds nested pop-ups,
// which lie outside the rectangle.
bool Popup::Holds(QObject* watched, const QPoint& global) const
{
    // A press that no widget took travels up to the window: what lies under it decides.
    const QWidget* window = parentWidget();
    return Contains(watched) || rect().contains(mapFromGlobal(global)) ||
           (window != nullptr && Contains(window->childAt(window->mapFromGlobal(global))));
}

bool Popup::DismissOutside(QObject* watched, const QPoint& global)
{
    // Judged before any closes: closing one may close or move another.
    QList<QPointer<Popup>> outside;
    for (const QPointer<Popup>& popup : std::as_const(OpenPopups())) {
        if (popup != nullptr && popup->_open && popup->IsLightDismissEnabled() && !popup->Holds(watched, global))
            outside.append(popup);
    }
    // Worked out before the closing loop, since listeners to IsOpenChanged may destroy a pop-up or
    // its toggle.
    bool onToggle = false;
    for (const QPointer<Popup>& popup : std::as_const(outside)) {
        const QWidget* toggle = popup->_toggle;
        if (toggle != nullptr && (watched == toggle || toggle->isAncestorOf(static_cast<QWidget*>(watched))))
            onToggle = true;
    }
    for (const QPointer<Popup>& popup : std::as_const(outside)) {
        if (popup != nullptr)
            popup->SetIsOpen(false);
    }
    return onToggle;
}

bool Popup::eventFilter(QObject* watched, QEvent* event)
{
    // A new window size can change which side has room, and a layout request means the contents
    // may need another size. Both events still go on to their receivers.
    if (_open && watched == parentWidget() && event->type() == QEvent::Resize)
        Place();
    if (_open && watched == this && event->type() == QEvent::LayoutRequest)
        Place();
    return false;
}
