/*
 * Drives the aux spectrum view model through its setters, commands and row events, and checks what
 * reaches the source and which names are announced. Most tests use a fake source as the selected
 * one: the pane checks a request, writes it to the source, and the source's notices come back
 * through the router. Zoom commands differ, because they only ask through a signal and leave the
 * source alone. Further fixtures cover a router without a source and a real device controller with
 * recorded engine calls. The row test runs a second thread and depends on the order in which
 * panes, thread and router are taken down.
 */
#include "modules/tool-panels/AuxSpectrumViewModel.h"

#include "ToolPanelsTestSupport.h"
#include "engine/Command.h"
#include "support/WaitUntil.h"

#include <QSignalSpy>
#include <atomic>
#include <thread>

using Demod = ITessaroBackend::Demodulator;

namespace {

// The pane is held by pointer so that a test can destroy it while the router is still alive and
// then look at the router's subscribers.
class AuxPane : public ToolPanes
{
protected:
    void SetUp() override
    {
        ToolPanes::SetUp();
        pane = std::make_unique<AuxSpectrumViewModel>();
        pane->SetModuleController(&modules);
    }

    std::unique_ptr<AuxSpectrumViewModel> pane;
};

// The members are declared in the order of their dependencies, with the pane last, so it is
// destroyed before the router and the controllers it uses. No source is registered.
class AuxPaneWithoutSource : public ::testing::Test
{
protected:
    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ColourPaletteController palettes{&settings};
    ModuleController modules{&backend, &settings, &router, &agc, &palettes};
    AuxSpectrumViewModel pane;
};

} // namespace

TEST_F(AuxPane, DraggedFilterEdgesGiveTheSourceTheirEdgesAndBandwidth)
{
    // All cases use a demodulator rate of 12000, so an edge may lie at most 6000 from the centre:
    // 6001 is refused. A symmetric AM drag moves the other edge by the same amount the opposite
    // way. With edges at -1000 and 3000, dragging the lower to -2000 moves the upper to 4000, and
    // the bandwidth becomes 6000. LSB and USB let only their outer edge move, and RAW neither.
    const struct
    {
        const char* what;
        Demod demodulator;
        // When set, the dragged edge moves alone and the bandwidth is left as it was.
        bool asymmetric;
        std::int32_t lower, upper; // the source's edges before the drag
        bool dragLower;
        // The target is 64 bits wide while the edges are 32, so a target of 2 to the power of 32
        // plus 3000 ends up as 3000.
        std::int64_t to;
        std::int32_t wantLower, wantUpper;
        std::uint32_t wantBandwidth; // 0: unchanged
        // The names the pane itself raises at the end of an accepted drag; empty means the drag is
        // refused and nothing at all is raised.
        QStringList raised;
    } cases[] = {
        {"AM lower out",
         Demod::AM,
         false,
         -3000,
         3000,
         true,
         -4000,
         -4000,
         4000,
         8000,
         {"SelectionFilterLower", "SelectionFilterUpper", "FilterBandwidth"}},
        {"AM lower past the rate", Demod::AM, false, -3000, 3000, true, -7000, -3000, 3000, 0, {}},
        {"AM upper out",
         Demod::AM,
         false,
         -3000,
         3000,
         false,
         5000,
         -5000,
         5000,
         10000,
         {"SelectionFilterLower", "SelectionFilterUpper", "FilterBandwidth"}},
        {"AM upper past the rate", Demod::AM, false, -3000, 3000, false, 6001, -3000, 3000, 0, {}},
        {"asymmetric AM, free edges",
         Demod::AM,
         true,
         -1000,
         3000,
         true,
         -2000,
         -2000,
         3000,
         0,
         {"SelectionFilterLower"}},
        {"asymmetric AM, edges kept apart",
         Demod::AM,
         false,
         -1000,
         3000,
         true,
         -2000,
         -2000,
         4000,
         6000,
         {"SelectionFilterLower", "SelectionFilterUpper", "FilterBandwidth"}},
        {"LSB lower",
         Demod::LSB,
         false,
         -2700,
         0,
         true,
         -3000,
         -3000,
         0,
         3000,
         {"SelectionFilterLower", "FilterBandwidth"}},
        {"LSB upper", Demod::LSB, false, -2700, 0, false, 500, -2700, 0, 0, {}},
        {"USB upper",
         Demod::USB,
         false,
         0,
         2700,
         false,
         3000,
         0,
         3000,
         3000,
         {"SelectionFilterUpper", "FilterBandwidth"}},
        {"USB lower", Demod::USB, false, 0, 2700, true, -500, 0, 2700, 0, {}},
        {"RAW lower", Demod::RAW, false, -3000, 3000, true, -4000, -3000, 3000, 0, {}},
        {"RAW upper", Demod::RAW, false, -3000, 3000, false, 4000, -3000, 3000, 0, {}},
        {"only the low 32 bits",
         Demod::USB,
         false,
         0,
         2700,
         false,
         (std::int64_t{1} << 32) + 3000,
         0,
         3000,
         3000,
         {"SelectionFilterUpper", "FilterBandwidth"}},
    };
    for (const auto& c : cases) {
        primary.SetDemodulator(c.demodulator);
        primary.SetDemodSampleRate(12000);
        primary.SetSelectionFilterLower(c.lower);
        primary.SetSelectionFilterUpper(c.upper);
        // No case leads to a bandwidth of 1, so finding it afterwards proves that the drag did not
        // write one.
        primary.SetFilterBandwidth(1);
        pane->SetAsymmetricFilterEnable(c.asymmetric);
        QStringList raised;
        // Listening starts only after the source and the filter mode are set up, so the list holds
        // nothing but what the drag raises.
        const auto connection = QObject::connect(pane.get(), &ObservableObject::PropertyChanged,
                                                 [&raised](const QString& name) { raised.append(name); });
        if (c.dragLower)
            pane->SelectionFilterLowerChanged(c.to);
        else
            pane->SelectionFilterUpperChanged(c.to);
        // The handler refers to a list local to this pass. It must be gone before the next pass
        // writes to the source, or it would append to a destroyed list.
        QObject::disconnect(connection);
        // The pane's own names come last, after the source's that the router passes on.
        EXPECT_EQ(primary.SelectionFilterLower(), c.wantLower) << c.what;
        EXPECT_EQ(primary.SelectionFilterUpper(), c.wantUpper) << c.what;
        EXPECT_EQ(primary.FilterBandwidth(), c.wantBandwidth == 0 ? 1u : c.wantBandwidth) << c.what;
        // Only the tail is compared, since the number of names coming from the source ahead of it
        // depends on which values really changed.
        EXPECT_EQ(raised.mid(raised.size() - c.raised.size()), c.raised) << c.what;
        // For a refused drag the tail is empty and would match anything, so silence needs a check
        // of its own.
        if (c.raised.isEmpty())
            EXPECT_TRUE(raised.isEmpty()) << c.what;
    }
}

