#pragma once

// The X server's own pointer (xdotool), so that a press, a drag or a wheel notch takes the road a
// user's does: through the window manager and the server to the widget under the pointer.

#include <QPoint>
#include <QStringList>
#include <functional>

class QWidget;

namespace Driver {

// Runs xdotool with `arguments`, then lets the program take what the server sent it.
bool X(const QStringList& arguments);
bool MoveTo(QWidget* widget, QPoint at);
bool PressAt(QWidget* widget, QPoint at);
// Notches towards the user (down) for a positive count.
bool WheelAt(QWidget* widget, int notches);
// Presses the left button at `from` and moves the pointer to `to` in steps (screen coordinates);
// `beforeRelease` runs there with the button still down, then the button is released.
bool Drag(QPoint from, QPoint to, const std::function<void()>& beforeRelease = {});

} // namespace Driver
