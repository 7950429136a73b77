#pragma once

#include <QDockWidget>
#include <QPointer>

class IDockable;
class ViewLocator;

// One pane of the layout in the main window: named after the pane's id, titled with its title, and
// closable and floatable as the pane allows; its content is the pane's view, made when the pane first
// comes on screen (a tab behind others or a closed pane makes none until then). Closing asks the pane
// first, which may take itself out of the layout. Floated by its button or a double click on its
// title, it opens as a window beside the place it leaves, not over it.
class PaneDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    PaneDockWidget(IDockable* pane, const ViewLocator& views, QWidget* parent = nullptr);

    IDockable* Pane() const { return _pane; }
    // Makes the pane's view now, unless it is made already.
    void BuildContent();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Follow(const QString& name);
    // Moves the pane, just floated, off the place where it was docked, within its screen.
    void StepAside();
    // Whether the pane shows: visible, and not moved out of sight as a tab behind another.
    bool OnScreen() const;

    QPointer<IDockable> _pane;
    const ViewLocator& _views;
    bool _built = false;
    // Where it last showed docked, in its main window.
    QRect _docked;
    // Floating when the style sheet was last applied.
    bool _styledFloating = false;
};
