/*
 * Drives the engine library through its binding classes. A Tessaro root lists and opens devices,
 * the id from OpenDevice leads to an ITessaroDevice, and that one hands out receiver ids. Refusals
 * come back in two ways: as a result code, false or a neutral value, or as an EngineError that the
 * engine leaves pending for the calling thread and the binding raises after a guarded call. Most
 * tests therefore also check that out-parameters stay 0 and that no error remains pending. The
 * last test needs no engine and only computes library paths.
 */
#include "EngineTestSupport.h"

#include "engine/TessaroCallbackInterfaces.h"
#include "engine/tessarobackendImports.h"
#include "tessaro/api/TessaroApi.h"

#include <QFile>
#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using OpenResult = ITessaroDevice::OpenResult;

namespace {

// Holds its own strings, so an entry stays usable after the engine's list it was read from is
// gone.
struct Entry
{
    QString type, displayName, id;
    TessaroDeviceType deviceType;
};

// Walks the list by position until the position tests false. The list object has to outlive the
// walk, since positions and records are obtained through it; it is released when this function
// returns, after the fields have been taken.
std::vector<Entry> ReadDeviceList(Tessaro& root)
{
    std::vector<Entry> entries;
    TessaroDeviceList list = root.GetDeviceList();
    for (TessaroListPosition p = list.First(); p; p = list.Next(p)) {
        tessaro_device_t record = list.Get(p);
        // The getters below, whose results are thrown away, are still real calls into the engine:
        // with them each visit reads more of the record while, in the overlapping test, another
        // thread refreshes the list.
        entries.push_back({record.type(), record.displayName(), record.id(), record.deviceType()});
        (void)record.breadcrum();
        (void)record.hasSecondaryReceiver();
        (void)record.autoDiscovered();
        (void)record.nZeph();
    }
    return entries;
}

// Opens the built-in test receiver and returns its id, or 0 if that failed. It uses EXPECT and not
// ASSERT because a fatal GoogleTest assertion needs a function that returns void.
std::uint64_t OpenTestReceiver(Tessaro& root)
{
    std::uint64_t id = 0;
    EXPECT_EQ(
        root.OpenDevice(QStringLiteral("TEST"), TessaroDeviceType::IqDevice, QStringLiteral("test-signal-0"), 0, id),
        OpenResult::NoFailure);
    return id;
}

} // namespace

using EngineBinding = EngineTest;

TEST_F(EngineBinding, RootStartsAndListsTheTestReceiverAndTheFileEntry)
{
    Tessaro root;
    EXPECT_TRUE(root.Start());
    EXPECT_TRUE(root.RefreshDeviceList(true));
    const auto entries = ReadDeviceList(root);
    // Fatal, because the next lines index the first two entries. Further entries may follow, so
    // the test asks for at least two.
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0].displayName, QStringLiteral("Test Signal Receiver"));
    EXPECT_EQ(entries[0].deviceType, TessaroDeviceType::IqDevice);
    EXPECT_EQ(entries[1].type, QStringLiteral("FILE"));
    EXPECT_FALSE(root.GetBuildHash().isEmpty());
    // The audio output devices: none on a headless machine, but always a list.
    TessaroStringList outputs = root.GetAudioManager().GetDeviceList();
    // Holds for zero devices as well, when both sides are 0.
    EXPECT_EQ(outputs.ToStringList().size(), static_cast<qsizetype>(outputs.Count()));
}

