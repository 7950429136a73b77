/*
 * Tests how a profile is captured from a receiver and how it is applied again. CollectHardwareInfo
 * reads a named source, its device and the selected device entry into a record; SetParameters
 * writes a record back, device settings first and receiver settings after them; ApplyProfile first
 * asks for a switch to the profile's device. The fake sources raise a notification for each
 * changed property, and the tests use these to check the order of the writes. Applying needs a
 * started primary device, so most of the apply tests start it first.
 */
#include "ProfilesTestSupport.h"

using namespace ProfilesTestSupport;
namespace R = RadioDeviceProperty;

namespace {

// Every captured setting of a source at a value of its own.
void Tune(Fake& source)
{
    // The centre and the tuned frequency lie 250 kHz apart, so a capture that mixes them up is
    // noticed.
    source.SetDeviceCenterFrequency(100000000);
    source.SetDeviceTunedFrequency(100250000);
    source.SetDeviceSampleRate(2000000.0);
    source.SetSupportsZeroIfMode(true);
    source.SetHasMultipleAntennas(true);
    source.SetAvailableAntennas({QStringLiteral("Antenna A"), QStringLiteral("Antenna B")});
    // Index 1 is the second name in the list above, so the capture should record "Antenna B".
    source.SetSelectedAntenna(1);
    // This is the AGC of the device, which a profile keeps as IFAGC. SetAgcEnabled further down is
    // the receiver's own AGC and a separate member.
    source.SetDeviceAgcEnable(true);
    source.SetSetPoint(-30);
    source.SetIfAgcAttack(500);
    source.SetIfAgcDecay(600);
    source.SetIfAgcDecayDelay(200);
    source.SetIfAgcDecayThreshold(5);
    source.SetIfGr(40);
    source.SetLnaState(3);
    source.SetBiasTEnabled(true);
    source.SetDabNotchEnabled(true);
    source.SetRfNotchEnabled(true);
    source.SetRefClkOutputEnabled(true);
    source.SetDiversityEnabled(true);
    source.SetDemodulator(Demod::WFM);
    source.SetFilterBandwidth(200000);
    source.SetAgcEnabled(true);
    // Minus 30.5 and the minus 87.5 below are exact in binary, so the captured values can be
    // compared with ==.
    source.SetAgcRefLevel(-30.5f);
    source.SetSquelchEnabled(true);
    source.SetSquelchThreshold(-87.5f);
    source.SetAmLowCutFrequency(100);
    source.SetSsbLowCutFrequency(200);
    source.SetWfmStereoEnable(true);
    source.SetWfmDeemphasisMode(ITessaroBackend::WfmDeemphasisTimeConstant::TimeConstant75us);
    source.SetWfmLowCutFrequency(30);
    source.SetWfmHighCutFrequency(15000);
    source.SetTuningStep(5000.0);
    source.SetTuningStepEnabled(true);
    source.SetTuningStepSnapEnabled(true);
}

// A profile whose every applied value differs from a new fake's.
ProfilesModel Everything()
{
    // Band, IFAGC and Diversity are not set here because they change which other settings are
    // applied; tests that need one of them set it on a copy.
    ProfilesModel p = Named("All");
    p.LOFrequency = 7100000;
    p.VFOFrequency = 7074000;
    p.SampleRate = 500000.0;
    p.MultipleAntennaSupport = true;
    // This reaches the device only if the device itself reports several antennas; the profile's
    // own flag does not decide it.
    p.Antenna = 2;
    p.IfAgcSetPoint = -25;
    p.IfAgcAttack = 100;
    p.IfAgcDecay = 200;
    p.IfAgcDecayDelay = 300;
    p.IfAgcDecayThreshold = 10;
    p.IfGr = 45;
    p.LnaState = 4;
    p.BiasT = true;
    p.DabNotch = true;
    p.RfNotch = true;
    p.RefClkOut = true;
    p.Demodulator = Demod::LSB;
    p.FilterBandwidth = 2700;
    p.AgcEnabled = true;
    p.AgcRefLevel = -20.0f;
    p.SquelchEnabled = true;
    p.SquelchThreshold = -90.0f;
    p.AmLowCutFrequency = 50;
    p.SsbLowCutFrequency = 150;
    p.WfmStereoEnable = true;
    p.WfmDeemphasisMode = ITessaroBackend::WfmDeemphasisTimeConstant::TimeConstant50us;
    p.WfmLowCutFrequency = 40;
    p.WfmHighCutFrequency = 12000;
    // The step must not be zero, since a zero step makes the receiver keep its step and both of
    // the step's flags.
    p.TuningStep = 1000.0;
    p.TuningStepEnabled = true;
    p.TuningStepSnapEnabled = true;
    return p;
}

} // namespace

