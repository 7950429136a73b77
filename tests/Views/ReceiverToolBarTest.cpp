#include "Views/ReceiverToolBar.h"
#include "PanelTestSupport.h"
#include "Themes/Popup.h"
#include "Themes/RepeatButton.h"
#include "Themes/Separator.h"
#include "Themes/ToggleButton.h"
#include "Views/InlineMenu.h"
#include "controllers/ITessaroBackendSingleton.h"
#include "support/TestEvents.h"
#include "viewmodels/MainWindowViewModel.h"
#include "viewmodels/TestShell.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <functional>

namespace {

class ToolBarTest : public PanelTest
{
protected:
    ReceiverToolBar& Bar() { return *view->ToolBar(); }
};

struct LeftGroupCase
{
    const char* Name;
    std::function<void(FakeRadioDeviceController&)> Arrange;
    bool StartEnabled, ListEnabled, RefreshEnabled, AddVrxEnabled, DeviceSettingsEnabled;
    bool StopIconShown;
};

} // namespace

TEST_F(ToolBarTest, LeftGroupFollowsTheReceiverState)
{
    const LeftGroupCase cases[] = {
        {"refreshing, stopped",
         [](FakeRadioDeviceController& c) {
             c.SetStarted(false);
             c.SetRefreshDevicesComplete(false);
         },
         false, false, true, false, false, false},
        {"list ready, stopped", [](FakeRadioDeviceController& c) { c.SetStarted(false); }, true, true, true, false,
         false, false},
        {"started", [](FakeRadioDeviceController&) {}, true, false, false, false, true, true},
        {"started with virtual receivers", [](FakeRadioDeviceController& c) { c.SetSupportsMultipleVrx(true); }, true,
         false, false, true, true, true},
    };
    for (const LeftGroupCase& row : cases) {
        SCOPED_TRACE(row.Name);
        controller.SetStarted(true);
        controller.SetRefreshDevicesComplete(true);
        controller.SetSupportsMultipleVrx(false);
        row.Arrange(controller);
        EXPECT_EQ(Bar().StartButton()->isEnabled(), row.StartEnabled);
        EXPECT_EQ(Bar().DeviceList()->isEnabled(), row.ListEnabled);
        EXPECT_EQ(Bar().RefreshButton()->isEnabled(), row.RefreshEnabled);
        EXPECT_EQ(Bar().AddVrxButton()->isEnabled(), row.AddVrxEnabled);
        EXPECT_EQ(Bar().DeviceSettingsButton()->isEnabled(), row.DeviceSettingsEnabled);
        // Exactly one of the two icons shows.
        EXPECT_EQ(!Bar().StopIcon()->isHidden(), row.StopIconShown);
        EXPECT_EQ(!Bar().PlayIcon()->isHidden(), !row.StopIconShown);
    }
}

TEST_F(ToolBarTest, WhatShowsDependsOnThePanel)
{
    Show();
    EXPECT_TRUE(Bar().StartButton()->isVisible());
    EXPECT_TRUE(Bar().DeviceList()->isVisible());
    EXPECT_TRUE(Bar().RefreshButton()->isVisible());
    EXPECT_TRUE(Bar().DeviceSeparator()->isVisible());
    EXPECT_TRUE(Bar().AddVrxButton()->isVisible());
    EXPECT_TRUE(Bar().DeviceSettingsButton()->isVisible());
    EXPECT_TRUE(Bar().TouchButton()->isVisible());
    EXPECT_TRUE(Bar().OtherActionsButton()->isVisible());

    // Without device selection the start button and the separator stay; an IQ file hides the settings.
    controller.SetSupportsDeviceSelection(false);
    controller.SetShowFileControls(true);
    EXPECT_TRUE(Bar().StartButton()->isVisible());
    EXPECT_TRUE(Bar().DeviceSeparator()->isVisible());
    EXPECT_FALSE(Bar().DeviceList()->isVisible());
    EXPECT_FALSE(Bar().RefreshButton()->isVisible());
    EXPECT_FALSE(Bar().DeviceSettingsButton()->isVisible());
    EXPECT_TRUE(Bar().AddVrxButton()->isVisible());

    // A virtual receiver's panel: no device controls, Add VRX, device settings, network information,
    // touch controls or other actions.
    VirtualReceiverPane vrx(services);
    view->SetDataContext(&vrx.pane);
    for (QWidget* absent : std::initializer_list<QWidget*>{
             Bar().StartButton(), Bar().DeviceList(), Bar().RefreshButton(), Bar().DeviceSeparator(),
             Bar().AddVrxButton(), Bar().DeviceSettingsButton(), Bar().NetworkInformationButton(), Bar().TouchButton(),
             Bar().OtherActionsButton()})
        EXPECT_FALSE(absent->isVisible()) << absent->toolTip().toStdString();
    EXPECT_TRUE(Bar().DisplaySettingsButton()->isVisible());
    EXPECT_TRUE(Bar().SpectrumWaterfallButton()->isVisible());
    view->SetDataContext(nullptr);
}

