#include "app/PaneDockWidget.h"

#include "app/ViewLocator.h"
#include "viewmodels/DockablePropertyNames.h"
#include "viewmodels/IDockable.h"

#include <QCloseEvent>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <exception>

namespace {

// How far a floated pane opens from where it was docked.
constexpr int StepAsideBy = 40;

} // namespace

PaneDockWidget::PaneDockWidget(IDockable* pane, const ViewLocator& views, QWidget* parent)
    : QDockWidget(parent), _pane(pane), _views(views)
{
    Follow(QString());
    connect(pane, &IDockable::PropertyChanged, this, &PaneDockWidget::Follow);
    // A tab brought to the front.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            BuildContent();
    });
    // Floated by its button or a double click, it steps aside; dragged away, it follows the pointer (and
    // floats past the window manager meanwhile).
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating && !windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
            StepAside();
    });
}

void PaneDockWidget::StepAside()
{
    if (!_docked.isValid() || !parentWidget())
        return;
    // Down and right, or up and left where the screen ends.
    QRect place(parentWidget()->mapToGlobal(_docked.topLeft()), size());
    const QScreen* screen = windowHandle() ? windowHandle()->screen() : nullptr;
    const QRect room = screen ? screen->availableGeometry() : QRect();
    const int right = place.right() + StepAsideBy <= room.right() || room.isNull() ? StepAsideBy : -StepAsideBy;
    const int down = place.bottom() + StepAsideBy <= room.bottom() || room.isNull() ? StepAsideBy : -StepAsideBy;
    place.translate(right, down);
    if (!room.isNull()) {
        place.moveLeft(std::max(std::min(place.left(), room.right() - place.width() + 1), room.left()));
        place.moveTop(std::max(std::min(place.top(), room.bottom() - place.height() + 1), room.top()));
    }
    move(place.topLeft());
}

void PaneDockWidget::BuildContent()
{
    if (_built || !_pane)
        return;
    _built = true;
    QWidget* view = _views.Build(_pane, this);
    setWidget(view);
    // Made while the pane shows: it shows at once, not after the next turn of the event loop.
    if (isVisible())
        view->show();
}

bool PaneDockWidget::OnScreen() const
{
    if (!isVisible())
        return false;
    if (isFloating())
        return true;
    // Tabs behind the front one are moved above and left of their main window.
    const QRect place = geometry();
    return place.right() >= 0 && place.bottom() >= 0;
}

bool PaneDockWidget::event(QEvent* event)
{
    // The style sheet frames a floating pane: it is read again as the pane floats or docks.
    if ((event->type() == QEvent::ParentChange || event->type() == QEvent::Show) && isFloating() != _styledFloating) {
        _styledFloating = isFloating();
        style()->unpolish(this);
        style()->polish(this);
    }
    if (!_built && (event->type() == QEvent::Show || event->type() == QEvent::Move) && OnScreen())
        BuildContent();
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
        !isFloating() && OnScreen())
        _docked = geometry();
    return QDockWidget::event(event);
}

void PaneDockWidget::Follow(const QString& name)
{
    if (!_pane)
        return;
    const bool all = name.isEmpty();
    if (all || name == DockableProperty::Id)
        setObjectName(_pane->Id());
    if (all || name == DockableProperty::Title)
        setWindowTitle(_pane->Title());
    if (all || name == DockableProperty::CanClose || name == DockableProperty::CanFloat) {
        DockWidgetFeatures features = DockWidgetMovable;
        if (_pane->CanClose())
            features |= DockWidgetClosable;
        if (_pane->CanFloat())
            features |= DockWidgetFloatable;
        setFeatures(features);
    }
}

void PaneDockWidget::closeEvent(QCloseEvent* event)
{
    bool close = features().testFlag(DockWidgetClosable);
    if (close && _pane) {
        try {
            close = _pane->OnClose();
        } catch (const std::exception&) {
            close = false;
        }
    }
    if (close)
        event->accept();
    else
        event->ignore();
}
