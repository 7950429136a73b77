/*
 * Checks the way of engine callbacks from the engine's thread to a listener. A test wraps a
 * listener with MakeEngineCallback and calls the engine's execute entry points on the callback's
 * CPtr from a separate thread. Spectra and status values reach the listener inside that call. IQ,
 * audio, RDS, SAM offsets and disconnections are queued for the UI thread, which is the test's own
 * thread, and run only while WaitFor, Pump or processEvents turns its event loop. The later tests
 * cover how blocks are reused, kept in order, limited and dropped when an owner goes away.
 */
#include "EngineTestSupport.h"
#include "support/TestEvents.h"

#include "engine/DeviceDisconnectedCallback.h"
#include "engine/DeviceIqCallback.h"
#include "engine/DeviceNetworkStatisticsCallback.h"
#include "engine/DeviceParamsChangedCallback.h"
#include "engine/DeviceRemoteInformationCallback.h"
#include "engine/ReceiverAudioCallback.h"
#include "engine/ReceiverAudioFftCallback.h"
#include "engine/ReceiverFftCallback.h"
#include "engine/ReceiverGainCallback.h"
#include "engine/ReceiverHdrModeCallback.h"
#include "engine/ReceiverMainDisplayFftCallback.h"
#include "engine/ReceiverMpxFftCallback.h"
#include "engine/ReceiverOverloadCallback.h"
#include "engine/ReceiverPlaybackStatsCallback.h"
#include "engine/ReceiverPowerMeasurementCallback.h"
#include "engine/ReceiverRdsConstellationCallback.h"
#include "engine/ReceiverRdsUpdateCallback.h"
#include "engine/ReceiverSamOffsetCallback.h"
#include "engine/RecieverWfmStereoCallback.h"
#include "engine/tessarobackendImports.h"
#include "tessaro/api/TessaroApi.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace TestEvents;

