/*
 * Tests virtual receivers and the secondary device as children of a primary radio controller. An
 * added child gets an identifier bit and a display name, under which the modules and, once it
 * runs, the display router know it; starting it adds a receiver in the engine, and the parent's
 * start, stop, close and centre changes then reach it. The tests therefore start the parent, or
 * mark it opened and started, before they start a receiver. The first group runs on the recording
 * engine, with chosen answers and inspected calls, and the last three tests run on the native
 * engine with its test signal. Reports handed to a listener take effect only once events are
 * processed, hence the waits.
 */
#include "DeviceControllerTestSupport.h"

#include "controllers/VirtualReceiverController.h"
#include "controllers/VrxIdentifierHelper.h"
#include "engine/EngineTestSupport.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "support/RecordingModule.h"
#include "support/TestEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using Demod = ITessaroBackend::Demodulator;
using TestEvents::Pump;
using TestEvents::WaitFor;

namespace {

// Runs `call` and returns the message of the logic error it throws, or "no error" if it returns
// normally. Subclasses of std::logic_error are caught too; an exception of another kind passes
// through and fails the test.
template <typename Call> std::string ErrorText(Call call)
{
    try {
        call();
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "no error";
}

AvailableDeviceModel TestEntry(const char* id, bool twoTuners = false)
{
    ITessaroBackend::Device device;
    device.type = QStringLiteral("TEST");
    device.id = QString::fromLatin1(id);
    device.hasSecondaryReceiver = twoTuners;
    return AvailableDeviceModel::FromDevice(device);
}

// A primary on the recording engine with virtual receivers; ids stay 0 for the device, receivers
// count from 101.
class VirtualReceivers : public DeviceController
{
protected:
    // Adds a receiver to the primary and appends the name of each property it raises to
    // `vrxRaised`. The receivers of a test share that one list. When no identifier is left the
    // parent returns null, and so does this.
    VirtualReceiverController* Add()
    {
        auto* vrx = static_cast<VirtualReceiverController*>(controller->AddVirtualReceiver());
        if (vrx)
            QObject::connect(vrx, &ObservableObject::PropertyChanged,
                             [this](const QString& name) { vrxRaised.append(name); });
        return vrx;
    }

    // The last argument of each call of `operation` made for the engine receiver `receiver`.
    QStringList SentTo(const char* operation, std::uint64_t receiver) const
    {
        QStringList values;
        for (const auto& call : backend.CallsTo(QString::fromLatin1(operation))) {
            // The second argument is the engine receiver. value(1) gives an empty string when a
            // call has fewer arguments, so such calls are skipped rather than read out of range.
            if (call.Arguments.value(1) == QString::number(receiver))
                values.append(call.Arguments.last());
        }
        return values;
    }

    QStringList vrxRaised;
};

} // namespace

TEST(VrxIdentifierHelper, HandsOutTheLowestFreeBitAndReleasesOnlyWhatIsTaken)
{
    VrxIdentifierHelper helper;
    // Identifiers are single bits, 1, 2, 4 and so on up to 256; a tenth request gets None instead
    // of an error.
    for (int bit = 0; bit < 9; ++bit)
        EXPECT_EQ(static_cast<int>(helper.AllocateIdentifier()), 1 << bit);
    EXPECT_EQ(helper.AllocateIdentifier(), VrxIdentifier::None);

    helper.ReleaseIdentifier(VrxIdentifier::Two);
    EXPECT_EQ(helper.AllocateIdentifier(), VrxIdentifier::Two);
    // Releasing None is accepted and does nothing.
    helper.ReleaseIdentifier(VrxIdentifier::None);

    helper.ReleaseIdentifier(VrxIdentifier::Five);
    // A mix of a free bit and a taken one. The release is refused as a whole, so the taken bit
    // must still be allocated afterwards.
    const auto both = static_cast<VrxIdentifier>(static_cast<int>(VrxIdentifier::Five) | 1);
    EXPECT_EQ(ErrorText([&] { helper.ReleaseIdentifier(both); }), "Identifier is not allocated");
    EXPECT_TRUE(helper.IsAllocated(VrxIdentifier::Zero)); // unchanged
    // 512 is 1 << 9, one bit past the nine that can be handed out.
    EXPECT_EQ(ErrorText([&] { helper.ReleaseIdentifier(static_cast<VrxIdentifier>(512)); }),
              "Identifier is not allocated");
}

TEST_F(VirtualReceivers, NineAddsTakeTheNineBitsAndARemovedBitIsReused)
{
    RecordingModule module(QStringLiteral("Probe"));
    modules.Register(&module);
    std::vector<VirtualReceiverController*> added;
    for (int i = 0; i < 9; ++i)
        added.push_back(Add());
    for (int bit = 0; bit < 9; ++bit)
        EXPECT_EQ(static_cast<int>(added[bit]->VrxId()), 1 << bit);
    EXPECT_EQ(controller->AddVirtualReceiver(), nullptr);
    // One event for each receiver really added: the refused tenth add sends none.
    EXPECT_EQ(module.Received.count(QStringLiteral("Event(0, 1)")), 9);
    EXPECT_EQ(added[2]->DisplayName(), "Primary SP-VRX2");
    EXPECT_EQ(added[2]->VrxIdentifierDisplayName(), "VRX2");
    EXPECT_EQ(modules.Item(QStringLiteral("Primary SP-VRX8")), added[8]);

    // The receiver at index 2 holds bit 4. Removing it frees both the bit and the name, and since
    // the other eight bits are taken, the next add must get this one.
    controller->RemoveVirtualReceiver(added[2]);
    EXPECT_EQ(module.Received.count(QStringLiteral("Event(1, 1)")), 1);
    EXPECT_EQ(modules.Item(QStringLiteral("Primary SP-VRX2")), nullptr);
    EXPECT_EQ(Add()->VrxId(), VrxIdentifier::Two);
    EXPECT_EQ(controller->VirtualReceivers().size(), 9);

    // Null and a controller that is no virtual receiver get the same error, so a caller cannot
    // remove the primary this way.
    EXPECT_EQ(ErrorText([&] { controller->RemoveVirtualReceiver(nullptr); }), "Must be a virtual receiver");
    EXPECT_EQ(ErrorText([&] { controller->RemoveVirtualReceiver(controller.get()); }), "Must be a virtual receiver");
    // The module is a local of this test while the module controller belongs to the fixture and
    // outlives it, so it must be taken off the list before it goes out of scope.
    modules.Unregister(&module);

    RadioDeviceController& secondary = *static_cast<RadioDeviceController*>(controller->AddSecondaryDevice());
    // The secondary hands out its own identifiers: all nine of the primary's are in use here, yet
    // the third receiver added is VRX2.
    for (int i = 0; i < 3; ++i)
        secondary.AddVirtualReceiver();
    EXPECT_EQ(secondary.VirtualReceivers().value(2)->DisplayName(), "Secondary SP-VRX2");
    EXPECT_EQ(secondary.VirtualReceivers().value(2)->DeviceId(), DeviceIdentifier::Secondary);
}

TEST_F(VirtualReceivers, ANewReceiverCopiesTheParentsPaneAndStartsFromFixedValues)
{
    // The parent gets values that differ from a new receiver's fixed ones, so the checks below can
    // tell a copied value from a fixed one. The receiver is added last because it copies at
    // creation.
    controller->UpdateCenterFrequency(145000000);
    controller->UpdateTunedFrequency(145500000);
    controller->UpdateDemodulator(Demod::NFM);
    controller->UpdateFilterBandwidth(12500);
    controller->SetTuningStep(12500.0);
    controller->SetDisplayTopLevel(-30);
    controller->SetDisplayWaterfallGain(70);
    controller->SetAudioVolumePercent(80);
    controller->SetAgcRefLevel(90.0f);
    VirtualReceiverController* vrx = Add();

    const VirtualReceiverModel& state = vrx->State();
    EXPECT_EQ(state.DeviceTunedFrequency, 145000000u); // the device's centre, not the parent's tuning
    EXPECT_EQ(state.Demodulator, Demod::NFM);
    EXPECT_EQ(state.FilterBandwidth, 12500u);
    // Half of 12500 below the centre, as NFM passes both sides equally.
    EXPECT_EQ(state.SelectionFilterLower, -6250);
    EXPECT_EQ(state.TuningStep, 12500.0);
    EXPECT_EQ(state.DisplayTopLevel, -30);
    EXPECT_EQ(state.DisplayWaterfallGain, 70u);
    // Volume and AGC level are not copied: the parent has 80 and 90, the new receiver starts with
    // 25 and 100.
    EXPECT_EQ(state.AudioVolumePercent, 25u);
    EXPECT_TRUE(state.AgcEnabled);
    EXPECT_EQ(state.AgcRefLevel, 100.0f);
    EXPECT_FALSE(state.SquelchEnabled);
    EXPECT_EQ(state.SquelchThreshold, -100.0f);
    EXPECT_EQ(state.AudioAgcProfile, IRadioDeviceController::AudioAgcProfileType::Medium);
    EXPECT_EQ(state.AuxDisplayFftSize, 1024u);
    EXPECT_EQ(state.AuxDisplayFftRate, 20u);
    EXPECT_EQ(state.AuxDisplayTopLevel, -70);
    EXPECT_EQ(state.AuxDisplayBottomLevel, -150);
    EXPECT_EQ(state.ViewScale, 1.0f);
    EXPECT_TRUE(state.CustomFilterBandwidths.has_value());
    EXPECT_EQ(vrx->WaterfallPaletteKey(), controller->WaterfallPaletteKey());
}

TEST_F(VirtualReceivers, TheParentsDeviceValuesAreReadAndHeldSettingsHaveNoEffect)
{
    VirtualReceiverController* vrx = Add();
    // Three ways of holding back a device setting: the LNA state is kept by the receiver without
    // reaching the parent, the sample rate is still read from the parent, and the started flag
    // stays false. None of them raises a property change.
    vrx->SetLnaState(5);
    vrx->SetDeviceSampleRate(6e6);
    vrx->SetStarted(true);
    EXPECT_EQ(vrx->LnaState(), 5u);
    EXPECT_EQ(controller->LnaState(), 0u);
    EXPECT_EQ(vrx->DeviceSampleRate(), controller->DeviceSampleRate());
    EXPECT_FALSE(vrx->Started());
    EXPECT_TRUE(vrxRaised.isEmpty());
    EXPECT_FALSE(vrx->IsMainReceiver());
    EXPECT_EQ(vrx->DeviceHandle(), 0u);

    raised.clear();
    // The file name, by contrast, is written through to the parent, and the parent's change is
    // raised again by the receiver, so both lists get the name once.
    vrx->SetIQFilename(QStringLiteral("/band.wav"));
    EXPECT_EQ(controller->IQFilename(), "/band.wav");
    EXPECT_EQ(raised, Names({"IQFilename"}));
    EXPECT_EQ(vrxRaised, Names({"IQFilename"}));

    // These operations belong to the primary and throw when called on a virtual receiver. The two
    // calls after the loop answer with false and 0.0 instead.
    for (const auto& refused : std::vector<std::function<void()>>{
             [&] { vrx->AddSecondaryDevice(); }, [&] { vrx->RemoveSecondaryDevice(); },
             [&] { vrx->RefreshDeviceList(); }, [&] { vrx->SetHdrEnable(true); }, [&] { vrx->SetSeek(3); },
             [&] { vrx->UpdateIqFileName(QStringLiteral("/x.wav")); }})
        EXPECT_EQ(ErrorText(refused), "This should not be called");
    EXPECT_FALSE(vrx->HasSecondaryDevice(0));
    EXPECT_EQ(vrx->SetDisplayPrescale(0, 1e6), 0.0);
}

TEST_F(VirtualReceivers, EqualTopAndBottomLevelsAreAccepted)
{
    VirtualReceiverController* vrx = Add();
    // The aux levels start at -70 and -150, so the top comes down to -100 first and the bottom
    // then rises to meet it. An empty range is allowed, and each setter raises just its own name.
    vrx->SetAuxDisplayTopLevel(-100);
    vrx->SetAuxDisplayBottomLevel(-100);
    vrx->SetDisplayTopLevel(-80);
    vrx->SetDisplayBottomLevel(-80);
    EXPECT_EQ(vrx->AuxDisplayTopLevel(), -100);
    EXPECT_EQ(vrx->AuxDisplayBottomLevel(), -100);
    EXPECT_EQ(vrx->DisplayTopLevel(), -80);
    EXPECT_EQ(vrx->DisplayBottomLevel(), -80);
    EXPECT_EQ(vrxRaised,
              Names({"AuxDisplayTopLevel", "AuxDisplayBottomLevel", "DisplayTopLevel", "DisplayBottomLevel"}));
}

TEST_F(VirtualReceivers, StartedTuningIsClampedIntoTheDevicesSpan)
{
    // One tuning request: the demodulator the engine reports, the view's scale and offset, the
    // frequency asked for and the one that must result.
    struct Case
    {
        Demod demod;
        float scale;
        std::int64_t offset;
        std::uint64_t requested;
        std::uint64_t expected;
    };
    // The device spans 99 to 101 MHz and the filter is 10000 wide; the filter's edges, not just
    // the tuned frequency, must stay inside. AM reaches 5000 to each side, so 101500000 becomes
    // 101000000 - 5000 = 100995000. USB lies above its frequency and stops at 100990000, while LSB
    // lies below and stops at 99010000. RAW ignores the filter. At scale 4 the visible span is
    // 500000 around 100200000, which gives 99950000 to 100450000.
    const Case cases[] = {
        {Demod::AM, 1.0f, 0, 101500000, 100995000},     {Demod::AM, 1.0f, 0, 98000000, 99005000},
        {Demod::AM, 1.0f, 0, 100300000, 100300000},     {Demod::USB, 1.0f, 0, 101500000, 100990000},
        {Demod::USB, 1.0f, 0, 98000000, 99000000},      {Demod::LSB, 1.0f, 0, 98000000, 99010000},
        {Demod::RAW, 1.0f, 0, 101500000, 101000000},    {Demod::RAW, 4.0f, 200000, 101000000, 100450000},
        {Demod::RAW, 4.0f, 200000, 99000000, 99950000},
    };
    controller->SetOpened(true);
    controller->UpdateCenterFrequency(100000000);
    controller->SetStarted(true);
    VirtualReceiverController* vrx = Add();
    vrx->SetTunedFrequency(250000000); // stopped: any frequency
    EXPECT_EQ(vrx->DeviceTunedFrequency(), 250000000u);
    // Chosen before the receiver starts, so that the engine's limit leaves room for the filter of
    // 10000 set below.
    backend.SetResult(QStringLiteral("GetReceiverMaxDemodBandwidth"), 250000.0);
    vrx->Start(-1);
    vrx->UpdateFilterBandwidth(10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        // The demodulator is supplied as the engine's answer, since a started receiver is clamped
        // by what the engine reports. Offset and scale are set before tuning because they define
        // the span the request is clamped to.
        backend.SetResult(QStringLiteral("GetReceiverDemodulator"), c.demod);
        vrx->SetViewOffset(c.offset);
        vrx->SetViewScale(c.scale);
        vrx->SetTunedFrequency(c.requested);
        EXPECT_EQ(vrx->DeviceTunedFrequency(), c.expected);
    }
    EXPECT_EQ(controller->DeviceCenterFrequency(), 100000000u); // never moved
}

TEST_F(VirtualReceivers, TheReceiverFollowsTheParentsCentreOnceAndItsRateWithoutClamping)
{
    controller->SetOpened(true);
    controller->UpdateCenterFrequency(100000000);
    controller->SetStarted(true);
    VirtualReceiverController* vrx = Add();
    // The receiver asks the engine for its demodulator and bandwidth limit, so both answers must
    // be in place before it is started and tuned.
    backend.SetResult(QStringLiteral("GetReceiverDemodulator"), Demod::AM);
    backend.SetResult(QStringLiteral("GetReceiverMaxDemodBandwidth"), 20000.0);
    vrx->Start(-1);
    // The parent was only marked as started and has added no engine receiver of its own, so the
    // virtual one gets the first number. In tests that really start the parent, 101 is the parent
    // and virtual receivers follow from 102.
    const std::uint64_t receiver = 101;
    vrx->SetTunedFrequency(100200000);
    // Empties the records so that only the effects of the parent's centre change are counted.
    Clear();
    vrxRaised.clear();

    controller->UpdateCenterFrequency(100500000);
    // The receiver keeps its distance from the centre: 100200000 - 100000000 = 200000, added to
    // the new centre of 100500000.
    EXPECT_EQ(vrx->DeviceTunedFrequency(), 100700000u);
    EXPECT_EQ(SentTo("SetReceiverTuneOffset", receiver), QStringList({"100700000"}));
    // One centre change raises this name twice; a further subscription to the parent would raise
    // the count.
    EXPECT_EQ(vrxRaised.count(QStringLiteral("DeviceCenterFrequency")), 2);

    vrxRaised.clear();
    Clear();
    // At 250000 the span ends at 100500000 + 125000 = 100625000, below the receiver's 100700000. A
    // rate change must still leave the frequency alone.
    controller->UpdateSampleRate(250000.0); // the span shrinks; the receiver is only sent again
    EXPECT_EQ(vrx->DeviceTunedFrequency(), 100700000u);
    EXPECT_EQ(SentTo("SetReceiverTuneOffset", receiver).value(0), "100700000");
    // Other names may come before this one, so only the order of the three from here on is
    // checked. The assertion keeps a -1 from reaching mid().
    const auto first = vrxRaised.indexOf(QStringLiteral("DeviceTunedFrequency"));
    ASSERT_GE(first, 0);
    EXPECT_EQ(vrxRaised.mid(first, 3), Names({"DeviceTunedFrequency", "DeviceSampleRate", "VirtualSampleRate"}));
}

TEST_F(VirtualReceivers, BandwidthAndEdgesFollowTheEngineAndTheDemodulator)
{
    VirtualReceiverController* vrx = Add();
    // While the receiver is stopped the bandwidth is held between 100 and 10000, without asking
    // the engine.
    vrx->UpdateFilterBandwidth(50);
    EXPECT_EQ(vrx->FilterBandwidth(), 100u);
    vrx->UpdateFilterBandwidth(20000);
    EXPECT_EQ(vrx->FilterBandwidth(), 10000u);

    controller->SetOpened(true);
    controller->SetStarted(true);
    backend.SetResult(QStringLiteral("GetReceiverDemodulator"), Demod::USB);
    backend.SetResult(QStringLiteral("GetReceiverMaxDemodBandwidth"), 250000.0);
    vrx->Start(-1);
    vrx->UpdateDemodulator(Demod::USB);
    vrx->UpdateFilterBandwidth(20000);
    EXPECT_EQ(vrx->FilterBandwidth(), 20000u);
    // Once started, the upper limit is half the engine's maximum demodulator bandwidth: 250000 / 2
    // = 125000.
    vrx->UpdateFilterBandwidth(300000);
    EXPECT_EQ(vrx->FilterBandwidth(), 125000u);
    // Half of 150 is 75, below the usual minimum of 100, so the upper limit has to be applied
    // after the lower one.
    backend.SetResult(QStringLiteral("GetReceiverMaxDemodBandwidth"), 150.0);
    vrx->UpdateFilterBandwidth(50);
    EXPECT_EQ(vrx->FilterBandwidth(), 75u); // the limit wins below 100

    backend.SetResult(QStringLiteral("GetReceiverMaxDemodBandwidth"), 250000.0);
    vrx->UpdateFilterBandwidth(2400);
    // USB passes only the upper side, so the whole 2400 lies above the tuned frequency.
    EXPECT_EQ(std::make_pair(vrx->SelectionFilterLower(), vrx->SelectionFilterUpper()), std::make_pair(0, 2400));
    vrxRaised.clear();
    backend.SetResult(QStringLiteral("GetReceiverMaxDemodBandwidth"), 48000.0);
    // The new limit of 48000 / 2 = 24000 leaves the width of 2400 as it is, so no bandwidth change
    // is raised. Only the edges move, from 0 and 2400 to 1200 on each side.
    vrx->SetDemodulator(Demod::AM);
    EXPECT_EQ(vrxRaised,
              Names({"CursorType", "Demodulator", "DemodSampleRate", "SelectionFilterLower", "SelectionFilterUpper"}));
    EXPECT_EQ(std::make_pair(vrx->SelectionFilterLower(), vrx->SelectionFilterUpper()), std::make_pair(-1200, 1200));

    // A notch offset within half the demodulator's bandwidth only.
    vrx->SetDemodSampleRate(250000.0);
    std::uint32_t id = 0;
    // Half of 250000 is 125000: an offset of 130000 is refused and leaves `id` at 0, while exactly
    // 125000 is still accepted.
    EXPECT_FALSE(vrx->InsertReceiverNotch(130000, 500, id));
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(vrx->InsertReceiverNotch(125000, 500, id));
    // An identifier that was not handed out is refused.
    EXPECT_FALSE(vrx->SetReceiverNotchOffset(id + 1, 0));
}

TEST_F(VirtualReceivers, ParentStopStartAndCloseOpenDriveTheChildren)
{
    controller->SetDevices({TestEntry("t")});
    controller->Start(0);
    VirtualReceiverController* vrx = Add();
    vrx->Start(-1);
    ASSERT_TRUE(vrx->ReceiverStarted());
    EXPECT_TRUE(router.AvailableSources().contains(QStringLiteral("Primary SP-VRX0")));
    // One engine receiver is the parent's and one the child's.
    EXPECT_EQ(backend.CallCount(QStringLiteral("AddReceiver")), 2);

    vrx->Start(-1);       // once only
    // Start works like a button: on a running device it stops it, and the next call starts it
    // again.
    controller->Start(0); // stops the children first
    EXPECT_FALSE(vrx->ReceiverStarted());
    EXPECT_FALSE(router.AvailableSources().contains(QStringLiteral("Primary SP-VRX0")));
    // The child is not started by hand here. It comes back with the parent because it was running
    // when the parent stopped.
    controller->Start(0);
    EXPECT_TRUE(vrx->ReceiverStarted());
    EXPECT_TRUE(router.AvailableSources().contains(QStringLiteral("Primary SP-VRX0")));
    EXPECT_EQ(backend.CallCount(QStringLiteral("AddReceiver")), 2); // receivers kept

    controller->Close();
    EXPECT_FALSE(vrx->ReceiverStarted());
    // Closing, unlike stopping, gives up both engine receivers, so the start that follows has to
    // add both again and the count goes from 2 to 4.
    EXPECT_EQ(backend.CallCount(QStringLiteral("RemoveReceiver")), 2);
    controller->Start(0);
    EXPECT_TRUE(vrx->ReceiverStarted());
    EXPECT_EQ(backend.CallCount(QStringLiteral("AddReceiver")), 4);

    // One subscription to the parent: one centre change, one pair of names.
    vrxRaised.clear();
    controller->UpdateCenterFrequency(controller->DeviceCenterFrequency() + 1000);
    EXPECT_EQ(vrxRaised.count(QStringLiteral("DeviceCenterFrequency")), 2);

    // The end of an IQ file stops the children as the start button does.
    IPlaybackStatsListener* playback = controller.get();
    // The last argument marks the end of the file. The stop follows later, through the event loop,
    // so the test waits for it instead of checking at once.
    playback->OnPlaybackStatsReady(101, 10, 10, true);
    ASSERT_TRUE(WaitFor([&] { return !controller->Started(); }));
    EXPECT_FALSE(vrx->ReceiverStarted());
    controller->Start(0);
    vrxRaised.clear();
    // Checked again because this stop took another path than the button; the restart must not have
    // added a subscription.
    controller->UpdateCenterFrequency(controller->DeviceCenterFrequency() + 1000);
    EXPECT_EQ(vrxRaised.count(QStringLiteral("DeviceCenterFrequency")), 2);
}

TEST_F(VirtualReceivers, SelectingAnotherSourceSwitchesTheStreamsAndResetsRdsOnTheNewOne)
{
    controller->SetDevices({TestEntry("t")});
    controller->Start(0);
    VirtualReceiverController* a = Add();
    VirtualReceiverController* b = Add();
    a->Start(-1);
    b->Start(-1);
    // Drops the calls made while starting, so that only those caused by the selection are seen.
    Clear();

    // The engine receivers are 101 for the primary, 102 for `a` and 103 for `b`. Selecting `b`
    // must switch streams off on the other two and on for 103, and only 103 gets its RDS decoder
    // reset.
    b->SetIsActiveAudioDisplaySource(true);
    EXPECT_EQ(router.SelectedSourceName(), "Primary SP-VRX1");
    EXPECT_TRUE(b->IsActiveAudioDisplaySource());
    EXPECT_EQ(SentTo("SetReceiverAuxDisplayFftEnable", 101), QStringList({"false"})); // the primary
    EXPECT_EQ(SentTo("SetReceiverMpxFftEnable", 102), QStringList({"false"}));
    EXPECT_EQ(SentTo("SetReceiverAudioFftEnable", 103), QStringList({"true"}));
    EXPECT_EQ(backend.CallsTo(QStringLiteral("ResetReceiverRdsDecoder")).size(), 1);
    EXPECT_EQ(backend.CallsTo(QStringLiteral("ResetReceiverRdsDecoder")).value(0).Arguments.value(1), "103");

    // Only the selected receiver's aux rows reach the router's subscribers.
    int rows = 0;
    router.OnAuxFftAvailable.Subscribe([&rows](const IDisplayRouterController::Bins&) { ++rows; });
    const std::vector<std::uint8_t> row(64, 1);
    // Both receivers get a row directly through their listener interface, but only `b` is
    // selected, so the subscriber counts one.
    static_cast<IAuxDisplayFftListener*>(a)->OnAuxDisplayFftReady(102, row);
    static_cast<IAuxDisplayFftListener*>(b)->OnAuxDisplayFftReady(103, row);
    EXPECT_EQ(rows, 1);
}

TEST_F(VirtualReceivers, ReportsAreStoredOnTheUiThreadAndAudioReachesTheModulesAsACopy)
{
    RecordingModule module(QStringLiteral("Probe"));
    modules.Register(&module);
    VirtualReceiverController* vrx = Add();
    IReceiverAudioListener* audio = vrx;
    const std::vector<float> block(960, 0.25f);
    // No one has asked for audio yet, so the block must be dropped. Pumping gives a wrongly queued
    // delivery the chance to show up before the check.
    audio->OnReceiverAudioReady(103, block, false);
    Pump(20);
    EXPECT_TRUE(module.Received.filter(QStringLiteral("Audio")).isEmpty());

    vrx->SetAudioCallbackReferences(1);
    audio->OnReceiverAudioReady(103, block, true);
    ASSERT_TRUE(WaitFor([&] { return !module.Received.filter(QStringLiteral("Audio")).isEmpty(); }));
    EXPECT_EQ(module.Received.filter(QStringLiteral("Audio")), QStringList({"Audio(1, 1, 960, 1)"}));
    // A different address shows that the module got its own copy. Delivery comes after the
    // callback has returned, when the caller's block may no longer be valid.
    EXPECT_NE(module.LastSamples, &block);

    vrxRaised.clear();
    // A change of HDR mode on the parent is raised by the child as well, which is why it heads the
    // list checked below.
    controller->SetHdrModeActive(true);
    static_cast<IGainListener*>(vrx)->OnGainReady(103, 12.0f, 40);
    static_cast<IPowerMeasurementListener*>(vrx)->OnPowerMeasurementReady(103, -73.0f, -80.0f, 12.0f);
    // SNR is the last name raised by the two reports, so once it has arrived the list is complete
    // and its order can be compared.
    ASSERT_TRUE(WaitFor([&] { return vrxRaised.contains(QStringLiteral("SNR")); }));
    EXPECT_EQ(vrxRaised, Names({"HdrModeActive", "Gain", "PowerMeasurementValue", "SMeterValue", "SNR"}));
    EXPECT_EQ(vrx->SMeterValue(), -73.0f);
    modules.Unregister(&module);
}

TEST_F(VirtualReceivers, TheSecondaryFollowsThePrimarysStartButtonOnly)
{
    controller->SetDevices({TestEntry("dual", true)});
    EXPECT_TRUE(controller->HasSecondaryDevice(0));
    // The list has one entry, so index 1 is out of range and answers false.
    EXPECT_FALSE(controller->HasSecondaryDevice(1));
    auto* secondary = static_cast<RadioDeviceController*>(controller->AddSecondaryDevice());
    EXPECT_EQ(ErrorText([&] { controller->AddSecondaryDevice(); }), "Secondary device should be null");
    EXPECT_EQ(router.AvailableSources(), Names({"Primary SP", "Secondary SP"}));
    EXPECT_EQ(modules.Item(QStringLiteral("Secondary SP")), secondary);
    EXPECT_EQ(secondary->Devices().size(), 1);

    backend.SetResult(QStringLiteral("StartDevice"), false);
    // Only the primary was opened, hence a single OpenDevice call. It is closed next, so that the
    // following start has to open it again: with the secondary's open, that makes 3.
    controller->Start(0); // a failed start does not reach the secondary
    EXPECT_EQ(backend.CallCount(QStringLiteral("OpenDevice")), 1);
    controller->Close();
    backend.ClearResult(QStringLiteral("StartDevice"));

    controller->Start(0);
    EXPECT_TRUE(controller->Started());
    EXPECT_TRUE(secondary->Started());
    EXPECT_EQ(backend.CallCount(QStringLiteral("OpenDevice")), 3);
    controller->Start(0); // the button again: both stop
    EXPECT_FALSE(controller->Started());
    EXPECT_FALSE(secondary->Started());
    controller->Start(0);
    EXPECT_TRUE(secondary->Started());
    // A direct stop leaves the secondary running; only Start, used as a button, takes it along in
    // both directions.
    controller->Stop(); // not the button: the secondary goes on
    EXPECT_TRUE(secondary->Started());

    // Removal has to stop and close the running secondary and withdraw its name from both the
    // router and the modules, or a new secondary would meet the old entries.
    controller->RemoveSecondaryDevice();
    EXPECT_FALSE(secondary->Started());
    EXPECT_FALSE(secondary->Opened());
    EXPECT_EQ(router.AvailableSources(), Names({"Primary SP"}));
    EXPECT_EQ(modules.Item(QStringLiteral("Secondary SP")), nullptr);
    controller->RemoveSecondaryDevice(); // nothing
    // Lets pending events of the removed secondary run before another one is added under the same
    // name.
    Pump(20);
    EXPECT_NE(controller->AddSecondaryDevice(), nullptr); // and again
}

// On the engine's Test Signal Receiver.

namespace {

// Builds the controllers by hand on the native engine and waits for the device list, since the
// tests look up their entry in it by id.
class VirtualReceiversOnTheEngine : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        backend = std::make_unique<TessaroNativeBackendImpl>();
        // If this assertion fails, the test body is skipped but TearDown still runs, with
        // `controller` still null. That is why it is checked there.
        ASSERT_TRUE(backend->Start());
        settings = std::make_unique<GlobalSettingsProvider>(backend.get());
        agc = std::make_unique<AudioAgcProfilesController>(settings.get());
        modules = std::make_unique<ModuleController>(backend.get(), settings.get(), &router, agc.get());
        controller = std::make_unique<RadioDeviceController>(backend.get(), nullptr, &router, modules.get(), agc.get());
        controller->RefreshDeviceList();
        // The refresh finishes in the background, and Devices() is of use to the tests only after
        // that.
        ASSERT_TRUE(WaitFor([&] { return controller->RefreshDevicesComplete(); }, 20000));
    }

