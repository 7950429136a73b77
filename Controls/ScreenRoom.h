#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

// How much of its screen a window may take: the screen's available area less the frame the window
// manager puts around the window, so that a window no larger fits on the screen whole.
namespace ScreenRoom {

// What a window manager's frame takes until the window has one to measure: a title bar and borders.
inline constexpr QMargins FrameAllowance{8, 48, 8, 8};

// For the window of `widget` (or, for a window not yet shown, the screen of its owner or the primary one).
QSize For(const QWidget& widget);

} // namespace ScreenRoom
