/*
 * Assembles the main window and keeps it in step with the view model, the application menu and the
 * screen. Property changes arrive in Refresh, where an empty name means everything, and menu
 * changes rebuild the whole menu. Move, resize and state events queue OnGeometryChanged, which
 * records the frame offset and then lets FitPlacedFrame correct a placement announced by
 * FitFrameOnceRestored. The minimum size is worked out separately, when the window is shown or
 * moved and when its screen changes.
 */
#include "app/MainWindow.h"

#include "Controls/IconFont.h"
#include "Controls/ScreenRoom.h"
#include "Controls/StyleClass.h"
#include "Themes/ThemeRegistry.h"
#include "Themes/ToggleButton.h"
#include "app/ApplicationIcon.h"
#include "app/ApplicationMenu.h"
#include "app/MainView.h"
#include "viewmodels/MainWindowPropertyNames.h"
#include "viewmodels/MainWindowViewModel.h"
#include "viewmodels/MenuItemViewModel.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

MainWindow::MainWindow(MainWindowViewModel* viewModel, ApplicationMenu* menu, const ViewLocator& views, QWidget* parent)
    : QMainWindow(parent), _viewModel(viewModel), _applicationMenu(menu)
{
    setObjectName(QStringLiteral("MainWindowView"));
    setWindowIcon(ApplicationIcon::Icon());
    FitMinimumToScreen();
    QPalette palette = this->palette();
    // The theme's colour, or this dark grey where the theme has none.
    palette.setColor(QPalette::Window,
                     ThemeRegistry::Instance().ColourOr("Color/Window.Background", QColor(0xFF202020u)));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    _titleBar = MakeTitleBar();
    topLayout->addWidget(_titleBar);
    _menuBar = new QMenuBar(top);
    _menu = _menuBar->addMenu(QStringLiteral("Orvanta"));
    topLayout->addWidget(_menuBar);
    // QMainWindow has one place above its docks and centre, so the title bar and menu bar go in
    // together as one widget.
    setMenuWidget(top);

    _view = new MainView(viewModel, views, this);
    setCentralWidget(_view);

    if (_applicationMenu)
        connect(_applicationMenu, &ApplicationMenu::ItemsChanged, this, &MainWindow::RefreshMenu);
    RefreshMenu();
    if (_viewModel) {
        connect(_viewModel, &MainWindowViewModel::PropertyChanged, this, &MainWindow::Refresh);
        // The click only runs the command; the icon changes when the view model reports IsMuted.
        connect(_muteButton, &QPushButton::clicked, _viewModel, [this] {
            if (_viewModel)
                _viewModel->ToggleMuteCommand()->Execute();
        });
    }
    // Must come last, because it uses the title bar, its label and the mute button made above.
    Refresh(QString());
}

// The title sits in column 2, between two columns of equal stretch and two outer ones of at least
// 140 pixels, which keeps it near the middle. The mute button is made here but gets its cell only
// in Refresh, since the view model picks the column.
QWidget* MainWindow::MakeTitleBar()
{
    auto* bar = new QWidget(this);
    bar->setFixedHeight(TitleBarHeight);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setColumnMinimumWidth(0, 140);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(4, 140);
    _titleText = new QLabel(bar);
    _titleText->setTextFormat(Qt::PlainText);
    _titleText->setContentsMargins(15, 0, 15, 0);
    _titleText->setAttribute(Qt::WA_TransparentForMouseEvents);
    grid->addWidget(_titleText, 0, 2, Qt::AlignVCenter);

    _muteButton = new ToggleButton(QString(), bar);
    _muteButton->setObjectName(QStringLiteral("MuteButton"));
    StyleClass::Add(*_muteButton, StyleClass::ToolBar_ToggleButton);
    _muteButton->setFixedWidth(48);
    auto* icons = new QStackedLayout(_muteButton);
    _speakerIcon = new QLabel(_muteButton);
    _muteIcon = new QLabel(_muteButton);
    for (QLabel* icon : {_speakerIcon, _muteIcon}) {
        icon->setAlignment(Qt::AlignCenter);
        // Clicks pass through the icon to the button beneath it.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icons->addWidget(icon);
    }
    IconFont::Apply(*_speakerIcon, QStringLiteral("fa-thin fa-volume-up"), 18);
    IconFont::Apply(*_muteIcon, QStringLiteral("fa-thin fa-volume-mute"), 18);
    return bar;
}

void MainWindow::Refresh(const QString& name)
{
    if (!_viewModel)
        return;
    const bool all = name.isEmpty();
    if (all || name == MainWindowProperty::OrvantaTitle) {
        setWindowTitle(_viewModel->OrvantaTitle());
        _titleText->setText(_viewModel->OrvantaTitle());
    }
    if (all || name == MainWindowProperty::CustomTitleBarIsVisible)
        _titleBar->setVisible(_viewModel->CustomTitleBarIsVisible());
    if (all || name == MainWindowProperty::MuteColumn) {
        auto* grid = static_cast<QGridLayout*>(_titleBar->layout());
        // Taken out of its old cell before it gets the new one; on the first call it is in no cell
        // and this does nothing.
        grid->removeWidget(_muteButton);
        grid->addWidget(_muteButton, 0, _viewModel->MuteColumn(), Qt::AlignRight | Qt::AlignVCenter);
    }
    if (all || name == MainWindowProperty::IsMuted) {
        auto* icons = static_cast<QStackedLayout*>(_muteButton->layout());
        icons->setCurrentWidget(_viewModel->IsMuted() ? _muteIcon : _speakerIcon);
    }
}

