#pragma once

#include "models/WindowConfigModel.h"

#include <QString>

class QWidget;

// Records the main window's position, size and state, and applies such a record back to it.
class WindowConfigController
{
public:
    static WindowConfigModel Save(const QWidget* window);

    // Unset sizes leave the window's own; an unset coordinate centres the window on its screen.
    // A position that would put the window on no connected screen is moved onto the nearest one.
    // The window state is applied last.
    static void Load(QWidget* window, const WindowConfigModel& model);

    // Applies the window-geometry document; false, with the window left as it is, for the text
    // "null" or a text that does not read.
    static bool Restore(QWidget* window, const QString& document);
};
