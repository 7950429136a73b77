/*
 * Tests the recorder pane's view model against fake devices, a real ModuleController and real
 * files. The tests act as the radio: they deliver audio or IQ blocks and post events through the
 * controller, and the view model decides what reaches its Recording. The effects are read from
 * file names and sizes, from the properties raised, and from the callback references counted on
 * the fakes, which must be given back once for each time they are taken. File sizes follow from an
 * 80-byte header and two bytes per value. Ended recordings are announced as events, which a second
 * registered module collects.
 */
#include "modules/recording/RecordingViewModel.h"

#include "WavFileBytes.h"
#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "engine/Command.h"
#include "models/UserDirectories.h"
#include "module/ModuleRecordingEndedEvent.h"
#include "module/ModuleRecordingEvent.h"
#include "modules/recording/RecordingPropertyNames.h"
#include "support/FakeRadioDeviceController.h"
#include "support/RecordingTessaroBackend.h"
#include "support/TestEvents.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using Fake = FakeRadioDeviceController;
using EndReason = ModuleRecordingEndedEvent::EndReason;
namespace P = RecordingProperty;

namespace {

// A module that keeps the recorder's reports of ended recordings.
class EndedListener : public IModule
{
public:
    void OnReceiverAudioAvailable(DeviceIdentifier, VrxIdentifier, const std::vector<float>&, bool) override {}
    void OnDeviceIqAvailable(DeviceIdentifier, const std::vector<float>&) override {}
    void OnModuleControllerEvent(const IModuleControllerEvent&) override {}
    void OnModuleScheduledEvent(const ModuleScheduledEvent& ev) override
    {
        // Other scheduled events pass through here too, such as the starts and ends the tests
        // post. The report is copied, so it can be read after the event itself is gone.
        if (const auto* ended = dynamic_cast<const ModuleRecordingEndedEvent*>(&ev))
            Ended.push_back(*ended);
    }
    void OnReceiverPropertyChanged(DeviceIdentifier, VrxIdentifier, const QString&, const QString&) override {}
    void OnGlobalSettingsPropertyChanged(const QString&) override {}
    void SetModuleController(IModuleController*) override {}
    QString Name() const override { return QStringLiteral("Listener"); }

    std::vector<ModuleRecordingEndedEvent> Ended;
};

// A block of equal values, for tests in which the number of values matters and not their content.
std::vector<float> Block(std::size_t values, float value = 0.25f)
{
    return std::vector<float>(values, value);
}

// Sets up a started primary device and the listening module around one controller. The controller
// is declared after the backend, settings, router and AGC profiles it points to, so it is
// destroyed before them.
class RecorderPane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = std::make_unique<GlobalSettingsProvider>(&backend);
        settings->SetRecordingFolder(folder.path());
        modules = std::make_unique<ModuleController>(&backend, settings.get(), &router, &agc);
        primary.SetStarted(true);
        // The tuned and the center frequency differ on purpose, so a file name shows which of the
        // two was used.
        primary.SetDeviceTunedFrequency(7100000);
        primary.SetDeviceCenterFrequency(7000000);
        primary.SetDeviceSampleRate(2000000.0);
        modules->RegisterSource(primary.DisplayName(), &primary);
        modules->Register(&listener);
    }

    // The pane, attached as the layout attaches it.
    std::unique_ptr<RecordingViewModel> Attach()
    {
        auto pane = std::make_unique<RecordingViewModel>();
        pane->SetModuleController(modules.get());
        return pane;
    }

    // Runs the posted work of the writer until the file is closed.
    static void Settle() { TestEvents::Pump(50); }

    QStringList Files() const { return QDir(folder.path()).entryList(QDir::Files); }

    QTemporaryDir folder;
    RecordingTessaroBackend backend;
    std::unique_ptr<GlobalSettingsProvider> settings;
    DisplayRouterController router;
    AudioAgcProfilesController agc{nullptr};
    std::unique_ptr<ModuleController> modules;
    Fake primary{DeviceIdentifier::Primary};
    EndedListener listener;
};

} // namespace

