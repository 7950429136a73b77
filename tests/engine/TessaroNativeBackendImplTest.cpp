/*
 * Tests the native backend from its public calls down to the engine's C entry points. Where the
 * real engine would hide what it was given, an override sends one entry point to a fake that
 * counts or records, and some fakes pass the call on to the real function. The fakes are plain
 * functions, so what they see is kept in file-scope variables that the tests set back before use.
 * The remaining tests run the real engine on its built-in test signal, in a settings folder of
 * their own.
 */
#include "EngineTestSupport.h"
#include "support/TestEvents.h"

#include "engine/ReceiverAudioCallback.h"
#include "engine/TessaroBackendSingleton.h"
#include "engine/TessaroListeners.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "engine/tessarobackendImports.h"
#include "tessaro/api/TessaroApi.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

using Backend = ITessaroBackend;
using Callback = ITessaroBackend::Callback;
using namespace TestEvents;

namespace {

// Sends every call of one entry point to `fake` for the life of this object.
class EntryPointOverride
{
public:
    // Keeps the pointer and not a copy of the name, so the text must outlive this object. The
    // callers pass string literals.
    EntryPointOverride(const char* name, void* fake) : _name(name)
    {
        tessarobackendImports::OverrideEntryPointForTesting(name, fake);
    }
    // A null function ends the override, also when a failed assertion leaves the test early.
    // Without this the fake would stay in place for the tests that follow.
    ~EntryPointOverride() { tessarobackendImports::OverrideEntryPointForTesting(_name, nullptr); }
    // A copy would end the override when the first of the two objects goes, while the other still
    // counts on it.
    EntryPointOverride(const EntryPointOverride&) = delete;
    EntryPointOverride& operator=(const EntryPointOverride&) = delete;

private:
    const char* _name;
};

// Fetches the library's own function so that a fake can pass a call on. The cast is unchecked: the
// caller has to name the exact signature.
template <typename Function> Function Real(const char* name)
{
    return reinterpret_cast<Function>(tessarobackendImports::LibraryEntryPoint(name));
}

// The counting fake engine of the registration tests: lookups pass through to the engine, the 19
// registration entry points only count.
struct Counts
{
    // Set back as a whole before each table row is tried, so the expected numbers below are per
    // row and not running totals.
    int deviceLookups = 0;
    int receiverLookups = 0;
    std::uint64_t deviceId = 0;
    std::uint64_t receiverId = 0;
    // The index is the row in the registrations table, here and in peers.
    std::array<int, 19> registrations{};
    std::array<void*, 19> peers{};
    // The total over all slots. Together with the count of one slot it shows that no other entry
    // point was called: slot 1 and total 1.
    int Registrations() const
    {
        int sum = 0;
        for (int n : registrations)
            sum += n;
        return sum;
    }
} counts;

// Both pointers must be set before the overrides are, since the counting functions call through
// them without a test.
void* (*realGetDevice)(void*, std::uint64_t) = nullptr;
void* (*realGetReceiver)(void*, std::uint64_t) = nullptr;

void* CountingGetDevice(void* self, std::uint64_t id)
{
    ++counts.deviceLookups;
    counts.deviceId = id;
    // Passes the lookup on, so the backend goes on with what the engine really answers for that
    // id.
    return realGetDevice(self, id);
}

void* CountingGetReceiver(void* self, std::uint64_t id)
{
    ++counts.receiverLookups;
    counts.receiverId = id;
    return realGetReceiver(self, id);
}

// An entry point is a bare function pointer and can't carry data, so the slot number is part of
// the type: each N gives a function of its own that writes to its own slot.
template <std::size_t N> void CountingRegistration(void*, void* peer)
{
    ++counts.registrations[N];
    counts.peers[N] = peer;
}

// One row of the table: which entry point a setter must reach and how to call its factory and
// setter. Both kinds of setter are wrapped to the same signature, so that one loop can run them
// all.
struct Registration
{
    const char* entryPoint;
    // Decides whether a receiver lookup is expected after the device lookup.
    bool onReceiver;
    std::function<Callback(Backend&)> make;
    std::function<void(Backend&, std::uint64_t, std::uint64_t, Callback)> set;
};

// The typed null pointer gives the factory its listener type without a listener. None is needed,
// as the counting functions never deliver anything.
#define RECEIVER_REGISTRATION(Set, Create, Listener, EntryPoint)                                                       \
    Registration                                                                                                       \
    {                                                                                                                  \
        EntryPoint, true, [](Backend& b) { return b.Create(static_cast<Listener*>(nullptr)); },                        \
            [](Backend& b, std::uint64_t d, std::uint64_t r, Callback c) { b.Set(d, r, c); }                           \
    }
// The same for setters that take only a device id; the receiver id is accepted and dropped.
#define DEVICE_REGISTRATION(Set, Create, Listener, EntryPoint)                                                         \
    Registration                                                                                                       \
    {                                                                                                                  \
        EntryPoint, false, [](Backend& b) { return b.Create(static_cast<Listener*>(nullptr)); },                       \
            [](Backend& b, std::uint64_t d, std::uint64_t, Callback c) { b.Set(d, c); }                                \
    }

// The row number ties everything together: fake i is installed for row i and counts in slot i.
// Neighbouring rows must have different callback types, because the test offers each setter the
// callback of the next row as a wrong one. A new row needs the size 19 raised here, in Counts and
// in the loops.
const Registration registrations[19] = {
    RECEIVER_REGISTRATION(SetMainDisplayFftCallback, CreateMainDisplayFftCallback, IMainDisplayFftListener,
                          "tessaro_ITessaroReceiver_SetMainDisplayFftCallback"),
    RECEIVER_REGISTRATION(SetAuxDisplayFftCallback, CreateAuxDisplayFftCallback, IAuxDisplayFftListener,
                          "tessaro_ITessaroReceiver_SetDisplayFftCallback"),
    RECEIVER_REGISTRATION(SetAudioDisplayFftCallback, CreateAudioDisplayFftCallback, IReceiverAudioFftListener,
                          "tessaro_ITessaroReceiver_SetAudioFftCallback"),
    DEVICE_REGISTRATION(SetDeviceParamsChangedCallback, CreateDeviceParamsChangedCallback, IDeviceParamsChangedListener,
                        "tessaro_ITessaroDevice_SetParamsChangedCallback"),
    DEVICE_REGISTRATION(SetDeviceRemoteInformationCallback, CreateDeviceRemoteInformationCallback,
                        IDeviceRemoteInformationListener, "tessaro_ITessaroDevice_SetRemoteInformationCallback"),
    DEVICE_REGISTRATION(SetDeviceNetworkStatisticsCallback, CreateDeviceNetworkStatisticsCallback,
                        IDeviceNetworkStatisticsListener, "tessaro_ITessaroDevice_SetNetworkStatisticsCallback"),
    DEVICE_REGISTRATION(SetDeviceIqCallback, CreateDeviceIqCallback, IDeviceIqListener,
                        "tessaro_ITessaroDevice_SetIqCallback"),
    DEVICE_REGISTRATION(SetDeviceDisconnectedCallback, CreateDeviceDisconnectedCallback, IDeviceDisconnectedListener,
                        "tessaro_ITessaroDevice_SetDisconnectedCallback"),
    RECEIVER_REGISTRATION(SetPowerMeasurementCallback, CreatePowerMeasurementCallback, IPowerMeasurementListener,
                          "tessaro_ITessaroReceiver_SetPowerMeasurementCallback"),
    RECEIVER_REGISTRATION(SetOverloadStatusCallback, CreateOverloadStatusCallback, IOverloadListener,
                          "tessaro_ITessaroReceiver_SetOverloadCallback"),
    RECEIVER_REGISTRATION(SetDeviceGainChangedCallback, CreateDeviceGainChangedCallback, IGainListener,
                          "tessaro_ITessaroReceiver_SetGainCallback"),
    RECEIVER_REGISTRATION(SetDeviceHdrStatusCallback, CreateDeviceHdrStatusCallback, IHdrModeListener,
                          "tessaro_ITessaroReceiver_SetHdrModeCallback"),
    RECEIVER_REGISTRATION(SetReceiverWfmStereoCallback, CreateWfmStereoStatusCallback, IWfmStereoListener,
                          "tessaro_ITessaroReceiver_SetWfmStereoCallback"),
    RECEIVER_REGISTRATION(SetReceiverAudioCallback, CreateReceiverAudioCallback, IReceiverAudioListener,
                          "tessaro_ITessaroReceiver_SetAudioCallback"),
    RECEIVER_REGISTRATION(SetPlaybackStatusCallback, CreatePlaybackStatusCallback, IPlaybackStatsListener,
                          "tessaro_ITessaroReceiver_SetPlaybackStatsCallback"),
    RECEIVER_REGISTRATION(SetMpxFftCallback, CreateMpxFftCallback, IReceiverMpxFftListener,
                          "tessaro_ITessaroReceiver_SetMpxFftCallback"),
    RECEIVER_REGISTRATION(SetRdsUpdateCallback, CreateRdsUpdateCallback, IReceiverRdsUpdateListener,
                          "tessaro_ITessaroReceiver_SetRdsUpdateCallback"),
    RECEIVER_REGISTRATION(SetRdsConstellationCallback, CreateRdsConstellationCallback,
                          IReceiverRdsConstellationListener, "tessaro_ITessaroReceiver_SetRdsConstellationCallback"),
    RECEIVER_REGISTRATION(SetReceiverSamOffsetCallback, CreateReceiverSamOffsetCallback, IReceiverSamOffsetListener,
                          "tessaro_ITessaroReceiver_SetSamOffsetCallback"),
};

// Expands to the addresses of CountingRegistration<0> to CountingRegistration<18>, in the order of
// the table.
template <std::size_t... N> std::array<void*, 19> CountingRegistrations(std::index_sequence<N...>)
{
    return {reinterpret_cast<void*>(&CountingRegistration<N>)...};
}

// Exactly the class its factory makes is accepted, not one derived from it.
class DerivedAudioCallback : public ReceiverAudioCallback
{
public:
    using ReceiverAudioCallback::ReceiverAudioCallback;
};

// Returns the message of the expected error type, or "no error" if the call went through, so that
// one comparison checks both type and text. An exception of an unrelated type is not caught and
// fails the test.
template <typename Error, typename Call> std::string ErrorText(Call call)
{
    try {
        call();
    } catch (const Error& error) {
        return error.what();
    }
    return "no error";
}

using NativeBackend = EngineTest;

} // namespace