TEST_F(EngineBinding, OverlappingRefreshesNeverDisturbAReader)
{
    Tessaro root;
    root.Start();
    // Without waiting for servers to answer on the network.
    root.SetGlobalSettingsConfig(QStringLiteral("{\"DeviceDiscoveryEnabled\": false}"));
    // Atomic because both workers add to it. They count good walks instead of asserting, and the
    // main thread judges the total after joining them.
    std::atomic<int> walks{0};
    auto worker = [&] {
        for (int i = 0; i < 300; ++i) {
            // The two roots of trouble meet here: one thread replaces the list while the other may
            // be in the middle of walking it. Each thread reads straight after its own refresh.
            root.RefreshDeviceList(true);
            const auto entries = ReadDeviceList(root);
            // A walk counts only if the list is complete enough and the test receiver is still
            // first, so a half-filled list would lower the total.
            if (entries.size() >= 2 && entries[0].displayName == QStringLiteral("Test Signal Receiver"))
                ++walks;
        }
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    // Two workers with 300 rounds each: a single bad walk makes the total miss 600.
    EXPECT_EQ(walks.load(), 600);
}

TEST_F(EngineBinding, OpensTheTestReceiverAndRefusesMissingAndForeignFiles)
{
    Tessaro root;
    root.Start();
    const std::uint64_t test = OpenTestReceiver(root);
    EXPECT_NE(test, 0u);

    // Shared by both refused openings; each must leave it at 0, so a caller cannot mistake it for
    // an open device.
    std::uint64_t id = 0;
    EXPECT_EQ(root.OpenDevice(QStringLiteral("FILE"), TessaroDeviceType::IqDevice,
                              ConfigFolder() + QStringLiteral("/missing_7100000HZ.wav"), 0, id),
              OpenResult::SourceFileIoError);
    EXPECT_EQ(id, 0u);

    // The name looks like a recording but the content is text, which separates a format error from
    // the I/O error of the missing file above.
    const QString text = ConfigFolder() + QStringLiteral("/notes.wav");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("This is a text file, not a recording.\n");
    // Closing writes the buffered text out before the engine opens the file.
    file.close();
    EXPECT_EQ(root.OpenDevice(QStringLiteral("FILE"), TessaroDeviceType::IqDevice, text, 0, id),
              OpenResult::SourceFileFormatError);
    EXPECT_EQ(id, 0u);
    // The test receiver stayed open through both refusals and can still be closed.
    EXPECT_TRUE(root.CloseDevice(test));
}

TEST_F(EngineBinding, AbsentTextRaisesArgumentNullOnTheCallingThread)
{
    // The root is not started: the check for absent text does not depend on it.
    Tessaro root;
    std::uint64_t id = 0;
    try {
        // QString() is null and so counts as absent.
        root.OpenDevice(QStringLiteral("TEST"), TessaroDeviceType::IqDevice, QString(), 0, id);
        FAIL() << "no error raised";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.GetKind(), EngineError::Kind::ArgumentNull);
        EXPECT_EQ(error.ParamName(), QStringLiteral("id"));
        EXPECT_EQ(error.InnerError(), nullptr);
    }
    EXPECT_EQ(id, 0u);
    // Raising the error must also take it out of the pending slot, or the next guarded call would
    // raise it a second time.
    EXPECT_FALSE(tessarobackendImports::PendingException::Pending());

    // On a worker thread the error is raised there, and the UI thread has none pending.
    bool raisedOnWorker = false;
    // The error has to be caught inside the worker, since an exception that leaves a thread
    // function ends the program. The plain bool is enough because it is read only after the join.
    std::thread worker([&] {
        try {
            root.GetDeviceStateConfig(QString());
        } catch (const EngineError& error) {
            raisedOnWorker = error.GetKind() == EngineError::Kind::ArgumentNull;
        }
    });
    worker.join();
    EXPECT_TRUE(raisedOnWorker);
    EXPECT_FALSE(tessarobackendImports::PendingException::Pending());
}

TEST_F(EngineBinding, TwoErrorsInOneCallReachTheCallerAsOne)
{
    Tessaro root;
    std::uint64_t id = 0;
    // Two absent texts: the second message carries the first after " Inner Exception: ".
    try {
        // Both `type` and `id` are absent. The error names `id`, the later of the two; the one for
        // `type` survives only as text in the message, which is why there is no inner error below.
        root.OpenDevice(QString(), TessaroDeviceType::IqDevice, QString(), 0, id);
        FAIL() << "no error raised";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.GetKind(), EngineError::Kind::ArgumentNull);
        EXPECT_EQ(error.ParamName(), QStringLiteral("id"));
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Value cannot be null: id Inner Exception: Value cannot be null: type"));
        EXPECT_EQ(error.InnerError(), nullptr);
    }
    // An argument error after an absent text: the first becomes the inner error.
    try {
        // The null `json` is noted first, then "v1" is refused as a version. Unlike two absent
        // texts, this pair keeps the first error as an object.
        root.SetDockWindowConfig(QString(), QStringLiteral("v1"));
        FAIL() << "no error raised";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.GetKind(), EngineError::Kind::Argument);
        EXPECT_EQ(error.ParamName(), QStringLiteral("version"));
        // Fatal, because the next two lines follow the pointer.
        ASSERT_NE(error.InnerError(), nullptr);
        EXPECT_EQ(error.InnerError()->GetKind(), EngineError::Kind::ArgumentNull);
        EXPECT_EQ(error.InnerError()->ParamName(), QStringLiteral("json"));
    }
}