namespace {

// What one listener call received: the thread, the receiver id, an array's storage and contents,
// and the other arguments in order.
struct Received
{
    std::thread::id thread;
    std::uint64_t id = 0;
    // An address for comparison only: it shows whether two calls used the same array. It must not
    // be read through, since that array may be refilled or released after the call.
    const void* storage = nullptr;
    // A copy made during the call, with bytes widened to float so that one type serves spectra and
    // samples.
    std::vector<float> array;
    // double holds the test's 32-bit integers and floats exactly, and also its 64-bit counts,
    // which lie below 2^53.
    std::vector<double> values;
    // QString and not std::string, so that a null text can still be told from an empty one.
    QString ps, radioText, pty;
};

// Listens to everything and records each call with the thread it ran on.
class Recorder : public QObject,
                 public IMainDisplayFftListener,
                 public IAuxDisplayFftListener,
                 public IReceiverAudioFftListener,
                 public IReceiverMpxFftListener,
                 public IDeviceIqListener,
                 public IReceiverAudioListener,
                 public IReceiverRdsConstellationListener,
                 public IReceiverRdsUpdateListener,
                 public IReceiverSamOffsetListener,
                 public IDeviceDisconnectedListener,
                 public IPowerMeasurementListener,
                 public IGainListener,
                 public IOverloadListener,
                 public IHdrModeListener,
                 public IWfmStereoListener,
                 public IPlaybackStatsListener,
                 public IDeviceParamsChangedListener,
                 public IDeviceRemoteInformationListener,
                 public IDeviceNetworkStatisticsListener
{
public:
    // This listener is given no receiver id, so 0 is recorded, as for the IQ and the other
    // device-wide calls.
    void OnMainDisplayFftReady(const std::vector<std::uint8_t>& bins) override { Array(0, bins, {}); }
    void OnAuxDisplayFftReady(std::uint64_t id, const std::vector<std::uint8_t>& bins) override { Array(id, bins, {}); }
    void OnReceiverAudioFftReady(std::uint64_t id, const std::vector<std::uint8_t>& bins) override
    {
        Array(id, bins, {});
    }
    void OnReceiverMpxFftReady(std::uint64_t id, const std::vector<std::uint8_t>& bins) override
    {
        Array(id, bins, {});
    }
    void OnDeviceIqReady(const std::vector<float>& samples) override { Array(0, samples, {}); }
    void OnReceiverAudioReady(std::uint64_t id, const std::vector<float>& audio, bool squelchMuted) override
    {
        Array(id, audio, {double(squelchMuted)});
    }
    void OnReceiverRdsConstellationReady(std::uint64_t id, const std::vector<float>& points) override
    {
        Array(id, points, {});
    }
    void OnReceiverRdsUpdateReady(std::uint64_t id, ITessaroBackend::RdsUpdateType updateType, std::uint16_t piCode,
                                  const QString& ps, const QString& radioText, const QString& pty,
                                  bool isAText) override
    {
        Received r = Values(id, {double(updateType), double(piCode), double(isAText)});
        r.ps = ps;
        r.radioText = radioText;
        r.pty = pty;
        Add(std::move(r));
    }
    void OnReceiverSamOffsetReady(std::uint64_t id, float offset) override { Add(Values(id, {offset})); }
    void OnDeviceDisconnectedReady(std::uint32_t reason) override { Add(Values(0, {double(reason)})); }
    void OnPowerMeasurementReady(std::uint64_t id, float smeter, float power, float snr) override
    {
        Add(Values(id, {smeter, power, snr}));
    }
    void OnGainReady(std::uint64_t id, float gain, std::uint32_t ifgr) override
    {
        Add(Values(id, {gain, double(ifgr)}));
    }
    void OnOverloadReady(std::uint64_t id, bool overload) override { Add(Values(id, {double(overload)})); }
    void OnHdrModeReady(std::uint64_t id, bool hdrMode) override { Add(Values(id, {double(hdrMode)})); }
    void OnWfmStereoChange(std::uint64_t id, bool locked) override { Add(Values(id, {double(locked)})); }
    void OnPlaybackStatsReady(std::uint64_t id, std::uint64_t total, std::uint64_t current, bool stop) override
    {
        Add(Values(id, {double(total), double(current), double(stop)}));
    }
    void OnDeviceParamsChanged(ITessaroBackend::DeviceParamsChangedType type) override
    {
        Add(Values(0, {double(type)}));
    }
    void OnDeviceRemoteInformationReady(std::uint32_t users, std::uint32_t position, std::uint32_t speed,
                                        std::int32_t rssi) override
    {
        Add(Values(0, {double(users), double(position), double(speed), double(rssi)}));
    }
    void OnDeviceNetworkStatisticsReady(std::uint64_t bitrate, std::uint32_t rtt) override
    {
        Add(Values(0, {double(bitrate), double(rtt)}));
    }

    // Returns a copy made under the lock, so a test can go through it while further calls are
    // being recorded.
    std::vector<Received> Calls()
    {
        std::lock_guard lock(_mutex);
        return _calls;
    }
    std::size_t Count()
    {
        std::lock_guard lock(_mutex);
        return _calls.size();
    }

private:
    // Notes the current thread, so it has to be called from within the listener's own call and not
    // later.
    static Received Values(std::uint64_t id, std::vector<double> values)
    {
        Received r;
        r.thread = std::this_thread::get_id();
        r.id = id;
        r.values = std::move(values);
        return r;
    }
    template <typename T> void Array(std::uint64_t id, const std::vector<T>& array, std::vector<double> values)
    {
        Received r = Values(id, std::move(values));
        // Taken from the engine side's vector before copying; the address of `r.array` would
        // differ on each call and show nothing about reuse.
        r.storage = array.data();
        r.array.assign(array.begin(), array.end());
        Add(std::move(r));
    }
    // The lock is needed because some callbacks arrive on the engine's thread and others on the UI
    // thread.
    void Add(Received r)
    {
        std::lock_guard lock(_mutex);
        _calls.push_back(std::move(r));
    }

    std::mutex _mutex;
    std::vector<Received> _calls;
};

// Runs `deliver` (calls of the engine's execute entry points) on a thread of its own, as the engine does.
template <typename Deliver> void OnAnotherThread(Deliver deliver)
{
    std::thread thread(deliver);
    thread.join();
}

// The values count up from `first` and wrap at 256: with `first` 0, element 1023 is 255.
std::vector<std::uint8_t> Row(std::size_t length, std::uint8_t first)
{
    std::vector<std::uint8_t> row(length);
    for (std::size_t i = 0; i < length; ++i)
        row[i] = static_cast<std::uint8_t>(first + i);
    return row;
}

// Counts up in steps of one, so each sample tells its position and two blocks with different
// `first` differ throughout.
std::vector<float> Samples(std::size_t length, float first)
{
    std::vector<float> samples(length);
    for (std::size_t i = 0; i < length; ++i)
        samples[i] = first + float(i);
    return samples;
}

// Passes the caller's own array, which the caller is free to change or release afterwards;
// whatever is queued must have its own copy.
void DeliverAudio(const EngineCallback& callback, std::uint64_t id, const std::vector<float>& samples, bool squelch)
{
    TESSARO_CALL(tessaro_ITessaroReceiverAudioCallback_Execute, callback.CPtr(), id, samples.data(),
                 static_cast<std::uint32_t>(samples.size()), squelch ? 1 : 0);
}

class EngineCallbackObjects : public EngineTest
{
protected:
    void SetUp() override
    {
        // The base class prepares the test environment before the engine is loaded.
        EngineTest::SetUp();
        _root = std::make_unique<Tessaro>(); // loads the engine
    }

private:
    // Held only to keep the engine loaded. The callback objects are locals of the test bodies, so
    // they are destroyed before this member.
    std::unique_ptr<Tessaro> _root;
};

} // namespace

