/*
 * Follows a device controller through a device's life: open, start, stop, close, refresh and
 * disconnect, with the documents it loads and stores on the way. Most tests run over a recording
 * engine: results are planted by call name, the controller is driven as the user or the engine
 * would, and the recorded calls and announced property names are compared. Start works as a
 * switch, so calling it on the running device stops it, while Close also gives up the device and
 * stores its state. The last tests repeat the main paths on the real engine.
 */
#include "DeviceControllerTestSupport.h"

#include "Controls/MessageBox.h"
#include "engine/CryptoSha256.h"
#include "engine/EngineTestSupport.h"
#include "engine/RadioDevicePropertyNames.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "models/HardwareSettingsModel.h"
#include "support/RecordingModule.h"
#include "support/ShownWidgets.h"
#include "support/TestEvents.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using OpenResult = ITessaroBackend::OpenResult;
using ParamType = ITessaroBackend::DeviceParamsChangedType;
using TestEvents::Pump;
using TestEvents::WaitFor;

namespace {

// Makes an entry as the engine would list it. Apart from type, id and the discovery flag the
// fields are fixed; the 7 comes back as the last argument of OpenDevice.
AvailableDeviceModel Entry(const char* type, const QString& id, bool autoDiscovered = false)
{
    ITessaroBackend::Device device;
    device.type = QString::fromLatin1(type);
    device.deviceType = ITessaroBackend::DeviceType::NetworkIqDevice;
    device.displayName = QStringLiteral("Receiver");
    device.id = id;
    device.breadcrum = 7;
    device.autoDiscovered = autoDiscovered;
    return AvailableDeviceModel::FromDevice(device);
}

// The names the start sequence announces together, in their order.
const QStringList StartAnnouncements = Names({"DeviceMaxCenterFrequency",
                                              "DeviceSampleRate",
                                              "DeviceCenterFrequency",
                                              "VirtualSampleRate",
                                              "VirtualCenterFrequency",
                                              "DeviceTunedFrequency",
                                              "CanSetDisplayFftSize",
                                              "HasMultipleAntennas",
                                              "SelectedAntenna",
                                              "DeviceAgcEnable",
                                              "LnaState",
                                              "SetPoint",
                                              "IfAgcAttack",
                                              "IfAgcDecay",
                                              "IfAgcDecayDelay",
                                              "IfAgcDecayThreshold",
                                              "IfGr",
                                              "DabNotchEnabled",
                                              "RfNotchEnabled",
                                              "BiasTEnabled",
                                              "HdrModeActive",
                                              "RepeatEnabled",
                                              "RefClkOutputEnabled",
                                              "HasBiasT",
                                              "SupportsStreamSeeking",
                                              "HasRfNotch",
                                              "HasDabNotch",
                                              "HasRefClkOutput",
                                              "SupportsMultipleVrx",
                                              "SupportsZeroIfMode",
                                              "SupportsPpmCorrection",
                                              "SupportsWidebandNoiseBlanker",
                                              "WidebandNoiseBlankerEnable",
                                              "WfmStereoStatus",
                                              "SupportsDiversity",
                                              "DiversityEnabled",
                                              "SupportsFullIQ",
                                              "SupportsAuxDisplayFft",
                                              "SupportsAudioFft",
                                              "SupportsMpxFft",
                                              "SupportsRemoteInformation",
                                              "SupportsNetworkStatistics",
                                              "DeviceMaxSampleRate",
                                              "CanSetSampleRate",
                                              "CanSetAntennaInput",
                                              "HaveExclusiveControl",
                                              "IsActiveAudioDisplaySource",
                                              "LnaStateMin",
                                              "LnaStateMax",
                                              "SetPointMin",
                                              "SetPointMax",
                                              "IQFilename",
                                              "ShowFileControls",
                                              "RemoteEthernetLinkSpeed",
                                              "RemoteWifiRssi",
                                              "RemoteUsersCount",
                                              "RemoteUserQueuePosition",
                                              "NetworkBitrate",
                                              "NetworkRtt"});

// Looks for the block as one unbroken run, so a name announced in between breaks the match. With
// five names raised and a block of three, the starts 0, 1 and 2 are tried; a block longer than the
// list gives false.
bool ContainsInOrder(const QStringList& raised, const QStringList& block)
{
    for (qsizetype start = 0; start + block.size() <= raised.size(); ++start) {
        if (raised.mid(start, block.size()) == block)
            return true;
    }
    return false;
}

using DeviceLifecycle = DeviceController;

} // namespace

// The password leaves the controller as a SHA-256 digest, and neither it nor the user name gets
// into the key under which the device's state is stored.
TEST_F(DeviceLifecycle, CredentialsGoToTheEngineAsADigestAndTheStoredKeyIsThePlainId)
{
    const QString id = QStringLiteral("10.0.0.5;serial=42");
    controller->SetDevices({Entry("NETWORK-ZEPH", id)});
    controller->SetUserName(QStringLiteral("u"));
    controller->SetPassword(QStringLiteral("secret"));
    controller->Start(0);

    const auto opens = backend.CallsTo(QStringLiteral("OpenDevice"));
    ASSERT_EQ(opens.size(), 1);
    const QString digest = CryptoSha256::Sha256(QStringLiteral("secret"));
    // 32 bytes of digest written as hex digits make 64 characters.
    EXPECT_EQ(digest.size(), 64);
    // The credentials are appended to the id as further fields, separated by semicolons.
    EXPECT_EQ(opens[0].Arguments, QStringList({"NETWORK-ZEPH", "2", id + ";user=u;password=" + digest, "7"}));
    EXPECT_TRUE(controller->Started());
    EXPECT_EQ(controller->SelectedDeviceIndex(), 0);

    controller->Close();
    // The key is the id as listed, so the stored state is found again whoever signs in.
    EXPECT_EQ(backend.DeviceStateConfigs.keys(), QStringList({id}));
    EXPECT_TRUE(controller->UserName().isEmpty()); // the credentials go with the device
    EXPECT_FALSE(controller->Opened());
    // Closing a running device announces the stop first and the closing after it, as the last two
    // names.
    EXPECT_EQ(raised.mid(raised.size() - 2), Names({"Started", "Opened"}));
}

