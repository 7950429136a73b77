// Recall of a stored tuning into the engine's Test Signal Receiver through the real controllers.
#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "controllers/RadioDeviceController.h"
#include "controllers/VirtualReceiverController.h"
#include "engine/EngineTestSupport.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "engine/tessarobackendImports.h"
#include "modules/memory-lists/StoredFrequenciesViewModel.h"
#include "support/TestEvents.h"
#include "viewmodels/BandControlViewModel.h"

#include <QThreadPool>
#include <memory>

using TestEvents::WaitFor;
using D = ITessaroBackend::Demodulator;

namespace {

// The engine entry point that Start replaces to take exclusive control away, and that TearDown
// restores.
constexpr char ExclusiveControl[] = "tessaro_ITessaroDevice_GetHaveExclusiveControl";

// It takes the place of the engine's function through an untyped pointer, so the compiler cannot
// check that this signature matches.
std::int32_t NoExclusiveControl(void*)
{
    return 0;
}

// Runs recalls from the memory lists through the real controllers into the engine. Each test calls
// Start, which builds the chain from the backend to the view model and starts the test receiver.
// Recall then selects an entry and executes the tune command, and the test reads the outcome from
// the controller.
class RecallOnTheEngine : public EngineTest
{
protected:
    void SetUp() override { EngineTest::SetUp(); }

    // The primary device on the Test Signal Receiver, started, with the memory lists connected.
    void Start(bool exclusive = true)
    {
        // The replacement has to be in place before the backend starts, so that no earlier answer
        // from the engine is used.
        if (!exclusive)
            tessarobackendImports::OverrideEntryPointForTesting(ExclusiveControl,
                                                                reinterpret_cast<void*>(&NoExclusiveControl));
        backend = std::make_unique<TessaroNativeBackendImpl>();
        ASSERT_TRUE(backend->Start());
        // Each object takes pointers to those made before it, so this order cannot be changed
        // freely.
        settings = std::make_unique<GlobalSettingsProvider>(backend.get());
        agc = std::make_unique<AudioAgcProfilesController>(settings.get());
        modules = std::make_unique<ModuleController>(backend.get(), settings.get(), &router, agc.get());
        controller = std::make_unique<RadioDeviceController>(backend.get(), nullptr, &router, modules.get(), agc.get());
        band = std::make_unique<BandControlViewModel>(controller.get(), settings.get());
        // As the primary pane answers: a new virtual receiver, started.
        QObject::connect(controller.get(), &IRadioDeviceController::OnRequestNewVrx, controller.get(), [this] {
            // Nothing is started when no receiver could be added. A start index of -1 starts a
            // virtual receiver, whereas on the running primary device it means stop.
            if (IRadioDeviceController* vrx = controller->AddVirtualReceiver())
                vrx->Start(-1);
        });
        lists = std::make_unique<StoredFrequenciesViewModel>();
        lists->SetModuleController(modules.get());
        controller->RefreshDeviceList();
        // The device list is filled in after the call returns, so indices into it mean nothing
        // until the refresh is complete.
        ASSERT_TRUE(WaitFor([&] { return controller->RefreshDevicesComplete(); }, 20000));
        const auto devices = controller->Devices();
        for (int i = 0; i < devices.size(); ++i) {
            // The receiver is looked up by its id, because its position depends on which other
            // devices are present.
            if (devices[i].Id == QLatin1String("test-signal-0"))
                controller->Start(i);
        }
        ASSERT_TRUE(controller->Started());
        // This confirms that the replaced entry point took effect. If it had not, the tests
        // without exclusive control would be exercising the wrong rules.
        ASSERT_EQ(controller->HaveExclusiveControl(), exclusive);
    }

