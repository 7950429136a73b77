#include "controllers/WindowConfigController.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

using State = WindowConfigModel::State;

namespace {

// Drops the fraction (toward zero) of a value already limited to what a widget can take.
int ToPixels(double value, double lowest)
{
    return static_cast<int>(std::clamp(value, lowest, static_cast<double>(QWIDGETSIZE_MAX)));
}

Qt::WindowStates ToWindowStates(State state)
{
    switch (state) {
    case State::Minimized:
        return Qt::WindowMinimized;
    case State::Maximized:
        return Qt::WindowMaximized;
    case State::FullScreen:
        return Qt::WindowFullScreen;
    default:
        return Qt::WindowNoState;
    }
}

State ToState(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return State::Minimized;
    if (states & Qt::WindowFullScreen)
        return State::FullScreen;
    if (states & Qt::WindowMaximized)
        return State::Maximized;
    return State::Normal;
}

QScreen* ScreenOf(const QWidget* window)
{
    QScreen* screen = window->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The screen a window at `frame` lands on: the one under its centre, else the nearest one.
const QScreen* LandingScreen(const QRect& frame)
{
    if (const QScreen* under = QGuiApplication::screenAt(frame.center()))
        return under;
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return nullptr;
    const auto distance = [&frame](const QScreen* screen) {
        const QPoint between = screen->geometry().center() - frame.center();
        return std::hypot(static_cast<double>(between.x()), static_cast<double>(between.y()));
    };
    return *std::min_element(screens.cbegin(), screens.cend(),
                             [&](const QScreen* a, const QScreen* b) { return distance(a) < distance(b); });
}

// A stored window larger than its screen, or off every screen, is brought within the screen's
// available area.
QRect WithinScreen(const QRect& frame, const QScreen* screen)
{
    if (!screen)
        return frame;
    const QRect area = screen->availableGeometry();
    const QSize size = frame.size().boundedTo(area.size());
    const int x = std::clamp(frame.x(), area.left(), area.right() + 1 - size.width());
    const int y = std::clamp(frame.y(), area.top(), area.bottom() + 1 - size.height());
    return QRect(QPoint(x, y), size);
}

} // namespace

WindowConfigModel WindowConfigController::Save(const QWidget* window, std::optional<QPoint> normalFrameOffset)
{
    // Maximised, full screen or minimised, the window keeps the geometry it comes back to.
    QRect normal = window->normalGeometry();
    if (normal.isEmpty())
        normal = window->geometry();
    // The position is the frame's. Maximised or full screen the frame is not the normal one; without
    // the normal one's offset, full screen (no frame) keeps the normal client area's position.
    const QPoint frameOffset = normalFrameOffset && window->windowState() != Qt::WindowNoState
                                   ? *normalFrameOffset
                                   : window->geometry().topLeft() - window->pos();
    WindowConfigModel model;
    model.Width = normal.width();
    model.Height = normal.height();
    model.X = normal.x() - frameOffset.x();
    model.Y = normal.y() - frameOffset.y();
    model.WindowState = ToState(window->windowState());
    return model;
}

void WindowConfigController::Load(QWidget* window, const WindowConfigModel& model)
{
    QSize size = window->size();
    if (!std::isnan(model.Width))
        size.setWidth(ToPixels(model.Width, 0.0));
    if (!std::isnan(model.Height))
        size.setHeight(ToPixels(model.Height, 0.0));

    if (std::isnan(model.X) || std::isnan(model.Y)) {
        if (const QScreen* screen = ScreenOf(window)) {
            size = size.boundedTo(screen->availableGeometry().size());
            window->resize(size);
            window->move(
                QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen->availableGeometry()).topLeft());
        } else {
            window->resize(size);
        }
    } else {
        const double lowest = -static_cast<double>(QWIDGETSIZE_MAX);
        const QRect stored(QPoint(ToPixels(model.X, lowest), ToPixels(model.Y, lowest)), size);
        const QRect placed = WithinScreen(stored, LandingScreen(stored));
        window->resize(placed.size());
        window->move(placed.topLeft());
    }

    // A window that was minimised when it was stored opens normal.
    window->setWindowState(model.WindowState == State::Minimized ? Qt::WindowNoState
                                                                 : ToWindowStates(model.WindowState));
}

bool WindowConfigController::Restore(QWidget* window, const QString& document)
{
    const auto model = WindowConfigModel::FromJson(document);
    if (!model)
        return false;
    Load(window, *model);
    return true;
}