TEST(NameGenerator, NamesCarryTypeLocalDateTimeFrequencyAndName)
{
    // Date and time are padded with zeros, the frequency is not, and an empty name adds no
    // trailing underscore. In the last case the two slashes, the backslash and the tab each become
    // an underscore, so "../up/\x" and a tab turn into ".._up__x_"; the dots may stay, since no
    // separator follows them.
    const struct
    {
        std::uint64_t frequency;
        QDateTime time;
        const char* type;
        const char* name;
        const char* expected;
    } cases[] = {
        {7100000, QDateTime(QDate(2025, 3, 1), QTime(20, 30, 0)), "Audio", "",
         "Orvanta_Audio_20250301_203000_7100000HZ.wav"},
        {100000000, QDateTime(QDate(2025, 1, 2), QTime(6, 5, 4)), "IQ", "Net",
         "Orvanta_IQ_20250102_060504_100000000HZ_Net.wav"},
        {0, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), "IQ", "a_b c",
         "Orvanta_IQ_19991231_235959_0HZ_a_b c.wav"},
        // A name never leads out of the folder.
        {1, QDateTime(QDate(2025, 1, 2), QTime(0, 0, 0)), "Audio", "../up/\\x\t",
         "Orvanta_Audio_20250102_000000_1HZ_.._up__x_.wav"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            NameGenerator::GenerateName(c.frequency, c.time, QString::fromLatin1(c.type), QString::fromLatin1(c.name)),
            QString::fromLatin1(c.expected));
    // The digits stay those of the file names in any locale.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    EXPECT_EQ(NameGenerator::GenerateName(7100000, QDateTime(QDate(2025, 3, 1), QTime(20, 30, 0)), "Audio", ""),
              "Orvanta_Audio_20250301_203000_7100000HZ.wav");
    QLocale::setDefault(QLocale::c());

    EXPECT_EQ(NameGenerator::IndexToType(1), NameGenerator::RecordingType::IQ);
    // Index 1 alone means IQ. The "nothing selected" index -1 and an index past the end both fall
    // back to audio.
    for (const std::int32_t other : {0, -1, 2})
        EXPECT_EQ(NameGenerator::IndexToType(other), NameGenerator::RecordingType::Audio);
    EXPECT_EQ(NameGenerator::TypeToString(NameGenerator::RecordingType::IQ), "IQ");
    // A value outside the enumeration is named like audio as well.
    EXPECT_EQ(NameGenerator::TypeToString(static_cast<NameGenerator::RecordingType>(7)), "Audio");
}

TEST(RecorderTexts, DurationSizeAndPeaksAsTheyAreShown)
{
    using std::chrono::seconds;
    EXPECT_EQ(RecordingViewModel::DurationText(seconds(0)), "00:00:00");
    EXPECT_EQ(RecordingViewModel::DurationText(seconds(3605)), "01:00:05");
    // The hours wrap after a day, so 25 hours read as one.
    EXPECT_EQ(RecordingViewModel::DurationText(seconds(25 * 3600)), "01:00:00");

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A megabyte is 1048576 bytes here, and 1572864 / 1048576 is 1.5.
    EXPECT_EQ(RecordingViewModel::OutputSizeText(1572864), "1.50 MB");
    EXPECT_EQ(RecordingViewModel::OutputSizeText(0), "0.00 MB");
    // The decimal point follows the locale, but thousands are not grouped: no comma in 5000.00
    // even with the US locale.
    EXPECT_EQ(RecordingViewModel::OutputSizeText(5000ull * 1048576), "5000.00 MB");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(RecordingViewModel::OutputSizeText(1572864), "1,50 MB");
    QLocale::setDefault(QLocale::c());

    // The linear peak becomes 20 * log10(peak), held between -100 and 0: 0.5 gives -6.02, 1e-7
    // would be -140 and 4.0 would be about +12. Zero, NaN and the recorder's -100 for "not
    // measured" have no usable logarithm and show as -100.
    const struct
    {
        float linear;
        float db;
    } peaks[] = {
        {-100.0f, -100.0f}, {0.0f, -100.0f}, {std::numeric_limits<float>::quiet_NaN(), -100.0f}, {1e-7f, -100.0f},
        {1.0f, 0.0f},       {4.0f, 0.0f},    {std::numeric_limits<float>::infinity(), 0.0f},     {0.5f, -6.0206f},
    };
    for (const auto& peak : peaks)
        EXPECT_NEAR(RecordingViewModel::PeakDb(peak.linear), peak.db, 1e-3) << peak.linear;
}