// For each of the 19 setters, first offers callbacks that must be refused without a trace in the
// engine, then its own callback, which must cause exactly one registration.
TEST_F(NativeBackend, ARegistrationTakesOnlyItsOwnCallbackAndTestsItBeforeAnyEngineCall)
{
    TessaroNativeBackendImpl backend;
    // The real functions are fetched before the overrides below are set, so that the fakes have
    // somewhere to pass the lookups.
    realGetDevice = Real<void* (*)(void*, std::uint64_t)>("tessaro_Tessaro_GetDevice");
    realGetReceiver = Real<void* (*)(void*, std::uint64_t)>("tessaro_ITessaroDevice_GetReceiver");
    EntryPointOverride device("tessaro_Tessaro_GetDevice", reinterpret_cast<void*>(&CountingGetDevice));
    EntryPointOverride receiver("tessaro_ITessaroDevice_GetReceiver", reinterpret_cast<void*>(&CountingGetReceiver));
    const auto fakes = CountingRegistrations(std::make_index_sequence<19>());
    // Overrides can't be copied or moved, so the vector holds pointers. They are declared after
    // the backend and therefore end before it is destroyed.
    std::vector<std::unique_ptr<EntryPointOverride>> registrationFakes;
    for (std::size_t i = 0; i < 19; ++i)
        registrationFakes.push_back(std::make_unique<EntryPointOverride>(registrations[i].entryPoint, fakes[i]));

    const Callback derived{MakeEngineCallback<DerivedAudioCallback>(nullptr)};
    for (std::size_t i = 0; i < 19; ++i) {
        const Registration& r = registrations[i];
        counts = {};
        // An empty callback, the next row's callback (row 18 wraps round to row 0) and the derived
        // one. For the audio setter the last is the hard case: a test by dynamic_cast would accept
        // it, so the backend has to compare the exact class.
        const Callback refused[] = {Callback{}, registrations[(i + 1) % 19].make(backend), derived};
        for (const Callback& callback : refused)
            EXPECT_EQ(ErrorText<std::invalid_argument>([&] { r.set(backend, 41, 42, callback); }),
                      "Invalid callback type")
                << r.entryPoint;
        // The refusal must come first: a lookup made before the type test would already show here.
        EXPECT_EQ(counts.deviceLookups, 0) << r.entryPoint;
        EXPECT_EQ(counts.receiverLookups, 0) << r.entryPoint;
        EXPECT_EQ(counts.Registrations(), 0) << r.entryPoint;

        // Its own callback: the device (and the receiver) looked up by the ids as given, untested, and
        // the object handed to its engine registration.
        const Callback own = r.make(backend);
        // The ids 41 and 42 name nothing open. The setter still has to pass them on and make its
        // registration, whatever the lookups return.
        r.set(backend, 41, 42, own);
        EXPECT_EQ(counts.deviceLookups, 1) << r.entryPoint;
        EXPECT_EQ(counts.deviceId, 41u) << r.entryPoint;
        EXPECT_EQ(counts.receiverLookups, r.onReceiver ? 1 : 0) << r.entryPoint;
        // A device setter must leave the receiver side alone, so the id stays at the 0 it was
        // reset to.
        EXPECT_EQ(counts.receiverId, r.onReceiver ? 42u : 0u) << r.entryPoint;
        EXPECT_EQ(counts.registrations[i], 1) << r.entryPoint;
        EXPECT_EQ(counts.Registrations(), 1) << r.entryPoint;
        // The engine must get the native object inside this very callback, not a new one made on
        // the way.
        EXPECT_EQ(counts.peers[i], own.NativeObject->CPtr()) << r.entryPoint;
    }
}

