/*
 * Follows a choice of device from the pane or a module to the controller, which here records its
 * calls as text in Calls. The tests set a device list, clear Calls so that only the step under
 * test is left, act, and then compare the calls and the selected index. Depending on the entry, a
 * choice closes the source, adds or removes the secondary pane, or asks the shell for a file.
 */
#include "LayoutTestSupport.h"

namespace {

// One entry for each path: a single tuner, one whose last field marks a second receiver, and a
// file. The tests name them by position 0, 1 and 2, so the order matters.
const QList<AvailableDeviceModel> Devices{AvailableDeviceModel{"Tuner A", "a", "RSP", 0, {}, false},
                                          AvailableDeviceModel{"Dual", "d", "RSP", 0, {}, true},
                                          AvailableDeviceModel{"IQ File", "f", "FILE", 0, {}, false}};

} // namespace

TEST_F(LayoutTest, ChoosingAnEntryClosesTheSourceAndAddsOrRemovesTheSecondaryPane)
{
    Open();
    EXPECT_TRUE(primary->Calls.contains("RefreshDeviceList()"));
    primary->SetDevices(Devices);
    primary->Calls.clear();

    MainPane().SetSelectedDeviceIndex(1);
    // The old source is closed before the new entry is looked at, and the secondary device is
    // added only after the controller has been asked whether the entry has one.
    EXPECT_EQ(primary->Calls, QStringList({"Close()", "HasSecondaryDevice(1)", "AddSecondaryDevice()"}));
    MainRadioViewModel* secondary = MainPane().SecondaryDevicePane();
    ASSERT_NE(secondary, nullptr);
    EXPECT_EQ(secondary->Id(), "SecondarySP");
    EXPECT_EQ(secondary->Title(), "Secondary SP");
    EXPECT_FALSE(secondary->CanClose());
    // The secondary pane is bound to the device that the primary controller made for it, not to
    // the primary itself.
    EXPECT_EQ(secondary->Controller(), primary->SecondaryDevice());
    EXPECT_FALSE(secondary->ShowDeviceControls());

    primary->Calls.clear();
    MainPane().SetSelectedDeviceIndex(0);
    // Going back, the secondary device is removed while its primary is still open, and the source
    // is closed after that. Only these two calls are fixed; later ones are left free.
    EXPECT_EQ(primary->Calls.mid(0, 2), QStringList({"RemoveSecondaryDevice()", "Close()"}));
    EXPECT_EQ(MainPane().SecondaryDevicePane(), nullptr);
    EXPECT_FALSE(Factory().GetDockableLocator()->Contains("SecondarySP"));

    // The list control losing its selection keeps the entry.
    MainPane().SetSelectedDeviceIndex(2);
    primary->Calls.clear();
    MainPane().SetSelectedDeviceIndex(-1);
    EXPECT_EQ(MainPane().SelectedDeviceIndex(), 2);
    EXPECT_TRUE(primary->Calls.isEmpty());
}

TEST_F(LayoutTest, AFileEntryAsksForOneFile)
{
    Open();
    primary->SetDevices(Devices);
    // The shell's picker hands out one of these for each request. Once they are used up, a request
    // counts as cancelled.
    shell.IqFiles = {QStringLiteral("/iq/rec.wav")};
    MainPane().SetSelectedDeviceIndex(2);
    EXPECT_EQ(shell.IqFilePickers, 1);
    EXPECT_TRUE(primary->ShowFileControls());
    EXPECT_EQ(primary->IQFilename(), "/iq/rec.wav");

    // Another entry clears the file.
    MainPane().SetSelectedDeviceIndex(0);
    EXPECT_FALSE(primary->ShowFileControls());
    EXPECT_EQ(primary->IQFilename(), "");

    // Asked by a module, a cancelled picker opens nothing.
    primary->Calls.clear();
    // The only file was used above, so this second request is cancelled, and the file entry must
    // not be started without a file.
    services.modules.ChangeDevice(2);
    EXPECT_EQ(shell.IqFilePickers, 2);
    EXPECT_EQ(primary->IQFilename(), "");
    EXPECT_FALSE(primary->Calls.contains("Start(2)"));

    // The controller's own request for a file goes to the same picker.
    shell.IqFiles = {QStringLiteral("/iq/other.wav")};
    // The pane has to have set this handler; it is asserted first because the next line calls it.
    ASSERT_TRUE(primary->OnRequestIqFileDialog);
    EXPECT_EQ(primary->OnRequestIqFileDialog(), "/iq/other.wav");
}