TEST_F(RecorderPane, AttachReadsTheStoredOptionsWithoutWritingThem)
{
    // Rows in order: options stored as text, nothing stored, unreadable text that falls back to
    // the defaults, an index of -1 that is kept but records audio, and IQ with the pre-roll option
    // on. The last shows that the option and the recorder's pre-roll are separate: the option
    // stays on while the recorder holds no pre-roll for IQ.
    const struct
    {
        const char* type;
        const char* preroll;
        const char* squelch;
        std::int32_t index;
        NameGenerator::RecordingType recordingType;
        bool prerollOn, squelchOn, recorderPreroll;
    } cases[] = {
        {"1", "False", "True", 1, NameGenerator::RecordingType::IQ, false, true, false},
        {nullptr, nullptr, nullptr, 0, NameGenerator::RecordingType::Audio, true, false, true},
        {"x", "maybe", "1", 0, NameGenerator::RecordingType::Audio, true, false, true},
        {"-1", "True", "False", -1, NameGenerator::RecordingType::Audio, true, false, true},
        {"1", "True", "False", 1, NameGenerator::RecordingType::IQ, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type ? c.type : "none");
        // Builds a new controller for each row, so options stored for the row before are gone.
        SetUp();
        if (c.type) {
            modules->Set(QStringLiteral("Recording.RecordType"), QString::fromLatin1(c.type));
            modules->Set(QStringLiteral("Recording.UsePrerollEnable"), QString::fromLatin1(c.preroll));
            modules->Set(QStringLiteral("Recording.UseSquelchEnable"), QString::fromLatin1(c.squelch));
        }
        auto pane = Attach();
        EXPECT_EQ(pane->SelectedTypeIndex(), c.index);
        EXPECT_EQ(pane->RecordingType(), c.recordingType);
        EXPECT_EQ(pane->UseAudioPreroll(), c.prerollOn);
        EXPECT_EQ(pane->UseSquelchEnabled(), c.squelchOn);
        EXPECT_EQ(pane->Recorder().PrerollEnabled(), c.recorderPreroll);
        EXPECT_EQ(pane->PathName(), folder.path());
        EXPECT_TRUE(pane->Started());
        // An attached pane holds one audio reference on its source even when it is not recording,
        // since the pre-roll needs the audio.
        EXPECT_EQ(primary.AudioCallbackReferences(), 1);
        EXPECT_EQ(modules->GetModuleByName(QStringLiteral("Recording")), pane.get());
        // Asking with a fallback of "absent" tells a default that was merely used from one that
        // was written to the store.
        if (!c.type)
            EXPECT_EQ(modules->Get(QStringLiteral("Recording.RecordType"), QStringLiteral("absent")), "absent");
        // Destroying the pane gives the reference back and takes it off the controller. It has to
        // happen here, before the next row replaces that controller.
        pane.reset();
        EXPECT_EQ(primary.AudioCallbackReferences(), 0);
        EXPECT_EQ(modules->GetModuleByName(QStringLiteral("Recording")), nullptr);
    }
}

TEST_F(RecorderPane, TheTypeAndThePrerollSwitchDecideThePrerollAndAreStored)
{
    auto pane = Attach();
    QStringList raised;
    // Connected after the attach, so the list holds just what the change of type raises.
    QObject::connect(pane.get(), &ObservableObject::PropertyChanged, [&](const QString& name) { raised << name; });
    pane->SetSelectedTypeIndex(1);
    EXPECT_FALSE(pane->Recorder().PrerollEnabled());
    EXPECT_FALSE(pane->UseSquelchAvailable());
    // The exact order is checked. A change of type also touches the squelch option and the
    // pre-roll text, which depend on it.
    EXPECT_EQ(raised, QStringList({"SelectedTypeIndex", "RecordingType", "RecordingTypeName", "UseSquelchAvailable",
                                   "PrerollFillLevel"}));
    EXPECT_EQ(modules->Get(QStringLiteral("Recording.RecordType"), QStringLiteral("")), "1");
    // The pre-roll switch was not touched by the detour to IQ, so returning to audio turns the
    // recorder's pre-roll on again.
    pane->SetSelectedTypeIndex(0);
    EXPECT_TRUE(pane->Recorder().PrerollEnabled());
    pane->SetUseAudioPreroll(false);
    EXPECT_FALSE(pane->Recorder().PrerollEnabled());
    EXPECT_EQ(modules->Get(QStringLiteral("Recording.UsePrerollEnable"), QStringLiteral("")), "False");
    pane->SetUseSquelchEnabled(true);
    EXPECT_EQ(modules->Get(QStringLiteral("Recording.UseSquelchEnable"), QStringLiteral("")), "True");
}

