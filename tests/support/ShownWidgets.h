#pragma once

// What a user sees of the windows: the widgets on screen and the message boxes shown.

#include "Controls/MessageBox.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

// Whether the widget is on screen and nothing covers it: what lies under its middle is it or in it.
inline bool ShowsUncovered(QWidget* widget)
{
    if (widget == nullptr || !widget->isVisible())
        return false;
    QWidget* window = widget->window();
    const QPoint middle = widget->mapTo(window, widget->rect().center());
    QWidget* under = window->childAt(middle);
    return window->rect().contains(middle) && (under == widget || widget->isAncestorOf(under));
}

// The face a widget shows its text in, as "<family> <size> px".
inline QString ShownFace(const QWidget* widget)
{
    const QFontInfo font(widget->font());
    return QStringLiteral("%1 %2 px").arg(font.family()).arg(font.pixelSize());
}

// The texts of the shown message boxes, each closed.
inline QStringList CloseShownMessages()
{
    QStringList texts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<MessageBox*>(widget); box && box->isVisible()) {
            texts.append(box->Text->text());
            box->close();
        }
    }
    return texts;
}