TEST_F(NativeBackend, ASecondMainWindowIsRefusedAndTheFirstStays)
{
    TessaroNativeBackendImpl backend;
    QWidget first;
    QWidget second;
    EXPECT_EQ(backend.GetMainWindow(), nullptr);
    backend.RegisterMainWindow(&first);
    // The second call has to throw before it stores anything; the next check would otherwise find
    // the second window.
    EXPECT_EQ(ErrorText<std::logic_error>([&] { backend.RegisterMainWindow(&second); }), "Mainwindow already set");
    EXPECT_EQ(backend.GetMainWindow(), &first);
}

TEST_F(NativeBackend, TheServerListRoundTripsInOrderWithEveryField)
{
    TessaroNativeBackendImpl backend;
    // The rows differ in what they leave empty and take the ends of the port range, 1 and 65535.
    // The last flag decides the device type further down: true gives NETWORK-ZEPH, false gives
    // SERVER.
    const QList<Backend::Server> servers = {
        {50000, QStringLiteral("127.0.0.7"), QStringLiteral("shack.local"), QStringLiteral("Shack"),
         QStringLiteral("ann"), QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"),
         true},
        {1, QString(""), QStringLiteral("localhost"), QStringLiteral("\u00dcberall \u2602"), QString(""), QString(""),
         false},
        {65535, QStringLiteral("::1"), QString(""), QString(""), QStringLiteral("b"), QStringLiteral("c"), true},
    };
    backend.SetConfigServerList(servers);
    EXPECT_EQ(backend.GetConfigServerList(), servers);

    // The configured servers join the device list, after the engine's own entries and in order, one entry per
    // streaming mode.
    backend.SetGlobalSettingsConfig(QStringLiteral("{\"DeviceDiscoveryEnabled\": false}"));
    EXPECT_TRUE(backend.RefreshDeviceList(true));
    const QList<Backend::Device> devices = backend.GetDeviceList();
    // The engine's three entries plus three servers with three modes each: 3 + 3 * 3 = 12. Server
    // n therefore starts at index 3 + 3 * n, which gives 3, 6 and 9. The assertion stops the test
    // before a shorter list is indexed.
    ASSERT_EQ(devices.size(), 12);
    EXPECT_EQ(devices[0].type, QStringLiteral("TEST"));
    EXPECT_EQ(devices[0].id, QStringLiteral("test-signal-0"));
    EXPECT_EQ(devices[0].displayName, QStringLiteral("Test Signal Receiver"));
    EXPECT_EQ(devices[0].deviceType, Backend::DeviceType::IqDevice);
    EXPECT_EQ(devices[1].type, QStringLiteral("FILE"));
    EXPECT_EQ(devices[2].id, QStringLiteral("test-signal-dual"));
    EXPECT_TRUE(devices[2].hasSecondaryReceiver);
    // The id is built from the IP address where there is one, not from the host name, and the 0
    // after it is the server's position in the list.
    const Backend::Device firstServer{QStringLiteral("NETWORK-ZEPH"),
                                      Backend::DeviceType::NetworkIqDevice,
                                      QStringLiteral("Shack (Full IQ)"),
                                      QStringLiteral("host=127.0.0.7;port=50000,source=0"),
                                      0,
                                      false,
                                      false,
                                      true};
    EXPECT_EQ(devices[3], firstServer);
    EXPECT_EQ(devices[4].deviceType, Backend::DeviceType::NetworkChannelIqDevice);
    EXPECT_EQ(devices[5].deviceType, Backend::DeviceType::NetworkAudioDevice);
    EXPECT_EQ(devices[6].type, QStringLiteral("SERVER"));
    // This server has no IP address, so its host name takes that place in the id.
    EXPECT_EQ(devices[6].id, QStringLiteral("host=localhost;port=1,source=0"));
    EXPECT_EQ(devices[6].breadcrum, 1u);
    // With neither a display name nor a host name, the label falls back to address and port.
    EXPECT_EQ(devices[9].displayName, QStringLiteral("::1:65535 (Full IQ)"));
    EXPECT_EQ(devices[9].breadcrum, 2u);

    // An absent text is the engine's argument error; the stored list stays.
    Backend::Server absent;
    // The other texts of this entry keep their default, a null QString.
    absent.ipAddress = QStringLiteral("127.0.0.1");
    // Written out because the kind of the error is checked, which EXPECT_THROW can't do.
    try {
        backend.SetConfigServerList({absent});
        ADD_FAILURE() << "no error";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.GetKind(), EngineError::Kind::ArgumentNull);
    }
    EXPECT_EQ(backend.GetConfigServerList(), servers);

    // An empty list is a valid value that clears the stored servers, unlike the refused one above.
    backend.SetConfigServerList({});
    EXPECT_TRUE(backend.GetConfigServerList().isEmpty());
}

