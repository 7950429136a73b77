/*
 * These tests drive a RadioDeviceController against a backend that records calls and returns
 * scripted answers, so they need no radio hardware. A typical test brings the controller to the
 * closed, opened or started state, clears what was recorded so far, calls a setter, and then
 * compares three things: the stored value, the property names raised and the commands sent. The
 * lists compare in order, so a changed call sequence fails even when the final state is right.
 * Parameter reports from the engine arrive through the event loop and have to be waited for. The
 * last test runs the controller against the native backend instead, with real rows crossing
 * threads.
 */
#include "DeviceControllerTestSupport.h"

#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "engine/EngineTestSupport.h"
#include "engine/RadioDevicePropertyNames.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "support/RecordingTessaroBackend.h"
#include "support/TestEvents.h"

#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

using Demod = ITessaroBackend::Demodulator;
using ParamType = ITessaroBackend::DeviceParamsChangedType;
namespace P = RadioDeviceProperty;

// A null second argument makes the new controller the primary, and the constructor itself enters
// it in the router and the module list. The test builds its own backend, router and modules so
// that the fixture's controller, which is a primary too, does not show up in these lists.
TEST_F(DeviceController, ConstructionMakesTheNineteenCallbacksInOrderAndRegistersThePrimary)
{
    RecordingTessaroBackend fresh;
    fresh.SetAudioDeviceList({QStringLiteral("Speakers")});
    DisplayRouterController ownRouter;
    ModuleController ownModules(&fresh, &settings, &ownRouter, &agc);
    RadioDeviceController primary(&fresh, nullptr, &ownRouter, &ownModules, &agc);

    QStringList factories;
    for (const QString& name : fresh.CallNames()) {
        // Only the factory calls are kept, so other backend calls made during construction can
        // change without failing the order check.
        if (name.startsWith(QLatin1String("Create")))
            factories.append(name);
    }
    EXPECT_EQ(
        factories,
        Names({"CreateMainDisplayFftCallback", "CreateAuxDisplayFftCallback", "CreateAudioDisplayFftCallback",
               "CreateDeviceParamsChangedCallback", "CreateDeviceIqCallback", "CreateDeviceDisconnectedCallback",
               "CreateDeviceRemoteInformationCallback", "CreateDeviceNetworkStatisticsCallback",
               "CreatePowerMeasurementCallback", "CreateOverloadStatusCallback", "CreateDeviceGainChangedCallback",
               "CreateDeviceHdrStatusCallback", "CreateWfmStereoStatusCallback", "CreateReceiverAudioCallback",
               "CreatePlaybackStatusCallback", "CreateMpxFftCallback", "CreateRdsUpdateCallback",
               "CreateRdsConstellationCallback", "CreateReceiverSamOffsetCallback"}));
    EXPECT_EQ(ownRouter.AvailableSources(), Names({"Primary SP"}));
    EXPECT_TRUE(ownRouter.IsActiveSource(&primary));
    EXPECT_EQ(ownModules.Item(QStringLiteral("Primary SP")), &primary);
    EXPECT_EQ(primary.DeviceId(), DeviceIdentifier::Primary);
    EXPECT_EQ(primary.VrxId(), VrxIdentifier::None);
    EXPECT_EQ(primary.DisplayName(), "Primary SP");
    EXPECT_EQ(primary.AudioDevices(), QStringList({"Speakers"}));
    EXPECT_EQ(primary.AvailableDemodulators().size(), 7);
    // A demodulator's place in the name list is one less than its enum value, as SAM shows here.
    // Code that turns a list index into a Demod, or back, has to apply that shift.
    EXPECT_EQ(primary.AvailableDemodulators().value(static_cast<int>(Demod::SAM) - 1), "SAM");
    EXPECT_TRUE(primary.SupportsSettingsMenu() && primary.SupportsAuxSpectrum() && primary.SupportsDeviceSelection());
    EXPECT_TRUE(primary.RefreshDevicesComplete());
}

// Passing the fixture's controller as the second argument makes this one a secondary. Its
// constructor leaves the router and the module list alone, so whoever creates a secondary has to
// register it.
TEST_F(DeviceController, ASecondaryRegistersNothingByItselfAndKeepsItsDefaults)
{
    RadioDeviceController secondary(&backend, controller.get(), &router, &modules, &agc);
    EXPECT_EQ(secondary.DeviceId(), DeviceIdentifier::Secondary);
    EXPECT_EQ(secondary.DisplayName(), "Secondary SP");
    EXPECT_TRUE(secondary.IsSecondaryDevice());
    EXPECT_FALSE(controller->IsSecondaryDevice());
    EXPECT_EQ(router.AvailableSources(), Names({"Primary SP"}));
    EXPECT_EQ(modules.Item(QStringLiteral("Secondary SP")), nullptr);
    EXPECT_EQ(secondary.State(), RadioDeviceModel());

    // The handler for changes of the primary is valid on a secondary only. Calling it on the
    // primary throws instead of being ignored.
    EXPECT_THROW(controller->OnPrimaryDevicePropertyChanged(P::Started), std::logic_error);
}

// The controller is destroyed while marked started, which is where a stop or close would show. It
// takes itself out of the router but leaves the engine device running, so ending the device is up
// to other code.
TEST_F(DeviceController, DestructionLeavesTheRouterAndNeverTouchesTheEngineDevice)
{
    MarkStarted();
    controller.reset();
    EXPECT_TRUE(router.AvailableSources().isEmpty());
    EXPECT_EQ(backend.CallCount(QStringLiteral("CloseDevice")), 0);
    EXPECT_EQ(backend.CallCount(QStringLiteral("StopDevice")), 0);
}

