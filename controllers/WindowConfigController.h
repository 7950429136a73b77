#pragma once

#include "models/WindowConfigModel.h"

#include <QPoint>
#include <QString>
#include <optional>

class QWidget;

// Records the main window's position, size and state, and applies such a record back to it.
class WindowConfigController
{
public:
    // While the window is maximised, full screen or minimised, its normal geometry is recorded, at the
    // position of its frame: `normalFrameOffset` from the normal client area where given (the frame
    // of the normal window), else where the frame lies now.
    static WindowConfigModel Save(const QWidget* window, std::optional<QPoint> normalFrameOffset = std::nullopt);

    // Unset sizes leave the window's own; an unset coordinate centres the window on its screen.
    // The window is kept within the available area of the screen it lands on (the one under its
    // centre, else the nearest): no larger, and moved onto it. The window state is applied last; a
    // minimised one opens normal.
    static void Load(QWidget* window, const WindowConfigModel& model);

    // Applies the window-geometry document; false, with the window left as it is, for the text
    // "null" or a text that does not read.
    static bool Restore(QWidget* window, const QString& document);
};