    void TearDown() override
    {
        if (controller)
            controller->Close();
        controller.reset();
        // Tasks in Qt's global pool may still be at work for the controllers, so they are waited
        // for before the fixture's members are destroyed.
        QThreadPool::globalInstance()->waitForDone();
    }

    // Position of the device with this id, or -1 if it is not listed. The tests assert the result
    // before passing it to Start.
    int IndexOf(const QString& id) const
    {
        const auto devices = controller->Devices();
        for (int i = 0; i < devices.size(); ++i) {
            if (devices[i].Id == id)
                return i;
        }
        return -1;
    }

    // Members are destroyed from the last to the first, so the controller goes before the modules,
    // profiles, settings, router and engine it was given pointers to. Keep that order when adding
    // a member.
    std::unique_ptr<TessaroNativeBackendImpl> backend;
    DisplayRouterController router;
    std::unique_ptr<GlobalSettingsProvider> settings;
    std::unique_ptr<AudioAgcProfilesController> agc;
    std::unique_ptr<ModuleController> modules;
    std::unique_ptr<RadioDeviceController> controller;
};

} // namespace

TEST_F(VirtualReceiversOnTheEngine, TheTwoTunerEntryOpensTheSecondaryOnTheOtherTuner)
{
    const int index = IndexOf(QStringLiteral("test-signal-dual"));
    ASSERT_GE(index, 0);
    ASSERT_TRUE(controller->HasSecondaryDevice(index));
    auto* secondary = static_cast<RadioDeviceController*>(controller->AddSecondaryDevice());
    controller->Start(index);
    ASSERT_TRUE(controller->Started());
    ASSERT_TRUE(secondary->Started());
    // One list entry, but each controller opens it for itself and ends up with its own handle and
    // centre frequency.
    EXPECT_NE(controller->DeviceHandle(), secondary->DeviceHandle());
    EXPECT_NE(controller->DeviceCenterFrequency(), secondary->DeviceCenterFrequency());
    EXPECT_EQ(secondary->AntennaMax(), 0u);

    controller->Start(index);
    EXPECT_FALSE(controller->Started());
    EXPECT_FALSE(secondary->Started());
    controller->RemoveSecondaryDevice();
    EXPECT_EQ(router.AvailableSources(), Names({"Primary SP"}));
}