TEST_F(EngineCallbackObjects, SpectraReachTheListenerOnTheDeliveringThreadWithTheirId)
{
    // Declared before the callbacks, so it is destroyed after them and they never point to a
    // listener that is gone.
    Recorder recorder;
    auto main = MakeEngineCallback<ReceiverMainDisplayFftCallback>(&recorder);
    auto aux = MakeEngineCallback<ReceiverFftCallback>(&recorder);
    auto audio = MakeEngineCallback<ReceiverAudioFftCallback>(&recorder);
    auto mpx = MakeEngineCallback<ReceiverMpxFftCallback>(&recorder);
    const auto row = Row(16, 3);
    std::thread::id engineThread;
    OnAnotherThread([&] {
        engineThread = std::this_thread::get_id();
        TESSARO_CALL(tessaro_ITessaroReceiverMainDisplayFftCallback_Execute, main->CPtr(), 7, row.data(), 16);
        TESSARO_CALL(tessaro_ITessaroReceiverFftCallback_Execute, aux->CPtr(), 7, row.data(), 16);
        TESSARO_CALL(tessaro_ITessaroReceiverAudioFftCallback_Execute, audio->CPtr(), 8, row.data(), 16);
        TESSARO_CALL(tessaro_ITessaroReceiverMpxFftCallback_Execute, mpx->CPtr(), 9, row.data(), 16);
    });
    // Handed over before the engine's call returned, on its thread; the main display drops the id.
    const auto calls = recorder.Calls();
    ASSERT_EQ(calls.size(), 4u);
    // The main display was also called with 7, but its listener method has no id, so the recorder
    // shows 0.
    const std::uint64_t ids[] = {0, 7, 8, 9};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].thread, engineThread) << i;
        EXPECT_EQ(calls[i].id, ids[i]) << i;
        EXPECT_EQ(calls[i].array, std::vector<float>(row.begin(), row.end())) << i;
    }
}

TEST_F(EngineCallbackObjects, ASpectrumRowReusesItsArrayUntilTheLengthChanges)
{
    Recorder recorder;
    auto aux = MakeEngineCallback<ReceiverFftCallback>(&recorder);
    // data() of an empty vector may be null; this gives the empty row a valid address with length
    // 0, so that only the length is tested.
    const std::uint8_t none = 0;
    auto deliver = [&](const std::vector<std::uint8_t>& row) {
        TESSARO_CALL(tessaro_ITessaroReceiverFftCallback_Execute, aux->CPtr(), 1, row.empty() ? &none : row.data(),
                     static_cast<std::uint32_t>(row.size()));
    };
    // Two rows of the same length, then a shorter one, then none: the first pair must share an
    // array, and each change of length must show in the size the listener sees.
    deliver(Row(1024, 0));
    deliver(Row(1024, 9));
    deliver(Row(512, 5));
    deliver({});
    const auto calls = recorder.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].array.size(), 1024u);
    // 1023 wraps to 255, so the last element of the long row arrived too.
    EXPECT_EQ(calls[0].array[1023], float(std::uint8_t(1023)));
    // A listener that keeps a row must copy it, because the next row of the same length overwrites
    // it.
    EXPECT_EQ(calls[1].storage, calls[0].storage); // same length: the same array, new contents
    EXPECT_EQ(calls[1].array[0], 9.0f);
    EXPECT_NE(calls[2].storage, calls[1].storage); // another length: a new array of exactly that length
    EXPECT_EQ(calls[2].array.size(), 512u);
    EXPECT_EQ(calls[2].array[0], 5.0f);
    EXPECT_TRUE(calls[3].array.empty());
}