    void TearDown() override
    {
        // The checks for null are needed because a failed ASSERT can leave Start before these
        // objects exist. Saves finish first, then the objects that use the controller go, then the
        // controller itself is closed.
        if (lists)
            lists->WaitForSaves();
        lists.reset();
        band.reset();
        if (controller)
            controller->Close();
        controller.reset();
        // Work still queued in the pool may refer to the remaining objects, so it has to end
        // before they are destroyed.
        QThreadPool::globalInstance()->waitForDone();
        // The replacement outlives the fixture; clearing it lets the next test see the engine's
        // own answer.
        tessarobackendImports::OverrideEntryPointForTesting(ExclusiveControl, nullptr);
    }

    // Selects a new entry of these values and recalls it.
    void Recall(std::uint64_t frequency, int demodulator = 1, int lower = 0, int upper = 2700, int antenna = 0)
    {
        // The entry belongs to no list and has a null list id, so a recall depends on the selected
        // entry alone.
        lists->SetSelectedFrequency(std::make_shared<StoredFrequencyModel>(frequency, QUuid(), QStringLiteral(""),
                                                                           demodulator, lower, upper, antenna));
        lists->TuneInCurrentSourceCommand()->Execute();
    }

    // TearDown releases the lists, the band model and the controller; the rest go in reverse order
    // of declaration, with the backend last.
    std::unique_ptr<TessaroNativeBackendImpl> backend;
    DisplayRouterController router;
    std::unique_ptr<GlobalSettingsProvider> settings;
    std::unique_ptr<AudioAgcProfilesController> agc;
    std::unique_ptr<ModuleController> modules;
    std::unique_ptr<RadioDeviceController> controller;
    std::unique_ptr<BandControlViewModel> band;
    std::unique_ptr<StoredFrequenciesViewModel> lists;
};

} // namespace

TEST_F(RecallOnTheEngine, ATuningIsRecalledWithItsDemodulatorFilterAndAntenna)
{
    Start();
    EXPECT_TRUE(lists->Started());
    EXPECT_EQ(lists->MaxFrequency(), controller->DeviceMaxCenterFrequency());
    // With a maximum of 0 every frequency would lie above it, and each recall below would be
    // refused for the wrong reason.
    ASSERT_GT(lists->MaxFrequency(), 0u);
    ASSERT_TRUE(controller->HasMultipleAntennas());
    // With three antennas the valid indices are 0 to 2, which makes 3 the first one past the list.
    ASSERT_EQ(controller->AvailableAntennas().size(), 3);

    Recall(7050000, 2, -2700, 0, 1);
    EXPECT_EQ(controller->DeviceTunedFrequency(), 7050000u);
    EXPECT_EQ(controller->Demodulator(), D::LSB);
    // The bandwidth is the distance between the edges: 0 minus -2700 gives 2700, and 3000 minus
    // -3000 gives 6000 in the second recall.
    EXPECT_EQ(controller->FilterBandwidth(), 2700u);
    EXPECT_TRUE(controller->SelectionFilterEnabled());
    EXPECT_EQ(controller->SelectionFilterLower(), -2700);
    EXPECT_EQ(controller->SelectionFilterUpper(), 0);
    EXPECT_EQ(controller->SelectedAntenna(), 1u);

    // A stored RAW tuning (index 0) comes back as AM; an antenna past the list is left alone.
    Recall(7060000, 0, -3000, 3000, 3);
    EXPECT_EQ(controller->Demodulator(), D::AM);
    EXPECT_EQ(controller->FilterBandwidth(), 6000u);
    EXPECT_EQ(controller->SelectedAntenna(), 1u);
}

