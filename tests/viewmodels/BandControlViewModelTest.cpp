/*
 * Pins down how the band view model turns its built-in table into a row of buttons and how a press
 * drives the receiver. Input goes in through the frame command, the selected group, the region in
 * the settings and events of the fake controller; results are read from the controller's state,
 * its recorded Calls and the button getters. A press remembers the sample rate and frames the
 * band, and a second press puts that rate back. A stop, lost control or a foreign rate change ends
 * the framing without restoring it.
 */
#include "viewmodels/BandControlViewModel.h"

#include "controllers/GlobalSettingsProvider.h"
#include "support/FakeRadioDeviceController.h"
#include "support/PropertyNames.h"
#include "support/RecordingTessaroBackend.h"
#include "viewmodels/BandControlPropertyNames.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using Demodulator = ITessaroBackend::Demodulator;
using Region = IARU::Region;

namespace {

// Members are built in the order they are declared and destroyed in reverse, so the backend and
// the controller must stay above the objects that are given a pointer to them.
class BandControl : public ::testing::Test
{
protected:
    // Gives a started receiver at 2 MS/s under exclusive control. One test calls this again
    // between its cases, so it must set back whatever those cases change.
    void SetUp() override
    {
        controller.SetDeviceMaxSampleRate(10000000.0);
        controller.SetCanSetSampleRate(true);
        controller.SetDeviceSampleRate(2000000.0);
        controller.SetDeviceCenterFrequency(100000000);
        controller.SetHaveExclusiveControl(true);
        controller.SetStarted(true);
        controller.Calls.clear();
    }

    QStringList ShownButtons() const
    {
        QStringList names;
        for (int n = 0; n < BandControlViewModel::ButtonCount; ++n) {
            if (vm.ButtonVisable(n))
                names.append(vm.ButtonText(n));
        }
        return names;
    }

    int CheckedButtons() const
    {
        int checked = 0;
        for (int n = 0; n < BandControlViewModel::ButtonCount; ++n)
            checked += vm.ButtonChecked(n) ? 1 : 0;
        return checked;
    }

    // Works as a toggle: the name of the band already framed ends the framing, another name moves
    // it to that band.
    void Press(const QString& name) { vm.FrameBandCommand()->Execute(name); }

    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings{&backend};
    FakeRadioDeviceController controller;
    BandControlViewModel vm{&controller, &settings};
};

} // namespace

// The four group counts add up to the size, 18 + 13 + 15 + 13 = 59, so a row added to the table
// needs the total and one group count changed here.
TEST(BandTable, HoldsFiftyNineRowsWithAnHdrCentreExactlyForTheBandsEndingBy2MHz)
{
    const QList<Band> bands = BandControlViewModel::BuiltInBands();
    ASSERT_EQ(bands.size(), 59);
    int perGroup[4] = {};
    for (const Band& band : bands) {
        ++perGroup[static_cast<int>(band.Group)];
        EXPECT_FALSE(band.InUse);
        // A band ending at exactly 2 MHz still counts. The 60m row starts at 5258500, past the
        // limit whatever its width, so its HDR centre must be 0.
        const bool endsBy2MHz = band.StartFrequencyHz + static_cast<std::uint64_t>(band.BandwidthHz) <= 2000000;
        EXPECT_EQ(band.HdrCenterFrequency != 0, endsBy2MHz) << band.Name.toStdString();
    }
    EXPECT_EQ(perGroup[0], 18);
    EXPECT_EQ(perGroup[1], 13);
    EXPECT_EQ(perGroup[2], 15);
    EXPECT_EQ(perGroup[3], 13);
    EXPECT_EQ(bands.at(8), Band(Band::Groups::HamLower, QStringLiteral("60m"), 5258500, 250000, 148000, 0,
                                Demodulator::USB, Region::None, false));
    EXPECT_EQ(bands.at(58), Band(Band::Groups::Other, QStringLiteral("CB-UHF"), 476420000, 2000000, 1000000, 0,
                                 Demodulator::NFM, Region::Australia, false));
}