// Each row sets one value at or beyond a limit. A refused value must leave the property unchanged,
// raise no name and make no backend call of any kind, reads included. An accepted one raises
// exactly its own name and does reach the backend.
TEST_F(DeviceController, SetterFiltersIgnoreValuesOutsideTheirRangeWithoutANotification)
{
    struct Case
    {
        const char* name;
        // Values travel as 64-bit signed integers because that type holds both the unsigned and
        // the signed 32-bit properties. One table can then mix gains with negative display levels.
        std::function<void(RadioDeviceController&, std::int64_t)> set;
        std::function<std::int64_t(const RadioDeviceController&)> get;
        std::int64_t value;
        bool applied;
    };
    // These helpers turn a pointer to a member function into a callable with the table's common
    // signature. The inner lambda captures the pointer by value, since the helper's parameter is
    // gone once it returns.
    const auto u32 = [](auto setter) {
        return [setter](RadioDeviceController& c, std::int64_t v) { (c.*setter)(static_cast<std::uint32_t>(v)); };
    };
    const auto i32 = [](auto setter) {
        return [setter](RadioDeviceController& c, std::int64_t v) { (c.*setter)(static_cast<std::int32_t>(v)); };
    };
    const auto read = [](auto getter) { return [getter](const RadioDeviceController& c) { return (c.*getter)(); }; };
    using C = RadioDeviceController;
    // The limits are inclusive: IfGr takes 20 and 58 but not 19 or 60. The main display's top
    // level runs from -80 to 0 and its bottom level starts at -160 and ends at or above -80 but
    // below -79, so the two ranges meet at -80. The auxiliary display's ranges meet at -100 in the
    // same way.
    const Case cases[] = {
        {"IfGr", u32(&C::SetIfGr), read(&C::IfGr), 19, false},
        {"IfGr", u32(&C::SetIfGr), read(&C::IfGr), 60, false},
        {"IfGr", u32(&C::SetIfGr), read(&C::IfGr), 20, true},
        {"IfGr", u32(&C::SetIfGr), read(&C::IfGr), 58, true},
        {"IfAgcAttack", u32(&C::SetIfAgcAttack), read(&C::IfAgcAttack), 1000, true},
        {"IfAgcAttack", u32(&C::SetIfAgcAttack), read(&C::IfAgcAttack), 1001, false},
        {"IfAgcDecay", u32(&C::SetIfAgcDecay), read(&C::IfAgcDecay), 0, true},
        {"IfAgcDecay", u32(&C::SetIfAgcDecay), read(&C::IfAgcDecay), 1001, false},
        {"IfAgcDecayDelay", u32(&C::SetIfAgcDecayDelay), read(&C::IfAgcDecayDelay), 1000, true},
        {"IfAgcDecayDelay", u32(&C::SetIfAgcDecayDelay), read(&C::IfAgcDecayDelay), 1001, false},
        {"IfAgcDecayThreshold", u32(&C::SetIfAgcDecayThreshold), read(&C::IfAgcDecayThreshold), 20, true},
        {"IfAgcDecayThreshold", u32(&C::SetIfAgcDecayThreshold), read(&C::IfAgcDecayThreshold), 21, false},
        {"DisplayTopLevel", i32(&C::SetDisplayTopLevel), read(&C::DisplayTopLevel), -81, false},
        {"DisplayTopLevel", i32(&C::SetDisplayTopLevel), read(&C::DisplayTopLevel), 1, false},
        {"DisplayTopLevel", i32(&C::SetDisplayTopLevel), read(&C::DisplayTopLevel), -80, true},
        {"DisplayTopLevel", i32(&C::SetDisplayTopLevel), read(&C::DisplayTopLevel), 0, true},
        {"DisplayBottomLevel", i32(&C::SetDisplayBottomLevel), read(&C::DisplayBottomLevel), -161, false},
        {"DisplayBottomLevel", i32(&C::SetDisplayBottomLevel), read(&C::DisplayBottomLevel), -79, false},
        {"DisplayBottomLevel", i32(&C::SetDisplayBottomLevel), read(&C::DisplayBottomLevel), -160, true},
        {"AuxDisplayTopLevel", i32(&C::SetAuxDisplayTopLevel), read(&C::AuxDisplayTopLevel), -101, false},
        {"AuxDisplayTopLevel", i32(&C::SetAuxDisplayTopLevel), read(&C::AuxDisplayTopLevel), 1, false},
        {"AuxDisplayTopLevel", i32(&C::SetAuxDisplayTopLevel), read(&C::AuxDisplayTopLevel), -100, true},
        {"AuxDisplayBottomLevel", i32(&C::SetAuxDisplayBottomLevel), read(&C::AuxDisplayBottomLevel), -99, false},
        {"AuxDisplayBottomLevel", i32(&C::SetAuxDisplayBottomLevel), read(&C::AuxDisplayBottomLevel), -161, false},
        {"AuxDisplayBottomLevel", i32(&C::SetAuxDisplayBottomLevel), read(&C::AuxDisplayBottomLevel), -100, true},
        {"DisplayFftRate", u32(&C::SetDisplayFftRate), read(&C::DisplayFftRate), 61, false},
        {"DisplayFftRate", u32(&C::SetDisplayFftRate), read(&C::DisplayFftRate), 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
        // The fixture is set up again for each row, because an accepted value, its raised name and
        // its command would otherwise carry over into the next row's comparison.
        SetUp();
        MarkStarted();
        // The value is read before the call so that a refused row is compared with whatever the
        // default is, without repeating defaults in the table.
        const std::int64_t before = c.get(*controller);
        c.set(*controller, c.value);
        EXPECT_EQ(c.get(*controller), c.applied ? c.value : before);
        EXPECT_EQ(raised, c.applied ? QStringList{QString::fromLatin1(c.name)} : QStringList());
        EXPECT_EQ(backend.CallNames().isEmpty(), !c.applied);
    }
}

// The level setters check fixed ranges, and the top range ends where the bottom range begins. Both
// can therefore hold the same number, which gives a display span of zero. Code that divides by top
// minus bottom has to expect that.
TEST_F(DeviceController, EqualTopAndBottomLevelsAreAccepted)
{
    MarkStarted();
    controller->SetAuxDisplayTopLevel(-100);
    controller->SetAuxDisplayBottomLevel(-100);
    controller->SetDisplayTopLevel(-80);
    controller->SetDisplayBottomLevel(-80);
    EXPECT_EQ(controller->AuxDisplayTopLevel(), -100);
    EXPECT_EQ(controller->AuxDisplayBottomLevel(), -100);
    EXPECT_EQ(controller->DisplayTopLevel(), -80);
    EXPECT_EQ(controller->DisplayBottomLevel(), -80);
    EXPECT_EQ(raised, Names({"AuxDisplayTopLevel", "AuxDisplayBottomLevel", "DisplayTopLevel", "DisplayBottomLevel"}));
    EXPECT_EQ(Commands(), Names({"SetReceiverAuxDisplayTopLevel", "SetReceiverAuxDisplayBottomLevel",
                                 "SetReceiverDisplayTopLevel", "SetReceiverDisplayBottomLevel"}));
}

// Storing, announcing and sending are separate steps with different conditions. The state of the
// device decides only whether the command goes out. The stored value and the notification do not
// wait for a running device.
TEST_F(DeviceController, UpdatesSendOnlyWhileStartedAndAlwaysStoreAndAnnounce)
{
    // Opened, not started: volume and mute already go to the engine, the rest is stored only.
    controller->SetOpened(true);
    // Opening the device may raise names and send commands of its own, so they are dropped before
    // the part under test.
    Clear();
    controller->SetSquelchEnabled(true);
    controller->SetAudioVolumePercent(70);
    controller->SetAudioMuteEnabled(true);
    EXPECT_EQ(Commands(), Names({"SetReceiverAudioVolume", "SetReceiverAudioMute"}));
    EXPECT_EQ(raised, Names({"SquelchEnabled", "AudioVolumePercent", "AudioMuteEnabled"}));
    EXPECT_TRUE(controller->SquelchEnabled());

    controller->SetStarted(true);
    Clear();
    controller->SetSquelchEnabled(true); // unchanged: nothing
    EXPECT_TRUE(backend.CallNames().isEmpty());
    EXPECT_TRUE(raised.isEmpty());
    controller->UpdateSquelchEnabled(true); // the update sends and announces again
    // The ppm setter has no check for an equal value: writing back the current correction still
    // sends and announces it. SetSquelchEnabled above does filter equal values.
    controller->SetDevicePpmCorrection(controller->DevicePpmCorrection());
    controller->SetAgcRefLevel(87.9f);
    EXPECT_EQ(Commands(), Names({"SetReceiverSquelchEnable", "SetDevicePpmCorrection", "SetReceiverAgcRefLevel"}));
    // The engine gets a whole number, cut off rather than rounded, so 87.9 is sent as 87. The
    // controller keeps the full 87.9, and the two differ by design of this expectation.
    EXPECT_EQ(Sent("SetReceiverAgcRefLevel"), QStringList({"87"}));
    EXPECT_FLOAT_EQ(controller->AgcRefLevel(), 87.9f);
    EXPECT_EQ(raised, Names({"SquelchEnabled", "DevicePpmCorrection", "AgcRefLevel"}));
}

// The engine's answer decides whether a device setting is stored. After a refusal the old value
// stays but its name is still raised, so a listener that already shows the new value reads the old
// one back.
TEST_F(DeviceController, ARefusedDeviceSettingKeepsTheStoredValueAndAnnouncesIt)
{
    MarkStarted();
    backend.SetResult(QStringLiteral("SetDeviceLnaState"), false);
    backend.SetResult(QStringLiteral("SetDeviceAgcEnable"), false);
    controller->SetLnaState(4);
    controller->SetDeviceAgcEnable(false);
    EXPECT_EQ(controller->LnaState(), 0u);
    EXPECT_TRUE(controller->DeviceAgcEnable());
    EXPECT_EQ(raised, Names({"LnaState", "DeviceAgcEnable"}));
    // Switching the device AGC is followed by sending the centre frequency again, but only after
    // the engine accepted the switch.
    EXPECT_EQ(backend.CallCount(QStringLiteral("SetDeviceCenterFrequency")), 0);

    backend.ClearResult(QStringLiteral("SetDeviceAgcEnable"));
    controller->SetDeviceAgcEnable(false);
    // The two refused commands were recorded as well, so the first two entries are skipped to see
    // what the accepted call sent.
    EXPECT_EQ(Commands().mid(2), Names({"SetDeviceAgcEnable", "SetDeviceCenterFrequency"}));
}

// NaN and infinity are dropped before anything is stored, announced or sent. Finite values that do
// not fit the engine's unsigned type are still accepted and end at the nearest limit.
TEST_F(DeviceController, NonFiniteValuesAreIgnoredAndCastsSaturate)
{
    MarkStarted();
    controller->SetAgcRefLevel(std::numeric_limits<float>::quiet_NaN());
    controller->SetSquelchThreshold(std::numeric_limits<float>::infinity());
    controller->SetDeviceSampleRate(std::numeric_limits<double>::infinity());
    controller->SetDevicePpmCorrection(std::numeric_limits<double>::quiet_NaN());
    controller->SetViewScale(std::numeric_limits<float>::quiet_NaN());
    controller->SetMainDisplayWidth(-std::numeric_limits<double>::infinity());
    EXPECT_TRUE(backend.CallNames().isEmpty());
    EXPECT_TRUE(raised.isEmpty());

    // A negative level becomes 0 and a width of 1e12 becomes 4294967295, the largest 32-bit
    // unsigned value. A plain cast of such values would be undefined in C++.
    controller->SetAgcRefLevel(-5.0f);
    controller->SetMainDisplayWidth(1e12);
    EXPECT_EQ(Sent("SetReceiverAgcRefLevel"), QStringList({"0"}));
    EXPECT_EQ(Sent("SetReceiverMainDisplayOutputWidth"), QStringList({"4294967295"}));
}

// The count says how many users want IQ data, and the engine is told only when it leaves or
// reaches zero. In the sequence 2, 1, 3, 0, 0, 1 the first 2 switches delivery on, the first 0
// switches it off and the last 1 switches it on. The other three steps send nothing.
TEST_F(DeviceController, IqReferencesSwitchTheEngineDeliveryOnlyAtZero)
{
    for (const int count : {2, 1, 3, 0, 0, 1})
        controller->SetIqCallbackReferences(count);
    EXPECT_EQ(Sent("SetDeviceIqCallbackEnable"), QStringList({"true", "false", "true"}));
    EXPECT_TRUE(raised.isEmpty());
    // The audio reference count and the user name are stored without a notification, so a listener
    // cannot rely on one for them.
    controller->SetAudioCallbackReferences(2);
    controller->SetUserName(QStringLiteral("u"));
    EXPECT_TRUE(raised.isEmpty());
}

// A requested bandwidth is held between a floor of 100 and a ceiling that depends on the
// demodulator. For the single-sideband and CW rows the ceiling is half of the available bandwidth;
// for AM and WFM it is the whole.
TEST_F(DeviceController, FilterBandwidthIsLimitedStoppedAndStarted)
{
    struct Case
    {
        bool started;
        Demod demod;
        // This column feeds a different source depending on the state: the engine's scripted
        // answer when started, SetDemodSampleRate when stopped.
        double engineMaximum; // started: the engine's; stopped: the stored demodulator bandwidth
        std::uint32_t requested;
        std::uint32_t expected;
    };
    // With 12000 available, USB is cut from 8000 to 6000. For CW, 12000.9 halves to 6000.45 and is
    // cut off to 6000. For LSB, 150 halves to 75, which lies under the floor of 100. The stopped
    // AM row ends at 10000 although 8000 is stored, so the stored bandwidth is not the sole limit
    // before the start.
    const Case cases[] = {
        {false, Demod::WFM, 250000.0, 50, 100},
        {false, Demod::AM, 8000.0, 192000, 10000},
        {false, Demod::AM, 8000.0, 2500, 2500},
        {false, Demod::WFM, 250000.0, 192000, 192000}, // a wide recall survives until the start
        {false, Demod::USB, 250000.0, 192000, 125000},
        {true, Demod::WFM, 250000.0, 192000, 192000},
        {true, Demod::USB, 12000.0, 5000, 5000},
        {true, Demod::USB, 12000.0, 8000, 6000},
        {true, Demod::CW, 12000.9, 9000, 6000},
        {true, Demod::AM, 12000.9, 20000, 12000},
        {true, Demod::AM, 12000.0, 50, 100},
        {true, Demod::LSB, 150.0, 50, 75}, // the limit wins below 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.started << " " << static_cast<int>(c.demod) << " " << c.requested);
        SetUp();
        // The demodulator is set before the device is marked started and before the bandwidth is
        // requested, because the ceiling is chosen from it.
        controller->UpdateDemodulator(c.demod);
        if (c.started) {
            MarkStarted();
            backend.SetResult(QStringLiteral("GetReceiverMaxDemodBandwidth"), c.engineMaximum);
            // The engine's demodulator is scripted to match the controller's, so a started row
            // gives the same answer whichever of the two is consulted.
            backend.SetResult(QStringLiteral("GetReceiverDemodulator"), c.demod);
        } else {
            controller->SetDemodSampleRate(c.engineMaximum);
            Clear();
        }
        controller->UpdateFilterBandwidth(c.requested);
        EXPECT_EQ(controller->FilterBandwidth(), c.expected);
        // Only the first name is checked, since a new bandwidth can also move the filter edges and
        // raise their names after it.
        EXPECT_EQ(raised.value(0), "FilterBandwidth");
        // While stopped nothing is sent. While started the limited value goes out, not the
        // requested one.
        EXPECT_EQ(Sent("SetReceiverBandwidth"), c.started ? QStringList{QString::number(c.expected)} : QStringList());
    }

    // The update announces an unchanged value too.
    SetUp();
    controller->UpdateFilterBandwidth(2500);
    Clear();
    controller->UpdateFilterBandwidth(2500);
    EXPECT_EQ(raised, Names({"FilterBandwidth"}));
}

// The edges are relative to the tuned frequency and follow from demodulator, bandwidth and CW
// shift. USB lies wholly above, LSB wholly below, and AM, SAM and RAW are split evenly around it.
TEST_F(DeviceController, FilterEdgesFollowTheDemodulator)
{
    struct Case
    {
        Demod demod;
        std::int32_t shift;
        std::uint32_t bandwidth;
        std::int32_t lower, upper, offset;
    };
    // Halves use integer division, so AM with 2001 gives -1000 to 1000 and loses 1 Hz. CW is
    // centred on its shift: 600 with a bandwidth of 500 gives 600 - 250 = 350 to 600 + 250 = 850.
    // The shift is set in the other rows too, to show that they ignore it.
    const Case cases[] = {
        {Demod::USB, 600, 3000, 0, 3000, 0},      {Demod::LSB, 600, 3000, -3000, 0, 0},
        {Demod::AM, 600, 3000, -1500, 1500, 0},   {Demod::AM, 600, 2001, -1000, 1000, 0},
        {Demod::CW, 600, 500, 350, 850, 600},     {Demod::RAW, 0, 8000, -4000, 4000, 0},
        {Demod::SAM, -300, 6000, -3000, 3000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.demod));
        // The controller is not renewed between rows, so each row writes all three inputs, with
        // the bandwidth last so that it is limited for the row's own demodulator.
        controller->SetCwShiftFrequencyOffset(c.shift);
        controller->UpdateDemodulator(c.demod);
        controller->UpdateFilterBandwidth(c.bandwidth);
        EXPECT_EQ(controller->SelectionFilterLower(), c.lower);
        EXPECT_EQ(controller->SelectionFilterUpper(), c.upper);
        EXPECT_EQ(controller->SelectionFilterOffset(), c.offset);
    }
}