TEST_F(ToolBarTest, ChoosingADeviceWritesItsIndexAndANewListWritesNone)
{
    controller.SetStarted(false);
    controller.SetDevices(
        {AvailableDeviceModel{.DisplayName = "First"}, AvailableDeviceModel{.DisplayName = "Second"}});
    pane->SetSelectedDeviceIndex(0);
    QComboBox* list = Bar().DeviceList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(1), "Second");

    controller.Calls.clear();
    list->setCurrentIndex(1);
    EXPECT_EQ(pane->SelectedDeviceIndex(), 1);
    EXPECT_TRUE(controller.Calls.contains("Close()")) << controller.Calls.join(',').toStdString();

    // A rescan's placeholder list replaces the entries without choosing, opening or closing anything.
    controller.Calls.clear();
    controller.SetDevices({AvailableDeviceModel{.DisplayName = "Refreshing..."}});
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->itemText(0), "Refreshing...");
    EXPECT_FALSE(controller.Calls.contains("Close()")) << controller.Calls.join(',').toStdString();
}

TEST_F(ToolBarTest, ChoosingTheSelectedFileEntryAgainAsksForAnotherFileAndAChangeAsksOnce)
{
    TestShell shell;
    MainWindowViewModel::Services windowServices;
    windowServices.globalSettings = &services.settings;
    windowServices.factory.panes = services.Services();
    windowServices.factory.createController = [](QObject* owner) -> IRadioDeviceController* {
        return new FakeRadioDeviceController(DeviceIdentifier::Primary, VrxIdentifier::None, owner);
    };
    MainWindowViewModel main(&services.backend, nullptr, &shell, windowServices);
    pane->SetMainWindowViewModel(&main);
    controller.SetStarted(false);
    controller.SetDevices(
        {AvailableDeviceModel{.DisplayName = "Tuner"}, AvailableDeviceModel{.DisplayName = "IQ File", .Type = "FILE"}});
    pane->SetSelectedDeviceIndex(0);
    shell.IqFiles = {QStringLiteral("/a.wav"), QStringLiteral("/b.wav")};
    QComboBox* list = Bar().DeviceList();

    // A new entry: the list sets its index, then tells of the choice; one picker.
    list->setCurrentIndex(1);
    emit list->activated(1);
    EXPECT_EQ(shell.IqFilePickers, 1);
    EXPECT_EQ(controller.IQFilename(), "/a.wav");

    // The selected entry chosen again.
    emit list->activated(1);
    EXPECT_EQ(shell.IqFilePickers, 2);
    EXPECT_EQ(controller.IQFilename(), "/b.wav");
    pane->SetMainWindowViewModel(nullptr);
    ITessaroBackendSingleton::Initialise(nullptr);
}