namespace {
QStringList executed;
int executions = 0;
// Stands in for the server's blocking run: it notes the arguments and returns at once. They are
// turned into a QStringList during the call, so nothing of the passed list is needed later.
std::int32_t RecordingExecute(void*, void* args)
{
    ++executions;
    executed = TessaroStringList(args, false).ToStringList();
    return 0;
}
// Pairs of receiver id and value, in the order of the calls.
std::vector<std::pair<std::uint64_t, std::uint32_t>> deemphasis;
std::int32_t RecordingDeemphasis(void*, std::uint64_t receiverId, std::uint32_t value)
{
    deemphasis.emplace_back(receiverId, value);
    return 1;
}
} // namespace

namespace {

std::int32_t (*realRefresh)(void*, std::int32_t) = nullptr;
// Atomic because the prefetched rescan runs on a thread other than the test's.
std::atomic<int> rescans = 0;
std::atomic<int> rescansElsewhere = 0; // not on the thread that asked for the refresh
// Written before the prefetch begins, so the counting function can read it from the other thread
// without a lock.
std::thread::id asking;

std::int32_t CountingRefresh(void* self, std::int32_t useAutoDiscovery)
{
    ++rescans;
    if (std::this_thread::get_id() != asking)
        ++rescansElsewhere;
    // Runs the real rescan after counting it, so the device list read later is genuine.
    return realRefresh(self, useAutoDiscovery);
}

} // namespace