// Listeners see the cursor type change before the demodulator, and the filter edges last. Anything
// that reads several of these properties from one notification depends on this order.
TEST_F(DeviceController, ADemodulatorChangeAnnouncesInItsOrder)
{
    controller->UpdateDemodulator(Demod::AM);
    controller->UpdateFilterBandwidth(3000);
    controller->UpdateCenterFrequency(7000000);
    MarkStarted();
    backend.SetResult(QStringLiteral("GetReceiverMaxDemodBandwidth"), 48000.0);
    // The receiver is tuned 100000 away from the centre, so the tuning command sent later can be
    // told apart from one that carries the centre.
    controller->SetDeviceTunedFrequency(7100000);
    Clear();

    controller->SetDemodulator(Demod::USB);
    EXPECT_EQ(raised,
              Names({"CursorType", "Demodulator", "DemodSampleRate", "SelectionFilterLower", "SelectionFilterUpper"}));
    EXPECT_EQ(Commands(), Names({"SetReceiverDemodulator", "SetReceiverTuneOffset", "SetReceiverSelectionFilterLower",
                                 "SetReceiverSelectionFilterUpper"}));
    // The command is named after an offset, but the value it carries here is the absolute tuned
    // frequency.
    EXPECT_EQ(Sent("SetReceiverTuneOffset"), QStringList({"7100000"}));
    EXPECT_EQ(controller->CursorType(), IRadioDeviceController::FilterCursorType::USB);
    EXPECT_EQ(controller->FilterBandwidth(), 3000u); // not limited again

    // Without an answer from the engine the stored demodulator bandwidth stays.
    backend.SetResult(QStringLiteral("GetReceiverMaxDemodBandwidth"), 0.0);
    controller->SetDemodulator(Demod::NFM);
    EXPECT_EQ(controller->DemodSampleRate(), 48000.0);
}

