// The profiles module and the AGC editor on the Test Signal Receiver: the primary device pane, its
// controller and the real engine, as the program has them.

#include "controllers/AudioAgcProfilesController.h"
#include "controllers/ColourPaletteController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "controllers/RadioDeviceController.h"
#include "engine/EngineTestSupport.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "engine/tessarobackendImports.h"
#include "modules/profiles/AudioAgcProfilesViewModel.h"
#include "modules/profiles/ProfilesList.h"
#include "modules/profiles/ProfilesViewModel.h"
#include "support/TestEvents.h"
#include "viewmodels/BandControlViewModel.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QHash>
#include <algorithm>
#include <mutex>

using TestEvents::WaitFor;

namespace {

using Demod = ITessaroBackend::Demodulator;

// What the noted receiver entry points of the engine were sent, in order, as "Name(value)".
std::mutex sentMutex;
// Guarded by sentMutex, so that calls may come from threads other than the test's.
QStringList sent;

// Takes the place of an engine entry point, notes the value and passes the call on, so the engine
// still behaves as usual. The name is a template argument because a plain function pointer carries
// no data: every name needs a function of its own. The receiver's id is not noted, so calls to
// different receivers can be told apart only by their values.
template <const char* Name, typename T> std::int32_t Noting(void* self, std::uint64_t id, T value)
{
    {
        // The lock is released before the real call. Holding it would block an entry point that
        // leads to another noted one, as the mutex cannot be locked twice.
        std::lock_guard lock(sentMutex);
        sent.append(QStringLiteral("%1(%2)").arg(QLatin1String(Name)).arg(value));
    }
    using Real = std::int32_t (*)(void*, std::uint64_t, T);
    const QByteArray entry = QByteArray("tessaro_ITessaroDevice_") + Name;
    // This has to be the library's own function. Getting the override back here would call this
    // template again without end.
    return reinterpret_cast<Real>(tessarobackendImports::LibraryEntryPoint(entry.constData()))(self, id, value);
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char TuneOffset[] = "SetReceiverTuneOffset";
constexpr char Demodulator[] = "SetReceiverDemodulator";
constexpr char Bandwidth[] = "SetReceiverBandwidth";
constexpr char AgcAttack[] = "SetReceiverAgcAttack";
constexpr char AgcRelease[] = "SetReceiverAgcRelease";
constexpr char AgcHold[] = "SetReceiverAgcHold";

// Returns a copy made under the lock, in the order of sending. A prefix can gather several entry
// points: "SetReceiverAgc" matches attack, release and hold.
QStringList Sent(const QString& prefix = QString())
{
    std::lock_guard lock(sentMutex);
    QStringList matching;
    for (const QString& call : sent) {
        if (call.startsWith(prefix))
            matching.append(call);
    }
    return matching;
}

// The bracket closes the name, so a name that merely begins the same way does not match. Without
// such a call the result is a null string, which equals none of the expected texts.
QString LastSent(const char* name)
{
    const QStringList calls = Sent(QLatin1String(name) + QLatin1Char('('));
    return calls.isEmpty() ? QString() : calls.last();
}

// Called just before the step under test, so that the checks after it cannot be met by an earlier
// call.
void ClearSent()
{
    std::lock_guard lock(sentMutex);
    sent.clear();
}

// Reroutes the entry points for as long as it lives and gives them back in the destructor. It
// cannot be copied, since the end of a copy would remove the overrides while the first object
// still counts on them.
class NotedEntryPoints
{
public:
    NotedEntryPoints()
    {
        // The type must be exactly that of the entry point's value parameter, because the real
        // function is called through a pointer cast to it.
        Override<TuneOffset, std::int64_t>();
        Override<Demodulator, std::int32_t>();
        Override<Bandwidth, std::uint32_t>();
        Override<AgcAttack, float>();
        Override<AgcRelease, float>();
        Override<AgcHold, float>();
        ClearSent();
    }
    ~NotedEntryPoints()
    {
        // A null pointer removes the override set under that name.
        for (const QByteArray& name : _names)
            tessarobackendImports::OverrideEntryPointForTesting(name.constData(), nullptr);
    }
    NotedEntryPoints(const NotedEntryPoints&) = delete;
    NotedEntryPoints& operator=(const NotedEntryPoints&) = delete;

private:
    template <const char* Name, typename T> void Override()
    {
        // Stored first, and the pointer is taken from the stored copy, so the text lives on after
        // this call and is there for the destructor.
        _names.append(QByteArray("tessaro_ITessaroDevice_") + Name);
        tessarobackendImports::OverrideEntryPointForTesting(_names.last().constData(),
                                                            reinterpret_cast<void*>(&Noting<Name, T>));
    }

    QList<QByteArray> _names;
};

// Builds the chain from the real engine through the device controller and its pane to the profiles
// module, with the test receiver selected but not yet started. Tests change the state through the
// controller and read it back from the backend or from the noted calls.
class ProfilesOnTheEngine : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(backend.Start());
        controller = std::make_unique<RadioDeviceController>(&backend, nullptr, &router, &modules, &agc);
        pane = std::make_unique<MainRadioViewModel>(MainRadioViewModel::Services{&modules, &settings, &palettes});
        pane->SetBackend(&backend);
        pane->SetRadioDeviceController(controller.get());
        // The devices are found in the background, so the list is read only once the refresh is
        // complete.
        ASSERT_TRUE(WaitFor([&] { return controller->RefreshDevicesComplete(); }, 20000));
        const QList<AvailableDeviceModel> devices = controller->Devices();
        // Searched by name, as its position depends on which other devices are found.
        const auto test = std::find_if(devices.begin(), devices.end(), [](const AvailableDeviceModel& entry) {
            return entry.DisplayName == QLatin1String("Test Signal Receiver");
        });
        ASSERT_NE(test, devices.end());
        pane->SetSelectedDeviceIndex(static_cast<std::int32_t>(test - devices.begin()));
        profiles = std::make_unique<ProfilesViewModel>();
        profiles->SetModuleController(&modules);
    }

