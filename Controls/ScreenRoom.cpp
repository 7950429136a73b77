#include "Controls/ScreenRoom.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace ScreenRoom {

QSize For(const QWidget& widget)
{
    const QWidget* window = widget.window();
    const QWidget* placed = window->isVisible() || !window->parentWidget() ? window : window->parentWidget();
    const QScreen* screen = placed->screen() ? placed->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QMargins measured =
        window->windowHandle() && window->isVisible() ? window->windowHandle()->frameMargins() : QMargins();
    return Within(screen->availableGeometry().size(), measured);
}

QSize Within(const QSize& available, const QMargins& measured)
{
    // A frame measured on a scaled screen may have lost half a pixel to rounding.
    const QMargins rounded = measured + QMargins(0, 0, 1, 1);
    const QMargins frame(std::max(rounded.left(), FrameAllowance.left()), std::max(rounded.top(), FrameAllowance.top()),
                         std::max(rounded.right(), FrameAllowance.right()),
                         std::max(rounded.bottom(), FrameAllowance.bottom()));
    return available.shrunkBy(frame);
}

} // namespace ScreenRoom
