#pragma once

#include <QMainWindow>
#include <QPointer>

#include "app/ApplicationMenu.h"
class MainView;
#include "viewmodels/MainWindowViewModel.h"
class QMenu;
class QMenuBar;
class QPushButton;
class ViewLocator;

// The program's one top-level window: the title, the application menu, an optional title bar of
// its own with the master mute (hidden on Linux, where the system title bar shows the title) and
// the main view with the docking area. Closing it raises Closing once; it never refuses to close.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 1234;
    static constexpr int MinimumHeight = 651;
    static constexpr int TitleBarHeight = 35;

    MainWindow(MainWindowViewModel* viewModel, ApplicationMenu* menu, const ViewLocator& views,
               QWidget* parent = nullptr);

    MainWindowViewModel* ViewModel() const { return _viewModel; }
    MainView* View() const { return _view; }
    QWidget* TitleBar() const { return _titleBar; }
    QPushButton* MuteButton() const { return _muteButton; }
    QMenu* ApplicationMenuView() const { return _menu; }

    // The size just given is the program's own placement for a window that opens maximised, made
    // before the window manager's frame is known: the first time the window comes back normal at that
    // size in a frame, the frame is brought onto the screen's available area. A size set later is left
    // as it is.
    void FitFrameOnceRestored();
    // Where the client area lay in the frame when the window was last normal; none before that, when
    // the placement's position is the frame's.
    QPoint NormalFrameOffset() const { return _normalFrameOffset; }

signals:
    void Closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* MakeTitleBar();
    // The minimum size, less where the screen cannot hold it: on a small or highly scaled screen the
    // window still fits, maximised or not.
    void FitMinimumToScreen();
    void FitPlacedFrame();
    void OnGeometryChanged();
    void Refresh(const QString& name);
    void RefreshMenu();

    QPointer<MainWindowViewModel> _viewModel;
    QPointer<ApplicationMenu> _applicationMenu;
    MainView* _view = nullptr;
    QWidget* _titleBar = nullptr;
    class QLabel* _titleText = nullptr;
    QPushButton* _muteButton = nullptr;
    class QLabel* _speakerIcon = nullptr;
    class QLabel* _muteIcon = nullptr;
    QMenuBar* _menuBar = nullptr;
    QMenu* _menu = nullptr;
    bool _closing = false;
    bool _followingScreen = false;
    QSize _placedSize; // empty once the placement is framed and fitted
    QPoint _normalFrameOffset;
};
