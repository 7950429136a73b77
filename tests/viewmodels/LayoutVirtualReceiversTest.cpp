/*
 * Adds, closes and replaces virtual-receiver and secondary-device panes in a main window over the
 * recording engine. StartPrimary brings the primary device to the started state. The tests then
 * press the commands of the panes and look the results up through the dock factory by identifier,
 * which is made of "VRX-", the owner's identifier and a number, as in "VRX-MainSP-VRX0". Changing
 * the selected device entry removes such panes, so a test that goes on after it has to start a
 * device again before adding more.
 */
#include "LayoutWithDeviceController.h"

#include "controllers/VirtualReceiverController.h"

namespace {

class VirtualReceiverPanes : public LayoutWithDeviceController
{
protected:
    void StartPrimary(QList<ITessaroBackend::Device> devices = {Entry("TEST", "Test Signal Receiver", "t1")})
    {
        // The list has to be in place before the refresh that reads it, and the refresh has to
        // complete before Start is pressed, hence the wait.
        services.backend.SetDeviceList(devices);
        Open();
        MainPane().RefreshDeviceList();
        ASSERT_TRUE(WaitFor([this] { return Controller().RefreshDevicesComplete(); }));
        MainPane().StartButtonCommand()->Execute();
        ASSERT_TRUE(Controller().Started());
    }

    // The identifiers come in the order the factory finds the panes, and the comparisons below
    // include that order.
    QStringList PaneIds(const char* prefix) const
    {
        QList<IDockable*> panes;
        window->DockFactory()->FindDocksByPrefix(QString::fromLatin1(prefix), panes);
        QStringList ids;
        for (const IDockable* pane : panes)
            ids.append(pane->Id());
        return ids;
    }

    MainRadioViewModel* Pane(const QString& id) const
    {
        // Also null when the pane found is of another type.
        return qobject_cast<MainRadioViewModel*>(window->DockFactory()->GetDockableLocator()->Find(id));
    }
};

} // namespace

