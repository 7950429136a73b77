/*
 * Drives the engine's callback interfaces from both ends: real deliveries from a streaming
 * test-signal device, and direct calls to the library's exported Execute functions. Small recorder
 * classes override Execute and store what arrives, while the test thread polls them with
 * WaitUntil. The streaming tests open and start a device through Opened, attach a recorder, start
 * the receiver, and then check values, thread and rate, or that deliveries stop after removal,
 * release or close. The remaining tests need no stream: they check value conversion, handler
 * detection and proxy ownership, partly by swapping library entry points for counting or
 * fixed-result functions.
 */
#include "EngineTestSupport.h"
#include "support/WaitUntil.h"

#include "engine/TessaroCallbackInterfaces.h"
#include "engine/tessarobackendImports.h"
#include "tessaro/api/TessaroApi.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using OpenResult = ITessaroDevice::OpenResult;
using TestWait::WaitUntil;

namespace {

// The atomics can be polled from the test thread without a lock. The last* fields and threadId are
// written under the mutex, so they are read under it while rows may still arrive.
class RowRecorder : public ITessaroReceiverMainDisplayFftCallback
{
public:
    RowRecorder() : ITessaroReceiverMainDisplayFftCallback(this) {}
    // Release runs here, while the members still exist, because it waits for a running delivery.
    // Left to the base destructor, it would come after the mutex and vector were gone.
    ~RowRecorder() override { Release(); }

    void Execute(std::uint64_t id, const std::uint8_t* bins, std::uint32_t length) override
    {
        // Set before the lock is taken and cleared at the very end, so it covers the whole
        // delivery, including any wait for the mutex.
        inside = true;
        std::lock_guard lock(mutex);
        lastId = id;
        lastLength = length;
        lastBins.assign(bins, bins + length);
        threadId = std::this_thread::get_id();
        ++rows;
        // Stretches the delivery to at least 100 ms so a test can catch it in progress. The mutex
        // stays held throughout, and rows has already been incremented.
        if (slow)
            std::this_thread::sleep_for(100ms);
        inside = false;
    }

    std::mutex mutex;
    std::atomic<int> rows{0};
    std::atomic<bool> inside{false};
    std::atomic<bool> slow{false};
    std::uint64_t lastId = 0;
    std::uint32_t lastLength = 0;
    std::vector<std::uint8_t> lastBins;
    std::thread::id threadId;
};

// Counts the device's IQ samples: the stream's own clock, which a loaded machine does not bend.
class IqCounter : public ITessaroDeviceIqCallback
{
public:
    IqCounter() : ITessaroDeviceIqCallback(this) {}
    ~IqCounter() override { Release(); }
    void Execute(const float*, std::uint32_t length) override { floats += length; }
    std::atomic<std::uint64_t> floats{0};
};

class OverloadRecorder : public ITessaroReceiverOverloadCallback
{
public:
    OverloadRecorder() : ITessaroReceiverOverloadCallback(this) {}
    ~OverloadRecorder() override { Release(); }
    void Execute(std::uint64_t, bool overload) override { values.push_back(overload); }
    // Has no lock: the test calls the handler directly on its own thread.
    std::vector<bool> values;
};

class ParamsRecorder : public ITessaroDeviceParamsChangedCallback
{
public:
    ParamsRecorder() : ITessaroDeviceParamsChangedCallback(this) {}
    ~ParamsRecorder() override { Release(); }
    void Execute(ChangedParamType type) override
    {
        std::lock_guard lock(mutex);
        types.push_back(static_cast<int>(type));
        threadId = std::this_thread::get_id();
    }
    // Returns a copy made under the lock, so the caller can compare it while further reports
    // arrive.
    std::vector<int> Types()
    {
        std::lock_guard lock(mutex);
        return types;
    }
    std::mutex mutex;
    std::vector<int> types;
    std::thread::id threadId;
};

class RdsRecorder : public ITessaroReceiverRdsUpdateCallback
{
public:
    RdsRecorder() : ITessaroReceiverRdsUpdateCallback(this) {}
    ~RdsRecorder() override { Release(); }
    void Execute(std::uint64_t, TessaroRdsGroupDecoder::RdsUpdateType, std::uint16_t, const QString& ps, const QString&,
                 const QString&, bool) override
    {
        // The parameter hides the member of the same name, hence the explicit this.
        this->ps = ps;
    }
    // Starts as neither null nor empty, so a handler that was never called cannot pass for one
    // that received a null or empty string.
    QString ps = QStringLiteral("unset");
};

// Does not override Execute: connects no handler.
class Plain : public ITessaroReceiverGainCallback
{
};

// Overrides through an intermediate class.
class Middle : public ITessaroReceiverGainCallback
{
public:
    // Hands the base a pointer of the derived type: for Leaf, Self is Leaf, although the override
    // itself sits in Middle.
    template <typename Self> explicit Middle(Self* self) : ITessaroReceiverGainCallback(self) {}
    void Execute(std::uint64_t, float, std::uint32_t) override {}
};
class Leaf : public Middle
{
public:
    Leaf() : Middle(this) {}
};

// Shared by both counting functions below, so a test must reset it before use.
int deletes = 0;
void (*realStringListDelete)(void*) = nullptr;
void CountingStringListDelete(void* list)
{
    ++deletes;
    realStringListDelete(list);
}
// Only counts and frees nothing, unlike the string list version, because the test expects it never
// to be called for a borrowed list.
void CountingDeviceListDelete(void*)
{
    ++deletes;
}
int32_t ReturnsTwo(void*)
{
    return 2;
}

struct Opened
{
    Tessaro root;
    std::uint64_t deviceId = 0;
    std::uint64_t receiverId = 0;