TEST_F(RecorderPane, OnlyTheSelectedSourcesAudioOfTheRightKindIsWritten)
{
    Fake vrx(DeviceIdentifier::Primary, VrxIdentifier::Zero);
    modules->RegisterSource(vrx.DisplayName(), &vrx);
    auto pane = Attach();
    // Without the pre-roll the file holds nothing but blocks delivered during the recording, so
    // its size tells which ones were taken.
    pane->SetUseAudioPreroll(false);
    pane->SetUseSquelchEnabled(true);
    pane->ToggleRecording();
    ASSERT_TRUE(pane->IsRecording());
    modules->ReceiverAudioReady(DeviceIdentifier::Primary, VrxIdentifier::None, Block(100), false); // written
    // The rejected blocks are 1000 values long and the accepted ones 100 and 10, so a block let
    // through by mistake would stand out in the size.
    modules->ReceiverAudioReady(DeviceIdentifier::Primary, VrxIdentifier::Zero, Block(1000), false);
    modules->ReceiverAudioReady(DeviceIdentifier::Primary, VrxIdentifier::None, Block(1000), true); // muted
    modules->DeviceIqReady(DeviceIdentifier::Primary, Block(1000));
    // The squelch option takes effect within a running recording: the next muted block is written.
    pane->SetUseSquelchEnabled(false);
    modules->ReceiverAudioReady(DeviceIdentifier::Primary, VrxIdentifier::None, Block(10), true); // written
    pane->ToggleRecording();
    Settle();
    ASSERT_EQ(Files().size(), 1);
    // 100 + 10 values of 2 bytes after the header make 300 bytes.
    EXPECT_EQ(QFileInfo(folder.filePath(Files().first())).size(), 80 + 2 * 110);
}

TEST_F(RecorderPane, AnIqRecordingOfAVirtualReceiverTakesItsDevicesFiguresAndOneReference)
{
    // The fraction checks the conversion to the header's whole number: 2000000.7 must be stored as
    // 2000000.
    primary.SetDeviceSampleRate(2000000.7);
    Fake vrx(DeviceIdentifier::Primary, VrxIdentifier::Zero);
    vrx.SetDeviceTunedFrequency(7150000);
    modules->RegisterSource(vrx.DisplayName(), &vrx);
    auto pane = Attach();
    ASSERT_EQ(pane->ActiveSources(), QStringList({"Primary SP", "Primary SP-VRX0"}));
    pane->SetSelectedSourceIndex(1);

    pane->ToggleRecording(); // audio: the receiver's own frequency
    EXPECT_TRUE(pane->OutputFileName().endsWith("_7150000HZ.wav")) << pane->OutputFileName().toStdString();
    pane->ToggleRecording();

    pane->SetSelectedTypeIndex(1);
    pane->ToggleRecording();
    EXPECT_TRUE(pane->OutputFileName().startsWith("Orvanta_IQ_"));
    // An IQ file is named after the device's center frequency, not after the 7150000 of the
    // virtual receiver.
    EXPECT_TRUE(pane->OutputFileName().endsWith("_7000000HZ.wav"));
    // IQ comes from the device, so the reference is taken there although the virtual receiver is
    // the selected source.
    EXPECT_EQ(primary.IqCallbackReferences(), 1);
    EXPECT_EQ(vrx.IqCallbackReferences(), 0);
    modules->DeviceIqReady(DeviceIdentifier::Primary, Block(8));
    pane->ToggleRecording();
    EXPECT_EQ(primary.IqCallbackReferences(), 0);
    Settle();
    const QString iqFile = folder.filePath(pane->OutputFileName());
    // The sample rate stands at byte 60 of the header, so reading the first 80 bytes is enough.
    EXPECT_EQ(WavFileBytes::U32(WavFileBytes::Read(iqFile, 80), 60), 2000000u);
    EXPECT_EQ(QFileInfo(iqFile).size(), 80 + 16);

    // An end with nothing recording releases nothing.
    primary.SetIqCallbackReferences(3);
    modules->PostScheduledEvent(
        ModuleScheduledEvent(ModuleScheduledEvent::EventType::Recording, ModuleScheduledEvent::EventAction::End));
    EXPECT_EQ(primary.IqCallbackReferences(), 3);
}