// The rescan begun at the start answers the first refresh with discovery, asked while it runs or soon
// after: the engine rescans once for both. Every later refresh, and one without discovery, rescans.
TEST_F(NativeBackend, TheFirstRefreshTakesTheRescanBegunAtTheStart)
{
    realRefresh = Real<std::int32_t (*)(void*, std::int32_t)>("tessaro_Tessaro_RefreshDeviceList");
    EntryPointOverride refresh("tessaro_Tessaro_RefreshDeviceList", reinterpret_cast<void*>(&CountingRefresh));
    for (const bool discovery : {true, false}) {
        SCOPED_TRACE(discovery);
        // A fresh backend for each pass, since a prefetched rescan can answer only one refresh.
        TessaroNativeBackendImpl backend;
        // Turns network discovery off in the settings, so a rescan doesn't ask the network. The
        // argument of RefreshDeviceList is separate from this and still decides whether the
        // prefetched rescan may be used.
        backend.SetGlobalSettingsConfig(QStringLiteral("{\"DeviceDiscoveryEnabled\": false}"));
        rescans = 0;
        rescansElsewhere = 0;
        asking = std::this_thread::get_id();
        backend.PrefetchDeviceList();
        backend.PrefetchDeviceList(); // one rescan under way at a time
        EXPECT_TRUE(backend.RefreshDeviceList(discovery));
        // With discovery the refresh takes over the prefetched rescan, which makes 1. Without it
        // the refresh adds its own, which makes 2. The second prefetch call adds nothing in either
        // case.
        EXPECT_EQ(rescans.load(), discovery ? 1 : 2);
        // Just the prefetched rescan ran on another thread; a refresh that needs its own does it
        // on the thread that asked.
        EXPECT_EQ(rescansElsewhere.load(), 1);
        const QList<Backend::Device> devices = backend.GetDeviceList();
        ASSERT_FALSE(devices.isEmpty());
        EXPECT_EQ(devices[0].displayName, QStringLiteral("Test Signal Receiver"));
        EXPECT_TRUE(backend.RefreshDeviceList(true));
        // The prefetched rescan is used up, or was passed over, so this refresh costs one more: 2
        // or 3.
        EXPECT_EQ(rescans.load(), discovery ? 2 : 3);
    }
}

TEST_F(NativeBackend, ExecuteServerHandsTheWholeArgumentListOver)
{
    TessaroNativeBackendImpl backend;
    EntryPointOverride execute("tessaro_TessaroServerManager_Execute", reinterpret_cast<void*>(&RecordingExecute));
    // File-scope counters keep their value between tests, so this one starts from zero.
    executions = 0;
    backend.ExecuteServer({QStringLiteral("--server")});
    EXPECT_EQ(executions, 1);
    EXPECT_EQ(executed, QStringList{QStringLiteral("--server")});
    // An option and its value as separate arguments: the list must arrive unjoined, in order and
    // with the leading --server still there.
    const QStringList arguments = {QStringLiteral("--server"), QStringLiteral("--port"), QStringLiteral("50000")};
    backend.ExecuteServer(arguments);
    EXPECT_EQ(executed, arguments);
}