TEST_F(AuxPane, TheZoomReadsAsAPercentageOfFifteenSteps)
{
    // The step is divided by 15 and shown with one decimal: 7 / 15 is 0.4667, which reads 46.7%.
    for (const auto& [step, text] : {std::pair{0u, "0.0%"}, {7u, "46.7%"}, {15u, "100.0%"}}) {
        primary.SetAuxDisplayViewZoom(step);
        EXPECT_EQ(pane->AuxDisplayZoomPercentage(), text) << step;
    }
}

TEST_F(AuxPane, TheZoomCommandsAskForTheNextStepWithinZeroToFifteen)
{
    // The spy sees every request, so the two commands tried at the ends of the range must leave
    // its count at 0.
    QSignalSpy asked(pane.get(), &AuxSpectrumViewModel::OnZoomChanged);
    primary.SetAuxDisplayViewZoom(15);
    pane->ZoomInCommand()->Execute();
    primary.SetAuxDisplayViewZoom(0);
    pane->ZoomOutCommand()->Execute();
    EXPECT_EQ(asked.count(), 0);
    pane->ZoomInCommand()->Execute();
    primary.SetAuxDisplayViewZoom(7);
    pane->ZoomOutCommand()->Execute();
    // This has to stop the test on failure, because the lines below read both entries by index.
    ASSERT_EQ(asked.count(), 2);
    // The first request came from step 0 and asks for 1, the second from step 7 and asks for 6.
    EXPECT_EQ(asked.at(0).at(0).toUInt(), 1u);
    EXPECT_EQ(asked.at(1).at(0).toUInt(), 6u);
    // Neither changes the zoom itself.
    EXPECT_EQ(primary.AuxDisplayViewZoom(), 7u);
}