TEST_F(RecorderPane, SelectingASourceMovesTheOneAudioReference)
{
    // Declared ahead of the pane, so the pane is destroyed first and can still give its reference
    // back to this device.
    Fake secondary(DeviceIdentifier::Secondary);
    modules->RegisterSource(secondary.DisplayName(), &secondary);
    auto pane = Attach();
    QStringList raised;
    QObject::connect(pane.get(), &ObservableObject::PropertyChanged, [&](const QString& name) { raised << name; });
    pane->SetSelectedSourceIndex(1);
    EXPECT_EQ(primary.AudioCallbackReferences(), 0);
    EXPECT_EQ(secondary.AudioCallbackReferences(), 1);
    EXPECT_EQ(pane->SelectedSourceName(), "Secondary SP");
    EXPECT_EQ(raised, QStringList({"SelectedSourceIndex", "SelectedSourceName", "PrerollFillLevel"}));
    raised.clear();
    // Selecting the current source again raises nothing; the single notification expected below
    // belongs to the invalid index.
    pane->SetSelectedSourceIndex(1);
    pane->SetSelectedSourceIndex(5); // no such source: the selector shows the one that stays
    EXPECT_EQ(raised, QStringList({"SelectedSourceIndex"}));
    EXPECT_EQ(secondary.AudioCallbackReferences(), 1);

    // A reference taken back behind the pane's back: the next selection goes on, nothing thrown.
    secondary.SetAudioCallbackReferences(0);
    EXPECT_NO_THROW(pane->SetSelectedSourceIndex(0));
    EXPECT_EQ(secondary.AudioCallbackReferences(), 0);
    EXPECT_EQ(primary.AudioCallbackReferences(), 1);

    // While a file is open, its source and type stay.
    pane->ToggleRecording();
    // Both setters are ignored during the recording, so no reference moves either.
    pane->SetSelectedSourceIndex(1);
    pane->SetSelectedTypeIndex(1);
    EXPECT_EQ(pane->SelectedSourceIndex(), 0);
    EXPECT_EQ(pane->SelectedTypeIndex(), 0);
    EXPECT_EQ(secondary.AudioCallbackReferences(), 0);
    pane->ToggleRecording();
}

TEST_F(RecorderPane, ASourceThatGoesEndsItsRecordingAndGivesItsReferencesBackOnce)
{
    auto vrx = std::make_unique<Fake>(DeviceIdentifier::Primary, VrxIdentifier::One);
    modules->RegisterSource(vrx->DisplayName(), vrx.get());
    auto pane = Attach();
    pane->SetSelectedSourceIndex(1);
    // With IQ chosen the pane holds two references in different places: audio on the virtual
    // receiver and IQ on its device.
    pane->SetSelectedTypeIndex(1);
    pane->ToggleRecording();
    ASSERT_EQ(primary.IqCallbackReferences(), 1);
    ASSERT_EQ(vrx->AudioCallbackReferences(), 1);

    // Gone from the sources first, then announced, as the device controller does.
    modules->UnregisterSource(vrx->DisplayName());
    modules->PostEvent(
        IModuleControllerEvent(IModuleControllerEvent::EventType::VrxRemoved, DeviceIdentifier::Primary));
    EXPECT_FALSE(pane->IsRecording());
    EXPECT_EQ(vrx->AudioCallbackReferences(), 0);
    EXPECT_EQ(primary.IqCallbackReferences(), 0); // the device's IQ delivery can go off
    // The pane falls back to the remaining source and takes its one audio reference there.
    EXPECT_EQ(primary.AudioCallbackReferences(), 1);
    EXPECT_EQ(pane->SelectedSourceName(), "Primary SP");
    ASSERT_EQ(listener.Ended.size(), 1u);
    EXPECT_EQ(listener.Ended[0].Reason(), EndReason::SourceStopped);
    EXPECT_EQ(listener.Ended[0].Source(), "Primary SP-VRX1");

    // A repeated removal must change nothing; a second release or a second take would show in the
    // count below.
    modules->PostEvent(
        IModuleControllerEvent(IModuleControllerEvent::EventType::VrxRemoved, DeviceIdentifier::Primary));
    // The receiver is destroyed before the next event, so the pane must not be holding on to it by
    // now.
    vrx.reset();
    modules->PostEvent(IModuleControllerEvent(IModuleControllerEvent::EventType::VrxAdded, DeviceIdentifier::Primary));
    EXPECT_EQ(primary.AudioCallbackReferences(), 1);
}