namespace {

// One tuning request with its starting state and the centre and tuned frequencies expected
// afterwards.
struct TuningCase
{
    const char* what;
    // With exclusive control the centre may follow a request outside the span; without it the
    // request is clamped.
    bool exclusive;
    bool hdr;
    Demod demod;
    std::uint32_t bandwidth;
    std::uint64_t centre;
    std::uint64_t tuned;
    std::uint64_t requested;
    std::uint64_t expectedCentre;
    std::uint64_t expectedTuned;
};

} // namespace

// The device rate is 2000000, so the visible span reaches 1000000 to each side of the centre. The
// filter has to fit inside as well: WFM with 192000 needs 96000 on both sides, which allows
// 99096000 to 100904000 around 100000000. USB needs its full 3000 above only, LSB below only.
TEST_F(DeviceController, TuningStaysInsideTheVisibleSpan)
{
    // In the row that keeps the offset, the receiver sits 500000 above the centre, so a request of
    // 101500000 moves the centre to 101000000. With an offset of 200000000 and a request of
    // 150000000 that subtraction would go below zero, and the request itself becomes the centre.
    // HDR mode keeps the centre fixed even with exclusive control.
    const TuningCase cases[] = {
        {"upper limit accepted", false, false, Demod::WFM, 192000, 100000000, 100000000, 100904000, 100000000,
         100904000},
        {"clamped above", false, false, Demod::WFM, 192000, 100000000, 100000000, 101500000, 100000000, 100904000},
        {"clamped below", false, false, Demod::WFM, 192000, 100000000, 100000000, 98000000, 100000000, 99096000},
        {"moves keeping the offset", true, false, Demod::WFM, 192000, 100000000, 100500000, 101500000, 101000000,
         101500000},
        {"request becomes the centre", true, false, Demod::WFM, 192000, 100000000, 300000000, 150000000, 150000000,
         150000000},
        {"centre floor", true, false, Demod::WFM, 192000, 100000000, 300000000, 100000, 800000, 100000},
        {"HDR clamps", true, true, Demod::WFM, 192000, 100000000, 100000000, 101500000, 100000000, 100904000},
        {"USB margin above", false, false, Demod::USB, 3000, 100000000, 100000000, 101000000, 100000000, 100997000},
        {"USB none below", false, false, Demod::USB, 3000, 100000000, 100000000, 98000000, 100000000, 99000000},
        {"LSB margin below", false, false, Demod::LSB, 3000, 100000000, 100000000, 98000000, 100000000, 99003000},
        {"a wrapped request stays high", false, false, Demod::WFM, 192000, 500000, 500000,
         std::numeric_limits<std::uint64_t>::max(), 500000, 1404000},
    };
    for (const TuningCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The starting frequencies are written with the device opened but not yet started, so they
        // are stored without being exchanged with the engine. The start and Clear follow, and only
        // the request itself is measured.
        controller->SetOpened(true);
        controller->SetHaveExclusiveControl(c.exclusive);
        controller->SetHdrModeActive(c.hdr);
        controller->SetDeviceMaxCenterFrequency(2000000000);
        controller->UpdateFilterBandwidth(c.bandwidth);
        controller->UpdateCenterFrequency(c.centre);
        controller->UpdateTunedFrequency(c.tuned);
        // The margins depend on the demodulator reported by the engine. The controller's own
        // demodulator is not set in this test.
        backend.SetResult(QStringLiteral("GetReceiverDemodulator"), c.demod);
        controller->SetStarted(true);
        Clear();

        controller->SetTunedFrequency(c.requested);
        EXPECT_EQ(controller->DeviceCenterFrequency(), c.expectedCentre);
        EXPECT_EQ(controller->VirtualCenterFrequency(), c.expectedCentre);
        EXPECT_EQ(controller->DeviceTunedFrequency(), c.expectedTuned);
        // Exactly one tuning command is expected, with the limited frequency. The device's centre
        // is sent only in rows where it moved.
        EXPECT_EQ(Sent("SetReceiverTuneOffset"), QStringList{QString::number(c.expectedTuned)});
        EXPECT_EQ(backend.CallCount(QStringLiteral("SetDeviceCenterFrequency")), c.expectedCentre != c.centre ? 1 : 0);
    }
}