TEST_F(AuxPane, RatesOutsideOneToSixtyAreIgnored)
{
    primary.SetAuxDisplayFftRate(25);
    // These are the nearest values outside the range on either side. The earlier 25 must survive
    // both, so the pane ignores them instead of clamping to 1 or 60.
    for (std::uint32_t rate : {0u, 61u}) {
        pane->SetAuxDisplayFftRate(rate);
        EXPECT_EQ(primary.AuxDisplayFftRate(), 25u) << rate;
    }
    pane->SetAuxDisplayFftRate(60);
    EXPECT_EQ(primary.AuxDisplayFftRate(), 60u);
}

TEST_F(AuxPane, ANewDemodulatorRatePrunesTheNotchesOutsideItsHalves)
{
    std::uint32_t id = 0;
    QMap<std::int64_t, std::uint32_t> ids;
    // At a rate of 48000 each half is 24000 wide. The offsets lie on both limits and one beyond
    // them, which shows that a notch exactly on the limit is kept.
    for (std::int64_t offset : {-24001, -24000, 0, 24000, 24001}) {
        primary.InsertReceiverNotch(offset, 100, id);
        ids.insert(offset, id);
    }
    // The selection is put on a notch that the new rate will remove, to force the pane to choose
    // another.
    pane->SetSelectedNotch(ids.value(24001));
    primary.SetDemodSampleRate(48000);
    const auto left = primary.ActiveNotches();
    // Keys of a QMap come back in ascending order, so this list matches only if the source numbers
    // its notches in order of insertion.
    EXPECT_EQ(left.keys(), QList<std::uint32_t>({ids.value(-24000), ids.value(0), ids.value(24000)}));
    // The selected notch went: the first one left is selected.
    EXPECT_EQ(pane->SelectedNotch(), ids.value(-24000));
}

TEST_F(AuxPane, RemovingTheSelectedNotchSelectsTheFirstOneLeftOrNone)
{
    std::uint32_t first = 0, second = 0;
    pane->InsertNotch(100, 100, first);
    pane->InsertNotch(200, 100, second);
    // An insertion moves the selection to the new notch, which the removals below build on.
    EXPECT_EQ(pane->SelectedNotch(), second);

    auto raised = Follow(*pane);
    pane->RemoveNotch(first); // not the selected one
    EXPECT_EQ(*raised, QStringList{"ActiveNotches"});
    EXPECT_EQ(pane->SelectedNotch(), second);

    raised->clear();
    pane->RemoveNotch(second);
    EXPECT_EQ(pane->SelectedNotch(), 0u);
    // No notch is left, so the selection falls to 0. SelectedNotch is raised twice, and both times
    // before ActiveNotches, so a listener hears of the new selection before it hears of the new
    // list.
    EXPECT_EQ(*raised, QStringList({"SelectedNotch", "SelectedNotch", "ActiveNotches"}));

    std::uint32_t third = 0, fourth = 0;
    pane->InsertNotch(300, 100, third);
    pane->InsertNotch(400, 100, fourth);
    pane->RemoveNotch(fourth);
    EXPECT_EQ(pane->SelectedNotch(), third);
}

TEST_F(AuxPane, ANotchTheSourceRefusesSelectsNone)
{
    // The 7 is a marker: a refused insertion must overwrite the caller's id with 0 and not leave
    // an old value in it.
    std::uint32_t id = 7;
    pane->InsertNotch(100, 100, id);
    // A notch is already selected at this point, so the 0 below shows that a refusal clears an
    // existing selection.
    primary.NotchResult = false;
    EXPECT_FALSE(pane->InsertNotch(1500, 100, id));
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(pane->SelectedNotch(), 0u);
}

TEST_F(AuxPane, ASourceSwitchRaisesExactlyTheNineNames)
{
    FakeRadioDeviceController secondary(DeviceIdentifier::Secondary);
    router.RegisterSource(secondary.DisplayName(), &secondary);
    auto raised = Follow(*pane);
    router.SelectSource(secondary.DisplayName());
    // The comparison covers order as well as content, so adding a name to the source switch, or
    // dropping one, means changing this list.
    EXPECT_EQ(*raised, QStringList({"SourceDisplayName", "AuxDisplayPrefilterEnable", "SelectionFilterLower",
                                    "SelectionFilterUpper", "DemodSampleRate", "WaterfallPaletteKey", "ActiveNotches",
                                    "NarrowbandNoiseBlankerEnable", "NarrowbandNoiseBlankerThreshold"}));
    EXPECT_EQ(pane->SourceDisplayName(), "Secondary SP");
}