    void TearDown() override
    {
        // The module goes first, while the controllers it is connected to still exist. The device
        // controller is closed before its pane is destroyed. It can be null here, because TearDown
        // also runs when an assertion in SetUp has failed.
        profiles.reset();
        if (controller)
            controller->Close();
        pane.reset();
        controller.reset();
    }

    // The button toggles, so this is meant for a stopped device. A failed assertion leaves only
    // this helper and not the test that called it.
    void Start()
    {
        pane->StartButtonCommand()->Execute();
        ASSERT_TRUE(controller->Started());
    }

    // Captures the primary source now and selects the new profile, named.
    void Store(const char* name)
    {
        // The new profile is selected and open for naming at once. The name must not be empty or
        // taken, or the commit would delete the profile again.
        profiles->AddProfile();
        profiles->SetNameField(QString::fromLatin1(name));
        ASSERT_TRUE(profiles->CommitNameEdit(QString::fromLatin1(name)));
    }

    std::uint64_t Device() const { return controller->DeviceHandle(); }

    // The order of the members matters. The overrides stand before the backend, so they are in
    // place before the engine exists and are removed after it is gone. The controllers follow the
    // objects whose addresses they take, and the pointers filled in SetUp come last, so they are
    // destroyed first.
    NotedEntryPoints noted;
    TessaroNativeBackendImpl backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ModuleController modules{&backend, &settings, &router, &agc};
    ColourPaletteController palettes{&settings};
    std::unique_ptr<RadioDeviceController> controller;
    std::unique_ptr<MainRadioViewModel> pane;
    std::unique_ptr<ProfilesViewModel> profiles;
};

} // namespace

TEST_F(ProfilesOnTheEngine, ApplyingRestoresFrequencyDemodulatorAndFilterInTheEngine)
{
    Start();
    const std::uint64_t centre = controller->DeviceCenterFrequency();
    const std::uint64_t tuned = centre + 50000;
    controller->SetDeviceTunedFrequency(tuned);
    controller->SetDemodulator(Demod::NFM);
    controller->SetFilterBandwidth(12000);
    Store("NFM");
    // Read from the engine and not assumed, since the comparison below needs the rate that was in
    // force when the profile was captured.
    const double rate = backend.GetDeviceSampleRate(Device());

    // Moves every captured value away, so that each one has to come back through the profile: from
    // 80000 below the centre to 50000 above it, from USB to NFM, from 2700 to 12000.
    controller->SetDeviceTunedFrequency(centre - 80000);
    controller->SetDemodulator(Demod::USB);
    controller->SetFilterBandwidth(2700);
    controller->SetDeviceSampleRate(250000.0);
    // Shows that the change reached the engine, where USB arrives as 2. Otherwise the NFM value
    // found later, 4, could be left from before.
    ASSERT_EQ(LastSent(Demodulator), "SetReceiverDemodulator(2)");

    profiles->SetSelectedProfileIndex(0);
    profiles->ApplyProfile();
    EXPECT_EQ(backend.GetDeviceSampleRate(Device()), rate);
    EXPECT_EQ(backend.GetDeviceCenterFrequency(Device()), centre);
    // Despite its name the entry point receives the whole tuned frequency, not the distance of
    // 50000 from the centre.
    EXPECT_EQ(LastSent(TuneOffset), QStringLiteral("SetReceiverTuneOffset(%1)").arg(tuned));
    EXPECT_EQ(LastSent(Demodulator), "SetReceiverDemodulator(4)");
    EXPECT_EQ(LastSent(Bandwidth), "SetReceiverBandwidth(12000)");
    EXPECT_EQ(controller->DeviceTunedFrequency(), tuned);

    // Stopped, the same profile starts the device first and is then applied.
    controller->SetDemodulator(Demod::AM);
    // The same command that started the device stops it when it is running.
    pane->StartButtonCommand()->Execute();
    ASSERT_FALSE(controller->Started());
    // The earlier apply sent the same demodulator, so without this the check below would pass on
    // the old call.
    ClearSent();
    profiles->ApplyProfile();
    EXPECT_TRUE(controller->Started());
    EXPECT_TRUE(profiles->Started());
    EXPECT_EQ(LastSent(Demodulator), "SetReceiverDemodulator(4)");
    EXPECT_EQ(controller->DeviceTunedFrequency(), tuned);
}