    // Uses EXPECT because the fatal ASSERT macros return from the enclosing function, which a
    // constructor does not allow. Setup therefore runs on after a failed step.
    Opened()
    {
        root.Start();
        EXPECT_EQ(root.OpenDevice(QStringLiteral("TEST"), TessaroDeviceType::IqDevice, QStringLiteral("test-signal-0"),
                                  0, deviceId),
                  OpenResult::NoFailure);
        EXPECT_TRUE(Device().Start());
        EXPECT_TRUE(Device().AddReceiver(receiverId));
    }
    // Closes the device while root is still alive, since members are destroyed after this body.
    ~Opened() { root.CloseDevice(deviceId); }
    ITessaroDevice Device() { return root.GetDevice(deviceId); }
};

} // namespace

using EngineCallbacks = EngineTest;

TEST_F(EngineCallbacks, RowsOfTheSetWidthArriveOnAnEngineThreadAtTheSetRate)
{
    Opened opened;
    auto recorder = MakeEngineCallback<RowRecorder>();
    ITessaroDevice device = opened.Device();
    device.SetMainDisplayFftSize(4096);
    device.SetMainDisplayFftPerSecond(20);
    device.GetReceiver(opened.receiverId).SetMainDisplayFftCallback(recorder.get());
    device.SetMainDisplayOutputWidth(opened.receiverId, 801);
    device.SetMainDisplayTopLevel(opened.receiverId, -20);
    device.SetMainDisplayBottomLevel(opened.receiverId, -140);
    auto iq = MakeEngineCallback<IqCounter>();
    device.SetIqCallback(iq.get());
    device.SetIqCallbackEnabled(true);
    device.StartReceiver(opened.receiverId);
    // Rows per second of the stream, counted from the first row: one second of it, however long it takes.
    ASSERT_TRUE(WaitUntil([&] { return recorder->rows.load() > 0; }));
    // Each IQ sample is two floats, so a rate of 2,000,000 samples per second gives 4,000,000
    // floats per second.
    const double floatsPerSecond = 2.0 * device.GetDeviceSampleRate();
    const int before = recorder->rows.load();
    const std::uint64_t start = iq->floats.load();
    ASSERT_TRUE(WaitUntil([&] { return iq->floats.load() - start >= floatsPerSecond; }));
    // Polling overshoots the one-second mark, so the rate is divided by the stream time that
    // really passed: 22 rows over 1.1 seconds is still 20 per second.
    const double seconds = static_cast<double>(iq->floats.load() - start) / floatsPerSecond;
    const double perSecond = (recorder->rows.load() - before) / seconds;
    // Allows 15 percent either side of the 20 rows per second set above.
    EXPECT_GE(perSecond, 17.0);
    EXPECT_LE(perSecond, 23.0);
    {
        // The lock must be gone before RemoveReceiver below: that call waits for a running
        // Execute, which in turn would wait for this mutex.
        std::lock_guard lock(recorder->mutex);
        EXPECT_EQ(recorder->lastLength, 801u);
        EXPECT_EQ(recorder->lastBins.size(), 801u);
        EXPECT_EQ(recorder->lastId, opened.receiverId);
        EXPECT_NE(recorder->threadId, std::this_thread::get_id());
        // The noise floor lies between the levels and the carriers stand out above it.
        const auto [low, high] = std::minmax_element(recorder->lastBins.begin(), recorder->lastBins.end());
        // The bytes are promoted to int, so adding 60 cannot wrap: a low of 200 gives 260, not 4.
        EXPECT_GT(*high, *low + 60);
    }

    // While a row is being delivered, RemoveReceiver waits for it; nothing follows, while the device
    // streams on for six rows' time.
    recorder->slow = true;
    ASSERT_TRUE(WaitUntil([&] { return recorder->inside.load(); }));
    EXPECT_TRUE(device.RemoveReceiver(opened.receiverId));
    EXPECT_FALSE(recorder->inside.load());
    const int after = recorder->rows.load();
    const std::uint64_t removedAt = iq->floats.load();
    // The IQ callback belongs to the device and keeps counting after the receiver is removed, so
    // it can time the silence: 0.3 seconds at 20 rows per second is six rows.
    ASSERT_TRUE(WaitUntil([&] { return iq->floats.load() - removedAt >= 0.3 * floatsPerSecond; }));
    EXPECT_EQ(recorder->rows.load(), after);
}