TEST_F(RecallOnTheEngine, NothingIsRecalledAt0HzAboveTheMaximumOrWhileStopped)
{
    Start();
    // Both refused recalls are compared with the tuning from before them, so even a partial change
    // would show.
    const std::uint64_t tuned = controller->DeviceTunedFrequency();
    Recall(0);
    Recall(lists->MaxFrequency() + 1);
    EXPECT_EQ(controller->DeviceTunedFrequency(), tuned);
    // The maximum itself is recalled, with exclusive control moving the centre.
    Recall(lists->MaxFrequency() - 1000000);
    EXPECT_EQ(controller->DeviceTunedFrequency(), lists->MaxFrequency() - 1000000);

    controller->Start(-1); // stops
    ASSERT_FALSE(controller->Started());
    EXPECT_FALSE(lists->Started());
    Recall(7050000);
    // The recall while stopped has no effect: the tuning is still the one from before the stop, 1
    // MHz below the maximum.
    EXPECT_EQ(controller->DeviceTunedFrequency(), lists->MaxFrequency() - 1000000);
}

TEST_F(RecallOnTheEngine, OutsideTheBandFrameExclusiveControlSwitchesItOffAndWidensANarrowRate)
{
    Start();
    band->EnableBandFrame(QStringLiteral("40m"), 7000000, 200000, 2000000.0, 0);
    ASSERT_TRUE(controller->DisplayBandFrameEnabled());
    const std::uint64_t start = controller->DisplayBandFrameStart(), end = controller->DisplayBandFrameEnd();
    // The frame may be wider than the band itself, so only its covering of 7.0 to 7.2 MHz is
    // checked.
    ASSERT_LE(start, 7000000u);
    ASSERT_GE(end, 7200000u);

    // Inside the frame: the frame stays.
    Recall(7100000);
    EXPECT_TRUE(controller->DisplayBandFrameEnabled());
    EXPECT_EQ(controller->DeviceTunedFrequency(), 7100000u);

    // Outside it, 250 kHz wide into a rate below that: the frame goes, the rate becomes 2 MHz.
    controller->SetDeviceSampleRate(200000.0);
    // If the device had not taken the narrow rate, the 2 MHz found at the end would prove nothing.
    ASSERT_EQ(controller->DeviceSampleRate(), 200000.0);
    // The frame is set by hand to 7.05 to 7.15 MHz, so that the recall at 7.3 MHz lies clearly
    // outside it.
    controller->SetDisplayBandFrameEnabled(true);
    controller->SetDisplayBandFrameStart(7050000);
    controller->SetDisplayBandFrameEnd(7150000);
    // The edges are 250 kHz apart, more than the 200 kHz the device now delivers, so the filter
    // would not fit without a higher rate.
    Recall(7300000, 4, -125000, 125000);
    EXPECT_FALSE(controller->DisplayBandFrameEnabled());
    EXPECT_EQ(controller->DeviceSampleRate(), 2000000.0);
    EXPECT_EQ(controller->DeviceTunedFrequency(), 7300000u);
    EXPECT_EQ(controller->Demodulator(), D::WFM);
}

TEST_F(RecallOnTheEngine, WithoutExclusiveControlOnlyTheSpanAndTheFrameAreOpen)
{
    Start(false);
    const double centre = static_cast<double>(controller->DeviceCenterFrequency());
    const double rate = controller->DeviceSampleRate();
    // The upper edge of the span is the centre plus half the rate; a centre of 7.1 MHz at 2 MHz,
    // for example, would put it at 8.1 MHz. The cast drops any fraction of a hertz.
    const auto edge = static_cast<std::uint64_t>(centre + 0.5 * rate);
    const std::uint64_t before = controller->DeviceTunedFrequency();

    // One hertz past the span is refused; exactly on its edge is recalled (the controller keeps the
    // tuning inside what it shows).
    ASSERT_NE(controller->Demodulator(), D::NFM);
    // Index 3 is NFM, which the check above ruled out as the current mode, so the demodulator
    // shows whether anything of the entry was applied.
    Recall(edge + 1, 3);
    EXPECT_EQ(controller->DeviceTunedFrequency(), before);
    EXPECT_NE(controller->Demodulator(), D::NFM);
    Recall(edge, 3);
    EXPECT_EQ(controller->Demodulator(), D::NFM);
    // The tuning is read back, not assumed to equal the edge, and later serves as the value that
    // must stay.
    const std::uint64_t atEdge = controller->DeviceTunedFrequency();
    EXPECT_GT(atEdge, before);

    // With a band frame, an entry outside it changes nothing at all.
    controller->SetDisplayBandFrameEnabled(true);
    controller->SetDisplayBandFrameStart(7050000);
    controller->SetDisplayBandFrameEnd(7150000);
    // 7.0 MHz lies below the frame's start at 7.05 MHz. With exclusive control such a recall
    // switches the frame off; here the frame wins and the entry is refused whole.
    Recall(7000000, 5, 350, 850);
    EXPECT_TRUE(controller->DisplayBandFrameEnabled());
    EXPECT_EQ(controller->DeviceTunedFrequency(), atEdge);
    EXPECT_EQ(controller->Demodulator(), D::NFM);
    // The same filter and mode at 7.06 MHz lie inside the frame and are taken, so the refusal
    // above was due to the frequency alone.
    Recall(7060000, 5, 350, 850);
    EXPECT_EQ(controller->DeviceTunedFrequency(), 7060000u);
    EXPECT_EQ(controller->Demodulator(), D::CW);
}