TEST_F(ProfilesOnTheEngine, TheIfGainIsAppliedOnlyWithTheIfAgcOffAndAStepOfZeroIsLeftAlone)
{
    Start();
    controller->SetDeviceAgcEnable(false);
    controller->SetIfGr(45);
    controller->SetTuningStep(5000.0);
    controller->SetTuningStepEnabled(true);
    Store("Manual gain");
    // A changed copy. The stored profile keeps the IF AGC off and the gain at 45, and is used as
    // it is in the second half.
    ProfilesModel withAgc = profiles->Profiles()->At(0);
    withAgc.IFAGC = true;
    withAgc.IfGr = 25;
    withAgc.TuningStep = 0.0;
    withAgc.TuningStepEnabled = false;

    // Differs from the stored 45 and from the copy's 25, so the value read afterwards tells where
    // it came from.
    controller->SetIfGr(30);
    // The copy switches the IF AGC on, so its gain of 25 is skipped and 30 stays. Its step of 0
    // leaves the tuning step alone as a whole: the 5000 stays, and so does the enabled flag,
    // although the copy has it off.
    EXPECT_TRUE(profiles->SetParameters(withAgc));
    EXPECT_TRUE(backend.GetDeviceAgcEnable(Device()));
    EXPECT_EQ(backend.GetDeviceIfGainReduction(Device()), 30u) << "the IF AGC keeps the gain";
    EXPECT_EQ(controller->TuningStep(), 5000.0);
    EXPECT_TRUE(controller->TuningStepEnabled());

    // Here the IF AGC goes off, so the gain of 45 is applied.
    EXPECT_TRUE(profiles->SetParameters(profiles->Profiles()->At(0)));
    EXPECT_FALSE(backend.GetDeviceAgcEnable(Device()));
    EXPECT_EQ(backend.GetDeviceIfGainReduction(Device()), 45u);
}

TEST_F(ProfilesOnTheEngine, ABandFramedProfileFramesItsBandAndAnUnknownBandChangesNothing)
{
    Start();
    // The frame has to be there before the capture, since the profile takes over both the flag and
    // the label.
    pane->BandControl()->FrameBand(QStringLiteral("20m"));
    ASSERT_TRUE(controller->DisplayBandFrameEnabled());
    Store("20m");
    EXPECT_TRUE(profiles->Profiles()->At(0).Band);
    EXPECT_EQ(profiles->Profiles()->At(0).BandLabel, "20m");
    EXPECT_TRUE(profiles->ProfileSummary().contains("Band Framed: 20m\n"));

    controller->SetDeviceSampleRate(2000000.0); // lifts the frame
    ASSERT_FALSE(controller->DisplayBandFrameEnabled());
    profiles->ApplyProfile();
    EXPECT_TRUE(controller->DisplayBandFrameEnabled());
    EXPECT_EQ(controller->DisplayBandFrameLabel(), "20m");

    // Only the label changes. The profile still asks for a band, but for one that cannot be found.
    ProfilesModel unknown = profiles->Profiles()->At(0);
    unknown.BandLabel = QStringLiteral("No Such Band");
    const double rate = backend.GetDeviceSampleRate(Device());
    // An unknown band is not a failure: the result is true, while the rate and the frame of "20m"
    // stay as they were.
    EXPECT_TRUE(profiles->SetParameters(unknown));
    EXPECT_EQ(backend.GetDeviceSampleRate(Device()), rate);
    EXPECT_EQ(controller->DisplayBandFrameLabel(), "20m");

    // An unframed profile lifts the frame.
    ProfilesModel unframed = unknown;
    // The label still names the unknown band, which has no effect once the flag is off. The
    // profile's own rate and frequencies count then.
    unframed.Band = false;
    // This rate around 7100000 spans 6600000 to 7600000, so 7074000 lies inside and the centre
    // stays where the profile puts it.
    unframed.SampleRate = 1000000.0;
    unframed.LOFrequency = 7100000;
    unframed.VFOFrequency = 7074000; // a tuned frequency outside the new span would move the centre again
    profiles->SetParameters(unframed);
    EXPECT_FALSE(controller->DisplayBandFrameEnabled());
    EXPECT_EQ(backend.GetDeviceSampleRate(Device()), 1000000.0);
    EXPECT_EQ(backend.GetDeviceCenterFrequency(Device()), 7100000u);
}