TEST_F(ToolBarTest, RightGroupFollowsItsProperties)
{
    // Zoom is usable only while started.
    controller.SetStarted(false);
    EXPECT_FALSE(Bar().ZoomOutButton()->isEnabled());
    EXPECT_FALSE(Bar().ZoomText()->isEnabled());
    EXPECT_FALSE(Bar().AuxSourceButton()->isEnabled());
    EXPECT_TRUE(Bar().MuteButton()->isEnabled());
    EXPECT_TRUE(Bar().SidebarButton()->isEnabled());
    controller.SetStarted(true);
    EXPECT_TRUE(Bar().ZoomInButton()->isEnabled());
    EXPECT_TRUE(Bar().ZoomInButton()->autoRepeat());

    // Mute swaps its icons both ways.
    QTest::mouseClick(Bar().MuteButton(), Qt::LeftButton);
    EXPECT_TRUE(controller.AudioMuteEnabled());
    EXPECT_TRUE(Bar().UnmutedIcon()->isHidden());
    EXPECT_FALSE(Bar().MutedIcon()->isHidden());
    controller.SetAudioMuteEnabled(false);
    EXPECT_FALSE(Bar().MuteButton()->isChecked());
    EXPECT_FALSE(Bar().UnmutedIcon()->isHidden());
    EXPECT_TRUE(Bar().MutedIcon()->isHidden());

    // The volume ends at 50.
    QSlider* volume = Bar().VolumeSlider();
    volume->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(controller.AudioVolumePercent(), 50u);
    volume->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(controller.AudioVolumePercent(), 0u);

    // Sidebar and touch controls are two-way.
    controller.SetSidebarIsVisible(true);
    EXPECT_TRUE(Bar().SidebarButton()->isChecked());
    QTest::mouseClick(Bar().SidebarButton(), Qt::LeftButton);
    EXPECT_FALSE(controller.SidebarIsVisible());
    EXPECT_TRUE(view->Sidebar()->isHidden());
    QTest::mouseClick(Bar().TouchButton(), Qt::LeftButton);
    EXPECT_TRUE(controller.TouchControlsEnabled());
}

TEST_F(ToolBarTest, OtherActionsListThePaneMenu)
{
    Show();
    QTest::mouseClick(Bar().OtherActionsButton(), Qt::LeftButton);
    Popup* popup = Bar().OtherPopup();
    ASSERT_TRUE(popup->IsOpen());
    // Below the button, right edges aligned.
    const QRect button(Bar().OtherActionsButton()->mapTo(&window, QPoint(0, 0)), Bar().OtherActionsButton()->size());
    EXPECT_EQ(popup->geometry().right(), button.right());
    EXPECT_EQ(popup->y(), button.bottom() + 1);

    InlineMenu* menu = Bar().OtherActionsMenu();
    ASSERT_EQ(menu->Count(), 5);
    // "-" entries are separators and take no click.
    EXPECT_EQ(menu->EntryAt(menu->EntryRect(1).center()), -1);
    EXPECT_EQ(menu->EntryAt(menu->EntryRect(2).center()), 2);

    // A click on an entry runs it and closes the pop-up.
    QSignalSpy triggered(menu, &InlineMenu::Triggered);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->EntryRect(4).center());
    EXPECT_EQ(triggered.size(), 1);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(Bar().OtherActionsButton()->isChecked());
}

TEST_F(ToolBarTest, ANarrowPanelScrollsTheToolBarSideways)
{
    Show();
    const int rowHeight = Bar().Content()->height();
    window.resize(500, 600);
    QScrollArea* area = Bar().ScrollArea();
    EXPECT_TRUE(TestEvents::WaitFor(
        [&] { return area->horizontalScrollBar()->isVisible() && area->viewport()->height() >= rowHeight; }, 2000))
        << window.width();
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
    // One row, never wrapped, never cut: the content keeps its height and the area makes room for the bar.
    EXPECT_EQ(Bar().Content()->height(), rowHeight);
    EXPECT_GE(area->viewport()->height(), rowHeight);
}
