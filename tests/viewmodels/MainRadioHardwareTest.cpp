/*
 * Checks the pane's hardware settings against the controller: sample rates, gain, antenna, and the
 * frequency correction with its calibration. The list of rates depends on the zero IF mode and
 * grows by one row while the controller holds a rate that the table lacks. Calibration runs in
 * steps: the trigger zeroes the correction, turns on the SAM offset reports and starts a timer,
 * and each tick then finishes, waits for more reports, or gives up and restores the old
 * correction.
 */
#include "MainRadioTestSupport.h"

#include <QPointer>
#include <QTimer>
#include <cmath>
#include <limits>

using Demodulator = ITessaroBackend::Demodulator;

TEST_F(PaneTest, SampleRatesComeFromTheTableInForce)
{
    EXPECT_EQ(pane->AvailableSampleRates(),
              QStringList({"62.5 kSPS", "125 kSPS", "250 kSPS", "500 kSPS", "1 MSPS", "2 MSPS"}));
    // The table has six rows here, so index 9 lies past its end and gives the last rate, 2 MSPS.
    // In the twelve rows of the zero IF table the same index is a row of its own, 8 MSPS.
    EXPECT_EQ(pane->IndexToSampleRate(9), 2000000.0);
    controller.SetSupportsZeroIfMode(true);
    EXPECT_EQ(pane->AvailableSampleRates().size(), 12);
    EXPECT_EQ(pane->AvailableSampleRates().last(), "10 MSPS");
    EXPECT_EQ(pane->IndexToSampleRate(9), 8000000.0);

    pane->SetSampleRateIndex(7);
    EXPECT_EQ(controller.DeviceSampleRate(), 6000000.0);
    EXPECT_EQ(pane->SampleRateIndex(), 7);
    for (int ignored : {-1, 12}) {
        pane->SetSampleRateIndex(ignored);
        EXPECT_EQ(pane->SampleRateIndex(), 7) << ignored;
    }
    // A rate outside the table is shown as it is, in an entry of its own after the table's.
    controller.SetDeviceSampleRate(2048000.0);
    // The twelve rows of the table take indexes 0 to 11, so the extra entry is at 12.
    EXPECT_EQ(pane->SampleRateIndex(), 12);
    EXPECT_EQ(pane->AvailableSampleRates().value(12), "2.048 MSPS");
}

TEST_F(PaneTest, TheSampleRateListShowsTheRateTheControllerHolds)
{
    // 8 MSPS framed from the band table, outside the table of a device without zero IF.
    QStringList raised = Raised([&] { controller.SetDeviceSampleRate(8000000.0); });
    // The list is raised before the index, so a bound list control has the new row by the time it
    // is told to select it.
    EXPECT_EQ(raised, QStringList({"DeviceSampleRate", "AvailableSampleRates", "SampleRateIndex"}));
    EXPECT_EQ(pane->AvailableSampleRates(),
              QStringList({"62.5 kSPS", "125 kSPS", "250 kSPS", "500 kSPS", "1 MSPS", "2 MSPS", "8 MSPS"}));
    EXPECT_EQ(pane->SampleRateIndex(), 6);
    EXPECT_EQ(pane->IndexToSampleRate(6), 8000000.0);

    // Picking the first row changes the rate, and the rate's own entry goes.
    pane->SetSampleRateIndex(0);
    EXPECT_EQ(controller.DeviceSampleRate(), 62500.0);
    EXPECT_EQ(pane->SampleRateIndex(), 0);
    EXPECT_EQ(pane->AvailableSampleRates().size(), 6);
    // This rate is in the table, so no seventh row appears and row 2 is selected.
    controller.SetDeviceSampleRate(250000.0);
    EXPECT_EQ(pane->AvailableSampleRates().size(), 6);
    EXPECT_EQ(pane->SampleRateIndex(), 2);
}

TEST_F(PaneTest, HardwareSettingsPassToTheController)
{
    // The gain is 79 less the reduction: 79 - 59 = 20. It is derived from IfGr, so each
    // notification of IfGr is followed by one of IfGain.
    EXPECT_EQ(Raised([&] { pane->SetIfGr(59); }), QStringList({"IfGr", "IfGain", "IfGr", "IfGain"}));
    EXPECT_EQ(pane->IfGain(), 20u);

    controller.SetAvailableAntennas({"Antenna A", "Antenna B", "Hi-Z"});
    pane->SetSelectedAntenna(QStringLiteral("Hi-Z"));
    EXPECT_EQ(controller.SelectedAntenna(), 2u);
    EXPECT_EQ(pane->SelectedAntenna(), "Hi-Z");
    // The two directions differ: an unknown name selects antenna 0, while an index past the list
    // reads as an empty name.
    pane->SetSelectedAntenna(QStringLiteral("no such antenna"));
    EXPECT_EQ(controller.SelectedAntenna(), 0u);
    controller.SetSelectedAntenna(7);
    EXPECT_EQ(pane->SelectedAntenna(), "");

    // The correction is applied as the engine keeps it, in single precision.
    pane->SetDevicePpmCorrection(1.23);
    // 1.23 has no exact binary form, so 1.23f widened to double differs from the double 1.23; the
    // expected value has to take the same way through float.
    EXPECT_EQ(controller.DevicePpmCorrection(), static_cast<double>(1.23f));
    // A cleared field can arrive as no value or as NaN, and both store 0. In the second round the
    // correction is 0 already and the notification still has to come.
    for (std::optional<double> cleared : {std::optional<double>(), std::optional<double>(std::nan(""))}) {
        EXPECT_TRUE(Raised([&] { pane->SetDevicePpmCorrection(cleared); }).contains("DevicePpmCorrection"));
        EXPECT_EQ(controller.DevicePpmCorrection(), 0.0);
    }
    // Cleared when already 0: raised all the same.
    EXPECT_EQ(Raised([&] { pane->SetDevicePpmCorrection(std::nullopt); }), QStringList{"DevicePpmCorrection"});
}