TEST_F(RecorderPane, ThePrimaryDeviceStoppingOrChangingRateEndsARecordingOfAnySource)
{
    Fake secondary(DeviceIdentifier::Secondary);
    modules->RegisterSource(secondary.DisplayName(), &secondary);
    auto pane = Attach();
    // The secondary device is the recorded source, yet it is the primary whose stop or change of
    // rate ends the recording.
    pane->SetSelectedSourceIndex(1);
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        // Undoes the stop of the pass before, since this pass needs a started primary device
        // again.
        primary.SetStarted(true);
        pane->ToggleRecording();
        ASSERT_TRUE(pane->IsRecording());
        secondary.SetStarted(false); // another device: nothing
        secondary.SetDeviceSampleRate(1e6);
        EXPECT_TRUE(pane->IsRecording());
        if (stop)
            primary.SetStarted(false);
        else
            primary.SetDeviceSampleRate(primary.DeviceSampleRate() + 1.0);
        EXPECT_FALSE(pane->IsRecording());
        // The pane's started state follows the primary device: a stop clears it, a change of rate
        // does not.
        EXPECT_EQ(pane->Started(), !stop);
        EXPECT_EQ(pane->PrerollFillLevel(), "0s / 10s");
    }
    // One report for each pass, so neither ending was announced twice.
    EXPECT_EQ(listener.Ended.size(), 2u);
}

TEST_F(RecorderPane, ThePrerollShowsItsFillAndOpensTheRecording)
{
    auto pane = Attach();
    for (int i = 0; i < 15; ++i)
        modules->ReceiverAudioReady(DeviceIdentifier::Primary, VrxIdentifier::None, Block(48000), false);
    // Each block fills one slot of half a second, and the text shows whole seconds: 15 slots are
    // 7.5 seconds and read as 7.
    EXPECT_EQ(pane->PrerollFillLevel(), "7s / 10s");
    for (int i = 0; i < 10; ++i)
        modules->ReceiverAudioReady(DeviceIdentifier::Primary, VrxIdentifier::None, Block(48000), false);
    // 25 slots have gone in, but the pre-roll keeps 20, which is 10 seconds.
    EXPECT_EQ(pane->PrerollFillLevel(), "10s / 10s");
    pane->ToggleRecording();
    // Emptied once the writer has put it into the file.
    EXPECT_TRUE(TestEvents::WaitFor([&] { return pane->PrerollFillLevel() == QLatin1String("0s / 10s"); }));
    pane->ToggleRecording();
    Settle();
    // The text says 20 slots, yet 19 reach the file. The last block ended exactly at a slot's
    // edge, so the slot next in line has given up its old content and holds nothing new.
    EXPECT_EQ(QFileInfo(folder.filePath(pane->OutputFileName())).size(), 80 + 2 * 19 * 48000);
}

