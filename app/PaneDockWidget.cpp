#include "app/PaneDockWidget.h"

#include "app/ViewLocator.h"
#include "viewmodels/DockablePropertyNames.h"
#include "viewmodels/IDockable.h"

#include <QCloseEvent>
#include <exception>

PaneDockWidget::PaneDockWidget(IDockable* pane, const ViewLocator& views, QWidget* parent)
    : QDockWidget(parent), _pane(pane)
{
    setWidget(views.Build(pane, this));
    Follow(QString());
    connect(pane, &IDockable::PropertyChanged, this, &PaneDockWidget::Follow);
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
