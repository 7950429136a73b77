#include "app/PaneDockWidget.h"

#include "app/ViewLocator.h"
#include "viewmodels/DockablePropertyNames.h"
#include "viewmodels/IDockable.h"

#include <QCloseEvent>
#include <exception>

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
    if (!_built && (event->type() == QEvent::Show || event->type() == QEvent::Move) && OnScreen())
        BuildContent();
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
