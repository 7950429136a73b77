#pragma once

#include "Styles/Theme.h"

#include <QApplication>
#include <QWidget>

// A window of the themed application: the theme is applied once for the whole test program.
struct ThemedWindow
{
    ThemedWindow()
    {
        static const bool applied = [] {
            Theme::Apply(*qApp);
            return true;
        }();
        (void)applied;
        Window.resize(480, 320);
    }

    void Show()
    {
        Window.show();
        QApplication::setActiveWindow(&Window);
        QApplication::processEvents();
    }

    QWidget Window;
};

// The colour on screen at a point of a widget, over whatever lies behind it in its window.
inline QColor PixelAt(QWidget& widget, QPoint point)
{
    QWidget* window = widget.window();
    return window->grab().toImage().pixelColor(widget.mapTo(window, point));
}