TEST_F(RecallOnTheEngine, VirtualReceiversTakeTheTuningAndTheirDeviceTheAntenna)
{
    Start();
    auto* vrx0 = controller->AddVirtualReceiver();
    auto* vrx1 = controller->AddVirtualReceiver();
    auto* vrx2 = controller->AddVirtualReceiver();
    ASSERT_TRUE(vrx0 && vrx1 && vrx2);
    for (IRadioDeviceController* vrx : {vrx0, vrx1, vrx2})
        vrx->Start(-1);
    // Removing the middle receiver leaves a gap at number 1, while the others keep their numbers
    // and names.
    controller->RemoveVirtualReceiver(vrx1);
    EXPECT_EQ(lists->ActiveSources(), QStringList({"Primary SP", "Primary SP-VRX0", "Primary SP-VRX2"}));

    // The index counts in the list of active sources, where 0 is the primary device and 1 its
    // first virtual receiver.
    lists->SelectSource(1);
    ASSERT_EQ(lists->SelectedSourceName(), "Primary SP-VRX0");
    // The primary tuning is kept to show that a recall into a virtual receiver leaves it alone.
    const std::uint64_t primaryTuned = controller->DeviceTunedFrequency();
    Recall(7020000, 1, 0, 2400, 2);
    EXPECT_EQ(vrx0->DeviceTunedFrequency(), 7020000u);
    EXPECT_EQ(vrx0->Demodulator(), D::USB);
    EXPECT_EQ(vrx0->SelectionFilterUpper(), 2400);
    EXPECT_EQ(controller->DeviceTunedFrequency(), primaryTuned);
    // The antenna belongs to the device that the virtual receivers share, so the entry's antenna 2
    // is set on the primary controller.
    EXPECT_EQ(controller->SelectedAntenna(), 2u);

    // "New VRX in Primary SP" with 0 and 2 running: VRX1 is made, and it is the one tuned.
    lists->SetSelectedFrequency(
        std::make_shared<StoredFrequencyModel>(7030000, QUuid(), QStringLiteral(""), 5, 350, 850, 0));
    lists->CreateNewVrxAndTunePrimarySPCommand()->Execute();
    // The new receiver fills the gap at number 1 and becomes the selected source.
    EXPECT_EQ(lists->SelectedSourceName(), "Primary SP-VRX1");
    IRadioDeviceController* made = modules->Item(QStringLiteral("Primary SP-VRX1"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->DeviceTunedFrequency(), 7030000u);
    EXPECT_EQ(made->Demodulator(), D::CW);
    // The last receiver in the list is not the newest one here; this shows that the tuning did not
    // go to it by position.
    EXPECT_NE(vrx2->DeviceTunedFrequency(), 7030000u);
}