TEST_F(EngineCallbackObjects, PostedDeliveriesReachTheListenerOnTheUiThread)
{
    Recorder recorder;
    auto iq = MakeEngineCallback<DeviceIqCallback>(&recorder);
    auto audio = MakeEngineCallback<ReceiverAudioCallback>(&recorder);
    auto constellation = MakeEngineCallback<ReceiverRdsConstellationCallback>(&recorder);
    auto rds = MakeEngineCallback<ReceiverRdsUpdateCallback>(&recorder);
    auto sam = MakeEngineCallback<ReceiverSamOffsetCallback>(&recorder);
    auto disconnected = MakeEngineCallback<DeviceDisconnectedCallback>(&recorder);
    // 0.5 to 7.5, all exact in single precision, so the arrays below can be compared for equality.
    const auto samples = Samples(8, 0.5f);
    OnAnotherThread([&] {
        TESSARO_CALL(tessaro_ITessaroDeviceIqCallback_Execute, iq->CPtr(), samples.data(), 8);
        DeliverAudio(*audio, 4, samples, true);
        TESSARO_CALL(tessaro_ITessaroReceiverRdsConstellationCallback_Execute, constellation->CPtr(), 5, samples.data(),
                     8);
        // A null, an empty and a filled text in one call. The numbers are the id 6, the update
        // type 2, the PI code 0xC201 and, last, the flag for AText.
        TESSARO_CALL(tessaro_ITessaroReceiverRdsUpdateCallback_Execute, rds->CPtr(), 6, 2, 0xC201, nullptr, "", "Pop",
                     1);
        TESSARO_CALL(tessaro_ITessaroReceiverSamOffsetCallback_Execute, sam->CPtr(), 7, -12.5f);
        TESSARO_CALL(tessaro_ITessaroDeviceDisconnectedCallback_Execute, disconnected->CPtr(), 4);
    });
    EXPECT_EQ(recorder.Count(), 0u); // queued: the UI thread was waiting for the engine's thread
    // WaitFor turns the event loop, and only now do the six queued calls run.
    ASSERT_TRUE(WaitFor([&] { return recorder.Count() == 6; }));
    const auto calls = recorder.Calls();
    for (const auto& call : calls)
        EXPECT_EQ(call.thread, std::this_thread::get_id());
    // The calls are in the order they were posted, although they come from six different callback
    // objects; the indexes below rely on it.
    EXPECT_EQ(calls[0].array, samples);
    EXPECT_EQ(calls[1].id, 4u);
    EXPECT_EQ(calls[1].array, samples);
    EXPECT_EQ(calls[1].values, std::vector<double>{1}); // squelch muted
    EXPECT_EQ(calls[2].id, 5u);
    EXPECT_EQ(calls[2].array, samples);
    EXPECT_EQ(calls[3].id, 6u);
    EXPECT_EQ(calls[3].values, (std::vector<double>{2, 0xC201, 1}));
    EXPECT_TRUE(calls[3].ps.isNull()); // absent stays absent
    EXPECT_FALSE(calls[3].radioText.isNull());
    EXPECT_TRUE(calls[3].radioText.isEmpty()); // empty stays empty
    EXPECT_EQ(calls[3].pty, QStringLiteral("Pop"));
    EXPECT_EQ(calls[4].id, 7u);
    EXPECT_EQ(calls[4].values, std::vector<double>{-12.5});
    EXPECT_EQ(calls[5].values, std::vector<double>{4}); // reason 4 like any other
}