TEST_F(BandControl, ShowsTheBandsOfTheGroupAndRegion)
{
    struct Case
    {
        int group;
        Region region;
        int shown;
    };
    // Group 2 shows all 15 of its rows in any region, and group 3 its 13th only for Australia.
    // Group 0 has 18 rows but shows 10, since rows meant for other regions are held back. Index 7
    // is no group and must give no buttons at all.
    const Case cases[] = {
        {0, Region::None, 10}, {0, Region::Africa, 10}, {0, Region::Americas, 10}, {0, Region::Australia, 10},
        {1, Region::None, 7},  {1, Region::Africa, 7},  {1, Region::Americas, 9},  {1, Region::Australia, 7},
        {2, Region::None, 15}, {2, Region::Africa, 15}, {2, Region::Americas, 15}, {2, Region::Australia, 15},
        {3, Region::None, 12}, {3, Region::Africa, 12}, {3, Region::Americas, 12}, {3, Region::Australia, 13},
        {7, Region::None, 0},
    };
    for (const Case& c : cases) {
        settings.SetIARURegion(c.region);
        vm.SetSelectedBandGroupIndex(c.group);
        EXPECT_EQ(ShownButtons().size(), c.shown) << c.group << " " << static_cast<int>(c.region);
        // Stepping from the 15 buttons of group 2 to the 12 of group 3 has to clear numbers 12 to
        // 14, or their old texts would stay.
        for (int n = c.shown; n < BandControlViewModel::ButtonCount; ++n)
            EXPECT_TRUE(vm.ButtonText(n).isEmpty() && vm.ButtonAltText(n).isEmpty() && !vm.ButtonChecked(n));
    }

    settings.SetIARURegion(Region::Americas);
    vm.SetSelectedBandGroupIndex(1);
    EXPECT_EQ(ShownButtons(), QStringList({"12m", "10m", "6m", "4m", "2m", "1.25m", "70cm", "33cm", "23cm"}));
    EXPECT_EQ(vm.ButtonAltText(4), "NFM");

    // Region None shows the region-1 variants.
    settings.SetIARURegion(Region::None);
    vm.SetSelectedBandGroupIndex(0);
    EXPECT_EQ(vm.ButtonText(2), "160m");
    EXPECT_EQ(vm.ButtonAltText(2), "LSB");
    Press(QStringLiteral("160m"));
    EXPECT_EQ(controller.DisplayBandFrameStart(), 1810000u);
    EXPECT_EQ(controller.DisplayBandFrameEnd(), 2000000u);
}

TEST_F(BandControl, EveryRefillRaisesTheFourNamesOfEachButtonInOrder)
{
    QSignalSpy spy(&vm, &ViewModelBase::PropertyChanged);
    settings.SetIARURegion(Region::Americas);

    const QStringList names = PropertyNames(spy);
    ASSERT_EQ(names.size(), 4 * BandControlViewModel::ButtonCount + 1);
    // With four names for a button, those of button 3 begin at 3 * 4 = 12 and those of button 14
    // at 14 * 4 = 56.
    EXPECT_EQ(names.mid(12, 4), QStringList({"Button3Text", "Button3AltText", "Button3Visable", "Button3Checked"}));
    EXPECT_EQ(names.mid(56, 4), QStringList({"Button14Text", "Button14AltText", "Button14Visable", "Button14Checked"}));
    // The region comes last, so a listener that reacts to it finds the buttons already refilled.
    EXPECT_EQ(names.last(), "IARURegion");
    EXPECT_EQ(vm.IARURegion(), Region::Americas);
}

