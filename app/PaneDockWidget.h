#pragma once

#include <QDockWidget>
#include <QPointer>

class IDockable;
class ViewLocator;

// One pane of the layout in the main window: named after the pane's id, titled with its title, and
// closable and floatable as the pane allows; its content is the pane's view. Closing asks the pane
// first, which may take itself out of the layout.
class PaneDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    PaneDockWidget(IDockable* pane, const ViewLocator& views, QWidget* parent = nullptr);

    IDockable* Pane() const { return _pane; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Follow(const QString& name);

    QPointer<IDockable> _pane;
};