// Builds the menu from nothing each time. clear() deletes the old actions, which the menu owns,
// and their connections to the commands end with them, so rebuilding does not pile up handlers.
void MainWindow::RefreshMenu()
{
    _menu->clear();
    if (!_applicationMenu)
        return;
    for (MenuItemViewModel* item : _applicationMenu->Items()) {
        if (item->IsSeparator() || item->Header() == QLatin1StringView("-")) {
            _menu->addSeparator();
            continue;
        }
        QString header = item->Header();
        // Qt reads a single '&' as the mark of a shortcut letter, so "A & B" is passed as "A && B"
        // and shows as written.
        QAction* action = _menu->addAction(header.replace(QLatin1Char('&'), QStringLiteral("&&")));
        if (!item->KeyGesture().isEmpty()) {
            action->setShortcut(QKeySequence(item->KeyGesture(), QKeySequence::PortableText));
            // Also from a floating pane's window.
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        Command* command = item->ItemCommand();
        // An item without a command stays in the menu, enabled, and does nothing when chosen.
        if (!command)
            continue;
        action->setEnabled(command->CanExecute(item->CommandParameter()));
        // The raw command pointer holds because the command is the sender here and the context
        // object below, so both connections end with it. The item may go earlier and is therefore
        // guarded.
        connect(command, &Command::CanExecuteChanged, action, [action, command, item = QPointer(item)] {
            if (item)
                action->setEnabled(command->CanExecute(item->CommandParameter()));
        });
        connect(action, &QAction::triggered, command, [command, item = QPointer(item)] {
            if (item)
                command->Execute(item->CommandParameter());
        });
    }
}

// An empty room means that the size is not known, and the full minimum applies. A room of 1100 by
// 700 gives a minimum of 1100 by 651: each side is limited by itself.
void MainWindow::FitMinimumToScreen()
{
    const QSize room = ScreenRoom::For(*this);
    if (room.isEmpty())
        return setMinimumSize(MinimumWidth, MinimumHeight);
    setMinimumSize(std::min(MinimumWidth, room.width()), std::min(MinimumHeight, room.height()));
}

// Call this after the size has been set, as it is the current size that is remembered.
void MainWindow::FitFrameOnceRestored()
{
    _placedSize = size();
}

// Where a condition fails before the size is cleared, _placedSize is kept, and the next geometry
// change tries again.
void MainWindow::FitPlacedFrame()
{
    // Maximised, the window manager keeps the placement for the restore; it comes back at that size
    // once the window is normal, possibly after the state change.
    if (_placedSize.isEmpty() || windowState() != Qt::WindowNoState || !isVisible() || size() != _placedSize)
        return;
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    if (frame == client)
        return; // no frame, or not known yet
    // Cleared before the resize and move below, whose events lead back here, so the correction is
    // made once. A frame that already fits uses it up too.
    _placedSize = QSize();
    const QScreen* shown = screen();
    if (!shown || shown->availableGeometry().contains(frame))
        return;
    const QRect area = shown->availableGeometry();
    // resize() takes the client size but move() the frame's position, so the border is taken off
    // for the first only. With a border of 4 by 34 and an area of 1366 by 728, a frame of 1364 by
    // 754 is cut to 1364 by 728 and the client becomes 1360 by 694.
    const QSize border = frame.size() - client.size();
    const QSize fitted = frame.size().boundedTo(area.size());
    resize(fitted - border);
    // QRect::right() is left + width - 1, hence the + 1. As the fitted size is no larger than the
    // area, the upper limit cannot fall below the lower one, which std::clamp requires.
    move(std::clamp(frame.x(), area.left(), area.right() + 1 - fitted.width()),
         std::clamp(frame.y(), area.top(), area.bottom() + 1 - fitted.height()));
}

void MainWindow::OnGeometryChanged()
{
    // Equal rectangles mean that no frame is known yet. With the frame at (100, 100) and the
    // client at (102, 130) the offset is (2, 30); it keeps its last value while the window is
    // maximised.
    if (windowState() == Qt::WindowNoState && isVisible() && frameGeometry() != geometry())
        _normalFrameOffset = geometry().topLeft() - pos();
    FitPlacedFrame();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The native window handle is there by the time the window is shown; the flag keeps later
    // shows from connecting again.
    if (!_followingScreen && windowHandle()) {
        _followingScreen = true;
        const auto follow = [this](QScreen* screen) {
            if (screen)
                connect(screen, &QScreen::availableGeometryChanged, this, &MainWindow::FitMinimumToScreen,
                        Qt::UniqueConnection);
        };
        connect(windowHandle(), &QWindow::screenChanged, this, [this, follow](QScreen* screen) {
            follow(screen);
            FitMinimumToScreen();
        });
        // screenChanged reports only later changes, so the first screen is followed by hand.
        follow(windowHandle()->screen());
    }
    FitMinimumToScreen();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // Framed by the window manager (it moves the window into its frame), the frame can be measured.
    FitMinimumToScreen();
    // Queued, so that the state and frame are read after this event has been handled, and a
    // correcting move does not run inside it.
    QMetaObject::invokeMethod(this, &MainWindow::OnGeometryChanged, Qt::QueuedConnection);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    QMetaObject::invokeMethod(this, &MainWindow::OnGeometryChanged, Qt::QueuedConnection);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        QMetaObject::invokeMethod(this, &MainWindow::OnGeometryChanged, Qt::QueuedConnection);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!_closing) {
        // Set before the signal, so a handler that closes the window again does not raise it
        // twice.
        _closing = true;
        emit Closing();
    }
    event->accept();
}