// Credentials belong to the id as a pair. Nothing is added when one half is missing or when the id
// already carries a user or a password.
TEST_F(DeviceLifecycle, CredentialsAreAppendedOnlyWhenBothAreSetAndTheIdHasNone)
{
    struct Case
    {
        const char* id;
        const char* user;
        const char* password;
        bool appended;
    };
    const Case cases[] = {
        {"10.0.0.5;x", "u", "", false},           {"10.0.0.5;x", "", "p", false}, {"10.0.0.5;user=v", "u", "p", false},
        {"10.0.0.5;password=q", "u", "p", false}, {"10.0.0.5;x", "u", "p", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Called again by hand so that each case begins with a new controller and no device open.
        SetUp();
        Clear();
        controller->SetDevices({Entry("NETWORK-ZEPH", QString::fromLatin1(c.id))});
        controller->SetUserName(QString::fromLatin1(c.user));
        controller->SetPassword(QString::fromLatin1(c.password));
        controller->Start(0);
        // value() gives an empty entry when there is none, so a missing OpenDevice call fails the
        // comparison below instead of reading past the list.
        const QString opened = backend.CallsTo(QStringLiteral("OpenDevice")).value(0).Arguments.value(2);
        // Compared up to the equals sign, since a digest and not the plain password follows it.
        EXPECT_EQ(opened.contains(QLatin1String(";user=u;password=")), c.appended);
        controller->Close();
    }
}

// Fields in an id are separated by semicolons and written with equals signs. A name holding either
// could add a field of its own, such as another host, so it is refused before anything is opened.
TEST_F(DeviceLifecycle, AUserNameThatWouldAddIdFieldsIsRefused)
{
    QSignalSpy asked(controller.get(), &IRadioDeviceController::OnAuthenticationRequired);
    controller->SetDevices({Entry("NETWORK-ZEPH", QStringLiteral("10.0.0.5;x"))});
    for (const char* name : {"u;host=10.6.6.6", "admin=1"}) {
        controller->SetUserName(QString::fromLatin1(name));
        controller->SetPassword(QStringLiteral("p"));
        controller->Start(0);
    }
    EXPECT_EQ(backend.CallCount(QStringLiteral("OpenDevice")), 0);
    ASSERT_EQ(asked.count(), 2);
    // Asked for as after a failed sign-in, with true, and the refused name is cleared.
    EXPECT_TRUE(asked[0][0].toBool());
    EXPECT_TRUE(controller->UserName().isEmpty());
}

TEST_F(DeviceLifecycle, AuthenticationResultsAskForCredentialsAndOtherFailuresAreReported)
{
    QSignalSpy asked(controller.get(), &IRadioDeviceController::OnAuthenticationRequired);
    QSignalSpy failed(controller.get(), &IRadioDeviceController::OnOpenFailure);
    controller->SetDevices({Entry("NETWORK-ZEPH", QStringLiteral("10.0.0.5;x"))});
    // Sets the credentials anew each time, because a failed sign-in clears them and they should
    // not be what differs between the attempts.
    const auto attempt = [&](OpenResult result) {
        controller->SetUserName(QStringLiteral("u"));
        controller->SetPassword(QStringLiteral("p"));
        // A planted result stays in force for later calls until it is replaced or cleared.
        backend.SetResult(QStringLiteral("OpenDevice"), result);
        controller->Start(0);
    };

    attempt(OpenResult::SourceAuthenticationRequired); // kept, asked for
    ASSERT_EQ(asked.count(), 1);
    // False tells the dialog that this is the first request and not a repeat after a failure.
    EXPECT_FALSE(asked[0][0].toBool());
    EXPECT_EQ(controller->UserName(), "u");

    attempt(OpenResult::SourceAuthenticationFailure); // cleared, asked again as failed
    ASSERT_EQ(asked.count(), 2);
    EXPECT_TRUE(asked[1][0].toBool());
    EXPECT_TRUE(controller->UserName().isEmpty());
    EXPECT_TRUE(controller->Password().isEmpty());

    // None of these asks for credentials. The first two have no wording of their own and are told
    // by number, the other two in words.
    for (const OpenResult result : {OpenResult::SourceError, OpenResult::SourceAlreadyOpen,
                                    OpenResult::SourceFileIoError, OpenResult::SourceInvalidAddress})
        attempt(result);
    ASSERT_EQ(failed.count(), 4);
    EXPECT_EQ(failed[0][0].toString(), "Result 1");
    EXPECT_EQ(failed[1][0].toString(), "Result 102");
    EXPECT_EQ(failed[2][0].toString(), "File I/O error");
    EXPECT_EQ(failed[3][0].toString(), "Invalid network address");
    EXPECT_FALSE(controller->Opened());
    // The handle is 0 as long as no device is open.
    EXPECT_EQ(controller->DeviceHandle(), 0u);
}

// A file entry has no file at first, so Start asks for one through a callback. While that runs,
// further starts must be refused, whichever entry they name.
TEST_F(DeviceLifecycle, AFileEntryAsksOnceAndASecondStartMeanwhileOpensNothing)
{
    const QString path = QStringLiteral("/recordings/band.wav");
    controller->SetDevices({Entry("FILE", QString()), Entry("TEST", QStringLiteral("t"))});
    int asked = 0;
    // Stands in for the file dialog. It calls Start from inside the first Start, as a click
    // handled by the dialog's own event loop would.
    controller->OnRequestIqFileDialog = [&] {
        ++asked;
        controller->Start(0); // a second press while the picker is open
        controller->Start(1);
        return path;
    };
    controller->Start(0);
    EXPECT_EQ(asked, 1);
    const auto opens = backend.CallsTo(QStringLiteral("OpenDevice"));
    // One open for three calls of Start: the two made from inside the callback did nothing.
    ASSERT_EQ(opens.size(), 1);
    EXPECT_EQ(opens[0].Arguments.value(2), path);
    EXPECT_EQ(controller->IQFilename(), path);
    EXPECT_TRUE(controller->ShowFileControls());
    // The chosen path becomes the id of the entry, which is why the next start does not ask and
    // the state is stored under the path.
    EXPECT_EQ(controller->Devices().value(0).Id, path);
    EXPECT_TRUE(raised.contains(QStringLiteral("IQFilename")));

    controller->Start(0); // stops
    controller->Start(0); // starts again without asking
    EXPECT_EQ(asked, 1);
    controller->Close();
    EXPECT_EQ(backend.DeviceStateConfigs.keys(), QStringList({path}));
}

TEST_F(DeviceLifecycle, ACancelledFilePickerOpensNothingAndAFailedFileOpenForgetsTheFile)
{
    QSignalSpy failed(controller.get(), &IRadioDeviceController::OnOpenFailure);
    controller->SetDevices({Entry("FILE", QString())});
    // An empty path means that the user cancelled: nothing is opened, and no failure is reported
    // either.
    controller->OnRequestIqFileDialog = [] { return QString(); };
    controller->Start(0);
    EXPECT_EQ(backend.CallCount(QStringLiteral("OpenDevice")), 0);
    EXPECT_EQ(failed.count(), 0);

    controller->OnRequestIqFileDialog = [] { return QStringLiteral("/gone.wav"); };
    backend.SetResult(QStringLiteral("OpenDevice"), OpenResult::SourceFileFormatError);
    raised.clear();
    controller->Start(0);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(), "File format is invalid");
    // The path is forgotten after the failure, so the next start can ask again instead of failing
    // on the same file.
    EXPECT_TRUE(controller->IQFilename().isEmpty());
    EXPECT_EQ(raised.count(QStringLiteral("IQFilename")), 2); // chosen, then forgotten
    EXPECT_TRUE(controller->ShowFileControls());
}

