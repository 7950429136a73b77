/*
 * Checks how the pane turns list positions and labels into the controller's demodulator, filter
 * bandwidth, tuning step and frequencies, and back again. The tests push from both ends: a pane
 * setter has to show in the fake controller, and a controller setter has to show in what the pane
 * returns. The expected values rest on the fixture's start state of AM, 6000 Hz, a 1000 Hz step
 * and a rate of 2000000. State carries over from one statement to the next within a test, so their
 * order matters.
 */
#include "MainRadioTestSupport.h"

#include "viewmodels/MainRadioPropertyNames.h"

using Demodulator = ITessaroBackend::Demodulator;

namespace {

QStringList Names(const MainRadioViewModel& pane)
{
    return pane.AvailableFilterSizes()->stringList();
}

} // namespace

TEST_F(PaneTest, EachDemodulatorBringsItsPresetAndTuningStep)
{
    struct Case
    {
        int index;
        Demodulator demodulator;
        double step;
        int stepIndex;
        QStringList names;
        const char* item;
        std::uint32_t bandwidth;
    };
    // Each row selects another demodulator than the row before. AM, where the fixture starts,
    // comes last so that its row is a real change too.
    const Case cases[] = {
        {4, Demodulator::WFM, 100000, 20, {"60K", "80K", "120K", "192K", "Custom"}, "192K", 192000},
        {5, Demodulator::CW, 10, 1, {"150Hz", "250Hz", "500Hz", "750Hz", "Custom"}, "150Hz", 150},
        {1, Demodulator::USB, 100, 3, {"1.8K", "2.2K", "2.8K", "3K", "Custom"}, "1.8K", 1800},
        {2, Demodulator::LSB, 100, 3, {"1.8K", "2.2K", "2.8K", "3K", "Custom"}, "1.8K", 1800},
        {3, Demodulator::NFM, 1000, 6, {"10K", "12K", "15K", "20K", "Custom"}, "10K", 10000},
        {6, Demodulator::SAM, 1000, 6, {"6K", "8K", "11K", "20K", "Custom"}, "6K", 6000},
        {0, Demodulator::AM, 1000, 6, {"6K", "8K", "11K", "20K", "Custom"}, "6K", 6000},
    };
    for (const Case& c : cases) {
        pane->SetDemodulatorIndex(c.index);
        EXPECT_EQ(controller.Demodulator(), c.demodulator) << c.index;
        EXPECT_EQ(controller.TuningStep(), c.step) << c.index;
        EXPECT_EQ(pane->StepSizeIndex(), c.stepIndex) << c.index;
        EXPECT_EQ(Names(*pane), c.names) << c.index;
        EXPECT_EQ(pane->FilterSizeItem(), c.item) << c.index;
        EXPECT_EQ(controller.FilterBandwidth(), c.bandwidth) << c.index;
        EXPECT_EQ(pane->DemodulatorIndex(), c.index);
    }
    // A change from outside the pane resets the step too.
    controller.SetTuningStep(50);
    // The step of 50 set just before is not the WFM step, so 100000 afterwards can only come from
    // the demodulator change.
    controller.SetDemodulator(Demodulator::WFM);
    EXPECT_EQ(controller.TuningStep(), 100000.0);
    EXPECT_EQ(pane->DemodulatorIndex(), 4);

    // Out-of-list indexes are ignored.
    pane->SetDemodulatorIndex(-1);
    // The list has seven entries, 0 to 6, so -1 and 7 are the nearest values past either end.
    pane->SetDemodulatorIndex(7);
    EXPECT_EQ(controller.Demodulator(), Demodulator::WFM);
}

TEST_F(PaneTest, ABandwidthOutsideThePresetBecomesTheCustomEntry)
{
    // The AM preset holds 6K, 8K, 11K and 20K, so 7000 matches none of them and takes over the
    // last entry.
    const QStringList raised = Raised([&] { controller.SetFilterBandwidth(7000); });
    EXPECT_EQ(Names(*pane).last(), "[ 7.00K ]");
    EXPECT_EQ(pane->FilterSizeItem(), "[ 7.00K ]");
    EXPECT_EQ(controller.CustomFilterBandwidths().Value(Demodulator::AM), 7000u);
    ASSERT_TRUE(raised.contains("AvailableFilterSizes"));
    // The list has to be announced before the selected item, or a view would look up a label that
    // its old list does not hold.
    EXPECT_LT(raised.indexOf("AvailableFilterSizes"), raised.indexOf("FilterSizeItem"));

    // A fixed entry, then the custom label again.
    pane->SetFilterSizeItem(QStringLiteral("11K"));
    EXPECT_EQ(controller.FilterBandwidth(), 11000u);
    pane->SetFilterSizeItem(QStringLiteral("[ 7.00K ]"));
    EXPECT_EQ(controller.FilterBandwidth(), 7000u);

    // Index 5 is CW. Below 1000 the label is in whole Hz, without decimals.
    pane->SetDemodulatorIndex(5);
    controller.SetFilterBandwidth(950);
    EXPECT_EQ(pane->FilterSizeItem(), "[ 950Hz ]");
    // Back in AM the label of its own custom bandwidth is still there.
    pane->SetDemodulatorIndex(0);
    // Custom bandwidths are kept per demodulator: the 950 set in CW does not replace the 7000 of
    // AM.
    EXPECT_EQ(Names(*pane).last(), "[ 7.00K ]");

    EXPECT_EQ(MainRadioViewModel::CustomFilterBandwidthToString(12500), "[ 12.50K ]");
    EXPECT_EQ(MainRadioViewModel::CustomFilterBandwidthToString(400), "[ 400Hz ]");
}