TEST_F(BandControl, FramesAnAmateurBandWithPrescale)
{
    Press(QStringLiteral("20m"));

    EXPECT_EQ(controller.DeviceCenterFrequency(), 14175000u);
    EXPECT_EQ(controller.DeviceTunedFrequency(), 14175000u);
    EXPECT_EQ(controller.DeviceSampleRate(), 1000000.0);
    // The width shown is the band plus a tenth, 350000 * 1.1 = 385000, and it starts half of that
    // below the centre, at -192500.
    EXPECT_TRUE(controller.Calls.contains("SetDisplayPrescale(-192500, 385000)"));
    EXPECT_EQ(controller.DisplayBandFrameStart(), 14000000u);
    EXPECT_EQ(controller.DisplayBandFrameEnd(), 14350000u);
    EXPECT_EQ(controller.DisplayBandFrameLabel(), "20m");
    EXPECT_TRUE(controller.DisplayBandFrameEnabled());
    EXPECT_EQ(controller.Demodulator(), Demodulator::USB);
    EXPECT_FALSE(controller.Calls.contains("SetHdrEnable(1)"));
    EXPECT_TRUE(vm.BandFrameEnabled());
    EXPECT_EQ(vm.LastSampleRate(), 2000000.0);
    // Its own rate change did not end the framing.
    ASSERT_EQ(vm.ButtonText(7), "20m");
    EXPECT_TRUE(vm.ButtonChecked(7));
    EXPECT_EQ(CheckedButtons(), 1);
    EXPECT_TRUE(vm.Bands().at(15).InUse);
}

TEST_F(BandControl, FramesTheLowBandsInHdrModeAndRestoresTheRateWhenPressedAgain)
{
    controller.SetSupportsHdrMode(true);
    vm.SetSelectedBandGroupIndex(2);
    Press(QStringLiteral("LW"));

    EXPECT_TRUE(controller.Calls.contains("SetHdrEnable(1)"));
    EXPECT_TRUE(controller.HdrModeActive());
    EXPECT_EQ(controller.DeviceSampleRate(), 250000.0);
    EXPECT_EQ(controller.DeviceCenterFrequency(), 175000u);
    EXPECT_EQ(controller.DeviceTunedFrequency(), 175000u);
    // The HDR centre is not the middle of the band, so the display lies unevenly around it. The
    // width is 135000 * 1.1 = 148500, and the start is 175000 - 33250 = 141750 Hz, which leaves a
    // margin of 6750 Hz below the band.
    EXPECT_TRUE(controller.Calls.contains("SetDisplayPrescale(-33250, 148500)"));
    EXPECT_TRUE(vm.ButtonChecked(0));

    // Remembered 2 MS/s: the restored span would pass 500 kHz, so the centre moves to 1 MHz.
    controller.Calls.clear();
    Press(QStringLiteral("LW"));
    EXPECT_TRUE(controller.Calls.contains("SetHdrEnable(0)"));
    EXPECT_FALSE(controller.HdrModeActive());
    EXPECT_FALSE(controller.DisplayBandFrameEnabled());
    EXPECT_EQ(controller.DeviceSampleRate(), 2000000.0);
    // 1 MHz is half of 2 MS/s, which puts the lower end of the span at 0 Hz; at 175 kHz it would
    // lie at -825 kHz.
    EXPECT_EQ(controller.DeviceCenterFrequency(), 1000000u);
    EXPECT_EQ(controller.DeviceTunedFrequency(), 1000000u);
    EXPECT_EQ(CheckedButtons(), 0);
    EXPECT_FALSE(vm.BandFrameEnabled());

    // Remembered 250 kS/s: 175 kHz + 125 kHz stays below 500 kHz.
    controller.SetDeviceSampleRate(250000.0);
    Press(QStringLiteral("LW"));
    Press(QStringLiteral("LW"));
    EXPECT_EQ(controller.DeviceSampleRate(), 250000.0);
    EXPECT_EQ(controller.DeviceTunedFrequency(), 175000u);
}

