/*
 * Checks the primary pane's two menus, its own and the native one that it hands to the shell, and
 * what their entries do. Modules may register and unregister entries at any time, even before the
 * pane is wired, and both menus have to follow. Commands that open a window or quit end in the
 * test shell, which records them.
 */
#include "LayoutTestSupport.h"

#include "module/IModuleMenuItemProvider.h"

#include <QCoreApplication>

namespace {

// Turns a menu into texts that can be compared at once. The pane's own menu divides its groups
// with entries whose header is a dash and which are not separators here, so they come out as "-"
// and not as "|".
QStringList Headers(const QList<MenuItemViewModel*>& items)
{
    QStringList headers;
    for (const MenuItemViewModel* item : items)
        headers.append(item->IsSeparator() ? QStringLiteral("|") : item->Header());
    return headers;
}

// Counts its runs and returns a finished future, so nothing is still running when Execute returns.
class MenuEntry : public IModuleMenuItemProvider
{
public:
    QFuture<void> Execute() override
    {
        ++Runs;
        return QtFuture::makeReadyFuture();
    }
    int Runs = 0;
};

} // namespace

TEST_F(LayoutTest, ThePrimaryPaneCarriesThePaneMenuAndTheNativeMenu)
{
    Open();
    EXPECT_EQ(Headers(MainPane().MainRadioMenuItems()),
              QStringList({"Remote Devices", "-", "Preferences", "-", "About Orvanta"}));
    EXPECT_EQ(shell.NativeMenu, QStringList({"About Orvanta", "|", "Remote Devices", "|", "Preferences", "|", "Quit"}));
    EXPECT_EQ(MainPane().NativeMenuItems().last()->KeyGesture(), "Ctrl+Q");

    MenuEntry a;
    MenuEntry b;
    MenuEntry c;
    services.modules.RegisterMenu(&a, QStringLiteral("A"));
    services.modules.RegisterMenu(&b, QStringLiteral("B"));
    // Module entries keep the order of registration. In the pane's menu they follow "Remote
    // Devices"; in the native menu they stand ahead of it, in the first group.
    EXPECT_EQ(Headers(MainPane().MainRadioMenuItems()),
              QStringList({"Remote Devices", "A", "B", "-", "Preferences", "-", "About Orvanta"}));
    EXPECT_EQ(shell.NativeMenu,
              QStringList({"About Orvanta", "A", "B", "|", "Remote Devices", "|", "Preferences", "|", "Quit"}));
    // Taking out the first entry and adding another shows that B moves up and C goes to the end,
    // not into the gap.
    services.modules.UnregisterMenu(&a);
    services.modules.RegisterMenu(&c, QStringLiteral("C"));
    EXPECT_EQ(Headers(MainPane().MainRadioMenuItems()),
              QStringList({"Remote Devices", "B", "C", "-", "Preferences", "-", "About Orvanta"}));

    // An entry runs its module's providers; a secondary pane keeps no menu of its own.
    MenuItemViewModel* entry = MainPane().MainRadioMenuItems().at(1);
    entry->ItemCommand()->Execute(entry->CommandParameter());
    EXPECT_EQ(b.Runs, 1);
    primary->SetDevices({AvailableDeviceModel{"Dual", "d", "RSP", 0, {}, true}, AvailableDeviceModel{}});
    // The dual device is at index 0, which may be selected already. Going to 1 first makes the
    // choice of 0 a change, and that adds the secondary pane.
    MainPane().SetSelectedDeviceIndex(1);
    MainPane().SetSelectedDeviceIndex(0);
    ASSERT_NE(MainPane().SecondaryDevicePane(), nullptr);
    EXPECT_TRUE(MainPane().SecondaryDevicePane()->MainRadioMenuItems().isEmpty());
    // Two panes are alive now, yet the entry must appear once in the native menu.
    services.modules.RegisterMenu(&a, QStringLiteral("D"));
    EXPECT_EQ(shell.NativeMenu.count("D"), 1);
}

TEST_F(LayoutTest, EntriesRegisteredBeforeThePaneIsWiredAreInItsMenus)
{
    // A restored layout hands the tool panes their module controller before it wires the receiver pane.
    MenuEntry early;
    services.modules.RegisterMenu(&early, QStringLiteral("Timed Recordings"));
    Open();
    EXPECT_EQ(Headers(MainPane().MainRadioMenuItems()),
              QStringList({"Remote Devices", "Timed Recordings", "-", "Preferences", "-", "About Orvanta"}));
    EXPECT_EQ(shell.NativeMenu, QStringList({"About Orvanta", "Timed Recordings", "|", "Remote Devices", "|",
                                             "Preferences", "|", "Quit"}));
    // An entry taken over at wiring is also followed afterwards: unregistering it takes it out
    // again.
    services.modules.UnregisterMenu(&early);
    EXPECT_EQ(shell.NativeMenu, QStringList({"About Orvanta", "|", "Remote Devices", "|", "Preferences", "|", "Quit"}));
}

TEST_F(LayoutTest, QuitAndAModulesCloseRequestQuitOnce)
{
    Open();
    // A secondary pane is opened so that a close request answered by both panes would show as one
    // quit too many.
    primary->SetDevices({AvailableDeviceModel{"Dual", "d", "RSP", 0, {}, true}, AvailableDeviceModel{}});
    MainPane().SetSelectedDeviceIndex(1);
    MainPane().SetSelectedDeviceIndex(0);
    ASSERT_NE(MainPane().SecondaryDevicePane(), nullptr);

    MainPane().NativeMenuItems().last()->ItemCommand()->Execute();
    EXPECT_EQ(shell.Quits, 1);
    services.modules.CloseApplication();
    // The menu entry quits at once, but a module's request is queued: the count stays at 1 until
    // events are processed and then becomes 2.
    EXPECT_EQ(shell.Quits, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.Quits, 2);
}

TEST_F(LayoutTest, TheMenuCommandsOpenTheirWindows)
{
    Open();
    MainPane().GlobalSettingsCommand()->Execute();
    EXPECT_NE(shell.Preferences, nullptr);
    MainPane().ServerListEditorCommand()->Execute();
    EXPECT_NE(shell.RemoteDevices, nullptr);
    MainPane().AboutDialogCommand()->Execute();
    EXPECT_EQ(shell.AboutDialogs, 1);
}