TEST_F(DeviceLifecycle, AnIndexOutsideTheListOrThePlaceholderOpensNothing)
{
    // The list has no devices at this point, so index 0 is already outside it.
    controller->Start(0);
    controller->SetDevices({Entry("TEST", QStringLiteral("t"))});
    controller->Start(-1);
    // The list has one entry; 1 is the first index past its end.
    controller->Start(1);
    // Made with nothing but a display name, like the entry shown during a refresh. The index is
    // valid, so the entry itself has to be recognised as no device.
    AvailableDeviceModel placeholder;
    placeholder.DisplayName = QStringLiteral("Refreshing...");
    controller->SetDevices({placeholder});
    controller->Start(0);
    EXPECT_EQ(backend.CallCount(QStringLiteral("OpenDevice")), 0);
}

// The callbacks have to be registered in this order, and the start announces its properties as one
// block. A new callback or property has to be added to the expected lists here.
TEST_F(DeviceLifecycle, TheStartSequenceRegistersTheCallbacksAndAnnouncesInOrder)
{
    backend.SetResult(QStringLiteral("GetDeviceMaxSampleRate"), 10e6);
    backend.SetResult(QStringLiteral("GetDeviceSampleRate"), 2e6);
    backend.SetResult(QStringLiteral("GetDeviceCenterFrequency"), std::uint64_t{7100000});
    backend.SetResult(QStringLiteral("GetDeviceMaxCenterFrequency"), std::uint64_t{2000000000});
    backend.SetResult(QStringLiteral("GetDeviceDisplayFftRateMax"), std::uint32_t{60});
    backend.SetResult(QStringLiteral("GetDeviceDisplayFftDefault"), std::uint32_t{30});
    controller->SetDevices({Entry("TEST", QStringLiteral("t"))});
    // Drops what creating the controller and setting the list left behind, so that the start alone
    // is looked at.
    Clear();
    controller->Start(0);

    QStringList registrations;
    // Picks the registrations out of the recorded calls by their names, keeping the order in which
    // they were made.
    for (const QString& name : backend.CallNames()) {
        if (name.startsWith(QLatin1String("Set")) && name.endsWith(QLatin1String("Callback")))
            registrations.append(name);
    }
    EXPECT_EQ(registrations,
              Names({"SetDeviceParamsChangedCallback", "SetDeviceIqCallback", "SetDeviceRemoteInformationCallback",
                     "SetDeviceNetworkStatisticsCallback", "SetDeviceDisconnectedCallback",
                     "SetDeviceGainChangedCallback", "SetDeviceHdrStatusCallback", "SetMainDisplayFftCallback",
                     "SetAuxDisplayFftCallback", "SetAudioDisplayFftCallback", "SetPowerMeasurementCallback",
                     "SetOverloadStatusCallback", "SetReceiverWfmStereoCallback", "SetReceiverAudioCallback",
                     "SetPlaybackStatusCallback", "SetMpxFftCallback", "SetRdsConstellationCallback",
                     "SetRdsUpdateCallback", "SetReceiverSamOffsetCallback"}));
    EXPECT_TRUE(ContainsInOrder(raised, StartAnnouncements));
    // The tuned frequency starts at the device's centre frequency, 7100000.
    EXPECT_EQ(controller->DeviceTunedFrequency(), 7100000u);
    // Takes the engine's default of 30 and not the maximum of 60.
    EXPECT_EQ(controller->DisplayFftRate(), 30u);
    EXPECT_EQ(backend.RegisteredListener<IMainDisplayFftListener>(QStringLiteral("MainDisplayFft"), 1, 101),
              controller.get());
    EXPECT_EQ(backend.CallsTo(QStringLiteral("SetReceiverSamReportOffsetEnable")).value(0).Arguments.value(2), "false");
}

// A stop is light and a close is complete: the receiver and the applied hardware document survive
// a stop and are made and read anew after a close.
TEST_F(DeviceLifecycle, StopAndStartKeepTheReceiverAndReadTheHardwareDocumentOncePerOpen)
{
    // Needed for the hardware document to be read at all; without it the count of reads below
    // would stay 0.
    backend.SetResult(QStringLiteral("GetDeviceHaveExclusiveControl"), true);
    controller->SetDevices({Entry("TEST", QStringLiteral("t"))});
    controller->Start(0);
    controller->Start(0); // stops: the receiver stays
    EXPECT_FALSE(controller->Started());
    EXPECT_TRUE(controller->Opened());
    EXPECT_EQ(backend.CallCount(QStringLiteral("StopReceiver")), 0);
    controller->Start(0);
    EXPECT_TRUE(controller->Started());
    // Still one after two starts, so the second start used the receiver of the first.
    EXPECT_EQ(backend.CallCount(QStringLiteral("AddReceiver")), 1);
    EXPECT_EQ(backend.CallCount(QStringLiteral("GetDeviceStateConfig")), 1);

    controller->Close();
    controller->Start(0);
    EXPECT_EQ(backend.CallCount(QStringLiteral("AddReceiver")), 2);
    EXPECT_EQ(backend.CallCount(QStringLiteral("GetDeviceStateConfig")), 2);
}

// A device that opens but does not start has no settings worth storing, so closing it leaves no
// document under its key.
TEST_F(DeviceLifecycle, AFailedDeviceStartIsReportedAndStoresNoStateUnderTheNewKey)
{
    QSignalSpy failed(controller.get(), &IRadioDeviceController::OnOpenFailure);
    controller->SetDevices({Entry("TEST", QStringLiteral("a")), Entry("TEST", QStringLiteral("b"))});
    controller->Start(0);
    controller->Close();
    // Shows that a normal start and close does store a document, which gives the missing "b" below
    // its meaning.
    ASSERT_TRUE(backend.DeviceStateConfigs.contains(QStringLiteral("a")));

    backend.SetResult(QStringLiteral("StartDevice"), false);
    controller->Start(1);
    ASSERT_EQ(failed.count(), 1);
    // The failure leaves the device open but not started, so it still has to be closed.
    EXPECT_TRUE(controller->Opened());
    EXPECT_FALSE(controller->Started());
    controller->Close();
    EXPECT_FALSE(backend.DeviceStateConfigs.contains(QStringLiteral("b")));

    backend.ClearResult(QStringLiteral("StartDevice"));
    // StartDevice works again and now the receiver cannot be added: a second way to fail, reported
    // in the same way.
    backend.SetResult(QStringLiteral("AddReceiver"), false);
    controller->Start(1);
    EXPECT_EQ(failed.count(), 2);
    EXPECT_FALSE(controller->Started());
}