TEST_F(VirtualReceiverPanes, EachAddedReceiverGetsAPaneNamedAfterItsLowestFreeIdentifier)
{
    StartPrimary();
    for (int n = 0; n < 3; ++n)
        MainPane().AddVrxCommand()->Execute();
    EXPECT_EQ(PaneIds("VRX-"), QStringList({"VRX-MainSP-VRX0", "VRX-MainSP-VRX1", "VRX-MainSP-VRX2"}));
    MainRadioViewModel* first = Pane("VRX-MainSP-VRX0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Title(), "Primary SP - VRX0");
    EXPECT_TRUE(first->CanClose());
    EXPECT_NE(qobject_cast<VirtualReceiverController*>(first->Controller()), nullptr);
    EXPECT_FALSE(first->IsMainReceiver());
    EXPECT_FALSE(first->ShowDeviceControls());
    EXPECT_FALSE(first->DisplayBandFrameEnabled());
    EXPECT_EQ(first->VirtualReceiverOwner(), &MainPane());
    EXPECT_TRUE(MainPane().IsMainReceiver());
    // The proportion is a third in float precision widened to double. EXPECT_EQ compares exactly,
    // so 1.0 / 3 would not match.
    EXPECT_EQ(qobject_cast<ToolDock*>(Pane("VRX-MainSP-VRX2")->parent())->Proportion(),
              static_cast<double>(0.33333334f));

    // Device-wide choices on a virtual-receiver pane only move its own index.
    const double rate = Controller().DeviceSampleRate();
    const std::uint32_t fftSize = Controller().DisplayFftSize();
    // Picks an index other than the present one, 2 if it is 1 and else 1, so that the setter has a
    // change to act on.
    first->SetSampleRateIndex(first->SampleRateIndex() == 1 ? 2 : 1);
    first->SetFftSizeIndex(first->FftSizeIndex() == 1 ? 2 : 1);
    EXPECT_EQ(Controller().DeviceSampleRate(), rate);
    EXPECT_EQ(Controller().DisplayFftSize(), fftSize);

    // Closing the middle one frees its identifier for the next.
    MainRadioViewModel* middle = Pane("VRX-MainSP-VRX1");
    // VRX0 and VRX2 remain, so the next receiver takes the gap at 1 and not the 3 after the last.
    ASSERT_TRUE(middle->OnClose());
    EXPECT_EQ(PaneIds("VRX-"), QStringList({"VRX-MainSP-VRX0", "VRX-MainSP-VRX2"}));
    MainPane().AddVrxCommand()->Execute();
    EXPECT_TRUE(PaneIds("VRX-").contains("VRX-MainSP-VRX1"));

    // Nine at most.
    for (int n = 0; n < 8; ++n)
        MainPane().AddVrxCommand()->Execute();
    // Three panes were open before the loop, and eight more would have made eleven.
    EXPECT_EQ(PaneIds("VRX-").size(), 9);

    // A virtual-receiver pane adds none of its own.
    EXPECT_THROW(first->AddVirtualReceiver(), std::logic_error);
}

TEST_F(VirtualReceiverPanes, ASecondDeviceComesAndGoesWithItsEntryAndItsOwnReceivers)
{
    StartPrimary({Entry("TEST", "Test Signal Receiver", "t1"), Entry("TEST", "Dual", "t2", true)});
    MainPane().AddVrxCommand()->Execute();
    ASSERT_EQ(PaneIds("VRX-MainSP"), QStringList{"VRX-MainSP-VRX0"});

    // The change of entry alone removes the receiver pane of the primary, and the main pane needs
    // another Start below.
    MainPane().SetSelectedDeviceIndex(1);
    EXPECT_TRUE(PaneIds("VRX-").isEmpty());
    MainRadioViewModel* secondary = MainPane().SecondaryDevicePane();
    ASSERT_NE(secondary, nullptr);
    EXPECT_EQ(secondary->Id(), "SecondarySP");
    EXPECT_EQ(secondary->Controller()->DeviceId(), DeviceIdentifier::Secondary);
    // The secondary device starts with the primary.
    MainPane().StartButtonCommand()->Execute();
    ASSERT_TRUE(Controller().Started());
    // Its own start button was not pressed.
    ASSERT_TRUE(secondary->Started());
    secondary->AddVrxCommand()->Execute();
    MainPane().AddVrxCommand()->Execute();
    // Numbers are counted for each owner, so both receivers are VRX0.
    EXPECT_EQ(PaneIds("VRX-"), QStringList({"VRX-SecondarySP-VRX0", "VRX-MainSP-VRX0"}));
    EXPECT_EQ(Pane("VRX-SecondarySP-VRX0")->Title(), "Secondary SP - VRX0");

    // Closing the layout stores none of these panes.
    window->CloseLayout();
    const QString stored = services.backend.DockWindowConfig;
    EXPECT_FALSE(stored.contains("VRX-") || stored.contains("SecondarySP")) << stored.toStdString();
    // Shows that a layout was really written. The "null" given by Open would pass the check above
    // too.
    EXPECT_TRUE(stored.contains("MainSP"));
}

TEST_F(VirtualReceiverPanes, AnotherEntryTakesTheSecondaryPaneAndAllReceiverPanesAway)
{
    StartPrimary({Entry("TEST", "Dual", "t2", true), Entry("TEST", "Test Signal Receiver", "t1")});
    // Index 0 is the dual entry here, unlike in the test before. Going away and back makes the
    // secondary pane used below the result of a selection.
    MainPane().SetSelectedDeviceIndex(1);
    MainPane().SetSelectedDeviceIndex(0);
    MainRadioViewModel* secondary = MainPane().SecondaryDevicePane();
    ASSERT_NE(secondary, nullptr);
    // Here the secondary device is started by its own button, without the main pane's.
    secondary->StartButtonCommand()->Execute();
    ASSERT_TRUE(secondary->Started());
    secondary->AddVrxCommand()->Execute();
    ASSERT_EQ(PaneIds("VRX-"), QStringList{"VRX-SecondarySP-VRX0"});

    MainPane().SetSelectedDeviceIndex(1);
    // The pane has to be gone from the main pane, the locator and the docks alike. `secondary` is
    // not used after the change of entry, which takes its pane away.
    EXPECT_EQ(MainPane().SecondaryDevicePane(), nullptr);
    EXPECT_FALSE(window->DockFactory()->GetDockableLocator()->Contains("SecondarySP"));
    EXPECT_TRUE(PaneIds("VRX-").isEmpty());
}