TEST_F(EngineCallbacks, ReleasingACallbackWaitsForItsDeliveryAndEndsThem)
{
    Opened opened;
    // Held by pointer so the object can be destroyed at a chosen moment while the device is still
    // streaming.
    auto recorder = std::make_unique<RowRecorder>();
    ITessaroDevice device = opened.Device();
    device.SetMainDisplayFftSize(2048);
    device.SetMainDisplayFftPerSecond(50);
    device.GetReceiver(opened.receiverId).SetMainDisplayFftCallback(recorder.get());
    device.StartReceiver(opened.receiverId);
    recorder->slow = true;
    ASSERT_TRUE(WaitUntil([&] { return recorder->inside.load(); }));
    recorder->Release();
    EXPECT_FALSE(recorder->inside.load());
    const int rows = recorder->rows.load();
    // Long enough for ten rows at the set 50 per second, or two at the slowed 100 ms each.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(recorder->rows.load(), rows);
    recorder.reset(); // the registration outlives the object: the engine only finds a dead peer
    std::this_thread::sleep_for(100ms);
}

TEST_F(EngineCallbacks, CloseDeviceEndsEveryDelivery)
{
    // Both recorders are declared outside the inner block so that they outlive Opened, whose
    // destructor closes the device at the block's end.
    auto recorder = MakeEngineCallback<RowRecorder>();
    auto params = MakeEngineCallback<ParamsRecorder>();
    {
        Opened opened;
        ITessaroDevice device = opened.Device();
        device.SetParamsChangedCallback(params.get());
        device.GetReceiver(opened.receiverId).SetMainDisplayFftCallback(recorder.get());
        device.StartReceiver(opened.receiverId);
        ASSERT_TRUE(WaitUntil([&] { return recorder->rows.load() > 0; }));
    }
    // Closed: nothing at all follows, however long one waits.
    const int rows = recorder->rows.load();
    // Uses wall-clock time, as a closed device has no sample stream left to count.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(recorder->rows.load(), rows);
}

TEST_F(EngineCallbacks, AParameterChangeIsReportedOnAnEngineThread)
{
    Opened opened;
    auto params = MakeEngineCallback<ParamsRecorder>();
    ITessaroDevice device = opened.Device();
    device.SetParamsChangedCallback(params.get());
    device.SetDeviceCenterFrequency(1'000'000);
    device.SetDeviceHdrEnable(true);
    device.SetDeviceCenterFrequency(20'000'000); // ends HDR mode: reported
    ASSERT_TRUE(WaitUntil([&] { return !params->Types().empty(); }));
    // Compares the whole list, so a report from either of the first two setters would fail here as
    // well.
    EXPECT_EQ(params->Types(), std::vector<int>{18});
    // Taken only after Types() has returned, because that function locks the same non-recursive
    // mutex.
    std::lock_guard lock(params->mutex);
    EXPECT_NE(params->threadId, std::this_thread::get_id());
}

