#pragma once

#include <QPointer>
#include <QWidget>

class DockHost;
#include "viewmodels/MainWindowViewModel.h"
class ViewLocator;

// The docking area of the main window with all receiver and tool panes, and over it the in-window
// overlay in which the receiver panes show their messages and sign-in prompts; while the overlay
// shows, the panes under it get no pointer input.
class MainView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DockMargin = 4;

    MainView(MainWindowViewModel* viewModel, const ViewLocator& views, QWidget* parent = nullptr);

    DockHost* Host() const { return _host; }
    QWidget* Overlay() const { return _overlay; }
    // The overlay's content view, null without one.
    QWidget* OverlayContent() const { return _overlayContent; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refresh(const QString& name);

    QPointer<MainWindowViewModel> _viewModel;
    const ViewLocator& _views;
    DockHost* _host = nullptr;
    QWidget* _overlay = nullptr;
    QWidget* _overlayContent = nullptr;
};