TEST_F(BandControl, FramesTheBandsFromZeroWithANegativeDisplayStart)
{
    controller.SetSupportsHdrMode(true);
    vm.SetSelectedBandGroupIndex(3);
    Press(QStringLiteral("0-500kHz"));
    // The width is 500000 * 1.1 = 550000, and half of it below the 250 kHz centre is -25 kHz. The
    // margin reaches under zero, so the display start must be kept in a signed type.
    EXPECT_TRUE(controller.Calls.contains("SetDisplayPrescale(-275000, 550000)"));
    EXPECT_EQ(controller.DeviceCenterFrequency(), 250000u);
    EXPECT_EQ(controller.DisplayBandFrameStart(), 0u);
    EXPECT_EQ(controller.DisplayBandFrameEnd(), 500000u);

    // Without HDR support the centre of the band plus margin is tuned.
    controller.SetSupportsHdrMode(false);
    // Pressed while the first band is still framed, so this is a switch and not a fresh start. The
    // display begins at 875000 - 962500 = -87500 Hz.
    Press(QStringLiteral("0-1750kHz"));
    EXPECT_EQ(controller.DeviceCenterFrequency(), 875000u);
    EXPECT_TRUE(controller.Calls.contains("SetDisplayPrescale(-962500, 1925000)"));
}

TEST_F(BandControl, WideBandsAreFramedWithoutPrescale)
{
    vm.SetSelectedBandGroupIndex(1);
    Press(QStringLiteral("23cm"));
    EXPECT_EQ(controller.DeviceSampleRate(), 6000000.0);
    EXPECT_EQ(controller.DisplayBandFrameLabel(), "23cm");
    EXPECT_EQ(controller.DeviceTunedFrequency(), 1270000000u);

    // The rate is lowered to the device's maximum.
    controller.SetDeviceMaxSampleRate(2000000.0);
    vm.SetSelectedBandGroupIndex(2);
    // Leaves only what the FM press causes in the record, so the loop below judges that press
    // alone.
    controller.Calls.clear();
    Press(QStringLiteral("FM"));
    EXPECT_EQ(controller.DeviceSampleRate(), 2000000.0);
    EXPECT_EQ(controller.Demodulator(), Demodulator::WFM);
    for (const QString& call : controller.Calls)
        EXPECT_FALSE(call.startsWith("SetDisplayPrescale(")) << call.toStdString();
}

TEST_F(BandControl, SwitchingBandsKeepsTheRateRememberedBeforeTheFirst)
{
    controller.SetDeviceSampleRate(6000000.0);
    Press(QStringLiteral("40m"));
    // The switch must not take the rate set for 40m as the one to go back to; the 6 MS/s from
    // before stays remembered.
    Press(QStringLiteral("20m"));
    EXPECT_EQ(CheckedButtons(), 1);
    EXPECT_FALSE(vm.Bands().at(9).InUse);
    vm.FrameBandCommand()->Execute(QStringLiteral("20m"));
    EXPECT_EQ(controller.DeviceSampleRate(), 6000000.0);
    EXPECT_FALSE(controller.DisplayBandFrameEnabled());

    // An empty text does nothing; a run without a parameter switches framing off.
    Press(QStringLiteral("20m"));
    Press(QString(""));
    EXPECT_TRUE(controller.DisplayBandFrameEnabled());
    vm.FrameBandCommand()->Execute();
    EXPECT_FALSE(controller.DisplayBandFrameEnabled());
}

