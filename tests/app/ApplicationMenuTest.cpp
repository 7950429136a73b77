/*
 * Checks the application menu from two sides: as the list of item view models it holds, and as the
 * QMenu the main window shows for it. Two helpers flatten both sides into string lists, so that
 * one expected list can serve for the two. The test triggers the starting items, then swaps in a
 * pane's items while the window exists, and at last deletes one of those.
 */
#include "app/ApplicationMenu.h"
#include "app/MainWindow.h"
#include "app/ViewLocator.h"
#include "engine/Command.h"
#include "viewmodels/MenuItemViewModel.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// Header and gesture are joined without a gap: "Quit" with "Ctrl+Q" reads "QuitCtrl+Q".
QStringList Headers(const QList<MenuItemViewModel*>& items)
{
    QStringList headers;
    for (const MenuItemViewModel* item : items)
        headers.append(item->IsSeparator() ? QStringLiteral("|") : item->Header() + item->KeyGesture());
    return headers;
}

// The portable form spells a shortcut "Ctrl+Q" on every platform, so the result can be compared
// with Headers().
QStringList Shown(const QMenu& menu)
{
    QStringList shown;
    for (const QAction* action : menu.actions())
        shown.append(action->isSeparator() ? QStringLiteral("|")
                                           : action->text() + action->shortcut().toString(QKeySequence::PortableText));
    return shown;
}

} // namespace

TEST(ApplicationMenu, StartsWithItsFourItemsAndTakesThePanesInstead)
{
    QStringList ran;
    const auto command = [&ran](const char* name) {
        return new Command([&ran, name](const QVariant&) { ran.append(QString::fromLatin1(name)); });
    };
    std::unique_ptr<Command> about(command("about")), servers(command("servers")), settings(command("settings")),
        quit(command("quit"));
    ApplicationMenu menu(about.get(), servers.get(), settings.get(), quit.get());
    const QStringList initial = {"About Orvanta", "|", "Remote Devices Editor", "Preferences ", "|", "QuitCtrl+Q"};
    EXPECT_EQ(Headers(menu.Items()), initial);

    ViewLocator views;
    MainWindow window(nullptr, &menu, views);
    EXPECT_EQ(Shown(*window.ApplicationMenuView()), initial);
    // Separators are triggered too but run nothing, so six actions leave four names in `ran`.
    for (QAction* action : window.ApplicationMenuView()->actions())
        action->trigger();
    EXPECT_EQ(ran, QStringList({"about", "servers", "settings", "quit"}));

    // The pane's items replace them, separators written "-" included; they stay the pane's.
    QObject pane;
    Command paneAbout([](const QVariant&) {});
    const QList<MenuItemViewModel*> items = {new MenuItemViewModel("About Orvanta", &paneAbout, {}, {}, &pane),
                                             new MenuItemViewModel("-", nullptr, {}, {}, &pane),
                                             new MenuItemViewModel("A & B", &paneAbout, {}, {}, &pane)};
    menu.SetItems(items);
    // The "-" item does not report itself as a separator, or Headers() would give "|"; only the
    // window's menu turns it into one.
    EXPECT_EQ(Headers(menu.Items()), QStringList({"About Orvanta", "-", "A & B"}));
    // QAction takes a single "&" as a mnemonic mark, so a literal one has to be doubled.
    EXPECT_EQ(Shown(*window.ApplicationMenuView()), QStringList({"About Orvanta", "|", "A && B"}));
    // An item that goes away leaves the menu.
    delete items.at(2);
    EXPECT_EQ(Headers(menu.Items()), QStringList({"About Orvanta", "-"}));
}