TEST_F(AuxPane, TheSourcesFftSizeAndWindowSetTheChoices)
{
    EXPECT_EQ(pane->FftSizeIndex(), AuxSpectrumViewModel::DefaultFftSizeIndex);
    // The sizes double from 1024 at index 0, so 131072 is index 7 and 262144 is index 8. A size
    // that is no choice, such as 3000, falls back to index 0.
    for (const auto& [size, index] : {std::pair{131072u, 7}, {3000u, 0}, {1024u, 0}, {262144u, 8}}) {
        primary.SetAuxDisplayFftSize(size);
        EXPECT_EQ(pane->FftSizeIndex(), index) << size;
    }
    primary.SetAuxDisplayFftWindow(ITessaroBackend::FftWindowType::Blackman);
    EXPECT_EQ(pane->FftWindowIndex(), 4);

    // The same table read the other way: index 2 is 1024 doubled twice, 4096.
    pane->SetFftSizeIndex(2);
    EXPECT_EQ(primary.AuxDisplayFftSize(), 4096u);
    pane->SetFftWindowIndex(1);
    EXPECT_EQ(primary.AuxDisplayFftWindow(), ITessaroBackend::FftWindowType::Sin5);
    // No choice past the tables or below them.
    for (int index : {-1, 9, 1000})
        pane->SetFftSizeIndex(index);
    // There are five windows, 0 to 4, so 5 is the first index past them, as 9 is for the nine
    // sizes. The choices made above must still stand afterwards.
    for (int index : {-1, 5})
        pane->SetFftWindowIndex(index);
    EXPECT_EQ(pane->FftSizeIndex(), 2);
    EXPECT_EQ(pane->FftWindowIndex(), 1);
}

TEST_F(AuxPane, ForwardedWritesReachTheSourceAndRaiseOnlyItsName)
{
    auto raised = Follow(*pane);
    pane->SetAuxDisplayTopLevel(-30);
    pane->SetAuxDisplayWaterfallGain(40);
    pane->SetNarrowbandNoiseBlankerThreshold(120);
    // The width is passed on with its fraction; rounding it here would lose the 0.4 that the
    // source is expected to hold.
    pane->SetAuxDisplayWidth(640.4);
    EXPECT_EQ(primary.AuxDisplayTopLevel(), -30);
    EXPECT_EQ(primary.AuxDisplayWaterfallGain(), 40u);
    EXPECT_EQ(primary.NarrowbandNoiseBlankerThreshold(), 120u);
    EXPECT_EQ(primary.AuxDisplayWidth(), 640.4);
    // One name for each write, in the order of the writes: nothing is derived from these values
    // and nothing is announced twice.
    EXPECT_EQ(*raised, QStringList({"AuxDisplayTopLevel", "AuxDisplayWaterfallGain", "NarrowbandNoiseBlankerThreshold",
                                    "AuxDisplayWidth"}));
}

TEST_F(AuxPane, AKeyThePalettesDoNotHoldGivesTheDefaultColours)
{
    const auto palette = pane->GetWaterfallPalette(QStringLiteral("No such palette"));
    const auto gradient = pane->GetSpectrumGradient(QStringLiteral("No such gradient"));
    // Both results may be empty, so this must end the test before they are dereferenced. The
    // comparison that follows is by content.
    ASSERT_TRUE(palette && gradient);
    EXPECT_EQ(*palette, pane->GetWaterfallPalette(palettes.DefaultWaterfallPaletteKey()).value());
    EXPECT_EQ(*gradient, pane->GetSpectrumGradient(palettes.DefaultSpectrumGradientKey()).value());
}

