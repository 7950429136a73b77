#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

// How much of its screen a window may take: the screen's available area less the frame the window
// manager puts around the window, so that a window no larger fits on the screen whole.
namespace ScreenRoom {

// The least a window manager's frame is taken for, measured or not: a title bar and borders.
inline constexpr QMargins FrameAllowance{8, 48, 8, 8};

// For the window of `widget` (or, for a window not yet shown, the screen of its owner or the primary one).
QSize For(const QWidget& widget);

// What `available` holds of a window whose frame measured `measured` (null when not yet measured). The
// frame is never taken for less than the allowance: a maximised window's frame has no borders, and one
// measured before the window manager sized it can come out negative.
QSize Within(const QSize& available, const QMargins& measured);

} // namespace ScreenRoom