TEST_F(NativeBackend, TheDeemphasisReachesTheEngineAsItsTimeConstant)
{
    // No device is opened here. The call reaches the entry point all the same, and the fake looks
    // only at the receiver id and the value.
    TessaroNativeBackendImpl backend;
    EntryPointOverride fake("tessaro_ITessaroDevice_SetReceiverAudioWfmDeemphasisIndex",
                            reinterpret_cast<void*>(&RecordingDeemphasis));
    deemphasis.clear();
    using TimeConstant = Backend::WfmDeemphasisTimeConstant;
    backend.SetReceiverAudioWfmDeemphasisIndex(1, 5, TimeConstant::TimeConstant75us);
    backend.SetReceiverAudioWfmDeemphasisIndex(1, 5, TimeConstant::TimeConstant50us);
    backend.SetReceiverAudioWfmDeemphasisIndex(1, 6, TimeConstant::TimeConstantDisabled);
    // The engine gets microseconds and not the position in the enumeration, with 0 for disabled.
    const std::vector<std::pair<std::uint64_t, std::uint32_t>> expected = {{5, 75}, {5, 50}, {6, 0}};
    EXPECT_EQ(deemphasis, expected);
}

TEST_F(NativeBackend, AnIdThatNamesNothingOpenIsHarmless)
{
    TessaroNativeBackendImpl backend;
    backend.Start();
    // The backend is started but nothing is opened, so no id is valid. Calls with a result must
    // answer false, zero or an empty list.
    const std::uint64_t none = 987654;
    EXPECT_FALSE(backend.StartDevice(none));
    EXPECT_FALSE(backend.SetDeviceCenterFrequency(none, 100'000'000));
    EXPECT_EQ(backend.GetDeviceCenterFrequency(none), 0u);
    EXPECT_EQ(backend.GetDeviceSampleRate(none), 0.0);
    EXPECT_FALSE(backend.GetDeviceSupportsHdrMode(none));
    EXPECT_TRUE(backend.GetDeviceAntennaList(none).isEmpty());
    std::uint64_t receiverId = 0;
    EXPECT_FALSE(backend.AddReceiver(none, receiverId));
    EXPECT_EQ(backend.GetReceiverMaxDemodBandwidth(none, 1), 0.0);
    std::uint32_t notchId = 0;
    EXPECT_FALSE(backend.AddReceiverNotch(none, 1, notchId, 500, 1000));
    // These return nothing, so the test is simply that they come back without an exception.
    backend.SetReceiverTuneOffset(none, 1, 100'000'000);
    backend.SetReceiverAuxDisplayFftEnable(none, 1, true);
    EXPECT_FALSE(backend.CloseDevice(none));
}

TEST_F(NativeBackend, TheAsynchronousFormsAreNotOffered)
{
    TessaroNativeBackendImpl backend;
    EXPECT_FALSE(backend.UseAsyncFunctions());
    // The error must come from the call itself, not later through a returned future. The two calls
    // fail with different types, and callers that tell them apart rely on it.
    EXPECT_THROW(backend.GetGlobalSettingsConfigAsync(), UnsupportedOperationError);
    EXPECT_THROW(backend.OpenDeviceAsync(QStringLiteral("TEST"), Backend::DeviceType::IqDevice,
                                         QStringLiteral("test-signal-0"), 0),
                 NotImplementedError);
    EXPECT_TRUE(backend.GetBackendSupportsDeviceState());
    EXPECT_TRUE(backend.GetBackendSupportsSettingsMenu());
    EXPECT_TRUE(backend.GetBackendSupportsAuxSpectrum());
    EXPECT_TRUE(backend.GetBackendSupportsDeviceSelection());
}