// Keeping the offset of 500000 would put the centre at 2000400000, so it stops at 2000000000. The
// tuned frequency expected with it is 1999904000, which is the old centre of 1999000000 plus
// 904000.
TEST_F(DeviceController, TheCentreStopsAtTheDeviceMaximum)
{
    controller->SetOpened(true);
    controller->SetHaveExclusiveControl(true);
    controller->SetDeviceMaxCenterFrequency(2000000000);
    controller->UpdateCenterFrequency(1999000000);
    controller->UpdateTunedFrequency(1999500000);
    backend.SetResult(QStringLiteral("GetReceiverDemodulator"), Demod::WFM);

    controller->SetTunedFrequency(2000900000);
    EXPECT_EQ(controller->DeviceCenterFrequency(), 2000000000u);
    EXPECT_EQ(controller->DeviceTunedFrequency(), 1999904000u);
}

// These are the conditions that change or lift the span limit. A closed device has no span, so the
// frequency is taken as it is, even above 32 bits.
TEST_F(DeviceController, ClosedOrScaledOrPrescaledTuning)
{
    controller->SetTunedFrequency(5000000000);
    EXPECT_EQ(controller->DeviceTunedFrequency(), 5000000000u);

    // A view zoomed by two around an offset centre halves the span.
    controller->SetOpened(true);
    controller->UpdateCenterFrequency(100000000);
    // The view is centred at 100000000 + 200000, and a scale of 2 leaves 500000 on each side, so
    // 100900000 is cut to 100700000. RAW adds no filter margin here.
    controller->SetViewOffset(200000);
    controller->SetViewScale(2.0f);
    backend.SetResult(QStringLiteral("GetReceiverDemodulator"), Demod::RAW);
    controller->SetTunedFrequency(100900000);
    EXPECT_EQ(controller->DeviceTunedFrequency(), 100700000u);

    // A view scale of 0 from a damaged document counts as 1.
    controller->SetViewScale(0.0f);
    controller->SetTunedFrequency(101500000);
    // With the full 1000000 on each side of the same offset centre, the limit becomes 101200000.
    // Dividing by the stored scale of 0 would give no usable span.
    EXPECT_EQ(controller->DeviceTunedFrequency(), 101200000u);

    // Prescale keeps the centre where it is.
    controller->SetHaveExclusiveControl(true);
    controller->SetStarted(true);
    backend.SetResult(QStringLiteral("SetReceiverMainDisplayPrescaleEnable"), 1000000.0);
    controller->SetDisplayPrescale(-500000, 1000000.0);
    controller->SetTunedFrequency(150000000);
    EXPECT_EQ(controller->DeviceCenterFrequency(), 100000000u);
}

// The override is stored in any state but moves the device only when it is opened and under
// exclusive control. The test adds these conditions one at a time.
TEST_F(DeviceController, OverrideCentreIsClampedAndTunesTheReceiverThere)
{
    controller->SetOverrideCenterFrequency(123); // closed: stored only
    EXPECT_EQ(controller->OverrideCenterFrequency(), 123u);
    EXPECT_EQ(controller->DeviceCenterFrequency(), 0u);

    controller->SetOpened(true);
    controller->SetDeviceMaxCenterFrequency(2000000000);
    controller->SetOverrideCenterFrequency(50000000); // no exclusive control
    EXPECT_EQ(controller->DeviceCenterFrequency(), 0u);

    controller->SetHaveExclusiveControl(true);
    Clear();
    // A request of 0 is raised to a lower limit of 1000000, and the receiver is tuned to the same
    // frequency, so it does not stay behind outside the span.
    controller->SetOverrideCenterFrequency(0);
    EXPECT_EQ(controller->DeviceCenterFrequency(), 1000000u);
    EXPECT_EQ(controller->DeviceTunedFrequency(), 1000000u);
    // The centre and the tuning are each announced more than once during one override. A listener
    // has to cope with repeated names and should read the current value each time.
    EXPECT_EQ(raised, Names({"DeviceCenterFrequency", "VirtualCenterFrequency", "DeviceTunedFrequency",
                             "DeviceCenterFrequency", "VirtualCenterFrequency", "DeviceTunedFrequency",
                             "DeviceCenterFrequency", "VirtualCenterFrequency"}));

    controller->SetOverrideCenterFrequency(3000000000);
    EXPECT_EQ(controller->DeviceCenterFrequency(), 2000000000u);
    EXPECT_EQ(controller->DeviceTunedFrequency(), 2000000000u);
}

// When the engine reports a new centre, the receiver moves by the same amount: it was 50000 above
// 100000000 and ends 50000 above 100200000, at 100250000.
TEST_F(DeviceController, AnEngineCentreMoveKeepsTheReceiverOffset)
{
    controller->SetOpened(true);
    controller->UpdateCenterFrequency(100000000);
    controller->UpdateTunedFrequency(100050000);
    controller->SetStarted(true);
    backend.SetResult(QStringLiteral("GetDeviceCenterFrequency"), std::uint64_t{100200000});
    backend.SetResult(QStringLiteral("GetReceiverDemodulator"), Demod::WFM);
    controller->OnDeviceParamsChanged(ParamType::CenterFrequency);
    // The report is handled later through the event loop, so the test waits for the centre. The
    // tuned frequency is checked right after that without another wait, which requires both to be
    // updated in the same handling step.
    ASSERT_TRUE(TestEvents::WaitFor([&] { return controller->DeviceCenterFrequency() == 100200000; }));
    EXPECT_EQ(controller->DeviceTunedFrequency(), 100250000u);

    // Moving down below the receiver hands 0 to the tuning, not a wrapped value.
    controller->UpdateCenterFrequency(100000000);
    // The receiver now lies 1000000 below the centre. With a new centre of 0 the unsigned sum
    // would wrap to a huge frequency and be clamped to the top of the span instead of ending at 0.
    controller->UpdateTunedFrequency(99000000);
    backend.SetResult(QStringLiteral("GetDeviceCenterFrequency"), std::uint64_t{0});
    controller->OnDeviceParamsChanged(ParamType::CenterFrequency);
    ASSERT_TRUE(TestEvents::WaitFor([&] { return controller->DeviceCenterFrequency() == 0; }));
    EXPECT_EQ(controller->DeviceTunedFrequency(), 0u);
}

// A report names only the kind of parameter, and the controller then reads the value from the
// engine. Reports that come while stopped have no effect.
TEST_F(DeviceController, ParameterReportsAreReadBackOnlyWhileStarted)
{
    backend.SetResult(QStringLiteral("GetDeviceLnaState"), std::uint32_t{7});
    backend.SetResult(QStringLiteral("GetDeviceIfGainReduction"), std::uint32_t{10}); // unfiltered
    controller->OnDeviceParamsChanged(ParamType::LnaState);
    // Waiting for something not to happen needs a fixed time: events are processed for a while so
    // that a wrongly accepted report has the chance to show.
    TestEvents::Pump(20);
    EXPECT_EQ(controller->LnaState(), 0u);

    MarkStarted();
    controller->OnDeviceParamsChanged(ParamType::LnaState);
    controller->OnDeviceParamsChanged(ParamType::TunerMode);
    controller->OnDeviceParamsChanged(ParamType::IfGainReduction);
    // A tuner mode report and a kind outside the enum raise nothing, so two names are expected
    // from four reports.
    controller->OnDeviceParamsChanged(static_cast<ParamType>(99));
    ASSERT_TRUE(TestEvents::WaitFor([&] { return raised.size() == 2; }));
    TestEvents::Pump(20);
    EXPECT_EQ(raised, Names({"LnaState", "IfGr"}));
    EXPECT_EQ(controller->LnaState(), 7u);
    // The value 10 would be refused by SetIfGr, whose range starts at 20. A value read from the
    // engine is stored as it is.
    EXPECT_EQ(controller->IfGr(), 10u);
    EXPECT_EQ(Commands(), QStringList()); // nothing sent back
}