TEST_F(BandControl, FramingEndsOnStopOnLostControlAndOnAForeignRateChange)
{
    struct Case
    {
        const char* what;
        std::function<void(FakeRadioDeviceController&)> act;
        bool buttonsEnabled;
    };
    const Case cases[] = {
        {"stop", [](FakeRadioDeviceController& c) { c.SetStarted(false); }, false},
        {"control lost", [](FakeRadioDeviceController& c) { c.SetHaveExclusiveControl(false); }, false},
        {"rate selector", [](FakeRadioDeviceController& c) { c.SetDeviceSampleRate(500000.0); }, true},
        {"request", [](FakeRadioDeviceController& c) { c.RequestDisableBandFraming(); }, true},
    };
    for (const Case& c : cases) {
        // The cases share one controller, so it is brought back to started, controlled and 2 MS/s
        // after the case before.
        SetUp();
        Press(QStringLiteral("20m"));
        ASSERT_TRUE(controller.DisplayBandFrameEnabled()) << c.what;
        const double framedRate = controller.DeviceSampleRate();
        c.act(controller);
        EXPECT_FALSE(controller.DisplayBandFrameEnabled()) << c.what;
        EXPECT_FALSE(vm.BandFrameEnabled()) << c.what;
        EXPECT_EQ(CheckedButtons(), 0) << c.what;
        EXPECT_FALSE(vm.Bands().at(15).InUse) << c.what;
        EXPECT_EQ(vm.ButtonsEnabled(), c.buttonsEnabled) << c.what;
        // No rate restore.
        EXPECT_NE(controller.DeviceSampleRate(), 2000000.0) << c.what;
        if (std::string(c.what) != "rate selector") {
            EXPECT_EQ(controller.DeviceSampleRate(), framedRate) << c.what;
        }
    }
}

TEST_F(BandControl, AnswersFramingRequestsByName)
{
    vm.SetSelectedBandGroupIndex(2);
    controller.RequestBandFraming(QStringLiteral("60m"));
    EXPECT_EQ(vm.SelectedBandGroupIndex(), 0);
    EXPECT_EQ(controller.DisplayBandFrameStart(), 5258500u);
    EXPECT_EQ(controller.Demodulator(), Demodulator::USB);

    // The band already framed stays framed.
    controller.RequestBandFraming(QStringLiteral("60m"));
    // Here a request differs from a press: naming the framed band again does not switch it off.
    EXPECT_TRUE(controller.DisplayBandFrameEnabled());

    // A name in no row changes nothing.
    controller.Calls.clear();
    controller.RequestBandFraming(QStringLiteral("3cm"));
    controller.RequestBandFraming(QString());
    EXPECT_TRUE(controller.DisplayBandFrameEnabled());
    EXPECT_EQ(vm.SelectedBandGroupIndex(), 0);
    // The two entries are the requests themselves, so the view model called nothing on the
    // controller in answer.
    EXPECT_EQ(controller.Calls.size(), 2);

    // Stopped: only the group is selected.
    controller.SetStarted(false);
    controller.RequestBandFraming(QStringLiteral("FM"));
    EXPECT_EQ(vm.SelectedBandGroupIndex(), 2);
    EXPECT_FALSE(controller.DisplayBandFrameEnabled());
    EXPECT_NE(controller.Demodulator(), Demodulator::WFM);
}

TEST_F(BandControl, OnAVirtualReceiverPaneOnlyRequestsFrameAndHdrIsLeftAlone)
{
    FakeRadioDeviceController vrx(DeviceIdentifier::Primary, VrxIdentifier::Zero);
    vrx.SetDeviceMaxSampleRate(10000000.0);
    vrx.SetSupportsHdrMode(true);
    vrx.SetStarted(true);
    BandControlViewModel vrxBands(&vrx, &settings);
    EXPECT_FALSE(vrxBands.ButtonsEnabled());

    vrx.RequestBandFraming(QStringLiteral("2200m"));
    EXPECT_EQ(vrx.DeviceTunedFrequency(), 135000u);
    // HDR is supported and the controller is started, so it is the virtual receiver's pane that
    // keeps the mode from being set.
    for (const QString& call : vrx.Calls)
        EXPECT_FALSE(call.startsWith("SetHdrEnable")) << call.toStdString();
    // A second request for the framed band, with no frame reported, switches it off.
    vrx.SetDisplayBandFrameEnabled(false);
    // With the frame reported as off, naming the same band ends the framing, where a request made
    // while the frame is shown keeps it.
    vrx.RequestBandFraming(QStringLiteral("2200m"));
    EXPECT_FALSE(vrxBands.BandFrameEnabled());
}