TEST_F(EngineCallbacks, HandlersConvertTheEnginesValues)
{
    Tessaro root; // loads the library
    OverloadRecorder overload;
    // The exported function takes the flag as an integer: any nonzero value, here 2, must arrive
    // as true, and 0 as false.
    TESSARO_CALL(tessaro_ITessaroReceiverOverloadCallback_Execute, overload.CPtr(), 7, 2);
    TESSARO_CALL(tessaro_ITessaroReceiverOverloadCallback_Execute, overload.CPtr(), 7, 0);
    EXPECT_EQ(overload.values, (std::vector<bool>{true, false}));

    ParamsRecorder params;
    TESSARO_CALL(tessaro_ITessaroDeviceParamsChangedCallback_Execute, params.CPtr(), 99);
    EXPECT_EQ(params.Types(), std::vector<int>{99});

    RdsRecorder rds;
    // A null C string must become a null QString, while "" must become an empty one that is not
    // null. isEmpty() is true for both, so isNull() is what tells them apart.
    TESSARO_CALL(tessaro_ITessaroReceiverRdsUpdateCallback_Execute, rds.CPtr(), 1, 2, 0x1234, nullptr, "", "", 1);
    EXPECT_TRUE(rds.ps.isNull());
    TESSARO_CALL(tessaro_ITessaroReceiverRdsUpdateCallback_Execute, rds.CPtr(), 1, 2, 0x1234, "", "", "", 1);
    EXPECT_FALSE(rds.ps.isNull());
    EXPECT_TRUE(rds.ps.isEmpty());
}

TEST_F(EngineCallbacks, OnlyAClassOverridingExecuteConnectsAHandler)
{
    Tessaro root;
    Plain plain;
    Leaf leaf;
    ITessaroReceiverGainCallback base;
    EXPECT_FALSE(plain.HasHandler());
    EXPECT_FALSE(base.HasHandler());
    EXPECT_TRUE(leaf.HasHandler());
    EXPECT_TRUE(RowRecorder().HasHandler());
    // The base's Execute of an object without handler goes to the engine and comes back to nothing.
    plain.Execute(1, 2.0f, 3);
}

TEST_F(EngineCallbacks, AnOwnedProxyIsReleasedOnceAndABorrowedOneNever)
{
    Tessaro root;
    root.Start();
    // Fetched before the override is installed, since the counting function forwards to it for the
    // actual delete.
    realStringListDelete =
        reinterpret_cast<void (*)(void*)>(tessarobackendImports::LibraryEntryPoint("tessaro_delete_TessaroStringList"));
    tessarobackendImports::OverrideEntryPointForTesting("tessaro_delete_TessaroStringList",
                                                        reinterpret_cast<void*>(&CountingStringListDelete));
    tessarobackendImports::OverrideEntryPointForTesting("tessaro_delete_TessaroDeviceList",
                                                        reinterpret_cast<void*>(&CountingDeviceListDelete));
    deletes = 0;
    {
        // Three chances to delete, two explicit releases and the destructor, must add up to one
        // call.
        TessaroStringList list;
        list.AddLast(QStringLiteral("one"));
        list.Release();
        list.Release();
        EXPECT_EQ(list.CPtr(), nullptr);
    }
    EXPECT_EQ(deletes, 1);
    {
        // This list belongs to the engine, so neither Release nor the destructor may reach the
        // delete function and the count stays at 1.
        TessaroDeviceList list = root.GetDeviceList();
        list.Release();
    }
    EXPECT_EQ(deletes, 1);
    // A null override puts the library's own function back.
    tessarobackendImports::OverrideEntryPointForTesting("tessaro_delete_TessaroStringList", nullptr);
    tessarobackendImports::OverrideEntryPointForTesting("tessaro_delete_TessaroDeviceList", nullptr);

    // A callback object released twice deletes its peer once.
    RowRecorder recorder;
    recorder.Release();
    recorder.Release();
    EXPECT_EQ(recorder.CPtr(), nullptr);
}

TEST_F(EngineCallbacks, ABooleanResultOfTwoReadsAsTrue)
{
    Tessaro root;
    root.Start();
    std::uint64_t id = 0;
    root.OpenDevice(QStringLiteral("TEST"), TessaroDeviceType::IqDevice, QStringLiteral("test-signal-0"), 0, id);
    tessarobackendImports::OverrideEntryPointForTesting("tessaro_ITessaroDevice_GetSupportsNetworkStatistics",
                                                        reinterpret_cast<void*>(&ReturnsTwo));
    EXPECT_TRUE(root.GetDevice(id).GetSupportsNetworkStatistics());
    tessarobackendImports::OverrideEntryPointForTesting("tessaro_ITessaroDevice_GetSupportsNetworkStatistics", nullptr);
    // With the override gone the same query yields false, which shows that the true above came
    // from the substituted 2.
    EXPECT_FALSE(root.GetDevice(id).GetSupportsNetworkStatistics());
}