TEST_F(LayoutTest, ChoosingTheSelectedFileEntryAgainAsksForAFile)
{
    Open();
    primary->SetDevices(Devices);
    shell.IqFiles = {QStringLiteral("/iq/rec.wav"), QStringLiteral("/iq/next.wav")};
    MainPane().SetSelectedDeviceIndex(2);
    ASSERT_EQ(shell.IqFilePickers, 1);
    primary->Calls.clear();

    // The list control tells of a choice of the entry that is selected already.
    MainPane().DeviceEntryChosen(2);
    EXPECT_EQ(shell.IqFilePickers, 2);
    EXPECT_EQ(primary->IQFilename(), "/iq/next.wav");
    EXPECT_TRUE(primary->Calls.contains("Close()")) << "the old file is closed first";
    EXPECT_TRUE(primary->ShowFileControls());

    // A cancelled picker keeps the file chosen before.
    primary->Calls.clear();
    // Both files are used up, so the third request is cancelled. As Close() must not appear, the
    // picker has to be asked before the old file is closed.
    MainPane().DeviceEntryChosen(2);
    EXPECT_EQ(shell.IqFilePickers, 3);
    EXPECT_EQ(primary->IQFilename(), "/iq/next.wav");
    EXPECT_FALSE(primary->Calls.contains("Close()"));

    // Another entry, or the selected one of another kind, asks nothing here (the index change does).
    MainPane().DeviceEntryChosen(0);
    // Index 2 is still selected in the call above and index 0 in the call below, so neither is a
    // repeated choice of a file entry and the count stays at 3.
    MainPane().SetSelectedDeviceIndex(0);
    MainPane().DeviceEntryChosen(0);
    EXPECT_EQ(shell.IqFilePickers, 3);
}

TEST_F(LayoutTest, AModulesDeviceChangeIsHandledByThePrimaryPaneWithinTheList)
{
    Open();
    primary->SetDevices(Devices);
    primary->Calls.clear();
    // With three entries, 7 lies past the end and -1 before the start; both are dropped without a
    // call.
    services.modules.ChangeDevice(7);
    services.modules.ChangeDevice(-1);
    EXPECT_TRUE(primary->Calls.isEmpty());

    services.modules.ChangeDevice(0);
    EXPECT_EQ(primary->Calls, QStringList{"Start(0)"});
    primary->SetStarted(true);
    primary->Calls.clear();
    // The same request started entry 0 while the controller was stopped. Now that it is running,
    // there is nothing to do.
    services.modules.ChangeDevice(0);
    EXPECT_TRUE(primary->Calls.isEmpty());
    services.modules.ChangeDevice(1);
    // Start(1) is both the first and the last call, so no Close() is recorded ahead of it and
    // nothing after it, though the pane's selection moves too.
    EXPECT_EQ(primary->Calls.first(), "Start(1)");
    EXPECT_EQ(primary->Calls.last(), "Start(1)");
    EXPECT_EQ(MainPane().SelectedDeviceIndex(), 1);
}

TEST_F(LayoutTest, ARefreshRunsOnceAndEndsOnTheFirstEntry)
{
    Open();
    primary->SetDevices(Devices);
    MainPane().SetSelectedDeviceIndex(2);
    // The selection falls back to 0 as soon as a refresh begins, not when it ends. While it lasts,
    // the command below is ignored.
    primary->SetRefreshDevicesComplete(false);
    EXPECT_EQ(MainPane().SelectedDeviceIndex(), 0);
    primary->Calls.clear();
    MainPane().RefreshDeviceListCommand()->Execute();
    EXPECT_TRUE(primary->Calls.isEmpty());
    primary->SetRefreshDevicesComplete(true);
    // With the refresh complete a new one is accepted, and its call comes ahead of anything the
    // reset of the selection may cause.
    MainPane().RefreshDeviceList();
    EXPECT_EQ(primary->Calls.first(), "RefreshDeviceList()");
    EXPECT_EQ(MainPane().SelectedDeviceIndex(), 0);
}

TEST_F(LayoutTest, AStoppedControllerKeepsTheEntryChosenInThePane)
{
    Open();
    primary->SetDevices(Devices);
    primary->SetSelectedDeviceIndex(-1); // nothing opened yet
    // Going to false and back to true plays one whole refresh, at whose end the pane writes its
    // own choice over the controller's -1.
    primary->SetRefreshDevicesComplete(false);
    primary->SetRefreshDevicesComplete(true);
    EXPECT_EQ(primary->SelectedDeviceIndex(), 0) << "the first entry, chosen after the refresh";
    MainPane().SetSelectedDeviceIndex(1);
    EXPECT_EQ(primary->SelectedDeviceIndex(), 1);

    // A running device keeps the entry it opened.
    primary->SetStarted(true);
    MainPane().SetSelectedDeviceIndex(0);
    EXPECT_EQ(primary->SelectedDeviceIndex(), 1);
}