TEST_F(ProfilesModule, ACaptureCopiesTheSourceAndThePrimaryPanesSelectedDevice)
{
    Tune(primary);
    primary.SetDisplayBandFrameEnabled(true);
    primary.SetDisplayBandFrameLabel(QStringLiteral("20m"));
    const ProfilesModel p = Module().CollectHardwareInfo(QStringLiteral("Primary SP"));
    // A capture does not name the profile, so the name stays empty for the caller to fill in.
    EXPECT_EQ(p.Name, "");
    // Name, id and type come from the entry selected in the primary pane's device list, not from
    // the values set by Tune.
    EXPECT_EQ(p.DisplayName, "Test Signal Receiver");
    EXPECT_EQ(p.Id, "test-signal-0");
    EXPECT_EQ(p.Type, DeviceType::IqDevice);
    EXPECT_EQ(p.Source, "Primary SP");
    EXPECT_EQ(p.LOFrequency, 100000000u);
    EXPECT_EQ(p.VFOFrequency, 100250000u);
    EXPECT_EQ(p.SampleRate, 2000000.0);
    EXPECT_TRUE(p.SupportsZeroIFMode && p.MultipleAntennaSupport);
    EXPECT_EQ(p.Antenna, 1u);
    EXPECT_EQ(p.AntennaName, "Antenna B");
    EXPECT_TRUE(p.IFAGC);
    EXPECT_EQ(p.IfAgcSetPoint, -30);
    // Each number differs from its neighbours, so two members copied the wrong way round would
    // fail.
    EXPECT_EQ(std::tuple(p.IfAgcAttack, p.IfAgcDecay, p.IfAgcDecayDelay, p.IfAgcDecayThreshold, p.IfGr, p.LnaState),
              std::tuple(500u, 600u, 200u, 5u, 40u, 3u));
    EXPECT_TRUE(p.BiasT && p.DabNotch && p.RfNotch && p.RefClkOut && p.Diversity);
    EXPECT_TRUE(p.Band);
    EXPECT_EQ(p.BandLabel, "20m");
    EXPECT_EQ(p.Demodulator, Demod::WFM);
    EXPECT_EQ(p.FilterBandwidth, 200000u);
    EXPECT_TRUE(p.AgcEnabled && p.SquelchEnabled && p.WfmStereoEnable);
    EXPECT_EQ(p.AgcRefLevel, -30.5f);
    EXPECT_EQ(p.SquelchThreshold, -87.5f);
    EXPECT_EQ(std::tuple(p.AmLowCutFrequency, p.SsbLowCutFrequency, p.WfmLowCutFrequency, p.WfmHighCutFrequency),
              std::tuple(100u, 200u, 30u, 15000u));
    EXPECT_EQ(p.WfmDeemphasisMode, ITessaroBackend::WfmDeemphasisTimeConstant::TimeConstant75us);
    EXPECT_EQ(p.TuningStep, 5000.0);
    EXPECT_TRUE(p.TuningStepEnabled && p.TuningStepSnapEnabled);

    // Without a frame the label is not recorded, whatever the pane still holds.
    primary.SetDisplayBandFrameEnabled(false);
    // The pane still holds "20m" at this point, so an empty label shows that the capture looks at
    // the frame's flag first.
    const ProfilesModel unframed = Module().CollectHardwareInfo(QStringLiteral("Primary SP"));
    EXPECT_FALSE(unframed.Band);
    EXPECT_EQ(unframed.BandLabel, "");
}