TEST_F(EngineCallbackObjects, StatusValuesPassOnTheEnginesThreadUnchanged)
{
    Recorder recorder;
    auto power = MakeEngineCallback<ReceiverPowerMeasurementCallback>(&recorder);
    auto gain = MakeEngineCallback<ReceiverGainCallback>(&recorder);
    auto overload = MakeEngineCallback<ReceiverOverloadCallback>(&recorder);
    auto hdr = MakeEngineCallback<ReceiverHdrModeCallback>(&recorder);
    auto stereo = MakeEngineCallback<RecieverWfmStereoCallback>(&recorder);
    auto playback = MakeEngineCallback<ReceiverPlaybackStatsCallback>(&recorder);
    auto params = MakeEngineCallback<DeviceParamsChangedCallback>(&recorder);
    auto remote = MakeEngineCallback<DeviceRemoteInformationCallback>(&recorder);
    auto network = MakeEngineCallback<DeviceNetworkStatisticsCallback>(&recorder);
    std::thread::id engineThread;
    // The numbers are chosen for what could be lost on the way: 4294967295 would become -1 as a
    // signed 32-bit value, 123456789012 needs more than 32 bits, and 99 must pass through the enum
    // like 10 does.
    OnAnotherThread([&] {
        engineThread = std::this_thread::get_id();
        TESSARO_CALL(tessaro_ITessaroReceiverPowerMeasurementCallback_Execute, power->CPtr(), 1, 5.5f, -73.25f, 12.0f);
        TESSARO_CALL(tessaro_ITessaroReceiverGainCallback_Execute, gain->CPtr(), 2, 41.5f, 59);
        TESSARO_CALL(tessaro_ITessaroReceiverOverloadCallback_Execute, overload->CPtr(), 3, 1);
        TESSARO_CALL(tessaro_ITessaroReceiverHdrModeCallback_Execute, hdr->CPtr(), 4, 0);
        TESSARO_CALL(tessaro_ITessaroReceiverWfmStereoCallback_Execute, stereo->CPtr(), 5, 1);
        TESSARO_CALL(tessaro_ITessaroReceiverPlaybackStatsCallback_Execute, playback->CPtr(), 6, 4294967295u,
                     4294967294u, 1);
        TESSARO_CALL(tessaro_ITessaroDeviceParamsChangedCallback_Execute, params->CPtr(), 10);
        TESSARO_CALL(tessaro_ITessaroDeviceParamsChangedCallback_Execute, params->CPtr(), 99);
        TESSARO_CALL(tessaro_ITessaroDeviceRemoteInformationCallback_Execute, remote->CPtr(), 3, 2, 1000, -61);
        TESSARO_CALL(tessaro_ITessaroDeviceNetworkStatisticsCallback_Execute, network->CPtr(), 123456789012ull, 17);
    });
    // Read without turning the event loop, so a call that had been queued would be absent here.
    const auto calls = recorder.Calls();
    // Nine callback objects, but the parameter change is delivered twice.
    ASSERT_EQ(calls.size(), 10u);
    for (const auto& call : calls)
        EXPECT_EQ(call.thread, engineThread);
    const std::vector<double> expected[] = {
        {5.5, -73.25, 12}, {41.5, 59},           {1}, {0}, {1}, {4294967295.0, 4294967294.0, 1}, {10}, {99},
        {3, 2, 1000, -61}, {123456789012.0, 17},
    };
    // The last four calls concern the device as a whole and carry no receiver id.
    const std::uint64_t ids[] = {1, 2, 3, 4, 5, 6, 0, 0, 0, 0};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(calls[i].values, expected[i]) << i;
        EXPECT_EQ(calls[i].id, ids[i]) << i;
    }
}

TEST_F(EngineCallbackObjects, WithoutAListenerNothingIsCopiedOrPosted)
{
    // The casts give the null pointer a listener type, without which the template could not deduce
    // one.
    auto main = MakeEngineCallback<ReceiverMainDisplayFftCallback>(static_cast<IMainDisplayFftListener*>(nullptr));
    auto audio = MakeEngineCallback<ReceiverAudioCallback>(static_cast<IReceiverAudioListener*>(nullptr));
    auto rds = MakeEngineCallback<ReceiverRdsUpdateCallback>(static_cast<IReceiverRdsUpdateListener*>(nullptr));
    auto gain = MakeEngineCallback<ReceiverGainCallback>(static_cast<IGainListener*>(nullptr));
    const auto samples = Samples(64, 0);
    const auto row = Row(64, 0);
    OnAnotherThread([&] {
        TESSARO_CALL(tessaro_ITessaroReceiverMainDisplayFftCallback_Execute, main->CPtr(), 1, row.data(), 64);
        DeliverAudio(*audio, 1, samples, false);
        TESSARO_CALL(tessaro_ITessaroReceiverRdsUpdateCallback_Execute, rds->CPtr(), 1, 0, 0, "", "", "", 0);
        TESSARO_CALL(tessaro_ITessaroReceiverGainCallback_Execute, gain->CPtr(), 1, 1.0f, 1);
    });
    // Gives anything that was posted by mistake the chance to run, so that it would fail here and
    // not in a later test.
    Pump(20);
    // Zero blocks ever made means that the 64 samples were not copied, not merely that nobody
    // received them.
    EXPECT_EQ(audio->BlockCount(), 0u);
}

TEST_F(EngineCallbackObjects, APostedBlockIsReusedOnceItsCallHasRunAndANewLengthMakesANewOne)
{
    Recorder recorder;
    auto audio = MakeEngineCallback<ReceiverAudioCallback>(&recorder);
    auto deliverAndWait = [&](const std::vector<float>& samples) {
        // Waits for one more call than before, so each block has been delivered before the next is
        // sent. That is what allows the pool to hand the same block out again.
        const std::size_t before = recorder.Count();
        OnAnotherThread([&] { DeliverAudio(*audio, 1, samples, false); });
        ASSERT_TRUE(WaitFor([&] { return recorder.Count() == before + 1; }));
    };
    // Each round fills the block with other values, so that reuse is shown together with fresh
    // contents.
    for (int i = 0; i < 50; ++i)
        deliverAndWait(Samples(1024, float(i)));
    deliverAndWait(Samples(512, 7));
    const auto calls = recorder.Calls();
    for (int i = 1; i < 50; ++i) {
        EXPECT_EQ(calls[i].storage, calls[0].storage) << i;
        EXPECT_EQ(calls[i].array, Samples(1024, float(i))) << i;
    }
    // Compared with the call just before, which used the last block of the old length.
    EXPECT_NE(calls[50].storage, calls[49].storage);
    EXPECT_EQ(calls[50].array, Samples(512, 7));
    // One and not two: the block of 1024 is given up when the length changes, and the one of 512
    // takes its place.
    EXPECT_EQ(audio->BlockCount(), 1u); // a steady stream allocates nothing more
}

