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

// A window stored on a screen that is no longer connected would open where nobody sees it.
void KeepOnScreen(QWidget* window)
{
    const QRect frame(window->pos(), window->size().expandedTo(QSize(1, 1)));
    const auto screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return;
    for (const QScreen* screen : screens) {
        if (screen->geometry().intersects(frame))
            return;
    }
    const auto distance = [&frame](const QScreen* screen) {
        const QPoint between = screen->geometry().center() - frame.center();
        return std::hypot(static_cast<double>(between.x()), static_cast<double>(between.y()));
    };
    const QScreen* nearest =
        *std::min_element(screens.cbegin(), screens.cend(),
                          [&](const QScreen* a, const QScreen* b) { return distance(a) < distance(b); });
    const QRect area = nearest->availableGeometry();
    const int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    window->move(x, y);
}

} // namespace

WindowConfigModel WindowConfigController::Save(const QWidget* window)
{
    WindowConfigModel model;
    model.Width = window->width();
    model.Height = window->height();
    model.X = window->pos().x();
    model.Y = window->pos().y();
    model.WindowState = ToState(window->windowState());
    return model;
}

void WindowConfigController::Load(QWidget* window, const WindowConfigModel& model)
{
    if (!std::isnan(model.Width))
        window->resize(ToPixels(model.Width, 0.0), window->height());
    if (!std::isnan(model.Height))
        window->resize(window->width(), ToPixels(model.Height, 0.0));

    if (std::isnan(model.X) || std::isnan(model.Y)) {
        if (const QScreen* screen = ScreenOf(window))
            window->move(
                QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(), screen->availableGeometry())
                    .topLeft());
    } else {
        const double lowest = -static_cast<double>(QWIDGETSIZE_MAX);
        window->move(ToPixels(model.X, lowest), ToPixels(model.Y, lowest));
        KeepOnScreen(window);
    }

    window->setWindowState(ToWindowStates(model.WindowState));
}

bool WindowConfigController::Restore(QWidget* window, const QString& document)
{
    const auto model = WindowConfigModel::FromJson(document);
    if (!model)
        return false;
    Load(window, *model);
    return true;
}