// The view and the prescale were chosen for the old rate, so both are reset. Prescale is left
// before the new rate is sent, and the offsets and the tuning follow once the rate is known.
TEST_F(DeviceController, SampleRateChangeResetsTheViewAndLeavesPrescale)
{
    MarkStarted();
    controller->SetViewOffset(5000);
    controller->SetViewZoom(3);
    controller->SetViewScale(4.0f);
    backend.SetResult(QStringLiteral("SetReceiverMainDisplayPrescaleEnable"), 500000.0);
    controller->SetDisplayPrescale(0, 500000.0);
    Clear();

    controller->SetDeviceSampleRate(6000000.0);
    EXPECT_EQ(Commands(),
              Names({"SetReceiverMainDisplayPrescaleDisable", "SetDeviceSampleRate", "SetReceiverMainDisplayOffset",
                     "SetReceiverMainDisplayCenterOffset", "SetReceiverTuneOffset"}));
    // The virtual rate is announced twice: first when leaving prescale brings back the device
    // rate, then when that rate changes.
    EXPECT_EQ(raised, Names({"VirtualSampleRate", "VirtualCenterFrequency", "ViewOffset", "ViewZoom", "ViewScale",
                             "DeviceSampleRate", "VirtualSampleRate", "DemodSampleRate", "DeviceTunedFrequency"}));
    EXPECT_EQ(controller->VirtualSampleRate(), 6000000.0);

    // Above the device's maximum: ignored.
    controller->SetDeviceMaxSampleRate(8000000.0);
    Clear();
    controller->SetDeviceSampleRate(10000000.0);
    EXPECT_TRUE(raised.isEmpty());
    EXPECT_EQ(controller->DeviceSampleRate(), 6000000.0);
}

// The engine's limits depend on the current settings, so they are read again after a change and
// the stored selections are brought inside them. CallNames is used where reads matter too, because
// it shows each limit being read before the value it limits is sent.
TEST_F(DeviceController, ClampsFollowTheLimitsInTheirOrder)
{
    MarkStarted();
    backend.SetResult(QStringLiteral("GetDeviceAntennaList"), QStringList({"A", "B", "C"}));
    backend.SetResult(QStringLiteral("GetDeviceAntennaMax"), std::uint8_t{2});
    backend.SetResult(QStringLiteral("GetDeviceLnaStateMax"), std::uint32_t{9});
    // The first clamps load the limits and the antenna names. The selections 2 and 8 made next lie
    // within them, so the later drop of the limits has something to correct.
    controller->ClampAntenna(0);
    controller->ClampLnaState(0);
    controller->SetSelectedAntenna(2);
    controller->SetLnaState(8);
    EXPECT_EQ(controller->AvailableAntennas(), QStringList({"A", "B", "C"}));
    Clear();

    // A new centre: LNA state first, then antenna; input 0 when the selection no longer exists.
    backend.SetResult(QStringLiteral("GetDeviceAntennaMax"), std::uint8_t{0});
    backend.SetResult(QStringLiteral("GetDeviceLnaStateMax"), std::uint32_t{6});
    controller->UpdateCenterFrequency(30000000);
    EXPECT_EQ(backend.CallNames(), Names({"SetDeviceCenterFrequency", "GetDeviceLnaStateMax", "SetDeviceLnaState",
                                          "GetDeviceAntennaMax", "GetDeviceAntennaList", "SetDeviceAntennaInput"}));
    EXPECT_EQ(controller->LnaState(), 6u);
    EXPECT_EQ(controller->SelectedAntenna(), 0u);
    // The maximum is an index and not a count, so a maximum of 0 leaves one antenna in the list.
    EXPECT_EQ(controller->AvailableAntennas(), QStringList({"A"}));
    // The corrected limits and selections are announced before the new centre, so a listener that
    // reacts to the centre already reads valid ones.
    EXPECT_EQ(raised, Names({"LnaStateMax", "LnaState", "AntennaMax", "AvailableAntennas", "SelectedAntenna",
                             "DeviceCenterFrequency", "VirtualCenterFrequency"}));

    // A maximum that admits the selection sends it again; an unchanged one leaves it alone.
    controller->SetSelectedAntenna(0);
    backend.SetResult(QStringLiteral("GetDeviceAntennaMax"), std::uint8_t{1});
    backend.SetResult(QStringLiteral("GetDeviceLnaStateMax"), std::uint32_t{9});
    controller->ClampAntenna(1);
    controller->ClampLnaState(1);
    controller->SetLnaState(5);
    backend.SetResult(QStringLiteral("GetDeviceLnaStateMax"), std::uint32_t{6});
    // The calls of the first two clamps are dropped here. The empty command list below is
    // therefore about the last two: an LNA limit falling from 9 to 6 does not touch a state of 5,
    // and the antenna limit has not changed.
    Clear();
    controller->ClampLnaState(2);
    controller->ClampAntenna(2);
    EXPECT_EQ(controller->LnaState(), 5u);
    EXPECT_EQ(Commands(), QStringList());
    EXPECT_EQ(raised, Names({"LnaStateMax"}));

    // Set point: the minimum of the rate pulls it up, the maximum down.
    controller->SetSetPoint(-60);
    backend.SetResult(QStringLiteral("GetDeviceSetPointMin"), std::int32_t{-50});
    backend.SetResult(QStringLiteral("GetDeviceSetPointMax"), std::int32_t{0});
    // The set point limits are read for a given sample rate. At the first rate -60 lies under the
    // minimum of -50 and is raised to it; at the second, -30 lies between -55 and 0 and stays.
    controller->ClampSetPoint(2000000.0);
    EXPECT_EQ(controller->SetPoint(), -50);
    controller->SetSetPoint(-30);
    backend.SetResult(QStringLiteral("GetDeviceSetPointMin"), std::int32_t{-55});
    controller->ClampSetPoint(6000000.0);
    EXPECT_EQ(controller->SetPoint(), -30);
}

// Without exclusive control the request is dropped without a notification. With it, but stopped,
// the name is raised while the mode stays off, so a switch in the interface falls back.
TEST_F(DeviceController, HdrModeNeedsExclusiveControlAndReclampsAntennaFirst)
{
    controller->SetHdrEnable(true);
    EXPECT_TRUE(raised.isEmpty());

    controller->SetHaveExclusiveControl(true);
    Clear();
    controller->SetHdrEnable(true); // stopped: announced only
    EXPECT_FALSE(controller->HdrModeActive());
    EXPECT_EQ(raised, Names({"HdrModeActive"}));

    MarkStarted();
    controller->SetHdrEnable(true);
    EXPECT_TRUE(controller->HdrModeActive());
    // After the engine accepts the mode, the centre is read back and the limits are checked with
    // the antenna first. A centre change checks the LNA state first.
    EXPECT_EQ(backend.CallNames(),
              Names({"SetDeviceHdrEnable", "GetDeviceCenterFrequency", "GetDeviceAntennaMax", "GetDeviceLnaStateMax"}));
}