TEST_F(ProfilesModule, AVirtualReceiverRecordsItsDevicesCentreAndRateAndNoBandFrame)
{
    Tune(primary);
    primary.SetDisplayBandFrameEnabled(true);
    primary.SetDisplayBandFrameLabel(QStringLiteral("20m"));
    Fake vrx(DeviceIdentifier::Primary, VrxIdentifier::Zero);
    // A centre and a rate of 1 are decoys. The capture must take 100000000 and 2000000 from the
    // device behind the virtual receiver and only the receiver settings from the virtual receiver
    // itself.
    vrx.SetDeviceCenterFrequency(1);
    vrx.SetDeviceSampleRate(1.0);
    vrx.SetDeviceTunedFrequency(100400000);
    vrx.SetDemodulator(Demod::NFM);
    // Both the device and the virtual receiver now claim a band frame, so the unframed result
    // below comes from the kind of source and not from a missing flag.
    vrx.SetDisplayBandFrameEnabled(true);
    modules->RegisterSource(vrx.DisplayName(), &vrx);

    const ProfilesModel p = Module().CollectHardwareInfo(QStringLiteral("Primary SP-VRX0"));
    EXPECT_EQ(p.Source, "Primary SP-VRX0");
    EXPECT_EQ(p.LOFrequency, 100000000u);
    EXPECT_EQ(p.SampleRate, 2000000.0);
    EXPECT_EQ(p.VFOFrequency, 100400000u);
    EXPECT_EQ(p.Demodulator, Demod::NFM);
    EXPECT_FALSE(p.Band);
    EXPECT_EQ(p.BandLabel, "");
    EXPECT_EQ(p.Id, "test-signal-0") << "the identity is the primary pane's device";
    // The fake lives on the stack and ends before the module controller of the fixture, so it has
    // to be unregistered before its pointer dangles.
    modules->UnregisterSource(vrx.DisplayName());
}

TEST_F(ProfilesModule, ACaptureWithoutItsSourcesOrOutsideTheListsKeepsEmptyTexts)
{
    // No source of this name is registered, so the result is a plain default record rather than a
    // half-filled one.
    EXPECT_EQ(Module().CollectHardwareInfo(QStringLiteral("Secondary SP")), ProfilesModel());

    // While the list refreshes the selected entry may be gone; an antenna may lie past its list.
    primary.SetSelectedDeviceIndex(5);
    primary.SetHasMultipleAntennas(true);
    // Antenna 3 is selected although the list has no such entry; looking up its name must give an
    // empty text and not read past the end.
    primary.SetSelectedAntenna(3);
    const ProfilesModel p = Module().CollectHardwareInfo(QStringLiteral("Primary SP"));
    for (const QString* text : {&p.DisplayName, &p.Id, &p.AntennaName})
        EXPECT_TRUE(!text->isNull() && text->isEmpty());
    EXPECT_EQ(static_cast<int>(p.Type), 0);
}