TEST_F(AuxPaneWithoutSource, EveryValueIsItsDefaultAndWritesChangeNothing)
{
    // Connecting a pane to controllers without a source must work, and every getter needs a
    // fallback of its own from then on.
    pane.SetModuleController(&modules);
    EXPECT_FALSE(pane.SupportsAuxDisplayFft());
    EXPECT_FALSE(pane.Started());
    EXPECT_FALSE(pane.ActiveNotches().has_value());
    EXPECT_EQ(pane.AuxDisplayZoomPercentage(), "0.0%");
    EXPECT_TRUE(pane.FillSpectrum());
    EXPECT_EQ(pane.WaterfallPaletteKey(), "Spectran");
    EXPECT_EQ(pane.SpectrumGradientKey(), "Default");
    EXPECT_EQ(pane.AuxDisplaySpectrumViewHeight(), 200.0);
    EXPECT_EQ(pane.Demodulator(), Demod::AM);
    EXPECT_EQ(pane.AuxDisplayFftRateMin(), 1u);
    EXPECT_EQ(pane.AuxDisplayFftRateMax(), 60u);
    EXPECT_EQ(pane.SourceDisplayName(), "");
    EXPECT_EQ(pane.Name(), "AuxSpectrum");

    QSignalSpy asked(&pane, &AuxSpectrumViewModel::OnZoomChanged);
    // The zoom reads as 0 without a source. Zooming in therefore asks for step 1, while zooming
    // out has nowhere to go, which leaves one request.
    pane.ZoomIn();
    pane.ZoomOut();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).toUInt(), 1u);
    std::uint32_t id = 5;
    EXPECT_FALSE(pane.InsertNotch(100, 100, id));
    EXPECT_EQ(id, 0u);
    // With a rate of 0 a drag to a negative edge is refused, one to zero only raises its names.
    auto raised = std::make_shared<QStringList>();
    // The pane belongs to the fixture and outlives the test body, so the handler shares ownership
    // of the list and does not refer to a local one.
    QObject::connect(&pane, &ObservableObject::PropertyChanged, [raised](const QString& n) { raised->append(n); });
    pane.SelectionFilterLowerChanged(-100);
    EXPECT_TRUE(raised->isEmpty());
    pane.SelectionFilterLowerChanged(0);
    EXPECT_EQ(*raised, QStringList({"SelectionFilterLower", "SelectionFilterUpper", "FilterBandwidth"}));
}

TEST_F(ToolPanesOnAController, TheEngineGetsTheZoomStepWithACentreOffsetOfZero)
{
    AuxSpectrumViewModel pane;
    pane.SetModuleController(&modules);
    pane.SetAuxDisplayViewZoom(7);
    // The last two arguments are the centre offset, 0, and the zoom step, 7: one call carries
    // both, so a new step always needs an offset with it.
    EXPECT_EQ(Sent("SetReceiverAuxDisplayCenterOffset"), QStringList{"1, 101, 0, 7"});
    EXPECT_EQ(pane.AuxDisplayZoomPercentage(), "46.7%");
}

TEST_F(AuxPane, AGonePaneTakesNoMoreRowsWhileTheEngineThreadDeliversThem)
{
    // Both values are shared by the test thread and the engine thread, so they must be atomic.
    std::atomic<bool> stop = false;
    std::atomic<int> delivered = 0;
    const AuxSpectrumViewModel::Bins row(1024, 100);
    std::thread engine([&] {
        // Rows keep coming for the whole test, with a short sleep between them, so panes are
        // connected and destroyed while deliveries may be under way.
        while (!stop) {
            router.AuxSpectrumBinsReady(&primary, row);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int round = 0; round < 50; ++round) {
        auto made = std::make_unique<AuxSpectrumViewModel>();
        made->SetModuleController(&modules);
        // Taken before this pane subscribes. The earlier panes of the loop are gone, so any higher
        // count must come from the new one.
        const int before = delivered;
        // The handler holds only the counter, not the pane, and counts a row only if all 1024 bins
        // arrived.
        made->OnAuxFftAvailable.Subscribe(
            [&delivered](const AuxSpectrumViewModel::Bins& bins) { delivered += bins.size() == 1024 ? 1 : 0; });
        EXPECT_TRUE(TestWait::WaitUntil([&] { return delivered > before; })); // rows reach it now
        made.reset(); // leaves the router first: no row reaches the freed pane
    }
    // The thread must be stopped and joined before the test ends, since destroying a running
    // std::thread terminates the program. The loop above uses checks that carry on after a
    // failure, so this point is still reached.
    stop = true;
    engine.join();
    EXPECT_GT(delivered.load(), 0);
    // The fixture's own pane has been subscribed since SetUp; only once it has gone too can the
    // router be without subscribers.
    pane.reset();
    EXPECT_FALSE(router.OnAuxFftAvailable.HasSubscribers());
}