// Diversity is switched only while the device is stopped, so the controller stops it, switches and
// starts it again. The tuning, amplitude and phase are sent after the restart.
TEST_F(DeviceController, DiversityRestartsTheDeviceInItsSequence)
{
    MarkStarted();
    controller->SetDiversityAmplitude(0.5f);
    controller->SetDiversityPhase(12.0f);
    Clear();

    controller->SetDiversityEnabled(true);
    EXPECT_EQ(Commands(), Names({"SetDeviceSampleRate", "SetReceiverTuneOffset", "StopDevice",
                                 "SetDeviceDiversityEnable", "StartDevice", "SetReceiverTuneOffset",
                                 "SetDeviceDiversityAmplitude", "SetDeviceDiversityPhase"}));
    // Diversity brings the device to a rate of 2000000 before the stop, and the rate and the
    // antenna cannot be chosen while it is on.
    EXPECT_EQ(Sent("SetDeviceSampleRate"), QStringList({"2000000"}));
    EXPECT_FALSE(controller->CanSetSampleRate());
    EXPECT_FALSE(controller->CanSetAntennaInput());
    // Earlier names come from the rate change, so only the last three are compared.
    EXPECT_EQ(raised.mid(raised.size() - 3), Names({"DiversityEnabled", "CanSetSampleRate", "CanSetAntennaInput"}));

    Clear();
    controller->SetDiversityEnabled(false);
    // Switching off sends no rate, amplitude or phase, but the antenna input is sent again, since
    // it can be selected once more.
    EXPECT_EQ(Commands(), Names({"StopDevice", "SetDeviceDiversityEnable", "StartDevice", "SetReceiverTuneOffset",
                                 "SetDeviceAntennaInput"}));
    EXPECT_TRUE(controller->CanSetSampleRate());
}

// Fractional widths are rounded up, so 1000.2 gives 1001 pixels and 99.01 gives 100. The second
// 1000.2 is equal to the stored width and is not sent again.
TEST_F(DeviceController, DisplayWidthsGoToTheEngineAsWholePixels)
{
    controller->SetMainDisplayWidth(800.0); // stopped: stored and announced
    EXPECT_EQ(raised, Names({"MainDisplayWidth"}));
    MarkStarted();
    controller->SetMainDisplayWidth(1000.2);
    controller->SetMainDisplayWidth(1000.2);
    controller->SetMainDisplayWidth(1000.0);
    controller->SetAudioDisplayWidth(640.5);
    controller->SetMpxDisplayWidth(320.0);
    controller->SetAuxDisplayWidth(99.01);
    EXPECT_EQ(Sent("SetReceiverMainDisplayOutputWidth"), QStringList({"1001", "1000"}));
    EXPECT_EQ(Sent("SetReceiverAudioFftOutputWidth"), QStringList({"641"}));
    EXPECT_EQ(Sent("SetReceiverMpxFftOutputWidth"), QStringList({"320"}));
    EXPECT_EQ(Sent("SetReceiverAuxDisplayFftOutputWidth"), QStringList({"100"}));
}

// Prescale narrows the shown range to a part of the device's band. The first argument is the lower
// edge relative to the centre, and the engine decides the width it grants. The return value is
// that width, or 0 when nothing changed.
TEST_F(DeviceController, PrescaleShowsTheGrantedRangeAndNeverARateOfZero)
{
    controller->UpdateCenterFrequency(100000000);
    EXPECT_EQ(controller->SetDisplayPrescale(-500000, 1000000.0), 0.0); // stopped
    EXPECT_EQ(controller->VirtualSampleRate(), 2000000.0);
    EXPECT_EQ(controller->VirtualCenterFrequency(), 100000000u);

    MarkStarted();
    backend.SetResult(QStringLiteral("SetReceiverMainDisplayPrescaleEnable"), 1000000.0);
    EXPECT_EQ(controller->SetDisplayPrescale(-500000, 1000000.0), 1000000.0);
    EXPECT_EQ(controller->VirtualSampleRate(), 1000000.0);
    // The shown centre is the lower edge plus half the granted width: -500000 + 500000 leaves it
    // on the device centre.
    EXPECT_EQ(controller->VirtualCenterFrequency(), 100000000u);
    EXPECT_EQ(raised, Names({"VirtualSampleRate", "VirtualCenterFrequency", "DisplayBandFrameEnabled",
                             "DisplayBandFrameStart", "DisplayBandFrameEnd"}));

    backend.SetResult(QStringLiteral("SetReceiverMainDisplayPrescaleEnable"), 250000.0);
    controller->SetDisplayPrescale(-300000, 250000.0);
    // Here -300000 + 125000 = -175000, which gives 99825000.
    EXPECT_EQ(controller->VirtualCenterFrequency(), 99825000u);

    // A grant of 0 counts as a refusal, and the range shown before stays. Taking it over would
    // make the virtual rate 0, which the span calculations cannot use.
    backend.SetResult(QStringLiteral("SetReceiverMainDisplayPrescaleEnable"), 0.0);
    EXPECT_EQ(controller->SetDisplayPrescale(0, 1.0), 0.0);
    EXPECT_EQ(controller->VirtualSampleRate(), 250000.0);

    controller->SetDisplayPrescaleDisable();
    EXPECT_EQ(controller->VirtualSampleRate(), 2000000.0);
    EXPECT_EQ(controller->VirtualCenterFrequency(), 100000000u);
}

// The table mirrors the engine's notches, so an entry is added, changed or removed only after the
// engine agreed.
TEST_F(DeviceController, NotchesEnterTheTableOnlyWhenTheEngineGrantsThem)
{
    Clear();
    // The id starts with an arbitrary nonzero value to show that a failed insert resets it to 0.
    // Valid ids are nonzero, so 0 means no notch.
    std::uint32_t id = 77;
    EXPECT_FALSE(controller->InsertReceiverNotch(0, 500, id)); // stopped
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(backend.CallNames().isEmpty());

    MarkStarted();
    controller->SetDemodSampleRate(48000.0);
    // Offsets may reach half the demodulator bandwidth in both directions, limits included: with
    // 48000 that is 24000, and 24001 fails on either side.
    for (const std::int64_t offset : {24001, -24001}) {
        EXPECT_FALSE(controller->InsertReceiverNotch(offset, 500, id));
        EXPECT_EQ(id, 0u);
    }
    ASSERT_TRUE(controller->InsertReceiverNotch(24000, 500, id));
    const std::uint32_t first = id;
    EXPECT_NE(first, 0u);
    EXPECT_EQ(controller->ActiveNotches().value(first), std::make_pair(std::int64_t{24000}, std::uint32_t{500}));

    backend.SetResult(QStringLiteral("AddReceiverNotch"), false);
    EXPECT_FALSE(controller->InsertReceiverNotch(-1000, 300, id));
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(controller->ActiveNotches().size(), 1);

    backend.SetResult(QStringLiteral("SetReceiverNotchOffset"), false);
    backend.SetResult(QStringLiteral("SetReceiverNotchBandwidth"), false);
    EXPECT_FALSE(controller->SetReceiverNotchOffset(first, 1000));
    EXPECT_FALSE(controller->SetReceiverNotchBandwidth(first, 900));
    EXPECT_EQ(controller->ActiveNotches().value(first), std::make_pair(std::int64_t{24000}, std::uint32_t{500}));

    backend.ClearResult(QStringLiteral("SetReceiverNotchOffset"));
    EXPECT_FALSE(controller->SetReceiverNotchOffset(first, 24001));
    EXPECT_TRUE(controller->SetReceiverNotchOffset(first, -24000));
    EXPECT_EQ(controller->ActiveNotches().value(first).first, -24000);

    Clear();
    // An id that is not in the table is refused before the backend is called, so stale ids do not
    // reach the engine.
    EXPECT_FALSE(controller->SetReceiverNotchOffset(first + 10, 0));
    EXPECT_FALSE(controller->SetReceiverNotchBandwidth(first + 10, 100));
    EXPECT_TRUE(backend.CallNames().isEmpty());

    backend.SetResult(QStringLiteral("RemoveReceiverNotch"), false);
    // When the engine refuses a removal the entry stays, since the notch is still active there.
    EXPECT_FALSE(controller->RemoveReceiverNotch(first));
    EXPECT_EQ(controller->ActiveNotches().size(), 1);
    backend.ClearResult(QStringLiteral("RemoveReceiverNotch"));
    EXPECT_TRUE(controller->RemoveReceiverNotch(first));
    EXPECT_TRUE(controller->ActiveNotches().isEmpty());
}

