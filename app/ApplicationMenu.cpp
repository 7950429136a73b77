/*
 * Keeps the menu's entries as guarded pointers, so an entry deleted by its owner turns null and
 * Items skips it. SetItems swaps the list first and then emits ItemsChanged, so a listener that
 * calls Items gets the new entries.
 */
#include "app/ApplicationMenu.h"

#include "viewmodels/MenuItemViewModel.h"

ApplicationMenu::ApplicationMenu(Command* about, Command* serverListEditor, Command* globalSettings, Command* quit,
                                 QObject* parent)
    : QObject(parent)
{
    _items = {
        new MenuItemViewModel(QStringLiteral("About Orvanta"), about, {}, {}, this),
        new MenuItemViewModel(this),
        new MenuItemViewModel(QStringLiteral("Remote Devices Editor"), serverListEditor, {}, {}, this),
        new MenuItemViewModel(QStringLiteral("Preferences "), globalSettings, {}, {}, this),
        new MenuItemViewModel(this),
        new MenuItemViewModel(QStringLiteral("Quit"), quit, {}, QStringLiteral("Ctrl+Q"), this),
    };
}

QList<MenuItemViewModel*> ApplicationMenu::Items() const
{
    QList<MenuItemViewModel*> items;
    for (const QPointer<MenuItemViewModel>& item : _items) {
        if (item)
            items.append(item);
    }
    return items;
}

void ApplicationMenu::SetItems(const QList<MenuItemViewModel*>& items)
{
    QList<QPointer<MenuItemViewModel>> replaced;
    for (MenuItemViewModel* item : items)
        replaced.append(item);
    for (const QPointer<MenuItemViewModel>& item : std::as_const(_items)) {
        // Only entries made by this menu are deleted, and not those that the new list uses again.
        // deleteLater lets a handler started from such an entry finish first.
        if (item && item->parent() == this && !items.contains(item.data()))
            item->deleteLater();
    }
    _items = replaced;
    emit ItemsChanged();
}
