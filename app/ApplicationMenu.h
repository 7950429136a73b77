#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class Command;
class MenuItemViewModel;

// The application's own menu: its initial items (About, the remote devices editor, Preferences,
// Quit), until the primary receiver pane replaces them with its items. The main window shows it.
class ApplicationMenu : public QObject
{
    Q_OBJECT

public:
    // The initial items, running the given commands; the menu keeps them.
    ApplicationMenu(Command* about, Command* serverListEditor, Command* globalSettings, Command* quit,
                    QObject* parent = nullptr);

    // The items shown, in order; an item that went away is left out.
    QList<MenuItemViewModel*> Items() const;
    // Replaces the items; the given ones stay their owner's.
    void SetItems(const QList<MenuItemViewModel*>& items);

signals:
    void ItemsChanged();

private:
    QList<QPointer<MenuItemViewModel>> _items;
};