TEST_F(NativeBackend, SettingsDocumentsComeBackAsStored)
{
    TessaroNativeBackendImpl backend;
    // Each document carries the name of its kind, so two kinds stored in one place would show. The
    // line breaks show whether the text is kept as written.
    auto document = [](const char* kind) { return QStringLiteral("{\n  \"Kind\": \"%1\"\n}").arg(kind); };
    backend.SetApplicationStateConfig(document("state"));
    backend.SetApplicationWindowConfig(document("window"));
    backend.SetDockWindowConfig(document("dock"), QStringLiteral("0"));
    backend.SetGlobalSettingsConfig(document("global"));
    backend.SetModuleSettingsConfig(document("modules"));
    backend.SetDeviceStateConfig(QStringLiteral("test-signal-0"), document("hardware"));
    EXPECT_EQ(backend.GetApplicationStateConfig(), document("state"));
    EXPECT_EQ(backend.GetApplicationWindowConfig(), document("window"));
    EXPECT_EQ(backend.GetGlobalSettingsConfig(), document("global"));
    EXPECT_EQ(backend.GetModuleSettingsConfig(), document("modules"));
    EXPECT_EQ(backend.GetDeviceStateConfig(QStringLiteral("test-signal-0")), document("hardware"));
    // The docking layout comes back wrapped together with its version, so only its content is
    // looked for.
    EXPECT_TRUE(backend.GetDockWindowConfig().contains(QStringLiteral("dock")));
    EXPECT_FALSE(backend.GetSettingsPath().isEmpty());
    EXPECT_FALSE(backend.GetBuildHash().isEmpty());
    // An absent text is the engine's argument error, raised in the caller.
    EXPECT_THROW(backend.SetDeviceStateConfig(QString(), document("hardware")), EngineError);
}

namespace {

// A receiver pane's view of the test signal: rows counted with their thread, IQ blocks likewise.
class StreamListener : public QObject, public IMainDisplayFftListener, public IDeviceIqListener
{
public:
    // Called on the engine's thread while the test reads the same fields, hence the lock.
    void OnMainDisplayFftReady(const std::vector<std::uint8_t>& bins) override
    {
        std::lock_guard lock(mutex);
        ++rows;
        rowWidth = bins.size();
        // Once true it stays true, so a single row on the wrong thread is enough to fail the check
        // at the end.
        rowOnUiThread = rowOnUiThread || QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    void OnDeviceIqReady(const std::vector<float>& samples) override
    {
        // No lock here: blocks are expected on the UI thread, which is also the one that reads
        // these fields.
        ++iqBlocks;
        iqOffUiThread = iqOffUiThread || QThread::currentThread() != QCoreApplication::instance()->thread();
        iqFloats += samples.size();
    }

    // Guards the three row fields below it and not the IQ ones.
    std::mutex mutex;
    int rows = 0;
    std::size_t rowWidth = 0;
    bool rowOnUiThread = false;
    std::atomic<int> iqBlocks{0};
    bool iqOffUiThread = false;
    std::size_t iqFloats = 0;
};

} // namespace

// Opens the test signal, waits until both streams have delivered, checks the threads, then takes
// the receiving objects away one by one while the device still streams.
TEST_F(NativeBackend, TheTestSignalReachesItsListenersOnTheirThreads)
{
    TessaroNativeBackendImpl backend;
    EXPECT_TRUE(backend.Start());
    backend.RefreshDeviceList(true);
    // value(0) gives a default entry for an empty list where an index would be out of bounds; the
    // open below would then be refused.
    const Backend::Device entry = backend.GetDeviceList().value(0);
    std::uint64_t deviceId = 0;
    ASSERT_EQ(backend.OpenDevice(entry.type, entry.deviceType, entry.id, entry.breadcrum, deviceId),
              Backend::OpenResult::NoFailure);
    ASSERT_TRUE(backend.StartDevice(deviceId));
    std::uint64_t receiverId = 0;
    ASSERT_TRUE(backend.AddReceiver(deviceId, receiverId));

    // On the heap, so that it can be destroyed in the middle of the stream.
    auto listener = std::make_unique<StreamListener>();
    Callback rows = backend.CreateMainDisplayFftCallback(listener.get());
    Callback iq = backend.CreateDeviceIqCallback(listener.get());
    // Both callbacks are registered before the receiver starts, and the local variables hold on to
    // the callback objects until they are cleared further down.
    backend.SetDeviceIqCallback(deviceId, iq);
    backend.SetMainDisplayFftCallback(deviceId, receiverId, rows);
    backend.SetMainDisplayFftRate(deviceId, 50);
    // Sets how many bins a row has; the listener must later see rows of exactly this width.
    backend.SetReceiverMainDisplayOutputWidth(deviceId, receiverId, 640);
    backend.SetDeviceIqCallbackEnable(deviceId, true);
    backend.StartReceiver(deviceId, receiverId);
    // Waiting has to run the event loop, since the IQ blocks are posted to this thread. The lock
    // is taken anew for each look, so the engine's thread can deliver in between.
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(listener->mutex);
        return listener->rows >= 3 && listener->iqBlocks >= 3;
    }));
    {
        std::lock_guard lock(listener->mutex);
        EXPECT_FALSE(listener->rowOnUiThread); // spectra: on the engine's thread
        EXPECT_EQ(listener->rowWidth, 640u);
    }
    EXPECT_FALSE(listener->iqOffUiThread); // IQ: posted to the UI thread
    EXPECT_GT(listener->iqFloats, 0u);

    // The rows' callback object goes while rows are delivered, the listener while IQ blocks are still
    // queued and more keep coming, and then the IQ callback object while the device still streams.
    rows = {};
    // Sleeping without running the event loop lets IQ blocks pile up in this thread's queue, so
    // some should still be waiting when the listener is destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    listener.reset();
    // Now the queued blocks are handled. They must be dropped, as their listener no longer exists.
    Pump(100);
    iq = {};
    Pump(50);
    // Taken down in the reverse order of the setup: receiver stopped and removed, then device
    // stopped and closed.
    backend.StopReceiver(deviceId, receiverId);
    EXPECT_TRUE(backend.RemoveReceiver(deviceId, receiverId));
    EXPECT_TRUE(backend.StopDevice(deviceId));
    EXPECT_TRUE(backend.CloseDevice(deviceId));
}