TEST_F(RecorderPane, ATimedStartWhileRecordingEndsTheRunningRecordingFirst)
{
    Fake secondary(DeviceIdentifier::Secondary);
    secondary.SetDeviceCenterFrequency(98000000);
    secondary.SetDeviceSampleRate(1000000.0);
    modules->RegisterSource(secondary.DisplayName(), &secondary);
    auto pane = Attach();
    pane->SetSelectedTypeIndex(1);
    pane->ToggleRecording();
    const QString first = pane->OutputFileName();
    modules->DeviceIqReady(DeviceIdentifier::Primary, Block(40));

    // The event names source, type and recording name itself, so the pane has to change its source
    // although a file is open, which its selectors would refuse.
    modules->PostScheduledEvent(
        ModuleRecordingEvent(ModuleRecordingEvent::RecordingType::IQ, QStringLiteral("Secondary SP"), "Net/1"));
    EXPECT_TRUE(pane->IsRecording());
    // The running recording is ended properly before the new one starts: reported as replaced, its
    // 40 values on disk and its IQ reference returned to the primary device.
    ASSERT_EQ(listener.Ended.size(), 1u);
    EXPECT_EQ(listener.Ended[0].Reason(), EndReason::Replaced);
    EXPECT_EQ(listener.Ended[0].FileName(), folder.filePath(first));
    EXPECT_EQ(QFileInfo(folder.filePath(first)).size(), 80 + 80); // closed with its blocks
    EXPECT_EQ(primary.IqCallbackReferences(), 0);
    EXPECT_EQ(secondary.IqCallbackReferences(), 1);
    EXPECT_EQ(secondary.AudioCallbackReferences(), 1);
    // The slash in the name becomes an underscore for the file, while the report of the ending
    // below keeps "Net/1" as it was given.
    EXPECT_TRUE(pane->OutputFileName().endsWith("_98000000HZ_Net_1.wav")) << pane->OutputFileName().toStdString();
    EXPECT_EQ(pane->SelectedTypeIndex(), 1);

    modules->PostScheduledEvent(
        ModuleScheduledEvent(ModuleScheduledEvent::EventType::Recording, ModuleScheduledEvent::EventAction::End));
    EXPECT_FALSE(pane->IsRecording());
    EXPECT_EQ(secondary.IqCallbackReferences(), 0);
    ASSERT_EQ(listener.Ended.size(), 2u);
    EXPECT_EQ(listener.Ended[1].Reason(), EndReason::Requested);
    EXPECT_EQ(listener.Ended[1].RecordingName(), "Net/1");
    EXPECT_EQ(listener.Ended[1].RecordType(), ModuleRecordingEvent::RecordingType::IQ);
    EXPECT_EQ(Files().size(), 2);

    // A start for a source nobody registered records the first one.
    modules->PostScheduledEvent(
        ModuleRecordingEvent(ModuleRecordingEvent::RecordingType::Audio, QStringLiteral("Nowhere"), QString()));
    EXPECT_EQ(pane->SelectedSourceName(), "Primary SP");
    EXPECT_EQ(pane->RecordingType(), NameGenerator::RecordingType::Audio);
    EXPECT_TRUE(pane->IsRecording());
    // An end event for another kind of work must leave the recording alone; the pane has to look
    // at the event's type and not just at its action.
    modules->PostScheduledEvent(
        ModuleScheduledEvent(ModuleScheduledEvent::EventType::Stream, ModuleScheduledEvent::EventAction::End));
    EXPECT_TRUE(pane->IsRecording()); // not a recording's event
}

