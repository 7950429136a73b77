#include "Controls/ScreenRoom.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace ScreenRoom {

QSize For(const QWidget& widget)
{
    const QWidget* window = widget.window();
    const QWidget* placed = window->isVisible() || !window->parentWidget() ? window : window->parentWidget();
    const QScreen* screen = placed->screen() ? placed->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    QMargins frame =
        window->windowHandle() && window->isVisible() ? window->windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        frame = FrameAllowance;
    // A frame measured on a scaled screen may have lost half a pixel to rounding.
    else
        frame += QMargins(0, 0, 1, 1);
    return screen->availableGeometry().size().shrunkBy(frame);
}

} // namespace ScreenRoom