TEST_F(VirtualReceiversOnTheEngine, ARemovedSecondaryHearsNothingMoreFromTheEngine)
{
    const int index = IndexOf(QStringLiteral("test-signal-dual"));
    ASSERT_GE(index, 0);
    // A guarded pointer, which turns null when the secondary is destroyed instead of dangling.
    QPointer<RadioDeviceController> secondary(static_cast<RadioDeviceController*>(controller->AddSecondaryDevice()));
    int heard = 0;
    QObject::connect(secondary, &ObservableObject::PropertyChanged, [&heard] { ++heard; });
    controller->Start(index);
    ASSERT_TRUE(secondary->Started());
    // Shows that reports really flow before the removal; otherwise the silence checked at the end
    // would prove nothing.
    ASSERT_TRUE(WaitFor([&] { return heard > 100; }, 20000));
    // Reports pile up on their way to the UI thread.
    QThread::msleep(300);
    controller->RemoveSecondaryDevice();
    // Reset after the removal, so changes raised by the removal itself do not count. Pumping then
    // runs whatever was already queued, and none of it may still raise a change.
    heard = 0;
    Pump(300);
    EXPECT_EQ(heard, 0);
}

TEST_F(VirtualReceiversOnTheEngine, AReceiverDestroyedWhileRowsAndReportsFlowIsClean)
{
    const int index = IndexOf(QStringLiteral("test-signal-0"));
    ASSERT_GE(index, 0);
    controller->Start(index);
    ASSERT_TRUE(controller->Started());
    controller->SetDisplayFftRate(60);
    for (int round = 0; round < 3; ++round) {
        auto* vrx = static_cast<VirtualReceiverController*>(controller->AddVirtualReceiver());
        ASSERT_NE(vrx, nullptr);
        vrx->SetMainDisplayWidth(256.0);
        vrx->SetAudioCallbackReferences(1);
        // Atomic because rows can arrive on another thread than the one waiting here. The
        // subscriber holds a reference to this local, so the receiver must be gone before the
        // round ends.
        std::atomic<int> rows{0};
        vrx->OnMainFftAvailable.Subscribe([&rows](const IRadioDeviceController::Bins&) { ++rows; });
        vrx->Start(-1);
        ASSERT_TRUE(vrx->ReceiverStarted());
        ASSERT_TRUE(WaitFor([&] { return rows.load() >= 5; }, 20000));
        // Gone at once, with rows arriving and reports still queued.
        controller->RemoveVirtualReceiver(vrx);
        // Carries out the deferred delete here instead of in a later turn of the event loop, so
        // the reports still queued meet a receiver that no longer exists. The pump that follows
        // gives them time to arrive.
        QCoreApplication::sendPostedEvents(vrx, QEvent::DeferredDelete);
        Pump(50);
    }
    EXPECT_TRUE(controller->VirtualReceivers().isEmpty());
    // The source list holds only the primary again, so no round left its receiver's name behind.
    EXPECT_EQ(router.AvailableSources(), Names({"Primary SP"}));

    // Destroying the parent destroys its started children while their rows stream.
    std::atomic<int> rows{0};
    for (int i = 0; i < 2; ++i) {
        auto* vrx = static_cast<VirtualReceiverController*>(controller->AddVirtualReceiver());
        vrx->SetMainDisplayWidth(128.0);
        vrx->OnMainFftAvailable.Subscribe([&rows](const IRadioDeviceController::Bins&) { ++rows; });
        vrx->Start(-1);
    }
    ASSERT_TRUE(WaitFor([&] { return rows.load() >= 10; }, 20000));
    // Read while the controller still exists. It is destroyed without a Close(), so the test stops
    // and closes the device through the engine itself, and TearDown finds a null controller and
    // skips its own close.
    const std::uint64_t device = controller->DeviceHandle();
    controller.reset();
    Pump(50);
    // With the parent gone, its own name and those of its two children must have left the router,
    // which outlives them.
    EXPECT_TRUE(router.AvailableSources().isEmpty());
    backend->StopDevice(device);
    backend->CloseDevice(device);
}