// Every block carries its sequence number in its samples, its id and its squelch flag.
TEST_F(EngineCallbackObjects, AThousandAudioBlocksArriveAllInOrderWhileTheUiThreadIsBusy)
{
    // 1000 blocks of 512 samples reach 511999, far below 2^24, up to which a float holds every
    // whole number.
    constexpr int blocks = 1000;
    constexpr std::size_t length = 512;
    struct Checker : IReceiverAudioListener
    {
        // Plain integers suffice, because the listener runs on the UI thread and the test reads
        // them there too.
        int next = 0;
        int wrong = 0;
        void OnReceiverAudioReady(std::uint64_t id, const std::vector<float>& audio, bool squelchMuted) override
        {
            // The first sample gives the number back: block 3 starts at 1536, and 1536 / 512 = 3.
            // An empty block gives -1, which matches no expected number.
            const int sequence = audio.empty() ? -1 : int(audio[0]) / int(length);
            if (sequence != next || id != std::uint64_t(next) || squelchMuted != (next % 3 == 0) ||
                audio != Samples(length, float(next * int(length))))
                ++wrong;
            // Counts arrivals and not matches, so one lost or swapped block also makes later ones
            // wrong.
            ++next;
        }
    } checker;
    auto audio = MakeEngineCallback<ReceiverAudioCallback>(&checker);
    std::atomic<bool> done{false};
    std::thread engine([&] {
        std::vector<float> samples(length);
        for (int k = 0; k < blocks; ++k) {
            for (std::size_t i = 0; i < length; ++i)
                samples[i] = float(k * int(length) + int(i)); // exact in single precision
            DeliverAudio(*audio, std::uint64_t(k), samples, k % 3 == 0);
            // Short pauses spread the blocks over several of the UI thread's bursts, so that
            // posting and running overlap.
            if (k % 10 == 0)
                std::this_thread::sleep_for(1ms);
        }
        done = true;
    });
    // The UI thread runs its queue only now and then, in short bursts.
    while (!done) {
        std::this_thread::sleep_for(15ms);
        // The limit of one millisecond ends a burst even if more calls are waiting, so a backlog
        // builds up between bursts.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    engine.join();
    // Blocks can still be queued when the engine's thread has ended; this runs the rest.
    EXPECT_TRUE(WaitFor([&] { return checker.next == blocks; }));
    EXPECT_EQ(checker.next, blocks);
    EXPECT_EQ(checker.wrong, 0);
}

TEST_F(EngineCallbackObjects, TheEnginesThreadNeverWaitsForAListenerOnTheUiThread)
{
    struct Slow : IReceiverAudioListener
    {
        // The two flags cross threads and are atomic. The other two members are touched on the UI
        // thread only.
        std::atomic<bool> inside{false};
        std::atomic<bool> engineDone{false};
        bool engineFinishedMeanwhile = false;
        int calls = 0;
        void OnReceiverAudioReady(std::uint64_t, const std::vector<float>&, bool) override
        {
            // Only the first call blocks, which holds the UI thread while the engine's thread goes
            // on delivering.
            if (calls++ == 0) {
                inside = true;
                // If a delivery waited for the listener, the engine's thread could never set
                // `engineDone` while this call is running: the wait would use up its 5 s and
                // return false.
                engineFinishedMeanwhile = TestWait::WaitUntil([this] { return engineDone.load(); }, 5s);
            }
        }
    } slow;
    auto audio = MakeEngineCallback<ReceiverAudioCallback>(&slow);
    const auto samples = Samples(256, 0);
    std::thread engine([&] {
        DeliverAudio(*audio, 1, samples, false);
        // The other 50 deliveries must start only once the listener is inside its first call, or
        // they would prove nothing about a busy UI thread.
        while (!slow.inside)
            std::this_thread::sleep_for(1ms);
        for (int k = 0; k < 50; ++k)
            DeliverAudio(*audio, 1, samples, false);
        slow.engineDone = true;
    });
    // 1 + 50 = 51 calls. The limit of 10 s is longer than the listener's own 5 s, so a failed wait
    // there still reaches the check below.
    ASSERT_TRUE(WaitFor([&] { return slow.calls == 51; }, 10000));
    engine.join();
    EXPECT_TRUE(slow.engineFinishedMeanwhile);
}

TEST_F(EngineCallbackObjects, QueuedDeliveriesAreDroppedWhenTheListenerOrTheCallbackObjectIsGone)
{
    const auto samples = Samples(32, 0);
    // Posts three calls and returns before any of them can run, which leaves time to remove one of
    // the two ends first.
    auto deliverThree = [&](const EngineCallback& callback, auto execute) {
        OnAnotherThread([&] {
            for (int k = 0; k < 3; ++k)
                execute(callback);
        });
    };
    auto audioBlock = [&](const EngineCallback& callback) { DeliverAudio(callback, 1, samples, false); };
    auto samOffset = [](const EngineCallback& callback) {
        TESSARO_CALL(tessaro_ITessaroReceiverSamOffsetCallback_Execute, callback.CPtr(), 1, 1.0f);
    };

    // The listener, a QObject, goes first: the callback objects live on.
    struct CountingObject : QObject, IReceiverAudioListener, IReceiverSamOffsetListener
    {
        explicit CountingObject(int& calls) : calls(calls) {}
        // A reference to a counter outside the object, so that the count can be read after the
        // listener is destroyed.
        int& calls;
        void OnReceiverAudioReady(std::uint64_t, const std::vector<float>&, bool) override { ++calls; }
        void OnReceiverSamOffsetReady(std::uint64_t, float) override { ++calls; }
    };
    int objectCalls = 0;
    auto listener = std::make_unique<CountingObject>(objectCalls);
    auto audio = MakeEngineCallback<ReceiverAudioCallback>(listener.get());
    auto sam = MakeEngineCallback<ReceiverSamOffsetCallback>(listener.get());
    deliverThree(*audio, audioBlock);
    deliverThree(*sam, samOffset);
    // Six calls are queued for this object, and none of them may reach it now.
    listener.reset();
    Pump(30);
    EXPECT_EQ(objectCalls, 0);
    // With three deliveries waiting at once no block could be reused, so three were made. A
    // dropped call must return its block all the same.
    EXPECT_EQ(audio->BlockCount(), 3u); // back in the pool, none lost

    // The callback objects go first: their listener, no QObject, lives on.
    struct Counter : IReceiverAudioListener, IReceiverSamOffsetListener
    {
        int calls = 0;
        void OnReceiverAudioReady(std::uint64_t, const std::vector<float>&, bool) override { ++calls; }
        // Without QObject there is nothing that tells a queued call whether the listener still
        // exists; here the callback object alone decides.
        void OnReceiverSamOffsetReady(std::uint64_t, float) override { ++calls; }
    } counter;
    auto counted = MakeEngineCallback<ReceiverAudioCallback>(&counter);
    auto countedSam = MakeEngineCallback<ReceiverSamOffsetCallback>(&counter);
    deliverThree(*counted, audioBlock);
    deliverThree(*countedSam, samOffset);
    // Must cancel the calls that are already queued, not just prevent new ones.
    counted.reset();
    countedSam.reset();
    Pump(30);
    EXPECT_EQ(counter.calls, 0);
}

TEST_F(EngineCallbackObjects, AListenerMayDropItsCallbackObjectFromWithinADelivery)
{
    struct Owner : IDeviceDisconnectedListener
    {
        // The listener owns the callback object that calls it, so this pointer can be the last
        // one.
        std::shared_ptr<DeviceDisconnectedCallback> callback;
        int calls = 0;
        void OnDeviceDisconnectedReady(std::uint32_t) override
        {
            ++calls;
            // Destroys the callback object while its own delivery is running. The delivery code
            // must therefore not depend on this pointer keeping the object alive once the listener
            // has been called.
            callback.reset(); // the queued second disconnection must not follow
        }
    } owner;
    owner.callback = MakeEngineCallback<DeviceDisconnectedCallback>(&owner);
    void* peer = owner.callback->CPtr();
    OnAnotherThread([&] {
        // Both are queued before either runs, since the UI thread is waiting in the join. The
        // first then removes the object the second belongs to.
        TESSARO_CALL(tessaro_ITessaroDeviceDisconnectedCallback_Execute, peer, 1);
        TESSARO_CALL(tessaro_ITessaroDeviceDisconnectedCallback_Execute, peer, 2);
    });
    Pump(30);
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(owner.callback, nullptr);
}

namespace {

// Global because the limits take the clock as the address of a plain function, which cannot
// capture a local. With it the test moves through seconds of arrivals without waiting for them.
InFlightLimits::Clock::time_point fakeNow;

InFlightLimits::Clock::time_point FakeNow()
{
    return fakeNow;
}

} // namespace

TEST_F(EngineCallbackObjects, AStalledListenerKeepsItsBlocksBoundedAndTheDroppedOnesAreCounted)
{
    // Each case reaches one limit only. 10 ms steps fill the 2 s with 200 blocks, just 2000 of the
    // 100000 elements allowed. Blocks of 100 reach the ceiling of 1000 after 10, and all 20 take
    // only 20 ms.
    const struct
    {
        const char* name;
        std::size_t length;
        std::chrono::milliseconds step;
        std::size_t maxElements;
        std::size_t kept;
    } cases[] = {
        {"two seconds of arrivals", 10, 10ms, 100000, 200},
        {"the element ceiling", 100, 1ms, 1000, 10},
    };
    for (const auto& c : cases) {
        struct Listener
        {
            virtual ~Listener() = default;
            std::vector<float> firsts;
        } listener;
        auto state = std::make_shared<PostedBlocks<float>>(&listener, InFlightLimits{2s, c.maxElements, &FakeNow});
        const auto post = [&](std::size_t k) {
            // The clock moves before each block. In the first case block 200 comes exactly 2 s
            // after block 0 and is already dropped, which leaves blocks 0 to 199.
            fakeNow += c.step;
            // Gone when this call ends, long before the listener runs, so the posted block must
            // hold a copy.
            const auto samples = Samples(c.length, float(k));
            PostBlock(state, samples.data(), samples.size(),
                      [&listener](const std::vector<float>& block) { listener.firsts.push_back(block[0]); });
        };
        // Posts twice what may be kept, so as many blocks are dropped as are kept: 200 of 400, or
        // 10 of 20.
        for (std::size_t k = 0; k < 2 * c.kept; ++k)
            post(k); // the UI thread runs nothing meanwhile
        // A dropped block takes no memory from the pool, so the pool holds just the kept ones.
        EXPECT_EQ(state->pool.BlockCount(), c.kept) << c.name;
        EXPECT_EQ(state->inFlight.Dropped(), c.kept) << c.name;

        ASSERT_TRUE(WaitFor([&] { return listener.firsts.size() == c.kept; })) << c.name;
        // When the limit is reached the new block is refused and nothing already queued is
        // removed, so the listener gets an unbroken beginning.
        for (std::size_t k = 0; k < c.kept; ++k)
            ASSERT_EQ(listener.firsts[k], float(k)) << c.name << ": the oldest are kept, in order";

        // Caught up: blocks go through again.
        post(1000);
        // With the queue empty again the limits start afresh: this block arrives, and the count of
        // dropped ones keeps its value instead of growing or being reset.
        ASSERT_TRUE(WaitFor([&] { return listener.firsts.size() == c.kept + 1; })) << c.name;
        EXPECT_EQ(listener.firsts.back(), 1000.0f) << c.name;
        EXPECT_EQ(state->inFlight.Dropped(), c.kept) << c.name;
    }
}

TEST_F(EngineCallbackObjects, AStalledIqListenerHoldsAtMostTheCeilingOfSamples)
{
    Recorder recorder;
    auto iq = MakeEngineCallback<DeviceIqCallback>(&recorder);
    // 2^20 samples per block, so the ceiling of 2^25 holds 32 of them, or 128 MiB of floats; 8 of
    // the 40 blocks below have to be dropped.
    const auto samples = Samples(std::size_t(1) << 20, 0);
    const auto started = std::chrono::steady_clock::now();
    OnAnotherThread([&] {
        for (int k = 0; k < 40; ++k)
            TESSARO_CALL(tessaro_ITessaroDeviceIqCallback_Execute, iq->CPtr(), samples.data(),
                         static_cast<std::uint32_t>(samples.size()));
    });
    // Taken before the event loop runs, while all the kept blocks are still waiting.
    const std::size_t kept = iq->BlockCount();
    // Holds whichever limit did the dropping: a block is either kept or counted.
    EXPECT_EQ(kept + iq->DroppedBlocks(), 40u);
    // Posting that took as long as the wait limit (a sanitizer build on a loaded machine) also drops by age.
    if (std::chrono::steady_clock::now() - started < std::chrono::milliseconds(1500)) {
        EXPECT_EQ(kept, 32u) << "2^25 samples in flight at most";
    } else {
        EXPECT_LE(kept, 32u) << "2^25 samples in flight at most";
    }
    // The blocks that were kept still arrive after others were dropped.
    ASSERT_TRUE(WaitFor([&] { return recorder.Count() == kept; }));
}