// A refresh closes the device and puts up the placeholder before it returns. The new list comes
// later from a background scan, so the test looks at both states.
TEST_F(DeviceLifecycle, ARefreshShowsThePlaceholderClosesTheDeviceAndAnnouncesTheList)
{
    RecordingModule module(QStringLiteral("Probe"));
    modules.Register(&module);
    ITessaroBackend::Device test;
    test.type = QStringLiteral("TEST");
    test.displayName = QStringLiteral("Test Signal Receiver");
    test.id = QStringLiteral("t");
    // This is the list the scan will find; the one set on the next line is what the controller
    // shows before it.
    backend.SetDeviceList({test});
    controller->SetDevices({Entry("TEST", QStringLiteral("t"))});
    controller->Start(0);

    controller->RefreshDeviceList();
    EXPECT_FALSE(controller->Opened());
    EXPECT_FALSE(controller->RefreshDevicesComplete());
    EXPECT_EQ(controller->Devices().size(), 1);
    EXPECT_EQ(controller->Devices().value(0).DisplayName, "Refreshing...");
    // The end of the scan arrives through the event loop, so it has to be waited for.
    ASSERT_TRUE(WaitFor([&] { return controller->RefreshDevicesComplete(); }));
    EXPECT_EQ(controller->Devices().value(0).DisplayName, "Test Signal Receiver");
    EXPECT_EQ(backend.CallsTo(QStringLiteral("RefreshDeviceList")).value(0).Arguments, QStringList({"true"}));
    // Event 3 is SourceReady and event 2 is SourceChanged, both for the primary device, whose
    // value is 1.
    EXPECT_TRUE(module.Received.contains(QStringLiteral("Event(3, 1)")));
    EXPECT_TRUE(module.Received.contains(QStringLiteral("Event(2, 1)")));
    // The module is a local and the module controller belongs to the fixture, so the pointer has
    // to be taken out before the module is destroyed.
    modules.Unregister(&module);
}

namespace {

// Holds the device-list rescan until released.
class StallingBackend : public RecordingTessaroBackend
{
public:
    // Runs on the scanning thread. Entered tells the test that the scan is under way; Released
    // then blocks it until the test allows it to go on.
    bool RefreshDeviceList(bool useAutoDiscovery) override
    {
        Entered.release();
        Released.acquire();
        return RecordingTessaroBackend::RefreshDeviceList(useAutoDiscovery);
    }

    QSemaphore Entered;
    QSemaphore Released;
};

} // namespace

// The scan runs on another thread and can outlast the controller. It may finish its work with the
// engine, but its result must not reach the controller or the modules.
TEST(DeviceLifetime, AControllerDestroyedDuringARescanIsLeftAlone)
{
    StallingBackend backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ModuleController modules{&backend, &settings, &router, &agc};
    RecordingModule module(QStringLiteral("Probe"));
    modules.Register(&module);
    auto controller = std::make_unique<RadioDeviceController>(&backend, nullptr, &router, &modules, &agc);
    controller->RefreshDeviceList();
    // Only once the scan is inside the engine is the controller destroyed; otherwise it might go
    // before the scan had begun.
    ASSERT_TRUE(backend.Entered.tryAcquire(1, 20000));
    // The scan is still blocked here and is released on the next line, so a destructor that waited
    // for it would hang.
    controller.reset();
    backend.Released.release();
    QThreadPool::globalInstance()->waitForDone();
    // Runs whatever the scan has queued for this thread, so that a late delivery would show up in
    // the checks below.
    Pump(20);
    // The scan did go on to read the list, so the missing event below is due to the controller
    // being gone and not to a scan cut short.
    EXPECT_EQ(backend.CallCount(QStringLiteral("GetDeviceList")), 1);
    EXPECT_FALSE(module.Received.contains(QStringLiteral("Event(2, 1)"))) << "no list from a controller gone";
    modules.Unregister(&module);
}

// The engine gives a number for the reason. Each one starts a refresh, and all but 4 are also
// shown to the user.
TEST_F(DeviceLifecycle, DisconnectionsShowTheirReasonExceptFourAndAlwaysRefresh)
{
    QSignalSpy disconnected(controller.get(), &IRadioDeviceController::OnDeviceDisconnected);
    // Called through the listener interface, the way the engine reports.
    IDeviceDisconnectedListener* listener = controller.get();
    for (const std::uint32_t reason : {4u, 1u, 2u, 3u, 9u}) {
        listener->OnDeviceDisconnectedReady(reason);
        // Each refresh has to end before the next report, so that the five reports give five
        // scans.
        ASSERT_TRUE(WaitFor([&] { return controller->RefreshDevicesComplete(); }));
    }
    EXPECT_EQ(backend.CallCount(QStringLiteral("RefreshDeviceList")), 5);
    ASSERT_EQ(disconnected.count(), 4);
    EXPECT_EQ(disconnected[0][0].toString(), "Actively disconnected due to inactivity");
    EXPECT_EQ(disconnected[1][0].toString(), "Actively disconnected due to session time limit exceeded");
    EXPECT_EQ(disconnected[2][0].toString(), "Actively disconnected due to insufficient bandwidth");
    // 9 has no text of its own and gets the general one.
    EXPECT_EQ(disconnected[3][0].toString(), "Device was disconnected");
}

// The engine may report the end of the file more than once, while the device is to be stopped a
// single time.
TEST_F(DeviceLifecycle, TheEndOfAnIqFileStopsTheDeviceOnce)
{
    controller->SetDevices({Entry("TEST", QStringLiteral("t"))});
    controller->Start(0);
    IPlaybackStatsListener* listener = controller.get();
    // The numbers are the total and the current time in seconds; the flag at the end marks the end
    // of the file.
    listener->OnPlaybackStatsReady(101, 60, 59, false);
    listener->OnPlaybackStatsReady(101, 60, 60, true);
    listener->OnPlaybackStatsReady(101, 60, 60, true);
    // The stop follows later through the event loop and not inside the report.
    ASSERT_TRUE(WaitFor([&] { return !controller->Started(); }));
    // Gives a second stop, queued by the repeated report, the time to happen before the calls are
    // counted.
    Pump(20);
    EXPECT_EQ(controller->TotalTimeSeconds(), 60u);
    EXPECT_EQ(controller->CurrentTimeSeconds(), 60u);
    EXPECT_EQ(backend.CallCount(QStringLiteral("StopDevice")), 1);
}

// Reaching the end and being stopped by the user both leave the device stopped, but just the first
// makes the next start rewind. The controller has to remember which of the two it was.
TEST_F(DeviceLifecycle, AStartAfterTheEndOfAnIqFilePlaysFromTheBeginningAndAfterAStopFromWhereItStood)
{
    // Seeking is reported as supported, so that the controller can rewind.
    backend.SetResult(QStringLiteral("GetDeviceSupportsStreamSeeking"), true);
    controller->SetDevices({Entry("FILE", QStringLiteral(""))});
    // With the file set beforehand, Start has no need to ask for one.
    controller->SetIQFilename(QStringLiteral("/band.wav"));
    controller->Start(0);
    ASSERT_TRUE(controller->Started());
    IPlaybackStatsListener* listener = controller.get();
    listener->OnPlaybackStatsReady(101, 60, 60, true);
    ASSERT_TRUE(WaitFor([&] { return !controller->Started(); }));

    // The next start rewinds before the device streams again, once.
    backend.ClearCalls();
    controller->Start(0);
    EXPECT_TRUE(controller->Started());
    const QStringList calls = backend.CallNames();
    ASSERT_TRUE(calls.contains("SetDeviceSeek"));
    // The seek has to come before StartDevice; otherwise the device would begin streaming at the
    // end of the file.
    EXPECT_LT(calls.indexOf("SetDeviceSeek"), calls.indexOf("StartDevice"));
    EXPECT_EQ(backend.CallsTo(QStringLiteral("SetDeviceSeek")).value(0).Arguments.value(1), "0");

    // A stop by the user keeps the place: the start after it goes on from there.
    controller->Start(0);
    EXPECT_FALSE(controller->Started());
    backend.ClearCalls();
    controller->Start(0);
    EXPECT_TRUE(controller->Started());
    // No seek at all: the rewind was used up by the start before, and a stop by the user does not
    // ask for one.
    EXPECT_EQ(backend.CallCount(QStringLiteral("SetDeviceSeek")), 0);
}