// The controller listens to the shared profile store and forwards an edit only if it concerns the
// profile selected for this device.
TEST_F(DeviceController, OnlyTheProfileInUseReachesTheEngineWhenEdited)
{
    MarkStarted();
    // The last number is the release time, as the expected 3.5 shows, although release is the
    // second command sent.
    const AudioAgcProfileModel edited(QStringLiteral("Fast"), 1.5f, 2.5f, 3.5f);
    agc.SetProfile(IRadioDeviceController::AudioAgcProfileType::Fast, edited);
    EXPECT_TRUE(Commands().isEmpty());

    controller->SetAudioAgcProfile(IRadioDeviceController::AudioAgcProfileType::Fast);
    Clear();
    // The same values are stored a second time. They still reach the engine, so the store reports
    // equal values as well.
    agc.SetProfile(IRadioDeviceController::AudioAgcProfileType::Fast, edited);
    EXPECT_EQ(Commands(), Names({"SetReceiverAgcAttack", "SetReceiverAgcRelease", "SetReceiverAgcHold"}));
    EXPECT_EQ(Sent("SetReceiverAgcRelease"), QStringList({"3.5"}));
    EXPECT_EQ(raised, Names({"AudioAgcProfile"}));
    EXPECT_EQ(controller->AgcAttack(), 0.0f); // the record's own AGC values stay
}

// Writing one entry changes the map without a notification, while replacing the whole map
// announces it, though only when it differs from the current one.
TEST_F(DeviceController, CustomBandwidthsAreAnnouncedWhenReplacedAndWrittenSilentlyInPlace)
{
    controller->SetCustomFilterBandwidth(Demod::AM, 7000);
    EXPECT_TRUE(raised.isEmpty());
    EXPECT_EQ(controller->CustomFilterBandwidths().Value(Demod::AM), 7000u);

    CustomFilterBandwidthMap restored;
    restored.Insert(Demod::USB, 2400);
    controller->SetCustomFilterBandwidths(restored);
    controller->SetCustomFilterBandwidths(restored);
    EXPECT_EQ(raised, Names({"CustomFilterBandwidths"}));
    EXPECT_EQ(controller->CustomFilterBandwidths(), restored);
}

// A display that switches to this controller needs its current values, so becoming the active
// source raises the properties the display reads even though their values have not changed.
TEST_F(DeviceController, SelectingThisSourceAnnouncesTheDisplayNames)
{
    // The flag is false at first, so this call changes nothing and stays silent.
    controller->SetIsActiveAudioDisplaySource(false);
    EXPECT_TRUE(raised.isEmpty());
    controller->SetIsActiveAudioDisplaySource(true);
    EXPECT_EQ(raised, Names({"IsActiveAudioDisplaySource", "RdsDecoderEnable", "FillSpectrum", "FrequencyTicks",
                             "DemodSampleRate", "Demodulator", "FilterBandwidth"}));
    EXPECT_TRUE(controller->IsActiveAudioDisplaySource());
    EXPECT_FALSE(controller->OverloadActive());
}

// Delivery is a direct call on the engine's thread, with the row passed by reference. Subscribers
// must not keep the reference beyond the call and must do their own switch to the interface
// thread.
TEST_F(DeviceController, AMainRowReachesSubscribersOnItsOwnThreadWithoutACopy)
{
    const std::vector<std::uint8_t> row(512, 7);
    const std::vector<std::uint8_t>* seen = nullptr;
    std::thread::id seenOn;
    const auto token = controller->OnMainFftAvailable.Subscribe([&](const IRadioDeviceController::Bins& bins) {
        seen = &bins;
        seenOn = std::this_thread::get_id();
    });
    IMainDisplayFftListener* listener = controller.get();
    std::thread engine([&] { listener->OnMainDisplayFftReady(row); });
    // The id has to be taken before the join, because a joined thread no longer has one.
    const std::thread::id engineId = engine.get_id();
    // The join makes the subscriber's unlocked writes visible here. It also shows that the row was
    // delivered during the call, as no event loop runs in between.
    engine.join();
    // Equal addresses prove that no copy was made; comparing contents would not.
    EXPECT_EQ(seen, &row);
    EXPECT_EQ(seenOn, engineId);
    controller->OnMainFftAvailable.Unsubscribe(token);
}

namespace {

using DeviceControllerOnTheEngine = EngineTest;

} // namespace

// This goes through the real chain: open and start a device, add a receiver, connect the callback,
// then start the receiver and count rows.
TEST_F(DeviceControllerOnTheEngine, TestSignalRowsReachASubscriberOnTheEngineThread)
{
    TessaroNativeBackendImpl backend;
    ASSERT_TRUE(backend.Start());
    backend.RefreshDeviceList(true);
    // With an empty list this is a default entry and not a crash.
    const ITessaroBackend::Device entry = backend.GetDeviceList().value(0);
    std::uint64_t deviceId = 0;
    std::uint64_t receiverId = 0;
    ASSERT_EQ(backend.OpenDevice(entry.type, entry.deviceType, entry.id, entry.breadcrum, deviceId),
              ITessaroBackend::OpenResult::NoFailure);
    ASSERT_TRUE(backend.StartDevice(deviceId));
    ASSERT_TRUE(backend.AddReceiver(deviceId, receiverId));

    GlobalSettingsProvider settings(&backend);
    DisplayRouterController router;
    AudioAgcProfilesController agc(&settings);
    RadioDeviceController controller(&backend, nullptr, &router, nullptr, &agc);
    std::mutex mutex;
    int rows = 0;
    bool onUiThread = false;
    controller.OnMainFftAvailable.Subscribe([&](const IRadioDeviceController::Bins& bins) {
        std::lock_guard lock(mutex);
        // Only rows with the requested width of 320 are counted, so rows of another width do not
        // satisfy the test.
        rows += bins.size() == 320 ? 1 : 0;
        // The flag stays set once a single row has arrived on the interface thread, so later rows
        // cannot hide it.
        onUiThread = onUiThread || QThread::currentThread() == qApp->thread();
    });
    // The subscription is in place before the callback is connected, and the rate and width are
    // set before the receiver starts.
    ITessaroBackend::Callback callback = backend.CreateMainDisplayFftCallback(&controller);
    backend.SetMainDisplayFftCallback(deviceId, receiverId, callback);
    backend.SetMainDisplayFftRate(deviceId, 50);
    backend.SetReceiverMainDisplayOutputWidth(deviceId, receiverId, 320);
    backend.StartReceiver(deviceId, receiverId);
    EXPECT_TRUE(TestEvents::WaitFor([&] {
        // Rows are counted on the engine's thread while this condition runs on the test's thread,
        // so both take the lock.
        std::lock_guard lock(mutex);
        return rows >= 3;
    }));
    EXPECT_FALSE(onUiThread);

    // The teardown reverses the setup, receiver first and then device, while the variables
    // captured by the subscriber still exist.
    callback = {};
    backend.StopReceiver(deviceId, receiverId);
    backend.RemoveReceiver(deviceId, receiverId);
    backend.StopDevice(deviceId);
    backend.CloseDevice(deviceId);
}