TEST_F(RecorderPane, AFolderThatCannotTakeTheFileReturnsThePaneToIdleWithAMessage)
{
    const QString readOnly = folder.filePath(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkdir(readOnly));
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Permissions do not bind root, so the read-only case could not fail there and is skipped.
    const bool root = QFileInfo(readOnly).isWritable(); // root writes anywhere
    const struct
    {
        QString folder;
        const char* reason;
    } cases[] = {
        {folder.filePath(QStringLiteral("missing")), "No such file or directory"},
        {readOnly, "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        if (root && c.folder == readOnly)
            continue;
        listener.Ended.clear();
        settings->SetRecordingFolder(c.folder);
        auto pane = Attach();
        pane->SetSelectedTypeIndex(1);
        QSignalSpy changes(pane.get(), &ObservableObject::PropertyChanged);
        pane->ToggleRecording();
        // The start takes its IQ reference before the writer has found out that the file cannot be
        // made. The abort that arrives later has to give it back.
        EXPECT_EQ(primary.IqCallbackReferences(), 1);
        ASSERT_TRUE(TestEvents::WaitFor([&] { return !pane->IsRecording(); }));
        EXPECT_TRUE(pane->ErrorMessage().contains(QLatin1String(c.reason))) << pane->ErrorMessage().toStdString();
        EXPECT_TRUE(pane->ErrorMessage().contains(c.folder));
        EXPECT_EQ(primary.IqCallbackReferences(), 0);
        // The abort is reported once, with the same text as the pane shows.
        ASSERT_EQ(listener.Ended.size(), 1u);
        EXPECT_EQ(listener.Ended[0].Reason(), EndReason::Aborted);
        EXPECT_EQ(listener.Ended[0].Message(), pane->ErrorMessage());
        // The next start clears the message.
        settings->SetRecordingFolder(folder.path());
        pane->ToggleRecording();
        EXPECT_TRUE(pane->ErrorMessage().isEmpty());
        pane->ToggleRecording();
    }
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(RecorderPane, TheDefaultDocumentsFolderIsMadeWhereAFreshAccountHasNone)
{
    // Neither "home" nor "Documents" exists inside the temporary folder. Other missing folders
    // abort the recording; this one has to be made because it is the user's documents folder.
    const QString documents = folder.filePath(QStringLiteral("home/Documents"));
    qputenv("XDG_DOCUMENTS_DIR", documents.toUtf8());
    ASSERT_EQ(UserDirectories::DocumentsFolder(), documents);
    settings->SetRecordingFolder(documents);
    auto pane = Attach();
    pane->ToggleRecording();
    // The writer thread creates the folder and the file after the click has returned, so the file
    // has to be waited for.
    ASSERT_TRUE(
        TestEvents::WaitFor([&] { return QFileInfo::exists(QDir(documents).filePath(pane->OutputFileName())); }));
    EXPECT_TRUE(pane->IsRecording());
    EXPECT_TRUE(pane->ErrorMessage().isEmpty());
    pane->ToggleRecording();
    qunsetenv("XDG_DOCUMENTS_DIR");
}

TEST_F(RecorderPane, DestroyingThePaneMidRecordingLeavesAValidFileAndNoReferences)
{
    auto pane = Attach();
    pane->SetSelectedTypeIndex(1);
    pane->ToggleRecording();
    for (int i = 0; i < 10; ++i)
        modules->DeviceIqReady(DeviceIdentifier::Primary, Block(4096, 0.5f));
    // Taken while the pane exists, because the name cannot be asked for after the reset.
    const QString path = folder.filePath(pane->OutputFileName());
    pane.reset();
    EXPECT_EQ(primary.IqCallbackReferences(), 0);
    EXPECT_EQ(primary.AudioCallbackReferences(), 0);
    // Ten blocks of 4096 values are 40960 values or 81920 bytes, so the queue has been written out
    // by the destructor. On two channels that makes 20480 samples each.
    EXPECT_EQ(QFileInfo(path).size(), 80 + 2 * 40960);
    EXPECT_EQ(WavFileBytes::Soxi(path, QStringLiteral("-s")).toULongLong(), 20480u);
    EXPECT_EQ(WavFileBytes::Soxi(path, QStringLiteral("-r")).toDouble(), 2e6);
}

TEST_F(RecorderPane, TheMetersAndTextsFollowTheRecording)
{
    auto pane = Attach();
    EXPECT_EQ(pane->LeftPeak(), -100.0f);
    EXPECT_EQ(pane->Duration(), "00:00:00");
    QStringList raised;
    QObject::connect(pane.get(), &ObservableObject::PropertyChanged, [&](const QString& name) { raised << name; });
    pane->ToggleRecording();
    EXPECT_EQ(pane->LeftPeak(), -100.0f); // nothing measured yet
    // 96000 values on two channels are 48000 frames, one second of audio. Left and right
    // alternate, so the two meters can be told apart.
    std::vector<float> block(96000);
    for (std::size_t i = 0; i < block.size(); i += 2) {
        block[i] = 0.5f;
        block[i + 1] = 0.0f; // silence on the right
    }
    modules->ReceiverAudioReady(DeviceIdentifier::Primary, VrxIdentifier::None, block, false);
    ASSERT_TRUE(TestEvents::WaitFor([&] { return raised.contains(QStringLiteral("Duration")); }));
    // The first "Duration" notification may come before the whole second is counted, so the text
    // itself is waited for; the check that follows reports a timeout.
    TestEvents::WaitFor([&] { return pane->Duration() == QLatin1String("00:00:01"); });
    EXPECT_EQ(pane->Duration(), "00:00:01");
    // 20 * log10(0.5) is about -6.02. The silent right channel has no logarithm and stays at the
    // lower end.
    EXPECT_NEAR(pane->LeftPeak(), -6.02, 0.01);
    EXPECT_EQ(pane->RightPeak(), -100.0f);
    pane->ToggleRecording();
    // A stop takes the meters back to the idle value instead of leaving the last peak standing.
    EXPECT_EQ(pane->LeftPeak(), -100.0f);
}