TEST_F(ProfilesModule, ALocalDeviceIsFoundByItsNameAndANetworkOneByItsId)
{
    // The places in this list are the expected results below. Entries 2 and 3 share a name and an
    // id and differ only in type, so a search by id alone would stop at 2 for both.
    primary.SetDevices({Entry("Net A", "net:1", DeviceType::NetworkIqDevice),
                        Entry("Test Signal Receiver", "test-signal-7", DeviceType::IqDevice),
                        Entry("Renamed", "net:2", DeviceType::NetworkAudioDevice),
                        Entry("Renamed", "net:2", DeviceType::NetworkIqDevice)});
    const auto profile = [](const char* name, const char* id, DeviceType type) {
        ProfilesModel p;
        p.DisplayName = QString::fromUtf8(name);
        p.Id = QString::fromUtf8(id);
        p.Type = type;
        return p;
    };
    // The first case has another id but the same name and is found at 1, as a local device goes by
    // name. "Net A" with "net:9" has a known name but an unknown id and gives -1, as a network
    // device goes by id. The fifth case matches entry 1 in name and id, but its type is wrong, so
    // it gives -1 too. An empty profile matches nothing.
    const struct
    {
        ProfilesModel model;
        std::int32_t index;
    } cases[] = {
        {profile("Test Signal Receiver", "test-signal-0", DeviceType::IqDevice), 1},
        {profile("Old Name", "net:2", DeviceType::NetworkIqDevice), 3},
        {profile("Old Name", "net:2", DeviceType::NetworkAudioDevice), 2},
        {profile("Net A", "net:9", DeviceType::NetworkIqDevice), -1},
        {profile("Test Signal Receiver", "test-signal-7", DeviceType::NetworkChannelIqDevice), -1},
        {ProfilesModel(), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Module().RequiredDeviceIndex(c.model), c.index) << c.model.DisplayName.toStdString();
}

TEST_F(ProfilesModule, NothingIsAppliedWhileThePrimaryDeviceIsStopped)
{
    ProfilesViewModel& module = Module();
    QSignalSpy changes(&primary, &ObservableObject::PropertyChanged);
    // The result tells the caller that nothing was applied. The record differs from the fake in
    // many settings, so a single write would show up in the spy.
    EXPECT_FALSE(module.SetParameters(Everything()));
    EXPECT_TRUE(changes.isEmpty()) << PropertyNames(changes).join(' ').toStdString();
    EXPECT_TRUE(primary.Calls.isEmpty());
}

TEST_F(ProfilesModule, AProfileIsAppliedDeviceFirstThenReceiverInItsOrder)
{
    // The device is prepared before the spy is attached, so these two changes do not appear in the
    // list that is compared.
    primary.SetStarted(true);
    primary.SetHasMultipleAntennas(true);
    ProfilesViewModel& module = Module();
    QSignalSpy changes(&primary, &ObservableObject::PropertyChanged);
    EXPECT_TRUE(module.SetParameters(Everything()));
    // The sample rate goes before the centre, and DeviceTunedFrequency is where the receiver's
    // part begins. A name appears just once and only because its value differs from the fake's.
    // The IF AGC and diversity are missing because they do not change here.
    EXPECT_EQ(PropertyNames(changes), QStringList({R::DeviceSampleRate,
                                                   R::OverrideCenterFrequency,
                                                   R::SelectedAntenna,
                                                   R::SetPoint,
                                                   R::IfAgcAttack,
                                                   R::IfAgcDecay,
                                                   R::IfAgcDecayDelay,
                                                   R::IfAgcDecayThreshold,
                                                   R::LnaState,
                                                   R::IfGr,
                                                   R::BiasTEnabled,
                                                   R::DabNotchEnabled,
                                                   R::RfNotchEnabled,
                                                   R::RefClkOutputEnabled,
                                                   R::DeviceTunedFrequency,
                                                   R::Demodulator,
                                                   R::FilterBandwidth,
                                                   R::AgcEnabled,
                                                   R::AgcRefLevel,
                                                   R::SquelchEnabled,
                                                   R::SquelchThreshold,
                                                   R::AmLowCutFrequency,
                                                   R::SsbLowCutFrequency,
                                                   R::WfmStereoEnable,
                                                   R::WfmDeemphasisMode,
                                                   R::WfmLowCutFrequency,
                                                   R::WfmHighCutFrequency,
                                                   R::TuningStep,
                                                   R::TuningStepEnabled,
                                                   R::TuningStepSnapEnabled}));
    // The profile's LOFrequency arrives as an override of the centre and not through
    // DeviceCenterFrequency.
    EXPECT_EQ(primary.OverrideCenterFrequency(), 7100000u);
    EXPECT_EQ(primary.IfGr(), 45u);
    EXPECT_EQ(primary.TuningStep(), 1000.0);
    EXPECT_TRUE(primary.Calls.isEmpty()) << "no band frame to lift";
}

TEST_F(ProfilesModule, TheIfGainFollowsOnlyAProfileWithoutIfAgc)
{
    primary.SetStarted(true);
    primary.SetDeviceAgcEnable(true);
    primary.SetIfGr(30);
    ProfilesViewModel& module = Module();

    // The record asks for a gain of 45 and for the IF AGC. With the AGC on, the 45 must be ignored
    // and the 30 set above must stay.
    ProfilesModel withAgc = Everything();
    withAgc.IFAGC = true;
    module.SetParameters(withAgc);
    EXPECT_TRUE(primary.DeviceAgcEnable());
    EXPECT_EQ(primary.IfGr(), 30u) << "the IF AGC owns the gain";

    // Switching it off comes before the gain is set.
    QSignalSpy changes(&primary, &ObservableObject::PropertyChanged);
    module.SetParameters(Everything());
    const QStringList names = PropertyNames(changes);
    // indexOf gives -1 for a name that is absent, which would let the order check below pass by
    // mistake, so both names are required first.
    ASSERT_TRUE(names.contains(R::DeviceAgcEnable) && names.contains(R::IfGr));
    // If the gain were set while the AGC still ran, the AGC would own it and the 45 could be lost.
    EXPECT_LT(names.indexOf(R::DeviceAgcEnable), names.indexOf(R::IfGr));
    EXPECT_FALSE(primary.DeviceAgcEnable());
    EXPECT_EQ(primary.IfGr(), 45u);
}

TEST_F(ProfilesModule, AStepOfZeroLeavesTheReceiversStepAsItIs)
{
    primary.SetStarted(true);
    primary.SetTuningStep(2500.0);
    primary.SetTuningStepEnabled(true);
    primary.SetTuningStepSnapEnabled(true);
    ProfilesModel noStep = Everything();
    // A zero step means that the profile carries no step. Its two flags are set to false as well,
    // to show that they are skipped together with the step and do not switch the receiver's flags
    // off.
    noStep.TuningStep = 0.0;
    noStep.TuningStepEnabled = false;
    noStep.TuningStepSnapEnabled = false;
    Module().SetParameters(noStep);
    EXPECT_EQ(primary.TuningStep(), 2500.0);
    EXPECT_TRUE(primary.TuningStepEnabled());
    EXPECT_TRUE(primary.TuningStepSnapEnabled());
}

TEST_F(ProfilesModule, DiversityAntennaAndBandFrameFollowWhatTheDeviceOffers)
{
    primary.SetStarted(true);
    // Diversity is on in the fake and asked for by the profile, so it can end up off only because
    // the device does not support it.
    primary.SetDiversityEnabled(true);
    ProfilesModel p = Everything();
    p.Diversity = true;
    Module().SetParameters(p);
    EXPECT_FALSE(primary.DiversityEnabled()) << "a device without diversity has it off";
    EXPECT_EQ(primary.SelectedAntenna(), 0u) << "a device with one antenna keeps it";
    primary.SetSupportsDiversity(true);
    primary.SetHasMultipleAntennas(true);
    // The same profile is applied again and now takes effect, so the outcome depends on what the
    // device offers at that moment and not on the record.
    Module().SetParameters(p);
    EXPECT_TRUE(primary.DiversityEnabled());
    EXPECT_EQ(primary.SelectedAntenna(), 2u);

    // A framed band brings its own rate and centre.
    ProfilesModel framed = Everything();
    framed.Band = true;
    framed.BandLabel = QStringLiteral("No Such Band");
    // Rate and centre are set to values other than the profile's 500000 and 7100000, so it is
    // visible that a framed profile leaves both alone.
    primary.SetDeviceSampleRate(2000000.0);
    primary.SetOverrideCenterFrequency(0);
    Module().SetParameters(framed);
    // The label is handed on as it is, with no check here that such a band exists.
    EXPECT_EQ(primary.Calls, QStringList{"RequestBandFraming(No Such Band)"});
    EXPECT_EQ(primary.DeviceSampleRate(), 2000000.0);
    EXPECT_EQ(primary.OverrideCenterFrequency(), 0u);

    // An unframed profile lifts a frame first.
    primary.Calls.clear();
    // With the frame on, the unframed profile has to lift it and then set its own rate, since a
    // frame would bring a rate of its own.
    primary.SetDisplayBandFrameEnabled(true);
    Module().SetParameters(Everything());
    EXPECT_EQ(primary.Calls, QStringList{"RequestDisableBandFraming()"});
    EXPECT_EQ(primary.DeviceSampleRate(), 500000.0);
}

TEST_F(ProfilesModule, ASourceThatIsGoneFallsBackToThePrimaryPane)
{
    primary.SetStarted(true);
    Fake vrx(DeviceIdentifier::Primary, VrxIdentifier::Two);
    Fake secondary(DeviceIdentifier::Secondary);
    Fake secondaryVrx(DeviceIdentifier::Secondary, VrxIdentifier::Zero);
    modules->RegisterSource(vrx.DisplayName(), &vrx);
    ProfilesViewModel& module = Module();

    // Each call uses its own tuned frequency, so the number found on a fake tells which of the
    // calls reached it.
    const auto apply = [&module](const char* source, std::uint64_t vfo) {
        ProfilesModel p = Everything();
        p.Source = QString::fromLatin1(source);
        p.VFOFrequency = vfo;
        EXPECT_TRUE(module.SetParameters(p)) << source;
    };
    // Only VRX2 is registered at this point, so VRX5 and the secondary source are both missing,
    // and the primary takes 1000 and then 2000.
    apply("Primary SP-VRX5", 1000);
    EXPECT_EQ(primary.DeviceTunedFrequency(), 1000u);
    apply("Secondary SP", 2000);
    EXPECT_EQ(primary.DeviceTunedFrequency(), 2000u);

    // A virtual receiver that exists takes the receiver settings; its device the device settings.
    apply("Primary SP-VRX2", 3000);
    EXPECT_EQ(vrx.DeviceTunedFrequency(), 3000u);
    // The primary keeps the 2000 of the call before, so the 3000 went to the virtual receiver
    // alone.
    EXPECT_EQ(primary.DeviceTunedFrequency(), 2000u);
    // The gain is a device setting and belongs to the primary, so the virtual receiver's own value
    // stays at zero.
    EXPECT_EQ(vrx.IfGr(), 0u);

    modules->RegisterSource(secondary.DisplayName(), &secondary);
    modules->RegisterSource(secondaryVrx.DisplayName(), &secondaryVrx);
    // Now that both secondary sources exist, the pair splits the work in the same way: the virtual
    // receiver is tuned and its own device, not the primary, gets the gain.
    apply("Secondary SP-VRX0", 4000);
    EXPECT_EQ(secondaryVrx.DeviceTunedFrequency(), 4000u);
    EXPECT_EQ(secondary.IfGr(), 45u);
    // The fakes are locals that end before the fixture's module controller, so their pointers are
    // taken out of it first.
    for (const Fake* source : {&vrx, &secondaryVrx, &secondary})
        modules->UnregisterSource(source->DisplayName());
}

TEST_F(ProfilesModule, ApplyingSwitchesToTheProfilesDeviceAndThenSetsIt)
{
    // This profile is found by its id because its type is a network one, while the "Local" one is
    // found by its device's name.
    ProfilesModel network = Named("Net");
    network.Type = DeviceType::NetworkIqDevice;
    network.Id = QStringLiteral("net:1");
    ProfilesModel missing = Named("Missing");
    // Both the id and the name are unknown to the list, so the lookup fails whichever of the two
    // it goes by.
    missing.Id = QStringLiteral("gone");
    missing.DisplayName = QStringLiteral("Gone");
    StoreProfiles({network, Named("Local", Demod::USB), missing});
    ProfilesViewModel& module = Module();
    // The spy counts the requests, and the connection below answers them. Without that answer the
    // device would stay stopped, and a stopped device takes no settings.
    QSignalSpy switches(modules.get(), &IModuleController::OnRequestChangeDevice);
    // The pane starts the device when asked, as the primary pane does.
    QObject::connect(modules.get(), &IModuleController::OnRequestChangeDevice, &primary,
                     [this] { primary.SetStarted(true); });

    module.SetSelectedProfileIndex(1);
    module.ApplyProfile();
    ASSERT_EQ(switches.size(), 1);
    EXPECT_EQ(switches.at(0).at(0).toInt(), 1);
    EXPECT_EQ(primary.Demodulator(), Demod::USB) << "applied once the device runs";

    module.SetSelectedProfileIndex(0);
    module.ApplyProfile();
    EXPECT_EQ(switches.at(1).at(0).toInt(), 0);

    // A profile whose device is absent and then a selection of -1 are both applied. Neither may
    // ask for a switch, so the count stays at the two requests from before.
    module.SetSelectedProfileIndex(2);
    module.ApplyProfile();
    module.SetSelectedProfileIndex(-1);
    module.ApplyProfile();
    EXPECT_EQ(switches.size(), 2) << "a device that is not in the list and no selection switch nothing";
}