TEST_F(EngineBinding, AnErrorOfAnUnguardedCallIsRaisedAfterTheNextGuardedOne)
{
    Tessaro root;
    root.Start();
    // Kept in a variable so that the list is still alive while the record is used.
    TessaroDeviceList list = root.GetDeviceList();
    tessaro_device_t record = list.Get(list.First());
    record.set_displayName(QStringLiteral("renamed")); // the engine's records do not change: unguarded
    // The setter returned normally although the engine refused it; only this flag shows the
    // refusal so far.
    EXPECT_TRUE(tessarobackendImports::PendingException::Pending());
    try {
        (void)record.displayName(); // guarded: raises the error left pending above
        FAIL() << "no error raised";
    } catch (const EngineError& error) {
        // The kind belongs to the setter's failure, not to the getter that raised it.
        EXPECT_EQ(error.GetKind(), EngineError::Kind::InvalidOperation);
    }
    EXPECT_FALSE(tessarobackendImports::PendingException::Pending());
}

TEST_F(EngineBinding, ReceiversGetDistinctIdsAndUnknownIdsAreHarmless)
{
    Tessaro root;
    root.Start();
    const std::uint64_t deviceId = OpenTestReceiver(root);
    ITessaroDevice device = root.GetDevice(deviceId);
    std::uint64_t first = 0, second = 0;
    EXPECT_TRUE(device.AddReceiver(first));
    EXPECT_TRUE(device.AddReceiver(second));
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    std::uint64_t more = 0;
    // Starts at 2 because two receivers exist already: 2 + 8 = 10, so the next request is the
    // eleventh and is refused.
    for (int i = 2; i < 10; ++i)
        EXPECT_TRUE(device.AddReceiver(more));
    EXPECT_FALSE(device.AddReceiver(more)); // one main receiver and nine virtual ones
    // Opening the same receiver twice is refused, and the out-parameter is not given the id of the
    // device that is open.
    std::uint64_t again = 0;
    EXPECT_EQ(
        root.OpenDevice(QStringLiteral("TEST"), TessaroDeviceType::IqDevice, QStringLiteral("test-signal-0"), 0, again),
        OpenResult::SourceAlreadyOpen);
    EXPECT_EQ(again, 0u);

    // Only one device is open, so this id belongs to none. The result is a wrapper around a null
    // pointer, and calls on it answer with false, zero or an empty list instead of raising an
    // error.
    ITessaroDevice unknown = root.GetDevice(deviceId + 1000);
    EXPECT_EQ(unknown.CPtr(), nullptr);
    EXPECT_FALSE(unknown.Start());
    EXPECT_FALSE(unknown.SetDeviceCenterFrequency(7'000'000));
    EXPECT_EQ(unknown.GetDeviceSampleRate(), 0.0);
    EXPECT_FALSE(unknown.AddReceiver(first));
    EXPECT_EQ(unknown.GetAvailableAntennas().Count(), 0u);
    // Now the device is real and only the receiver id is unknown; the answers are the same neutral
    // ones.
    EXPECT_FALSE(device.SetReceiverTuneOffset(999'999, 7'000'000));
    EXPECT_FALSE(device.RemoveReceiver(999'999));
    ITessaroReceiver receiver = device.GetReceiver(999'999);
    EXPECT_EQ(receiver.CPtr(), nullptr);
    EXPECT_EQ(receiver.GetMaxDemodBandwidth(), 0.0);
    // Returns nothing to compare: the test is that the call comes back without an error.
    receiver.SetSelectionFilterLower(-100);
    EXPECT_FALSE(root.CloseDevice(deviceId + 1000));
    EXPECT_TRUE(root.CloseDevice(deviceId));
    // The id of a closed device names nothing any more.
    EXPECT_FALSE(root.GetDevice(deviceId).Start());
}

TEST_F(EngineBinding, CapabilitiesAndLimitsOfTheTestReceiver)
{
    Tessaro root;
    root.Start();
    ITessaroDevice device = root.GetDevice(OpenTestReceiver(root));
    EXPECT_TRUE(device.GetSupportsMultipleVrx());
    EXPECT_TRUE(device.GetSupportsDiversity());
    EXPECT_TRUE(device.GetSupportsAuxDisplayFft() && device.GetSupportsAudioFft() && device.GetSupportsMpxFft());
    // The limits depend on the number passed in, so a caller has to ask again after a change
    // instead of keeping an old limit.
    EXPECT_GT(device.GetDeviceAntennaMax(7'000'000), device.GetDeviceAntennaMax(100'000'000));
    EXPECT_LT(device.GetDeviceLnaStateMax(7'000'000), device.GetDeviceLnaStateMax(100'000'000));
    EXPECT_LT(device.GetDeviceSetPointMin(2'000'000), device.GetDeviceSetPointMin(10'000'000));
    // Antenna inputs count from 0, hence the one more: a highest input of 2 needs at least three
    // names.
    EXPECT_GE(device.GetAvailableAntennas().Count(), 1u + device.GetDeviceAntennaMax(7'000'000));
    EXPECT_LE(device.GetDisplayFftRateMin(), device.GetDisplayFftRateDefault());
    EXPECT_LE(device.GetDisplayFftRateDefault(), device.GetDisplayFftRateMax());

    // HDR only below 2 MHz; moving the centre above it ends HDR mode.
    EXPECT_TRUE(device.SetDeviceCenterFrequency(1'000'000));
    // The centre is moved to 1 MHz first because the engine refuses HDR at higher centres, as the
    // same call at 14 MHz shows below.
    EXPECT_TRUE(device.SetDeviceHdrEnable(true));
    EXPECT_TRUE(device.GetDeviceHdrModeEnabled());
    EXPECT_TRUE(device.SetDeviceCenterFrequency(14'000'000));
    EXPECT_FALSE(device.GetDeviceHdrModeEnabled());
    EXPECT_FALSE(device.SetDeviceHdrEnable(true));

    EXPECT_TRUE(device.SetDeviceSampleRate(6'000'000.0));
    EXPECT_EQ(device.GetDeviceSampleRate(), 6'000'000.0);
    EXPECT_FALSE(device.SetDeviceSampleRate(device.GetDeviceMaxSampleRate() * 2));
    // The centre is still 14 MHz, so the limit for that frequency applies. The highest state
    // itself is allowed, the one above it is not.
    EXPECT_TRUE(device.SetDeviceLnaState(device.GetDeviceLnaStateMax(14'000'000)));
    EXPECT_FALSE(device.SetDeviceLnaState(device.GetDeviceLnaStateMax(14'000'000) + 1));
    // Every hardware setting reads back as set.
    EXPECT_TRUE(
        device.SetDeviceIfAgcAttack(11) && device.SetDeviceIfAgcDecay(12) && device.SetDeviceIfAgcDecayDelay(13) &&
        device.SetDeviceIfAgcDecayThreshold(14) && device.SetDeviceIfGainReduction(35) &&
        device.SetDeviceAgcEnable(true) && device.SetDeviceRfNotch(true) && device.SetDeviceDabNotch(true) &&
        device.SetDeviceBiasTEnable(true) && device.SetDeviceRefClkOutput(true) && device.SetDeviceRepeatEnable(true) &&
        device.SetDevicePpmCorrection(-1.25) && device.SetDeviceAntennaInput(1) && device.SetDeviceSetPoint(-40));
    // The four values set above add up to 11 + 12 + 13 + 14 = 50.
    EXPECT_EQ(device.GetDeviceIfAgcAttack() + device.GetDeviceIfAgcDecay() + device.GetDeviceIfAgcDecayDelay() +
                  device.GetDeviceIfAgcDecayThreshold(),
              50u);
    EXPECT_EQ(device.GetDeviceIfGainReduction(), 35u);
    EXPECT_TRUE(device.GetDeviceAgcEnable() && device.GetDeviceRfNotchEnabled() && device.GetDeviceDabNotchEnabled() &&
                device.GetDeviceBiasTEnabled() && device.GetDeviceRefClkOutputEnabled() &&
                device.GetDeviceRepeatEnabled());
    // -1.25 is exact in binary, so comparing for equality is sound.
    EXPECT_EQ(device.GetDevicePpmCorrection(), -1.25);
    EXPECT_EQ(device.GetDeviceAntennaInput(), 1u);
    EXPECT_EQ(device.GetDeviceSetPoint(), -40);
    // Asks for the lowest set point at 6'000'000, the sample rate set above, and goes one below
    // it.
    EXPECT_FALSE(device.SetDeviceSetPoint(device.GetDeviceSetPointMin(6'000'000) - 1));
    EXPECT_FALSE(device.SetDeviceAntennaInput(7));
}

TEST(EngineLibrary, IsLookedForBesideTheProgramThenInItsLibFolderThenTheBuildTreeThenTheSystemPath)
{
    // Plain text for the comparison: none of these folders has to exist, because the candidates
    // are computed from the paths alone.
    const std::string tree = "/src/orvanta/build", built = "/src/orvanta/build/bin";
    const struct
    {
        const char* executable;
        // In order of preference. The bare name comes last because it leaves the search to the
        // system's loader. Folders are normalised first: "/opt/o/bin/../bin" becomes "/opt/o/bin",
        // and at the root the parent folder is the root itself, giving "/lib/orvanta" without a
        // doubled slash.
        std::vector<std::string> candidates;
    } cases[] = {
        {"/usr/bin/orvanta",
         {"/usr/bin/libswig_bindings.so", "/usr/lib/orvanta/libswig_bindings.so", "libswig_bindings.so"}},
        {"/opt/o/bin/../bin/orvanta",
         {"/opt/o/bin/libswig_bindings.so", "/opt/o/lib/orvanta/libswig_bindings.so", "libswig_bindings.so"}},
        // In the build tree the build's library folder comes third, unless it is the program's own.
        {"/src/orvanta/build/tests/e2e/driver",
         {"/src/orvanta/build/tests/e2e/libswig_bindings.so",
          "/src/orvanta/build/tests/lib/orvanta/libswig_bindings.so", "/src/orvanta/build/bin/libswig_bindings.so",
          "libswig_bindings.so"}},
        {"/src/orvanta/build/bin/orvanta",
         {"/src/orvanta/build/bin/libswig_bindings.so", "/src/orvanta/build/lib/orvanta/libswig_bindings.so",
          "libswig_bindings.so"}},
        // A tree whose name only begins like the build tree's is another tree.
        {"/src/orvanta/build-asan/tests/driver",
         {"/src/orvanta/build-asan/tests/libswig_bindings.so",
          "/src/orvanta/build-asan/lib/orvanta/libswig_bindings.so", "libswig_bindings.so"}},
        {"/orvanta", {"/libswig_bindings.so", "/lib/orvanta/libswig_bindings.so", "libswig_bindings.so"}},
        // The program's own path unknown: only the system path.
        {"", {"libswig_bindings.so"}},
    };
    // For the driver in build/tests/e2e this gives its own folder, then lib/orvanta beside that
    // folder, then `built` because the program lies inside `tree`, then the bare name. A program
    // that already lies in `built` does not get that folder twice.
    for (const auto& c : cases)
        EXPECT_EQ(tessarobackendImports::LibraryCandidates(c.executable, tree, built), c.candidates) << c.executable;
    // The same kind of path as in the build tree, but without a tree to match it gets three
    // candidates and not four.
    EXPECT_EQ(tessarobackendImports::LibraryCandidates("/src/orvanta/build/x/driver", "", ""),
              (std::vector<std::string>{"/src/orvanta/build/x/libswig_bindings.so",
                                        "/src/orvanta/build/lib/orvanta/libswig_bindings.so", "libswig_bindings.so"}))
        << "no build tree compiled in";
}
