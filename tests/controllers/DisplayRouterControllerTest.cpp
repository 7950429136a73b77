/*
 * Exercises a router that keeps named radio sources in a registry, has at most one of them
 * selected, and passes reads, writes and data rows between that source and the display. The tests
 * register fakes through the fixture, act on the router or directly on a fake, then compare
 * values, recorded change names and signal counts. Registration, removal and selection decide
 * which fake is active, and the getters fall back to fixed values when there is none. Rows arrive
 * with their sender and go on only if that sender is selected.
 */
#include "controllers/DisplayRouterController.h"

#include "engine/RadioDevicePropertyNames.h"
#include "support/FakeRadioDeviceController.h"

#include <QSignalSpy>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <thread>

using Fake = FakeRadioDeviceController;
using FftWindowType = ITessaroBackend::FftWindowType;

namespace {

QStringList Names(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

// A router with sources registered under their own names, in the order given.
class Router : public ::testing::Test
{
protected:
    // The key is the fake's own DisplayName, such as Primary SP for a device alone and Primary
    // SP-VRX0 with VrxIdentifier::Zero. The returned pointer stays valid while the vector grows,
    // since the unique_ptr moves but the fake does not.
    Fake* Add(DeviceIdentifier deviceId, VrxIdentifier vrxId = VrxIdentifier::None)
    {
        _sources.push_back(std::make_unique<Fake>(deviceId, vrxId));
        Fake* source = _sources.back().get();
        router.RegisterSource(source->DisplayName(), source);
        return source;
    }

    // Owns the fakes, while the router gets plain pointers. Members are destroyed in reverse order
    // of declaration, so the router goes first and the sources outlive it.
    std::vector<std::unique_ptr<Fake>> _sources;
    DisplayRouterController router;
};

} // namespace

TEST_F(Router, FirstRegistrationSelectsSilentlyAndLaterOnesLeaveTheSelection)
{
    // Connected before anything is registered, so a signal from the very first selection would be
    // counted too.
    QSignalSpy changed(&router, &IDisplayRouterController::SelectedSourceChanged);
    EXPECT_TRUE(router.SelectedSourceName().isNull());

    Fake* primary = Add(DeviceIdentifier::Primary);
    EXPECT_EQ(router.SelectedSourceName(), "Primary SP");
    EXPECT_TRUE(router.IsActiveSource(primary));

    Fake* vrx = Add(DeviceIdentifier::Primary, VrxIdentifier::Zero);
    EXPECT_EQ(router.SelectedSourceName(), "Primary SP");
    EXPECT_FALSE(router.IsActiveSource(vrx));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(Router, RegisteringANameTwiceFailsAndKeepsOneEntry)
{
    Add(DeviceIdentifier::Primary);
    Fake other;
    EXPECT_THROW(router.RegisterSource(QStringLiteral("Primary SP"), &other), std::invalid_argument);
    EXPECT_EQ(router.AvailableSources(), Names({"Primary SP"}));
    EXPECT_FALSE(router.IsActiveSource(&other));
}

// The listing follows slots, not the order of registration. The three sources hold slots 0, 1 and
// 2; removing VRX0 frees slot 1, and VRX2 is listed there instead of after VRX1.
TEST_F(Router, ANewEntryTakesTheSlotVacatedMostRecently)
{
    Add(DeviceIdentifier::Primary);
    Add(DeviceIdentifier::Primary, VrxIdentifier::Zero);
    Add(DeviceIdentifier::Primary, VrxIdentifier::One);
    router.UnregisterSource(QStringLiteral("Primary SP-VRX0"));
    Add(DeviceIdentifier::Primary, VrxIdentifier::Two);
    EXPECT_EQ(router.AvailableSources(), Names({"Primary SP", "Primary SP-VRX2", "Primary SP-VRX1"}));

    // Two vacated slots are filled most recent first, then new entries go after the others.
    router.UnregisterSource(QStringLiteral("Primary SP-VRX2"));
    // VRX1 leaves slot 2 last, so Secondary gets slot 2 and VRX3 gets slot 1, which VRX2 had left
    // before. With no gap remaining, VRX4 is appended as slot 3.
    router.UnregisterSource(QStringLiteral("Primary SP-VRX1"));
    Add(DeviceIdentifier::Secondary);
    Add(DeviceIdentifier::Primary, VrxIdentifier::Three);
    Add(DeviceIdentifier::Primary, VrxIdentifier::Four);
    EXPECT_EQ(router.AvailableSources(), Names({"Primary SP", "Primary SP-VRX3", "Secondary SP", "Primary SP-VRX4"}));
}

TEST_F(Router, UnregisteringAnotherSourceOrAnUnknownNameLeavesTheSelection)
{
    Fake* primary = Add(DeviceIdentifier::Primary);
    Add(DeviceIdentifier::Secondary);
    QSignalSpy changed(&router, &IDisplayRouterController::SelectedSourceChanged);

    router.UnregisterSource(QStringLiteral("Secondary SP"));
    router.UnregisterSource(QStringLiteral("Nowhere"));
    // Names are matched with regard to case, so this one is as unknown as Nowhere. Unknown names
    // are ignored without an exception.
    router.UnregisterSource(QStringLiteral("primary sp"));

    EXPECT_TRUE(router.IsActiveSource(primary));
    EXPECT_EQ(router.AvailableSources(), Names({"Primary SP"}));
    EXPECT_EQ(changed.count(), 0);
}

// The replacement comes from the end of the listing. Three different FFT sizes show what happened:
// 1024 belongs to VRX1, whereas 65536 would mean that the removed source's settings had been
// carried over, as SelectSource does.
TEST_F(Router, UnregisteringTheSelectedSourceSelectsTheLastEntryWithItsOwnSettings)
{
    Fake* primary = Add(DeviceIdentifier::Primary);
    Fake* vrx0 = Add(DeviceIdentifier::Primary, VrxIdentifier::Zero);
    Fake* vrx1 = Add(DeviceIdentifier::Primary, VrxIdentifier::One);
    primary->SetAuxDisplayFftSize(65536);
    vrx0->SetAuxDisplayFftSize(2048);
    vrx1->SetAuxDisplayFftSize(1024);
    QSignalSpy changed(&router, &IDisplayRouterController::SelectedSourceChanged);

    router.UnregisterSource(QStringLiteral("Primary SP"));

    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(router.IsActiveSource(vrx1));
    EXPECT_EQ(router.SelectedSourceName(), "Primary SP-VRX1");
    EXPECT_EQ(router.AuxDisplayFftSize(), 1024u);
}

TEST_F(Router, UnregisteringTheLastSourceClearsTheSelection)
{
    Fake* primary = Add(DeviceIdentifier::Primary);
    // WFM differs from the fallback AM, so the later check can tell the fixed value from one still
    // read from the old source.
    primary->SetDemodulator(ITessaroBackend::Demodulator::WFM);
    QSignalSpy changed(&router, &IDisplayRouterController::SelectedSourceChanged);
    int rows = 0;
    router.OnAuxFftAvailable.Subscribe([&rows](const IDisplayRouterController::Bins&) { ++rows; });

    router.UnregisterSource(QStringLiteral("Primary SP"));

    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(router.IsActiveSource(primary));
    EXPECT_TRUE(router.SelectedSourceName().isNull());
    EXPECT_EQ(router.Demodulator(), ITessaroBackend::Demodulator::AM);
    // The fake still exists after it is unregistered and can name itself as sender. Its row has to
    // be dropped, because it is no longer selected.
    router.AuxSpectrumBinsReady(primary, IDisplayRouterController::Bins(8));
    EXPECT_EQ(rows, 0);

    // The next registration selects again.
    Fake* next = Add(DeviceIdentifier::Secondary);
    EXPECT_TRUE(router.IsActiveSource(next));
}

TEST_F(Router, ADestroyedSourceLeavesTheRegistry)
{
    Add(DeviceIdentifier::Primary);
    Add(DeviceIdentifier::Secondary);
    router.SelectSource(QStringLiteral("Secondary SP"));

    // Destroys the fake while it is registered and selected, without a call to UnregisterSource.
    // The router has to remove the entry by itself and fall back to Primary, or it would keep a
    // dangling pointer.
    _sources.back().reset();

    EXPECT_EQ(router.AvailableSources(), Names({"Primary SP"}));
    EXPECT_EQ(router.SelectedSourceName(), "Primary SP");
}

TEST_F(Router, SelectingAnUnknownNameRaisesTheChangeAndChangesNothing)
{
    Fake* primary = Add(DeviceIdentifier::Primary);
    Fake* secondary = Add(DeviceIdentifier::Secondary);
    primary->SetAuxDisplayFftSize(4096);
    QSignalSpy changed(&router, &IDisplayRouterController::SelectedSourceChanged);

    // Differs from a registered name in case alone. The change is raised even so, which means that
    // a listener cannot take the signal as proof that the selection moved.
    router.SelectSource(QStringLiteral("secondary sp"));

    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(router.IsActiveSource(primary));
    EXPECT_EQ(secondary->AuxDisplayFftSize(), 0u);
}

TEST_F(Router, SelectingASourceCarriesTheAuxDisplaySettingsOver)
{
    Fake* primary = Add(DeviceIdentifier::Primary);
    Fake* vrx = Add(DeviceIdentifier::Primary, VrxIdentifier::Zero);
    primary->SetAuxDisplayWidth(640.5);
    primary->SetAudioDisplayWidth(320);
    primary->SetMpxDisplayWidth(300);
    primary->SetAuxDisplayFftWindow(FftWindowType::Blackman);
    primary->SetAuxDisplayFftSize(65536);
    // Not through the router's own setter: a rate it would drop is carried over as well.
    primary->SetAuxDisplayFftRate(75);
    primary->SetAuxDisplayTopLevel(-30);
    primary->SetAuxDisplayBottomLevel(-140);
    primary->SetAuxDisplaySpectrumAveraging(55);
    primary->SetAuxDisplayWaterfallAveraging(12);
    primary->SetAuxDisplayWaterfallGain(61);
    primary->SetAuxDisplayWaterfallContrast(47);
    primary->SetAuxDisplayPrefilterEnable(true);
    primary->SetAuxDisplayViewZoom(3);
    // Values the target holds already are not set again.
    vrx->SetAuxDisplayFftSize(1024);
    vrx->SetAuxDisplayFftRate(25);
    // Equal to the first source's value, so of the fourteen copied settings this is the one
    // missing from the thirteen expected changes. The 1024 and 25 above differ from 65536 and 75
    // and are overwritten.
    vrx->SetAuxDisplayTopLevel(-30);
    // Not carried over.
    primary->SetAuxDisplaySpectrumViewHeight(150);
    primary->SetSelectionFilterLower(-5000);

    // Names are recorded in the order raised, so the comparison below also fixes the order in
    // which the router copies the settings.
    QStringList targetChanges;
    QObject::connect(vrx, &ObservableObject::PropertyChanged,
                     [&targetChanges](const QString& name) { targetChanges.append(name); });
    QStringList routerChanges;
    QObject::connect(&router, &ObservableObject::PropertyChanged,
                     [&routerChanges](const QString& name) { routerChanges.append(name); });
    // Read inside the signal handler, because a check after SelectSource returns could not tell
    // whether listeners already see the new selection when the signal reaches them.
    bool selectedWhenRaised = false;
    QObject::connect(&router, &IDisplayRouterController::SelectedSourceChanged,
                     [&] { selectedWhenRaised = router.IsActiveSource(vrx); });

    router.SelectSource(QStringLiteral("Primary SP-VRX0"));

    EXPECT_TRUE(selectedWhenRaised);
    EXPECT_EQ(router.SelectedSourceName(), "Primary SP-VRX0");
    EXPECT_EQ(targetChanges,
              Names({"AuxDisplayWidth", "AudioDisplayWidth", "MpxDisplayWidth", "AuxDisplayFftWindow",
                     "AuxDisplayFftSize", "AuxDisplayFftRate", "AuxDisplayBottomLevel", "AuxDisplaySpectrumAveraging",
                     "AuxDisplayWaterfallAveraging", "AuxDisplayWaterfallGain", "AuxDisplayWaterfallContrast",
                     "AuxDisplayPrefilterEnable", "AuxDisplayViewZoom"}));
    // The target was not selected while it took the values.
    EXPECT_TRUE(routerChanges.isEmpty());
    EXPECT_EQ(vrx->AuxDisplayWidth(), 640.5);
    EXPECT_EQ(vrx->AudioDisplayWidth(), 320);
    EXPECT_EQ(vrx->MpxDisplayWidth(), 300);
    EXPECT_EQ(vrx->AuxDisplayFftWindow(), FftWindowType::Blackman);
    EXPECT_EQ(vrx->AuxDisplayFftSize(), 65536u);
    EXPECT_EQ(vrx->AuxDisplayFftRate(), 75u);
    EXPECT_EQ(vrx->AuxDisplayTopLevel(), -30);
    EXPECT_EQ(vrx->AuxDisplayBottomLevel(), -140);
    EXPECT_EQ(vrx->AuxDisplaySpectrumAveraging(), 55u);
    EXPECT_EQ(vrx->AuxDisplayWaterfallAveraging(), 12u);
    EXPECT_EQ(vrx->AuxDisplayWaterfallGain(), 61u);
    EXPECT_EQ(vrx->AuxDisplayWaterfallContrast(), 47u);
    EXPECT_TRUE(vrx->AuxDisplayPrefilterEnable());
    EXPECT_EQ(vrx->AuxDisplayViewZoom(), 3u);
    EXPECT_EQ(vrx->AuxDisplaySpectrumViewHeight(), 0.0);
    EXPECT_EQ(vrx->SelectionFilterLower(), 0);

    // Selecting the selected source again changes nothing but still raises the change.
    QSignalSpy changed(&router, &IDisplayRouterController::SelectedSourceChanged);
    // The recorder is still connected and holds the names from the first selection, so it is
    // emptied before the repeat.
    targetChanges.clear();
    router.SelectSource(QStringLiteral("Primary SP-VRX0"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(targetChanges.isEmpty());
}

// Both bounds are allowed: 1 and 60 go through, while 0 and 61 are ignored and not clamped. That
// shows in the rate staying at 20 instead of moving to 1 or 60.
TEST_F(Router, AuxFftRatesOutsideOneToSixtyAreDropped)
{
    Fake* primary = Add(DeviceIdentifier::Primary);
    primary->SetAuxDisplayFftRate(20);
    QStringList changes;
    QObject::connect(primary, &ObservableObject::PropertyChanged,
                     [&changes](const QString& name) { changes.append(name); });

    router.SetAuxDisplayFftRate(0);
    router.SetAuxDisplayFftRate(61);
    EXPECT_EQ(primary->AuxDisplayFftRate(), 20u);
    EXPECT_TRUE(changes.isEmpty());

    router.SetAuxDisplayFftRate(60);
    EXPECT_EQ(primary->AuxDisplayFftRate(), 60u);
    router.SetAuxDisplayFftRate(1);
    EXPECT_EQ(router.AuxDisplayFftRate(), 1u);
    EXPECT_EQ(changes, Names({"AuxDisplayFftRate", "AuxDisplayFftRate"}));
}

TEST_F(Router, SettersSetTheSelectedSourceOnlyWhenTheValueDiffers)
{
    Fake* primary = Add(DeviceIdentifier::Primary);
    Fake* secondary = Add(DeviceIdentifier::Secondary);
    primary->SetFilterBandwidth(12000);
    primary->SetAuxDisplaySpectrumViewHeight(120);
    QStringList changes;
    QObject::connect(primary, &ObservableObject::PropertyChanged,
                     [&changes](const QString& name) { changes.append(name); });

    // The first call repeats the 12000 already there and raises nothing; the second lowers it to
    // 9000 and yields the single FilterBandwidth in the list.
    router.SetFilterBandwidth(12000);
    router.SetFilterBandwidth(9000);
    router.SetSelectionFilterLower(-4500);
    router.SetNarrowbandNoiseBlankerThreshold(190);
    // These set without comparing; the fake's own setter then drops an equal value.
    router.SetAuxDisplaySpectrumViewHeight(120);
    router.SetAudioDisplayWidth(256);

    EXPECT_EQ(changes, Names({"FilterBandwidth", "SelectionFilterLower", "NarrowbandNoiseBlankerThreshold",
                              "AudioDisplayWidth"}));
    EXPECT_EQ(router.FilterBandwidth(), 9000u);
    EXPECT_EQ(router.SelectionFilterLower(), -4500);
    EXPECT_EQ(router.AudioDisplayWidth(), 256);
    EXPECT_EQ(secondary->FilterBandwidth(), 0u);
}

// With nothing registered, the getters have to answer from constants and the setters have to
// return without reaching for a source. Some of the constants are not zero, such as the view
// height of 200.
TEST_F(Router, WithoutASourceTheFixedValuesAreShownAndNothingIsSet)
{
    EXPECT_TRUE(router.AvailableSources().isEmpty());
    EXPECT_FALSE(router.ActiveNotches().has_value());
    EXPECT_FALSE(router.Started());
    EXPECT_EQ(router.Demodulator(), ITessaroBackend::Demodulator::AM);
    EXPECT_EQ(router.AuxDisplaySpectrumViewHeight(), 200.0);
    EXPECT_TRUE(router.FillSpectrum());
    EXPECT_FALSE(router.FrequencyTicks());
    EXPECT_EQ(router.WaterfallPaletteKey(), "Spectran");
    EXPECT_EQ(router.SpectrumGradientKey(), "Default");
    EXPECT_EQ(router.DisplayFftRateMin(), 1u);
    EXPECT_EQ(router.DisplayFftRateMax(), 60u);
    EXPECT_EQ(router.AuxDisplayFftWindow(), FftWindowType::Sin3);
    EXPECT_EQ(router.CursorType(), IRadioDeviceController::FilterCursorType::DSB);
    EXPECT_EQ(router.AuxDisplayFftRate(), 0u);
    EXPECT_EQ(router.AuxDisplayTopLevel(), 0);
    EXPECT_EQ(router.DemodSampleRate(), 0.0);
    EXPECT_FALSE(router.SupportsAuxDisplayFft());
    EXPECT_TRUE(router.SelectedSourceName().isNull());

    // A start value other than 0 shows that the failed insertion itself writes the out parameter:
    // 77 becomes 0, so the caller is not left with a stale id.
    std::uint32_t notchId = 77;
    EXPECT_FALSE(router.InsertNotch(1000, 500, notchId));
    EXPECT_EQ(notchId, 0u);
    EXPECT_FALSE(router.RemoveNotch(1));
    router.SetNotchOffset(1, 10);
    // 30 lies inside the accepted range, so it is the lack of a source and not the range check
    // that keeps the rate at 0.
    router.SetAuxDisplayFftRate(30);
    router.SetAuxDisplaySpectrumViewHeight(10);
    EXPECT_EQ(router.AuxDisplayFftRate(), 0u);
    // An empty selection does not count as a match for null.
    EXPECT_FALSE(router.IsActiveSource(nullptr));
}

TEST_F(Router, GettersAndNotchesGoToTheSelectedSource)
{
    Fake* primary = Add(DeviceIdentifier::Primary);
    primary->SetStarted(true);
    primary->SetDemodSampleRate(250000);
    primary->SetWaterfallPaletteKey(QStringLiteral("Cinder"));
    primary->SetFillSpectrum(false);
    // The router reports a fixed upper limit of 60, in line with its own range check, and does not
    // read the 25 set here.
    primary->SetDisplayFftRateMax(25);

    EXPECT_TRUE(router.Started());
    EXPECT_EQ(router.DemodSampleRate(), 250000.0);
    EXPECT_EQ(router.WaterfallPaletteKey(), "Cinder");
    EXPECT_FALSE(router.FillSpectrum());
    EXPECT_EQ(router.DisplayFftRateMax(), 60u);

    std::uint32_t notchId = 0;
    EXPECT_TRUE(router.InsertNotch(-1500, 300, notchId));
    // The setters below address the notch by this id, and ActiveNotches maps the id to a pair of
    // offset and bandwidth: -1500 and 300 turn into 2500 and 400.
    EXPECT_EQ(notchId, 1u);
    router.SetNotchOffset(notchId, 2500);
    router.SetNotchBandwidth(notchId, 400);
    ASSERT_TRUE(router.ActiveNotches().has_value());
    EXPECT_EQ(router.ActiveNotches()->value(notchId), std::make_pair(std::int64_t{2500}, 400u));
    EXPECT_TRUE(router.RemoveNotch(notchId));
    EXPECT_FALSE(router.RemoveNotch(notchId));
}

TEST_F(Router, OnlyTheSelectedSourcesChangesAreRelayed)
{
    Fake* primary = Add(DeviceIdentifier::Primary);
    Fake* secondary = Add(DeviceIdentifier::Secondary);
    // One list takes both signals, which makes their order comparable. DemodSampleRate is
    // announced twice, first as a property name and then by its own signal, while FilterBandwidth
    // comes as a name only.
    QStringList events;
    QObject::connect(&router, &ObservableObject::PropertyChanged,
                     [&events](const QString& name) { events.append(name); });
    QObject::connect(&router, &IDisplayRouterController::DemodSampleRateChanged,
                     [&events] { events.append(QStringLiteral("DemodSampleRateChanged")); });

    secondary->SetDemodSampleRate(48000);
    secondary->SetFilterBandwidth(3000);
    primary->SetFilterBandwidth(6000);
    primary->SetDemodSampleRate(250000);

    EXPECT_EQ(events, Names({"FilterBandwidth", "DemodSampleRate", "DemodSampleRateChanged"}));
}

TEST_F(Router, SpectraAndRdsGoOnOnlyFromTheSelectedSource)
{
    Fake* primary = Add(DeviceIdentifier::Primary);
    Fake* secondary = Add(DeviceIdentifier::Secondary);
    const IDisplayRouterController::Bins row(16, 7);
    // Addresses are kept in place of rows, so equality with &row proves that the subscriber was
    // handed the caller's object. A subscriber that needs a row later has to copy it, as the
    // reference lasts no longer than the caller's buffer.
    std::vector<const IDisplayRouterController::Bins*> aux, audio, mpx;
    router.OnAuxFftAvailable.Subscribe([&aux](const auto& bins) { aux.push_back(&bins); });
    router.OnAudioFftAvailable.Subscribe([&audio](const auto& bins) { audio.push_back(&bins); });
    router.OnMpxFftAvailable.Subscribe([&mpx](const auto& bins) { mpx.push_back(&bins); });
    QSignalSpy points(&router, &IDisplayRouterController::OnRdsConstellationAvailable);
    QSignalSpy updates(&router, &IDisplayRouterController::OnRdsUpdateAvailable);

    // The unselected sender goes first; were its calls passed on, the lists and signal counts
    // would show two entries instead of one.
    for (Fake* sender : {secondary, primary}) {
        router.AuxSpectrumBinsReady(sender, row);
        router.AudioSpectrumBinsReady(sender, row);
        router.MpxSpectrumBinsReady(sender, row);
        router.RdsConstellationPointsReady(sender, {0.5f, -0.5f});
        router.RdsUpdateReady(sender, ITessaroBackend::RdsUpdateType::Ps, 0xD3C2, QStringLiteral("RADIO"),
                              QStringLiteral("text"), QStringLiteral("Pop"), true);
    }

    // The row itself is passed on, not a copy.
    EXPECT_EQ(aux, std::vector{&row});
    EXPECT_EQ(audio, std::vector{&row});
    EXPECT_EQ(mpx, std::vector{&row});
    ASSERT_EQ(points.count(), 1);
    ASSERT_EQ(updates.count(), 1);
    // The signal leaves out the sender, so its arguments sit one place ahead of those in the call:
    // the type at 0, 0xD3C2 at 1, RADIO at 2 and the flag at 5.
    EXPECT_EQ(updates[0][1].value<std::uint16_t>(), 0xD3C2);
    EXPECT_EQ(updates[0][2].toString(), "RADIO");
    EXPECT_TRUE(updates[0][5].toBool());
}

// Rows arrive on a second thread while SelectSource runs on this one, which puts the check of the
// selected source under contention. The counters and the stop flag are used by both threads and
// are therefore atomic.
TEST_F(Router, EngineThreadRowsMeetSelectionChangesSafely)
{
    Fake* primary = Add(DeviceIdentifier::Primary);
    Fake* secondary = Add(DeviceIdentifier::Secondary);
    std::atomic<int> delivered{0};
    router.OnAuxFftAvailable.Subscribe([&delivered](const auto&) { ++delivered; });
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};

    std::thread engine([&] {
        const IDisplayRouterController::Bins row(64);
        while (!stop) {
            router.AuxSpectrumBinsReady(primary, row);
            router.AuxSpectrumBinsReady(secondary, row);
            ++sent;
        }
    });
    for (int i = 0; i < 2000; ++i)
        router.SelectSource(i % 2 ? QStringLiteral("Primary SP") : QStringLiteral("Secondary SP"));
    // The selections may be over before the thread has got going. Without this wait for 100
    // passes, the check for delivered rows could fail by chance.
    while (sent < 100)
        std::this_thread::yield();
    stop = true;
    // stop has to be set first, or join would not return. After it the counters are final and the
    // thread no longer calls the router while the fixture is torn down.
    engine.join();

    // Rows went on while the UI thread moved the selection back and forth.
    EXPECT_GT(delivered.load(), 0);
    // One pass sends a row from each source. With a steady selection one of them goes on, but a
    // switch from Primary to Secondary between the two calls lets both through, hence two per
    // pass.
    EXPECT_LE(delivered.load(), 2 * sent.load());
}