TEST_F(NativeBackend, ARefusedAudioDeviceIsDroppedWithItsOwnCallAndTheAudioCountsRead)
{
    TessaroNativeBackendImpl backend;
    backend.Start();
    backend.RefreshDeviceList(true);
    // The first entry is the engine's test signal, so no hardware is needed.
    const Backend::Device entry = backend.GetDeviceList().value(0);
    std::uint64_t deviceId = 0;
    ASSERT_EQ(backend.OpenDevice(entry.type, entry.deviceType, entry.id, entry.breadcrum, deviceId),
              Backend::OpenResult::NoFailure);
    std::uint64_t receiverId = 0;
    ASSERT_TRUE(backend.AddReceiver(deviceId, receiverId));
    // No machine has this many outputs: refused, and nothing left pending for a later guarded call.
    const qsizetype outputs = backend.GetAudioDeviceList().size();
    // Indexes run from 0 to outputs - 1, so this is the first one past the end, whatever the
    // machine has.
    EXPECT_NO_THROW(backend.SetReceiverAudioOutputDevice(deviceId, receiverId, static_cast<std::int32_t>(outputs)));
    // An unrelated call that would raise an error left over from the refused device.
    EXPECT_NO_THROW(backend.GetDeviceStateConfig(QStringLiteral("any")));
    EXPECT_NO_THROW(backend.SetReceiverAudioOutputDevice(deviceId, receiverId, -1));
    // The receiver was never started, so the counts equal a default-made pair. An id that names
    // nothing open gives the same.
    EXPECT_EQ(backend.GetReceiverAudioOutputCounts(deviceId, receiverId), Backend::AudioOutputCounts{});
    EXPECT_EQ(backend.GetReceiverAudioOutputCounts(987654, 1), Backend::AudioOutputCounts{});
    {
        // The plus sign turns the lambda into a plain function pointer, which the cast needs. It
        // works only because nothing is captured.
        EntryPointOverride underruns("tessaro_ITessaroReceiver_GetAudioUnderruns",
                                     reinterpret_cast<void*>(+[](void*) -> std::uint64_t { return 7; }));
        EntryPointOverride dropped("tessaro_ITessaroReceiver_GetAudioDroppedFrames",
                                   reinterpret_cast<void*>(+[](void*) -> std::uint64_t { return 480; }));
        // Two different numbers, so that underruns and dropped frames can't be swapped unnoticed.
        // The block ends both overrides before the device is closed.
        EXPECT_EQ(backend.GetReceiverAudioOutputCounts(deviceId, receiverId), (Backend::AudioOutputCounts{7, 480}));
    }
    EXPECT_TRUE(backend.CloseDevice(deviceId));
}

TEST_F(NativeBackend, TheSingleInstanceIsMadeOnceForEveryThread)
{
    // Each thread writes a slot of its own and the slots are read after the joins, so no lock is
    // needed.
    ITessaroBackend* seen[4] = {};
    std::vector<std::thread> threads;
    // Four threads ask at about the same time. If creation were not guarded, two of them could
    // each make a backend and the slots would differ.
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = TessaroBackendSingleton::Instance(); });
    for (auto& thread : threads)
        thread.join();
    ASSERT_NE(seen[0], nullptr);
    for (ITessaroBackend* backend : seen)
        EXPECT_EQ(backend, seen[0]);
    // A later call from the test's own thread must find the same object too.
    EXPECT_EQ(TessaroBackendSingleton::Instance(), seen[0]);
    // The instance is handed out through its interface; this checks that the native backend is
    // behind it.
    EXPECT_NE(dynamic_cast<TessaroNativeBackendImpl*>(seen[0]), nullptr);
}