// Repeat can be switched while no stream runs. The choice is kept for the next start and sent
// then; without a choice the value read from the engine counts.
TEST_F(DeviceLifecycle, RepeatSwitchedWhileStoppedHoldsAtTheNextStartAndOtherwiseTheEngineValueIsKept)
{
    struct Case
    {
        const char* name;
        bool engine;  // what the engine reports at every start
        int userSets; // -1: untouched while stopped, else the value switched to
        bool expected;
    };
    const Case cases[] = {
        {"untouched, engine on", true, -1, true},
        {"untouched, engine off", false, -1, false},
        {"switched on", false, 1, true},
        {"switched off", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        backend.SetResult(QStringLiteral("GetDeviceSupportsStreamSeeking"), true);
        backend.SetResult(QStringLiteral("GetDeviceRepeatEnabled"), c.engine);
        controller->SetDevices({Entry("FILE", QStringLiteral(""))});
        controller->SetIQFilename(QStringLiteral("/band.wav"));
        controller->Start(0);
        controller->Start(0); // stops
        ASSERT_FALSE(controller->Started());
        // The start has taken over the engine's value, which is the base that the user's switch
        // below departs from.
        ASSERT_EQ(controller->RepeatEnabled(), c.engine);
        if (c.userSets >= 0)
            controller->SetRepeatEnabled(c.userSets == 1);
        backend.ClearCalls();

        controller->Start(0);
        ASSERT_TRUE(controller->Started());
        EXPECT_EQ(controller->RepeatEnabled(), c.expected);
        if (c.userSets >= 0) {
            const QStringList calls = backend.CallNames();
            ASSERT_TRUE(calls.contains("SetDeviceRepeatEnable"));
            // Comes after StartDevice, so the start's own reading of the engine value does not
            // have the last word.
            EXPECT_GT(calls.lastIndexOf("SetDeviceRepeatEnable"), calls.indexOf("StartDevice"));
            EXPECT_EQ(Sent("SetDeviceRepeatEnable").value(0).toStdString(), c.expected ? "true" : "false");
        }

        // The choice was used once: the start after the next stop reads the engine again.
        controller->Start(0);
        controller->Start(0);
        // For "switched on" the engine reports false: the start above gave true, and this later
        // one gives false again.
        EXPECT_EQ(controller->RepeatEnabled(), c.engine);
    }
}

// The engine reports from its own threads. The values are handed to the UI thread before they are
// stored and announced, so they appear some time after the call.
TEST_F(DeviceLifecycle, StatusReportsAreStoredOnTheUiThreadAndGainSkipsIfGrUnderHdrOrManualGain)
{
    IGainListener* gain = controller.get();
    IOverloadListener* overload = controller.get();
    IReceiverRdsUpdateListener* rds = controller.get();
    std::thread engine([&] {
        gain->OnGainReady(101, 41.5f, 33);
        overload->OnOverloadReady(101, true);
    });
    // The thread ends before the event loop runs, so a report must not wait for the UI thread, or
    // this would hang.
    engine.join();
    // The overload was reported last, so its announcement means that the gain report before it has
    // arrived as well.
    ASSERT_TRUE(WaitFor([&] { return raised.contains(QStringLiteral("OverloadActive")); }));
    EXPECT_EQ(controller->IfGr(), 33u);
    EXPECT_FLOAT_EQ(controller->Gain(), 41.5f);
    EXPECT_FALSE(controller->OverloadActive()); // not started

    controller->SetHdrModeActive(true);
    gain->OnGainReady(101, 20.0f, 50);
    ASSERT_TRUE(WaitFor([&] { return controller->Gain() == 20.0f; }));
    // The gain went to 20 but the reduction stays at 33, although the report said 50: under HDR
    // that part is left out.
    EXPECT_EQ(controller->IfGr(), 33u);

    rds->OnReceiverRdsUpdateReady(101, ITessaroBackend::RdsUpdateType::Ps, 0x1234, QStringLiteral("RADIO 1"), QString(),
                                  QString(), true);
    // Checked without waiting, since this report was made on the UI thread itself.
    EXPECT_EQ(controller->StationIdentifier(), "RADIO 1");
    rds->OnReceiverRdsUpdateReady(101, ITessaroBackend::RdsUpdateType::RadioText, 0, QString(), QStringLiteral("Text"),
                                  QString(), true);
    // A radio text leaves the station name alone; the reset below is what clears it.
    EXPECT_EQ(controller->StationIdentifier(), "RADIO 1");
    rds->OnReceiverRdsUpdateReady(101, ITessaroBackend::RdsUpdateType::Reset, 0, QString(), QString(), QString(), true);
    EXPECT_TRUE(controller->StationIdentifier().isEmpty());
}

// Damaged state must not be replaced by defaults just because the program ran. Only a setting
// changed by the user allows the document to be written over.
TEST_F(DeviceLifecycle, ADamagedApplicationStateGivesDefaultsAndIsKeptUntilTheUserChangesSomething)
{
    backend.ApplicationStateConfig = QStringLiteral("{ \"FilterBandwidth\": ");
    // The fixture's controller has loaded its state already; setting up again makes one that reads
    // the damaged text.
    SetUp();
    EXPECT_EQ(controller->State(), RadioDeviceModel());

    // Starting a device is the program's doing, not a change of the user's.
    controller->SetDevices({Entry("TEST", QStringLiteral("t"))});
    controller->Start(0);
    controller->Close();
    controller->SaveApplicationState();
    EXPECT_EQ(backend.CallCount(QStringLiteral("SetApplicationStateConfig")), 0);
    EXPECT_EQ(backend.ApplicationStateConfig, "{ \"FilterBandwidth\": ");

    // Counts as a change by the user, so the next save replaces the damaged text with a complete
    // document.
    controller->SetSquelchEnabled(true);
    controller->SaveApplicationState();
    EXPECT_EQ(backend.CallCount(QStringLiteral("SetApplicationStateConfig")), 1);
    EXPECT_TRUE(RadioDeviceModel::FromJson(backend.ApplicationStateConfig)->SquelchEnabled);
}

// A value of the wrong type falls back to its own default while its neighbours are kept. The
// repairs are told in one notice and the original is kept beside the document.
TEST_F(DeviceLifecycle, AValueOfTheApplicationStateThatDoesNotReadKeepsItsDefaultAloneAndIsToldOnce)
{
    QTemporaryDir folder;
    const QByteArray stored = "{\n  \"FilterBandwidth\": \"12000\",\n  \"AudioVolumePercent\": 70,\n"
                              "  \"WaterfallPaletteKey\": \"Caf\xE9\"\n}";
    {
        QFile file(folder.filePath(QStringLiteral("ApplicationState.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored);
    }
    backend.SettingsPath = folder.path();
    backend.ApplicationStateConfig = QString::fromUtf8(stored);
    // Takes away any notice left from the first setup, so that the count below covers the new
    // controller alone.
    modules.TakeDocumentNotices();
    SetUp();
    EXPECT_EQ(controller->State().FilterBandwidth, RadioDeviceModel().FilterBandwidth);
    EXPECT_EQ(controller->State().AudioVolumePercent, 70u);
    // The bad byte is replaced by U+FFFD and the rest of the text is used, so this value is
    // repaired rather than reset.
    EXPECT_EQ(controller->State().WaterfallPaletteKey, QStringLiteral("Caf\uFFFD"));
    const QStringList notices = modules.TakeDocumentNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().startsWith("\"ApplicationState.json\" was read with 2 repairs:\n"
                                           "line 2: \"FilterBandwidth\" is \"12000\": expected a whole number; its "
                                           "default is used.\nline 4: 1 byte that is not UTF-8"))
        << notices.first().toStdString();

    controller->SaveApplicationState();
    const QStringList aside = QDir(folder.path()).entryList({"ApplicationState.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(folder.filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The copy has the raw byte E9, which the text held by the engine has already lost.
    EXPECT_EQ(kept.readAll(), stored);
    // What is stored now is the repaired state, without any change having been made by the user.
    EXPECT_EQ(RadioDeviceModel::FromJson(backend.ApplicationStateConfig)->AudioVolumePercent, 70u);
}

// The second constructor argument makes the difference: null gives a primary, a pointer to a
// primary gives a secondary. The application state is loaded and saved by the primary alone.
TEST_F(DeviceLifecycle, AStoredApplicationStateIsLoadedAndAnnouncedByThePrimaryOnly)
{
    RadioDeviceModel stored;
    stored.FilterBandwidth = 12000;
    stored.AudioVolumePercent = 70;
    backend.ApplicationStateConfig = *RadioDeviceModel::ToJson(stored);
    // A router of its own keeps these controllers apart from the one in the fixture, which uses
    // the fixture's router.
    DisplayRouterController ownRouter;
    RadioDeviceController primary(&backend, nullptr, &ownRouter, nullptr, &agc);
    EXPECT_EQ(primary.FilterBandwidth(), 12000u);
    EXPECT_EQ(primary.AudioVolumePercent(), 70u);
    RadioDeviceController secondary(&backend, &primary, &ownRouter, nullptr, &agc);
    // The document says 12000, but the secondary keeps the built-in default because it does not
    // load it.
    EXPECT_EQ(secondary.FilterBandwidth(), RadioDeviceModel().FilterBandwidth);
    secondary.SaveApplicationState();
    EXPECT_EQ(backend.CallCount(QStringLiteral("SetApplicationStateConfig")), 0);
}

// When the device's document does not read, the values reported by the device stand and the text
// is left as it is until the user changes a hardware setting.
TEST_F(DeviceLifecycle, ADamagedHardwareDocumentLeavesTheDeviceValuesAndIsKept)
{
    backend.DeviceStateConfigs.insert(QStringLiteral("t"), QStringLiteral("garbage"));
    backend.SetResult(QStringLiteral("GetDeviceHaveExclusiveControl"), true);
    backend.SetResult(QStringLiteral("GetDeviceLnaState"), std::uint32_t{3});
    backend.SetResult(QStringLiteral("GetDeviceLnaStateMax"), std::uint32_t{9});
    controller->SetDevices({Entry("TEST", QStringLiteral("t"))});
    controller->Start(0);
    // 3 is what the device reported, so nothing was taken from the damaged text.
    EXPECT_EQ(controller->LnaState(), 3u);
    controller->Close();
    EXPECT_EQ(backend.DeviceStateConfigs.value(QStringLiteral("t")), "garbage");

    controller->Start(0);
    // Lies within the reported maximum of 9. It is the change that lets the next close write a new
    // document.
    controller->SetLnaState(5);
    controller->Close();
    EXPECT_EQ(HardwareSettingsModel::FromJson(backend.DeviceStateConfigs.value(QStringLiteral("t")))->LnaState, 5u);
}

// A device's own document under "Devices" follows the rule of the other documents: read with repairs
// it is used as read, kept aside, stored as read and told once; one that does not read is told and kept
// aside before a change is stored over it.
TEST_F(DeviceLifecycle, ADeviceDocumentReadWithRepairsIsToldOnceAndKeptAsideAndAnUnreadableOneBeforeItIsReplaced)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Devices")));
    // The file is named after the SHA-256 digest of the device id, so an id with characters unfit
    // for file names does no harm.
    const QString path = folder.filePath(QStringLiteral("Devices/") + CryptoSha256::Sha256(QStringLiteral("t")) +
                                         QStringLiteral(".json"));
    // Puts the same document in both places the controller looks: the raw bytes in the file and
    // the decoded text in the engine.
    const auto plant = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // The engine hands the text over up to a NUL byte.
        const qsizetype nul = bytes.indexOf('\0');
        // Cuts the text at the NUL as the engine does. For the array below the NUL is at index 29,
        // so 29 bytes are handed over while the file has all of them.
        backend.DeviceStateConfigs.insert(QStringLiteral("t"), QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul)));
    };
    // Lists the copies kept beside the document afresh at each call, so it can be asked before and
    // after a step.
    const auto aside = [&] {
        return QDir(folder.filePath(QStringLiteral("Devices")))
            .entryList({QFileInfo(path).fileName() + QStringLiteral(".corrupt-*")}, QDir::Files);
    };
    backend.SettingsPath = folder.path();
    backend.SetResult(QStringLiteral("GetDeviceHaveExclusiveControl"), true);
    backend.SetResult(QStringLiteral("GetDeviceLnaStateMax"), std::uint32_t{9});
    controller->SetDevices({Entry("TEST", QStringLiteral("t"))});

    // The length is given because the bytes contain a NUL; without it the array would end there,
    // and the part behind it would not be in the file.
    const QByteArray repaired("{\"LnaState\": 4, \"IfGr\": \"35\"}\0\"Old\": 1}", 37);
    plant(repaired);
    // Closes messages left from before, so the next call returns just those shown by the start.
    CloseShownMessages();
    controller->Start(0);
    EXPECT_EQ(controller->LnaState(), 4u);
    QStringList told = CloseShownMessages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("was read with 2 repairs:"))) << told.first().toStdString();
    ASSERT_EQ(aside().size(), 1);
    QFile kept(QFileInfo(path).dir().filePath(aside().first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The copy includes the NUL and what follows it, none of which the engine's text contains.
    EXPECT_EQ(kept.readAll(), repaired);
    // Read before Close is called, so the repaired document was stored by the start itself.
    const auto stored = HardwareSettingsModel::FromJson(backend.DeviceStateConfigs.value(QStringLiteral("t")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->LnaState, 4u);
    controller->Close();

    // The next start finds what was stored as it stands: nothing is told or kept aside again.
    plant(backend.DeviceStateConfigs.value(QStringLiteral("t")).toUtf8());
    controller->Start(0);
    EXPECT_EQ(controller->LnaState(), 4u);
    EXPECT_TRUE(CloseShownMessages().isEmpty());
    controller->Close();
    EXPECT_EQ(aside().size(), 1);

    // Unreadable: told, kept as it is, and aside before a change replaces it.
    QFile::remove(kept.fileName());
    plant("{\"LnaState\": 4,");
    controller->Start(0);
    told = CloseShownMessages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(QStringLiteral("could not be read"))) << told.first().toStdString();
    controller->Close();
    // Opening and closing without a change neither replaces the document nor makes a copy of it.
    EXPECT_TRUE(aside().isEmpty());
    controller->Start(0);
    // The document is still unreadable, so a message may be open again; it is closed unread
    // because its text was checked above.
    CloseShownMessages();
    controller->SetLnaState(5);
    controller->Close();
    // The change is about to replace the document, and the old bytes are kept aside before they
    // are lost.
    ASSERT_EQ(aside().size(), 1);
    QFile unreadable(QFileInfo(path).dir().filePath(aside().first()));
    ASSERT_TRUE(unreadable.open(QIODevice::ReadOnly));
    EXPECT_EQ(unreadable.readAll(), "{\"LnaState\": 4,");
}

// The stored settings are applied just when this program controls the device alone. Otherwise they
// would change it under another user.
TEST_F(DeviceLifecycle, AStoredHardwareDocumentIsAppliedWithExclusiveControlOnly)
{
    HardwareSettingsModel stored;
    stored.DeviceCenterFrequency = 14200000;
    stored.DeviceSampleRate = 20e6; // above the device's maximum
    stored.LnaState = 4;
    stored.IfGr = 35;
    backend.DeviceStateConfigs.insert(QStringLiteral("t"), *HardwareSettingsModel::ToJson(stored));
    backend.SetResult(QStringLiteral("GetDeviceMaxSampleRate"), 10e6);
    backend.SetResult(QStringLiteral("GetDeviceLnaStateMax"), std::uint32_t{9});
    backend.SetResult(QStringLiteral("GetDeviceMaxCenterFrequency"), std::uint64_t{2000000000});
    controller->SetDevices({Entry("TEST", QStringLiteral("t"))});

    controller->Start(0); // no exclusive control: the document is not read
    EXPECT_EQ(backend.CallCount(QStringLiteral("GetDeviceStateConfig")), 0);
    EXPECT_NE(controller->DeviceCenterFrequency(), 14200000u);
    controller->Close();

    // Planted again so that the open below does not depend on what the first close may have stored
    // under the key.
    backend.DeviceStateConfigs.insert(QStringLiteral("t"), *HardwareSettingsModel::ToJson(stored));
    backend.SetResult(QStringLiteral("GetDeviceHaveExclusiveControl"), true);
    controller->Start(0);
    EXPECT_EQ(controller->DeviceCenterFrequency(), 14200000u);
    // The tuned frequency follows the restored centre frequency.
    EXPECT_EQ(controller->DeviceTunedFrequency(), 14200000u);
    // The stored 20e6 is cut to the device's maximum of 10e6 rather than sent as it is.
    EXPECT_EQ(controller->DeviceSampleRate(), 10e6);
    EXPECT_EQ(controller->LnaState(), 4u);
    EXPECT_EQ(controller->IfGr(), 35u);
}

// A new file is accepted for a file entry alone. What happens next depends on the state: a running
// device is reopened with it, a stopped one waits for the next start.
TEST_F(DeviceLifecycle, ReplacingTheIqFileChecksTheEntryAndRestarts)
{
    controller->UpdateIqFileName(QStringLiteral("/a.wav")); // no entry selected
    EXPECT_TRUE(controller->IQFilename().isEmpty());

    controller->SetDevices({Entry("TEST", QStringLiteral("t")), Entry("FILE", QString())});
    controller->Start(0);
    controller->UpdateIqFileName(QStringLiteral("/a.wav")); // not a file entry
    EXPECT_TRUE(controller->IQFilename().isEmpty());
    controller->Close();

    controller->OnRequestIqFileDialog = [] { return QStringLiteral("/first.wav"); };
    controller->Start(1);
    Clear();
    controller->UpdateIqFileName(QStringLiteral("/second.wav"));
    EXPECT_TRUE(controller->Started());
    EXPECT_EQ(backend.CallsTo(QStringLiteral("OpenDevice")).value(0).Arguments.value(2), "/second.wav");
    // The old file was closed once before the new one was opened.
    EXPECT_EQ(backend.CallCount(QStringLiteral("CloseDevice")), 1);
    // The entry's id changes with the file, so the state is stored under the new path from now on.
    EXPECT_EQ(controller->Devices().value(1).Id, "/second.wav");

    // Open and stopped (a file played to its end): the next start opens the new file, not the old.
    controller->Start(1);
    ASSERT_FALSE(controller->Started());
    Clear();
    controller->UpdateIqFileName(QStringLiteral("/third.wav"));
    EXPECT_FALSE(controller->Started());
    controller->Start(1);
    EXPECT_TRUE(controller->Started());
    // A plain restart of the open device would have played the old file; the new path shows that
    // it was opened anew.
    EXPECT_EQ(backend.CallsTo(QStringLiteral("OpenDevice")).value(0).Arguments.value(2), "/third.wav");
}

// A source computes extra spectra just while it is the selected one, so moving the selection has
// to switch them off and on at the engine.
TEST_F(DeviceLifecycle, SelectionChangesSwitchTheSpectraOfAStartedSource)
{
    controller->SetDevices({Entry("TEST", QStringLiteral("t"))});
    controller->Start(0);
    RadioDeviceController secondary(&backend, controller.get(), &router, nullptr, &agc);
    // The router can select a source by name after it was registered; binding is what makes the
    // source react to a selection.
    router.RegisterSource(secondary.DisplayName(), &secondary);
    secondary.BindDisplayRouter();
    Clear();

    router.SelectSource(QStringLiteral("Secondary SP"));
    // The primary has lost the selection, so its own spectra are the ones switched off.
    EXPECT_EQ(Sent("SetReceiverAuxDisplayFftEnable"), QStringList({"false"}));
    EXPECT_EQ(Sent("SetReceiverMpxFftEnable"), QStringList({"false"}));
    // The names come in a fixed order at the head of what was raised; later ones are not looked
    // at.
    EXPECT_EQ(raised.mid(0, 4),
              Names({"IsActiveAudioDisplaySource", "RdsDecoderEnable", "FillSpectrum", "FrequencyTicks"}));
    Clear();
    router.SelectSource(QStringLiteral("Primary SP"));
    EXPECT_EQ(Sent("SetReceiverAudioFftEnable"), QStringList({"true"}));
    // The decoder is reset when the source is selected again, so that old RDS data does not carry
    // over.
    EXPECT_EQ(backend.CallCount(QStringLiteral("ResetReceiverRdsDecoder")), 1);
    // The secondary is a local and the router belongs to the fixture, so it has to be taken out
    // before it is destroyed.
    router.UnregisterSource(secondary.DisplayName());
}

// Against the engine's Test Signal Receiver.

namespace {

using DeviceLifecycleOnTheEngine = EngineTest;

} // namespace

// The same life of a device, now with real scans, threads and spectra. A document is planted
// twice: during a run, where it must be ignored, and after a close, where it must be applied.
TEST_F(DeviceLifecycleOnTheEngine, RefreshStartStopCloseAndTheStoredHardwareState)
{
    TessaroNativeBackendImpl backend;
    ASSERT_TRUE(backend.Start());
    GlobalSettingsProvider settings(&backend);
    DisplayRouterController router;
    AudioAgcProfilesController agc(&settings);
    ModuleController modules(&backend, &settings, &router, &agc);
    RecordingModule module(QStringLiteral("Probe"));
    modules.Register(&module);
    RadioDeviceController controller(&backend, nullptr, &router, &modules, &agc);
    QStringList raised;
    QObject::connect(&controller, &ObservableObject::PropertyChanged,
                     [&raised](const QString& name) { raised.append(name); });

    controller.RefreshDeviceList();
    EXPECT_EQ(controller.Devices().value(0).DisplayName, "Refreshing...");
    ASSERT_TRUE(WaitFor([&] { return controller.RefreshDevicesComplete(); }, 20000));
    // A copy is kept so that both iterators below come from the same list and the entry found
    // stays valid.
    const QList<AvailableDeviceModel> devices = controller.Devices();
    const auto test = std::find_if(devices.begin(), devices.end(),
                                   [](const AvailableDeviceModel& entry) { return entry.Type == "TEST"; });
    ASSERT_NE(test, devices.end());
    // The position depends on what the scan found, so the entry is searched for by type and its
    // index derived from that.
    const int index = static_cast<int>(test - devices.begin());
    const QString id = test->Id;
    EXPECT_TRUE(module.Received.contains(QStringLiteral("Event(3, 1)")));

    // The spectrum callback can run on a thread of the engine, so the counter is shared under this
    // lock.
    std::mutex mutex;
    int rows = 0;
    controller.OnMainFftAvailable.Subscribe([&](const IRadioDeviceController::Bins& bins) {
        std::lock_guard lock(mutex);
        // Counts just the rows with 400 bins, the display width set below; a row made for another
        // width does not count.
        rows += bins.size() == 400 ? 1 : 0;
    });
    controller.SetMainDisplayWidth(400.0);
    raised.clear();
    controller.Start(index);
    ASSERT_TRUE(controller.Started());
    EXPECT_TRUE(ContainsInOrder(raised, StartAnnouncements));
    EXPECT_TRUE(controller.HaveExclusiveControl());
    EXPECT_EQ(controller.DeviceTunedFrequency(), controller.DeviceCenterFrequency());
    EXPECT_TRUE(WaitFor(
        [&] {
            std::lock_guard lock(mutex);
            return rows >= 3;
        },
        20000));

    // A restart keeps the document applied at the open: a planted one is not read.
    const std::uint64_t centre = controller.DeviceCenterFrequency();
    HardwareSettingsModel planted;
    planted.DeviceCenterFrequency = 101300000;
    planted.DeviceSampleRate = 2e6;
    planted.IfGr = 40;
    planted.LnaState = 2;
    backend.SetDeviceStateConfig(id, *HardwareSettingsModel::ToJson(planted));
    // Stops the device but keeps it open, so the next start is a restart and not an open.
    controller.Start(index);
    EXPECT_FALSE(controller.Started());
    controller.Start(index);
    ASSERT_TRUE(controller.Started());
    EXPECT_EQ(controller.DeviceCenterFrequency(), centre);

    controller.Close();
    const auto saved = HardwareSettingsModel::FromJson(backend.GetDeviceStateConfig(id));
    ASSERT_TRUE(saved.has_value());
    // The close wrote the settings in use over the planted document, which is why that is planted
    // once more below.
    EXPECT_EQ(saved->DeviceCenterFrequency, centre);

    // The next open restores the stored state.
    backend.SetDeviceStateConfig(id, *HardwareSettingsModel::ToJson(planted));
    controller.Start(index);
    ASSERT_TRUE(controller.Started());
    EXPECT_EQ(controller.DeviceCenterFrequency(), 101300000u);
    EXPECT_EQ(controller.LnaState(), 2u);
    controller.Close();
    modules.Unregister(&module);
}

// Plays a real recording twice. Without the rewind the second start would begin at the end of the
// file and stop at once.
TEST_F(DeviceLifecycleOnTheEngine, AnIqFilePlayedToItsEndPlaysAgainOnTheNextStart)
{
    const QString path = ConfigFolder() + QStringLiteral("/band_7100000HZ.wav");
    // Needs the sox program on the machine; it writes a stereo file of 1.2 seconds. The path is
    // put in single quotes for the shell, and a non-zero exit status ends the test here.
    ASSERT_EQ(
        std::system(("sox -q -n -r 64000 -c 2 -b 16 -e signed-integer '" + path.toStdString() + "' synth 1.2 sine 3000")
                        .c_str()),
        0);
    TessaroNativeBackendImpl backend;
    ASSERT_TRUE(backend.Start());
    GlobalSettingsProvider settings(&backend);
    DisplayRouterController router;
    AudioAgcProfilesController agc(&settings);
    ModuleController modules(&backend, &settings, &router, &agc);
    RadioDeviceController controller(&backend, nullptr, &router, &modules, &agc);
    controller.RefreshDeviceList();
    ASSERT_TRUE(WaitFor([&] { return controller.RefreshDevicesComplete(); }, 20000));
    const QList<AvailableDeviceModel> devices = controller.Devices();
    const auto file = std::find_if(devices.begin(), devices.end(),
                                   [](const AvailableDeviceModel& entry) { return entry.Type == "FILE"; });
    ASSERT_NE(file, devices.end());
    const int index = static_cast<int>(file - devices.begin());
    // Sets the file directly, so no dialog callback is needed.
    controller.SetIQFilename(path);

    for (int play = 1; play <= 2; ++play) {
        SCOPED_TRACE(play);
        controller.Start(index);
        ASSERT_TRUE(controller.Started());
        // Still playing a moment later, from the beginning.
        Pump(300);
        EXPECT_TRUE(controller.Started());
        EXPECT_EQ(controller.CurrentTimeSeconds(), 0u);
        ASSERT_TRUE(WaitFor([&] { return !controller.Started(); }, 20000));
        // 1.2 seconds show as 1 whole second. The second pass has to come back to 0 first, so a
        // time left from the first pass would be noticed.
        EXPECT_EQ(controller.CurrentTimeSeconds(), 1u);
    }
    controller.Close();
}