TEST_F(ProfilesOnTheEngine, AVirtualReceiversProfileFallsBackToThePrimaryPaneOnceItIsGone)
{
    Start();
    IRadioDeviceController* vrx = controller->AddVirtualReceiver();
    ASSERT_NE(vrx, nullptr);
    // Kept for the checks after the removal, when the receiver itself can no longer be asked.
    const QString name = vrx->DisplayName();
    const std::uint64_t tuned = controller->DeviceCenterFrequency() + 120000;
    vrx->SetDeviceTunedFrequency(tuned);
    vrx->SetDemodulator(Demod::CW);
    // Captures the named source and not the primary one. The tuning and the demodulator are the
    // receiver's own, while the centre frequency and the sample rate are those of the device it
    // runs on.
    profiles->AddProfileFromSource(name);
    ProfilesModel profile = profiles->Profiles()->At(0);
    EXPECT_EQ(profile.Source, name);
    EXPECT_EQ(profile.LOFrequency, controller->DeviceCenterFrequency());
    EXPECT_EQ(profile.SampleRate, controller->DeviceSampleRate());
    EXPECT_FALSE(profile.Band);

    controller->RemoveVirtualReceiver(vrx);
    ASSERT_FALSE(modules.ActiveSources().contains(name));
    // The virtual receiver's own change to CW was noted too, so it has to be cleared before the
    // primary's call can be told from it.
    ClearSent();
    // The source named in the profile no longer exists, yet the result is true, as the values go
    // to the primary pane instead.
    EXPECT_TRUE(profiles->SetParameters(profile));
    EXPECT_EQ(controller->DeviceTunedFrequency(), tuned);
    EXPECT_EQ(controller->Demodulator(), Demod::CW);
    EXPECT_EQ(LastSent(Demodulator), "SetReceiverDemodulator(6)");
}

TEST_F(ProfilesOnTheEngine, AnAgcEditReachesOnlyTheStartedReceiversUsingThatProfile)
{
    using Type = IRadioDeviceController::AudioAgcProfileType;
    AudioAgcProfilesViewModel editor;
    editor.SetModuleController(&modules);
    // The two receivers use different profiles, Fast here and Slow for the virtual one, so every
    // edit below can concern one of them at most.
    controller->SetAudioAgcProfile(Type::Fast);
    Start();
    IRadioDeviceController* vrx = controller->AddVirtualReceiver();
    ASSERT_NE(vrx, nullptr);
    vrx->Start(0);
    vrx->SetAudioAgcProfile(Type::Slow);
    ASSERT_TRUE(editor.Started());

    ClearSent();
    // Changing one value sends all three of the profile, here the new release with the attack and
    // hold that Fast already had. A single group of three shows that the receiver on Slow was left
    // out.
    editor.SetFastRelease(1234.0f);
    EXPECT_EQ(Sent("SetReceiverAgc"),
              QStringList({"SetReceiverAgcAttack(10.1)", "SetReceiverAgcRelease(1234)", "SetReceiverAgcHold(496)"}));
    ClearSent();
    // The same the other way round: only the virtual receiver uses Slow, and the primary gets
    // nothing.
    editor.SetSlowAttack(20.5f);
    EXPECT_EQ(Sent("SetReceiverAgc"),
              QStringList({"SetReceiverAgcAttack(20.5)", "SetReceiverAgcRelease(4000)", "SetReceiverAgcHold(0)"}));
    ClearSent();
    editor.SetMediumHold(10.0f);
    EXPECT_TRUE(Sent("SetReceiverAgc").isEmpty()) << "nobody uses Medium";

    // Leaves no receiver running, so the next edit has nowhere to go even though the primary still
    // uses Fast.
    controller->RemoveVirtualReceiver(vrx);
    pane->StartButtonCommand()->Execute();
    ASSERT_FALSE(controller->Started());
    EXPECT_FALSE(editor.Started());
    ClearSent();
    editor.SetFastRelease(700.0f);
    EXPECT_TRUE(Sent("SetReceiverAgc").isEmpty()) << "a stopped receiver keeps the edit for its start";
}