class PpmCalibration : public PaneTest
{
protected:
    // Meets the conditions for a calibration: SAM and a tuned frequency. At 10 MHz an offset of 10
    // is one part per million. The correction of 1.5 is not 0, so restoring it can be told from
    // leaving it cleared.
    PpmCalibration()
    {
        controller.SetDemodulator(Demodulator::SAM);
        controller.SetDeviceTunedFrequency(10000000);
        controller.SetDevicePpmCorrection(1.5);
    }

    void Reports(int count, float offset)
    {
        for (int report = 0; report < count; ++report)
            emit controller.OnSamOffsetAvailable(offset);
    }
};

TEST_F(PpmCalibration, TheLastOffsetGivesTheCorrection)
{
    pane->TriggerPpmCalibrationCommand()->Execute();
    ASSERT_TRUE(pane->PpmCalibrationPending());
    // The old correction is taken out first, so that the offsets are measured without it.
    EXPECT_EQ(controller.DevicePpmCorrection(), 0.0);
    EXPECT_TRUE(controller.ReportSamOffsetEnable());
    ASSERT_NE(pane->PpmCalibrationTimer(), nullptr);
    EXPECT_TRUE(pane->PpmCalibrationTimer()->isActive());
    EXPECT_EQ(pane->PpmCalibrationTimer()->interval(), 1000);

    // A second trigger while pending is refused: the correction to restore stays 1.5.
    pane->TriggerPpmCalibration();
    // Four reports are too few, so the tick keeps waiting; the fifth is enough and the next tick
    // finishes. Ticks are called by hand, so the test need not wait for the interval.
    Reports(4, 3.0f);
    pane->PpmCalibrationTimerTick();
    EXPECT_TRUE(pane->PpmCalibrationPending());
    Reports(1, 5.0f);
    pane->PpmCalibrationTimerTick();
    EXPECT_FALSE(pane->PpmCalibrationPending());
    EXPECT_FALSE(pane->PpmCalibrationTimer()->isActive());
    EXPECT_FALSE(controller.ReportSamOffsetEnable());
    // The last offset is 5.0, which at 10 MHz is 0.5 parts per million, and the correction has the
    // opposite sign. An average of the five reports would be 3.4 and give -0.34.
    EXPECT_DOUBLE_EQ(controller.DevicePpmCorrection(), -0.5);
}

TEST_F(PpmCalibration, TooFewReportsBySeventhTickRestoreTheCorrection)
{
    pane->TriggerPpmCalibration();
    // The correction is 0 by now. If this trigger were accepted, 0 would be saved as the old value
    // and the test would end on 0, not 1.5.
    pane->TriggerPpmCalibration();
    Reports(4, 5.0f);
    // With four reports, one short, six ticks leave the calibration pending and the seventh gives
    // up.
    for (int tick = 1; tick < 7; ++tick)
        pane->PpmCalibrationTimerTick();
    EXPECT_TRUE(pane->PpmCalibrationPending());
    pane->PpmCalibrationTimerTick();
    EXPECT_FALSE(pane->PpmCalibrationPending());
    EXPECT_EQ(controller.DevicePpmCorrection(), 1.5);
    EXPECT_FALSE(controller.ReportSamOffsetEnable());
}

TEST_F(PpmCalibration, RunsOnlyInSamAtATunedFrequencyAndStopsWithThePane)
{
    controller.SetDemodulator(Demodulator::AM);
    pane->TriggerPpmCalibration();
    EXPECT_FALSE(pane->PpmCalibrationPending());
    controller.SetDemodulator(Demodulator::SAM);
    // The offset is divided by the tuned frequency, so no calibration can start at 0.
    controller.SetDeviceTunedFrequency(0);
    pane->TriggerPpmCalibration();
    EXPECT_FALSE(pane->PpmCalibrationPending());

    controller.SetDeviceTunedFrequency(10000000);
    pane->TriggerPpmCalibration();
    // A QPointer becomes null when its object is destroyed, which shows below that the timer goes
    // with the pane and cannot tick after it.
    QPointer<QTimer> timer = pane->PpmCalibrationTimer();
    ASSERT_TRUE(timer && timer->isActive());
    pane.reset();
    EXPECT_TRUE(timer.isNull());
}