TEST_F(PaneTest, TheCustomEntryBeforeAnyCustomBandwidthChangesNothing)
{
    pane->SetDemodulatorIndex(3);
    EXPECT_TRUE(Raised([&] { pane->SetFilterSizeItem(QStringLiteral("Custom")); }).isEmpty());
    EXPECT_TRUE(Raised([&] { pane->SetFilterSizeItem(QString()); }).isEmpty());
    EXPECT_EQ(controller.FilterBandwidth(), 10000u);

    // Restored custom bandwidths show in the presets at once.
    IRadioDeviceController::CustomBandwidthTable restored;
    restored.Insert(Demodulator::NFM, 12500);
    // RAW is not among the demodulators the fixture offers; its entry must not disturb the list of
    // the current one, NFM.
    restored.Insert(Demodulator::RAW, 5000);
    controller.SetCustomFilterBandwidths(restored);
    EXPECT_EQ(Names(*pane).last(), "[ 12.50K ]");
    // Restoring changes only the label of the custom entry. The bandwidth is still 10000, so the
    // selection stays on 10K.
    EXPECT_EQ(pane->FilterSizeItem(), "10K");
}

TEST_F(PaneTest, TuningStepsComeFromTheTable)
{
    EXPECT_EQ(pane->AvailableStepSizes().size(), 22);
    EXPECT_EQ(pane->AvailableStepSizes().at(12), "8.33kHz");
    EXPECT_EQ(MainRadioViewModel::StepSizeValue(12), 25000.0 / 3);
    pane->SetStepSizeIndex(12);
    EXPECT_EQ(controller.TuningStep(), 25000.0 / 3);
    // The label is rounded but the value is not: entry 12 is 25000 / 3 = 8333.33..., so 8330
    // matches no entry and gives 0.
    EXPECT_EQ(MainRadioViewModel::StepSizeToIndex(8330), 0);
    pane->SetStepSizeIndex(22);
    pane->SetStepSizeIndex(-1);
    EXPECT_EQ(pane->StepSizeIndex(), 12);

    // A step outside the table falls back to the first entry.
    controller.SetTuningStep(12345);
    EXPECT_EQ(pane->StepSizeIndex(), 0);
    // The fallback is also written back, so the controller's step and the shown entry agree.
    EXPECT_EQ(controller.TuningStep(), 1.0);

    for (auto [demodulator, step] :
         {std::pair{Demodulator::AM, 1000.0}, std::pair{Demodulator::SAM, 1000.0}, std::pair{Demodulator::NFM, 1000.0},
          std::pair{Demodulator::WFM, 100000.0}, std::pair{Demodulator::CW, 10.0}, std::pair{Demodulator::USB, 100.0},
          std::pair{Demodulator::RAW, 100.0}})
        EXPECT_EQ(MainRadioViewModel::GetTuningStepForDemod(demodulator), step);
}

TEST_F(PaneTest, DraggingTheCentreKeepsTheTunedOffset)
{
    controller.SetDeviceCenterFrequency(10000000);
    controller.SetDeviceTunedFrequency(10100000);
    // The tuned frequency lies 100000 above the centre, and moving the centre by 10000 moves both.
    pane->CenterFrequencyDragged(10010000);
    EXPECT_EQ(controller.DeviceCenterFrequency(), 10010000u);
    EXPECT_EQ(controller.DeviceTunedFrequency(), 10110000u);

    struct Refused
    {
        const char* what;
        std::function<void()> arrange;
        std::uint64_t centre;
    };
    // The limit is 0.425 * 2000000 = 850000, so 849999 is just below it. The rows build on each
    // other: the last one switches band framing off again so that the lack of exclusive control is
    // the only reason left to refuse.
    const Refused refused[] = {
        {"below 42.5 % of the rate", [] {}, 849999},
        {"band framing", [&] { controller.SetDisplayBandFrameEnabled(true); }, 20000000},
        {"no exclusive control",
         [&] {
             controller.SetDisplayBandFrameEnabled(false);
             controller.SetHaveExclusiveControl(false);
         },
         20000000},
    };
    for (const Refused& r : refused) {
        r.arrange();
        pane->CenterFrequencyDragged(r.centre);
        EXPECT_EQ(controller.DeviceCenterFrequency(), 10010000u) << r.what;
        EXPECT_EQ(controller.DeviceTunedFrequency(), 10110000u) << r.what;
    }
}

TEST_F(PaneTest, TheFilterShapeFollowsTheCursor)
{
    using Cursor = IRadioDeviceController::FilterCursorType;
    using Filter = MainRadioViewModel::SpectrumFilter;
    for (auto [cursor, filter] : {std::pair{Cursor::USB, Filter::USB}, std::pair{Cursor::LSB, Filter::LSB},
                                  std::pair{Cursor::DSB, Filter::DSB}}) {
        controller.SetCursorType(cursor);
        EXPECT_EQ(pane->FilterType(), filter);
    }
}
