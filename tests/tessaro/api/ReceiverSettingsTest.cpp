// Every receiver setting set through the engine's entry points is read back by the chain's side.
#include "../audio/SoundServer.h"

#include "tessaro/api/TessaroApi.h"
#include "tessaro/device/Device.h"

#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace tessaro;

namespace {

// Holds the engine's bindings library open for one test. What is built through its entry points
// must be deleted before the destructor closes the handle, so each test declares its `Library`
// before the objects that depend on it: C++ destroys locals in reverse order.
class Library
{
public:
    Library()
    {
        // The library is looked for beside the test executable. `applicationDirPath` needs an
        // application object to exist, which the test main creates before any test runs.
        const std::string path = QCoreApplication::applicationDirPath().toStdString() + "/libswig_bindings.so";
        // RTLD_NOW resolves every undefined function symbol here, so one that cannot be resolved
        // makes the load fail and `Loaded()` false, instead of surfacing at a later call.
        // RTLD_LOCAL keeps the library's symbols out of the lookups of libraries loaded after it.
        _handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    ~Library()
    {
        if (_handle)
            dlclose(_handle);
    }
    // `dlsym` gives an untyped address; the caller's `Fn` alone decides how it is called, so it
    // has to match the function's real signature.
    template <typename Fn> Fn* Get(const char* name) const { return reinterpret_cast<Fn*>(dlsym(_handle, name)); }
    bool Loaded() const { return _handle != nullptr; }

private:
    void* _handle = nullptr;
};

// Takes the type from the API header and the address from the loaded library. `decltype` does not
// evaluate its operand, so the test needs no link-time reference to the function, and a signature
// changed in the header changes the calls here too. `#fn` is looked up as written, which works for
// names exported without C++ mangling.
#define ENTRY(lib, fn) lib.Get<decltype(::fn)>(#fn)

// The argument errors the library reported, by parameter name.
std::vector<std::string> argumentErrors;

// Registered as a plain function pointer, which carries no context of its own; that is why the
// names go into a global. A null name is kept as an empty string, so the error is still counted.
void NoteArgumentError(const char*, const char* paramName)
{
    argumentErrors.emplace_back(paramName ? paramName : "");
}

// The test receiver with one receiver, through the library.
struct OpenReceiver
{
    // Each step feeds the next: the root opens a device and gives its id, the id gives the device,
    // and the device gives the receiver's id and then the receiver. The checks are EXPECT because
    // gtest's ASSERT macros return from the function, which a constructor does not allow. Success
    // is 0 for `OpenDevice` but 1 for `AddReceiver`.
    explicit OpenReceiver(const Library& lib) : lib(lib)
    {
        root = ENTRY(lib, tessaro_new_Tessaro)();
        std::uint64_t deviceId = 0;
        EXPECT_EQ(ENTRY(lib, tessaro_Tessaro_OpenDevice)(root, "TEST", 1, "test-signal-0", 0, &deviceId), 0);
        device = ENTRY(lib, tessaro_Tessaro_GetDevice)(root, deviceId);
        EXPECT_EQ(ENTRY(lib, tessaro_ITessaroDevice_AddReceiver)(device, &id), 1);
        receiver = ENTRY(lib, tessaro_ITessaroDevice_GetReceiver)(device, id);
    }
    // Only the root is deleted; the device and receiver pointers were obtained through it and are
    // not released separately. This runs on an early return too, such as a skipped test.
    ~OpenReceiver() { ENTRY(lib, tessaro_delete_Tessaro)(root); }

    // A reference, since the destructor of a copied `Library` would close the handle as well. The
    // referenced one must outlive this object, whose destructor still calls through it.
    const Library& lib;
    void* root = nullptr;
    void* device = nullptr;
    void* receiver = nullptr;
    std::uint64_t id = 0;
};

} // namespace

// Sets values through the C entry points, then compares them with the settings held by the
// receiver object itself. A new setter needs both its call in the first half and its check in the
// second.
TEST(ReceiverSettings, EverySetterStoresItsValueForTheChain)
{
    QTemporaryDir dir;
    // Points the XDG configuration folder at a directory removed when the test ends. It is set
    // before the library is loaded, so whatever looks the folder up afterwards finds the temporary
    // one.
    setenv("XDG_CONFIG_HOME", dir.path().toUtf8().constData(), 1);
    Library lib;
    ASSERT_TRUE(lib.Loaded());
    void* root = ENTRY(lib, tessaro_new_Tessaro)();
    std::uint64_t deviceId = 0, id = 0;
    ASSERT_EQ(ENTRY(lib, tessaro_Tessaro_OpenDevice)(root, "TEST", 1, "test-signal-0", 0, &deviceId), 0);
    void* device = ENTRY(lib, tessaro_Tessaro_GetDevice)(root, deviceId);
    ASSERT_EQ(ENTRY(lib, tessaro_ITessaroDevice_AddReceiver)(device, &id), 1);
    void* receiverAddress = ENTRY(lib, tessaro_ITessaroDevice_GetReceiver)(device, id);
    ASSERT_NE(receiverAddress, nullptr);

// Pastes the setter's name onto the device prefix and expects 1. `SET(SetReceiverAudioMute, 1)`
// calls `tessaro_ITessaroDevice_SetReceiverAudioMute(device, id, 1)`, and a failure prints the
// short name, which tells the many similar lines apart.
#define SET(fn, value) EXPECT_EQ(ENTRY(lib, tessaro_ITessaroDevice_##fn)(device, id, value), 1) << #fn
    SET(SetReceiverTuneOffset, 7'155'000);
    SET(SetReceiverBandwidth, 2700u);
    SET(SetReceiverDemodulator, 3);
    SET(SetReceiverAudioVolume, 61u);
    SET(SetReceiverAudioMute, 1);
    SET(SetReceiverAudioRouting, 2);
    SET(SetReceiverAudioOutputDevice, -1);
    SET(SetReceiverAudioFilterEnable, 0);
    SET(SetReceiverAudioLimitersEnable, 1);
    SET(SetReceiverAudioAmLowCut, 101u);
    SET(SetReceiverAudioSsbLowCut, 102u);
    SET(SetReceiverAudioNfmLowCut, 103u);
    SET(SetReceiverAudioWfmLowCut, 104u);
    SET(SetReceiverAudioWfmHighCut, 12000u);
    SET(SetReceiverAudioWfmStereoEnable, 0);
    SET(SetReceiverAudioWfmDeemphasisIndex, 75u);
    SET(SetReceiverAgcEnable, 0);
    SET(SetReceiverAgcThreshold, 20u);
    SET(SetReceiverAgcAttack, 1.5f);
    SET(SetReceiverAgcRelease, 2.5f);
    SET(SetReceiverAgcHold, 3.5f);
    SET(SetReceiverPowerMeasurementMode, 2);
    SET(SetReceiverSquelchEnable, 1);
    SET(SetReceiverSquelchThreshold, -97.5f);
    SET(SetReceiverRdsDecoderEnable, 1);
    SET(SetReceiverIsRbdsStandard, 1);
    SET(SetReceiverCwShiftFrequency, -600);
    SET(SetReceiverNarrowbandNoiseBlankerEnable, 1);
    SET(SetReceiverNarrowbandNoiseBlankerThreshold, 33u);
    SET(SetReceiverNoiseReductionEnable, 1);
#undef SET
    EXPECT_EQ(ENTRY(lib, tessaro_ITessaroDevice_ResetReceiverRdsDecoder)(device, id), 1);
    std::uint32_t notch = 0;
    EXPECT_EQ(ENTRY(lib, tessaro_ITessaroDevice_AddReceiverNotch)(device, id, &notch, 50, 1200), 1);
    EXPECT_NE(notch, 0u);
    EXPECT_EQ(ENTRY(lib, tessaro_ITessaroDevice_SetReceiverNotchOffset)(device, id, notch, -800), 1);
    EXPECT_EQ(ENTRY(lib, tessaro_ITessaroDevice_SetReceiverNotchBandwidth)(device, id, notch, 80), 1);
    // Only one notch exists, so the next id names none and the call must return 0. The checks on
    // `s.notches` below also show that it neither added an entry nor moved the existing notch from
    // -800.
    EXPECT_EQ(ENTRY(lib, tessaro_ITessaroDevice_SetReceiverNotchOffset)(device, id, notch + 1, 1), 0);
    // The results of these display calls are not looked at here; the stored settings compared
    // further down are their check.
    ENTRY(lib, tessaro_ITessaroDevice_SetMainDisplayTopLevel)(device, id, -10);
    ENTRY(lib, tessaro_ITessaroDevice_SetMainDisplayBottomLevel)(device, id, -150);
    ENTRY(lib, tessaro_ITessaroDevice_SetMainDisplayOutputWidth)(device, id, 801);
    ENTRY(lib, tessaro_ITessaroDevice_SetMainDisplayCenterOffset)(device, id, 25'000, 3);
    // Framing from -500 kHz for 2 MHz on a 2 MHz span: it ends at the span's upper edge, 1.5 MHz on.
    const double shown = ENTRY(lib, tessaro_ITessaroDevice_SetMainDisplayPrescaleEnable)(device, id, -500'000, 2e6);
    // A 2 MHz span reaches from -1 MHz to +1 MHz about its centre. Starting at -0.5 MHz leaves 1 -
    // (-0.5) = 1.5 MHz of the 2 MHz asked for, and the call returns that clipped width.
    EXPECT_EQ(shown, 1.5e6);
    void* receiver = receiverAddress;
    ENTRY(lib, tessaro_ITessaroReceiver_SetSelectionFilterLower)(receiver, -2700);
    ENTRY(lib, tessaro_ITessaroReceiver_SetSelectionFilterUpper)(receiver, 0);
    ENTRY(lib, tessaro_ITessaroReceiver_SetAgcMaxGain)(receiver, 44.0f);
    ENTRY(lib, tessaro_ITessaroReceiver_SetAuxDisplayFftEnabled)(receiver, 1);
    ENTRY(lib, tessaro_ITessaroReceiver_SetAuxDisplayFftOutputWidth)(receiver, 301);
    ENTRY(lib, tessaro_ITessaroReceiver_SetAuxDisplayFftTopLevel)(receiver, -5);
    ENTRY(lib, tessaro_ITessaroReceiver_SetAuxDisplayFftBottomLevel)(receiver, -155);
    ENTRY(lib, tessaro_ITessaroReceiver_SetAuxDisplayFftPerSecond)(receiver, 12);
    ENTRY(lib, tessaro_ITessaroReceiver_SetAuxDisplayFftSize)(receiver, 2048);
    ENTRY(lib, tessaro_ITessaroReceiver_SetAuxDisplayFftWindow)(receiver, 4);
    ENTRY(lib, tessaro_ITessaroReceiver_SetAuxDisplayPreFilterEnable)(receiver, 1);
    ENTRY(lib, tessaro_ITessaroReceiver_SetAuxDisplayCenterOffset)(receiver, 0, 15);
    ENTRY(lib, tessaro_ITessaroReceiver_SetAudioFftEnabled)(receiver, 1);
    ENTRY(lib, tessaro_ITessaroReceiver_SetMpxFftEnabled)(receiver, 1);
    ENTRY(lib, tessaro_ITessaroReceiver_SetAudioFftOutputWidth)(receiver, 602);
    ENTRY(lib, tessaro_ITessaroReceiver_SetMpxFftOutputWidth)(receiver, 604);
    ENTRY(lib, tessaro_ITessaroReceiver_SetSamReportOffsetEnable)(receiver, 1);

    // The library's receiver is an object of this same build: read its settings directly.
    const ReceiverSettings s = static_cast<Receiver*>(receiverAddress)->Settings();
    // `s` is a copy taken once, so a setter called after it would not show up in these checks.
    EXPECT_EQ(s.tuneFrequency, 7'155'000);
    EXPECT_EQ(s.bandwidth, 2700u);
    EXPECT_EQ(s.demodulator, 3);
    EXPECT_EQ(ENTRY(lib, tessaro_ITessaroReceiver_GetDemodulator)(receiver), 3);
    EXPECT_EQ(s.volume, 61u);
    EXPECT_TRUE(s.mute);
    EXPECT_EQ(s.routing, 2);
    EXPECT_EQ(s.audioOutputDevice, -1);
    EXPECT_FALSE(s.audioFilterEnable);
    EXPECT_TRUE(s.audioLimitersEnable);
    // 101 + 102 + 103 + 104 = 410.
    EXPECT_EQ(s.amLowCut + s.ssbLowCut + s.nfmLowCut + s.wfmLowCut, 410u);
    EXPECT_EQ(s.wfmHighCut, 12000u);
    EXPECT_FALSE(s.wfmStereo);
    EXPECT_EQ(s.wfmDeemphasis, 75u);
    EXPECT_FALSE(s.agcEnable);
    EXPECT_EQ(s.agcThreshold, 20u);
    // 1.5, 2.5 and 3.5 and their sums are exact in binary floating point, so plain equality works
    // without a tolerance.
    EXPECT_EQ(s.agcAttack + s.agcRelease + s.agcHold, 7.5f);
    EXPECT_EQ(s.agcMaxGain, 44.0f);
    EXPECT_EQ(s.powerMeasurementMode, 2);
    EXPECT_TRUE(s.squelchEnable);
    EXPECT_EQ(s.squelchThreshold, -97.5f);
    EXPECT_TRUE(s.rdsEnable && s.rbdsStandard);
    // A reset is stored as a count rather than a flag: the single call above makes it 1.
    EXPECT_EQ(s.rdsResets, 1u);
    EXPECT_EQ(s.cwShift, -600);
    EXPECT_TRUE(s.narrowbandNoiseBlanker && s.noiseReduction && s.samReportOffset);
    EXPECT_EQ(s.narrowbandNoiseBlankerThreshold, 33u);
    ASSERT_EQ(s.notches.size(), 1u);
    EXPECT_EQ(s.notches.at(notch).offset, -800);
    EXPECT_EQ(s.notches.at(notch).bandwidth, 80u);
    EXPECT_EQ(s.filterLower, -2700);
    EXPECT_EQ(s.filterUpper, 0);
    EXPECT_EQ(s.mainTopLevel, -10);
    EXPECT_EQ(s.mainBottomLevel, -150);
    EXPECT_EQ(s.mainOutputWidth, 801u);
    EXPECT_EQ(s.mainViewOffset, 25'000);
    EXPECT_EQ(s.mainViewZoom, 3u);
    EXPECT_TRUE(s.prescale);
    EXPECT_EQ(s.prescaleOffset, -500'000);
    // The clipped width is what is stored, not the 2e6 passed in, so the setting agrees with the
    // value returned to the caller.
    EXPECT_EQ(s.prescaleSpan, 1.5e6);
    EXPECT_TRUE(s.auxEnabled && s.auxPreFilter && s.audioFftEnabled && s.mpxFftEnabled);
    EXPECT_EQ(s.auxOutputWidth, 301u);
    EXPECT_EQ(s.auxTopLevel, -5);
    EXPECT_EQ(s.auxBottomLevel, -155);
    EXPECT_EQ(s.auxFftPerSecond, 12u);
    EXPECT_EQ(s.auxFftSize, 2048u);
    EXPECT_EQ(s.auxWindow, 4);
    EXPECT_EQ(s.auxZoom, 15u);
    EXPECT_EQ(s.audioFftOutputWidth, 602u);
    EXPECT_EQ(s.mpxFftOutputWidth, 604u);
    // The channel rate of LSB at the test receiver's 2 MS/s: halved five times.
    EXPECT_EQ(ENTRY(lib, tessaro_ITessaroReceiver_GetMaxDemodBandwidth)(receiver), 62500.0);

    // The first removal finds the notch and returns 1; the second finds the id gone and returns 0.
    EXPECT_EQ(ENTRY(lib, tessaro_ITessaroDevice_RemoveReceiverNotch)(device, id, notch), 1);
    EXPECT_EQ(ENTRY(lib, tessaro_ITessaroDevice_RemoveReceiverNotch)(device, id, notch), 0);
    ENTRY(lib, tessaro_delete_Tessaro)(root);
}

TEST(ReceiverSettings, NotchIdsOnlyGrowPerReceiver)
{
    QTemporaryDir dir;
    setenv("XDG_CONFIG_HOME", dir.path().toUtf8().constData(), 1);
    Library lib;
    ASSERT_TRUE(lib.Loaded());
    void* root = ENTRY(lib, tessaro_new_Tessaro)();
    std::uint64_t deviceId = 0;
    ASSERT_EQ(ENTRY(lib, tessaro_Tessaro_OpenDevice)(root, "TEST", 1, "test-signal-0", 0, &deviceId), 0);
    void* device = ENTRY(lib, tessaro_Tessaro_GetDevice)(root, deviceId);
    std::uint64_t first = 0, second = 0;
    ASSERT_EQ(ENTRY(lib, tessaro_ITessaroDevice_AddReceiver)(device, &first), 1);
    ASSERT_EQ(ENTRY(lib, tessaro_ITessaroDevice_AddReceiver)(device, &second), 1);
    // Returns the id that the library writes through the pointer. It starts at 0, so a call that
    // wrote nothing would give 0.
    const auto add = [&](std::uint64_t receiver) {
        std::uint32_t notch = 0;
        EXPECT_EQ(ENTRY(lib, tessaro_ITessaroDevice_AddReceiverNotch)(device, receiver, &notch, 100, 500), 1);
        return notch;
    };
    const auto remove = [&](std::uint64_t receiver, std::uint32_t notch) {
        return ENTRY(lib, tessaro_ITessaroDevice_RemoveReceiverNotch)(device, receiver, notch);
    };
    // Declarators in one declaration are initialised from left to right, so `a` is certainly the
    // older notch.
    const std::uint32_t a = add(first), b = add(first);
    EXPECT_LT(a, b);
    // The highest goes, then every one: a new notch gets an id never handed out before.
    EXPECT_EQ(remove(first, b), 1);
    // Taking the highest id in use plus one would hand out `b` again here. If the ids began at 1,
    // `a` and `b` would be 1 and 2, and `c` has to be 3 or more.
    const std::uint32_t c = add(first);
    EXPECT_GT(c, b);
    EXPECT_EQ(remove(first, a), 1);
    EXPECT_EQ(remove(first, c), 1);
    // The receiver now has no notches at all; a count that restarted with an empty list would
    // repeat `a`.
    const std::uint32_t d = add(first);
    EXPECT_GT(d, c);
    // A stale id names nothing.
    EXPECT_EQ(ENTRY(lib, tessaro_ITessaroDevice_SetReceiverNotchOffset)(device, first, b, 10), 0);
    // Each receiver counts its own.
    EXPECT_EQ(add(second), a);
    ENTRY(lib, tessaro_delete_Tessaro)(root);
}

TEST(ReceiverSettings, AnAudioDeviceOutsideTheListIsRefused)
{
    QTemporaryDir dir;
    setenv("XDG_CONFIG_HOME", dir.path().toUtf8().constData(), 1);
    Library lib;
    ASSERT_TRUE(lib.Loaded());
    // The unary plus turns the captureless lambda into a plain function pointer, the form the
    // library's callbacks take. Only the third callback is recorded.
    const auto ignore = +[](const char*, const char*) {};
    ENTRY(lib, tessaro_RegisterArgumentErrorCallbacks)(ignore, ignore, &NoteArgumentError);
    OpenReceiver open(lib);
    void* manager = ENTRY(lib, tessaro_Tessaro_GetAudioManager)(open.root);
    void* names = ENTRY(lib, tessaro_TessaroAudioManager_GetDeviceList)(manager);
    // Signed, because the indices compared with it include -1. An empty list makes the loop below
    // run zero times and leaves -1 as the last accepted value.
    const auto count = static_cast<std::int32_t>(ENTRY(lib, tessaro_TessaroStringList_Count)(names));
    ENTRY(lib, tessaro_delete_TessaroStringList)(names);
    const auto set = ENTRY(lib, tessaro_ITessaroDevice_SetReceiverAudioOutputDevice);
    // Reads the receiver's settings anew at each call, so it can be used before and after every
    // change.
    const auto stored = [&] { return static_cast<Receiver*>(open.receiver)->Settings().audioOutputDevice; };

    // -1 is no device; every position in the list is one.
    EXPECT_EQ(set(open.device, open.id, -1), 1);
    EXPECT_EQ(stored(), -1);
    for (std::int32_t index = 0; index < count; ++index) {
        EXPECT_EQ(set(open.device, open.id, index), 1) << index;
        EXPECT_EQ(stored(), index);
    }
    const std::int32_t last = stored();
    // `count` and `count + 1` lie just past the end, -2 and -5 just below the one negative value
    // allowed. Each refusal must return 0, report exactly one error and leave the stored device as
    // it was; clearing the list every time keeps the reports apart.
    for (std::int32_t index : {count, count + 1, 99, -2, -5}) {
        argumentErrors.clear();
        EXPECT_EQ(set(open.device, open.id, index), 0) << index;
        EXPECT_EQ(argumentErrors, std::vector<std::string>{"audioDeviceIndex"}) << index;
        EXPECT_EQ(stored(), last) << index;
    }
    // A receiver that does not exist is no error.
    argumentErrors.clear();
    // The index is out of range as well, yet no error may be reported: the missing receiver has to
    // settle the call before the index is complained about.
    EXPECT_EQ(set(open.device, open.id + 100, 99), 0);
    EXPECT_TRUE(argumentErrors.empty());
    // Withdraws the callbacks while the library is still loaded, so that `NoteArgumentError` is
    // not called for anything done after this test.
    ENTRY(lib, tessaro_RegisterArgumentErrorCallbacks)(nullptr, nullptr, nullptr);
}

// Goes through four stages: no output device, playing into a real one, stopped again, and a
// recording that ends during play. The first needs no sound server; the others are skipped without
// one or without a "pulse" device.
TEST(ReceiverSettings, TheAudioOutputsUnderrunsAndBufferAreRead)
{
    // Started before the engine runs threads of its own; it outlives the library's streams.
    tessaro::testing::SoundServer server;
    const bool haveServer = server.Start();
    if (haveServer)
        server.UseFromThisProcess();
    QTemporaryDir dir;
    setenv("XDG_CONFIG_HOME", dir.path().toUtf8().constData(), 1);
    Library lib;
    ASSERT_TRUE(lib.Loaded());
    OpenReceiver open(lib);
    void* manager = ENTRY(lib, tessaro_Tessaro_GetAudioManager)(open.root);
    const auto bufferMs = [&] { return ENTRY(lib, tessaro_TessaroAudioManager_GetBufferMs)(manager); };
    const auto underruns = [&] { return ENTRY(lib, tessaro_ITessaroReceiver_GetAudioUnderruns)(open.receiver); };
    const auto set = ENTRY(lib, tessaro_ITessaroDevice_SetReceiverAudioOutputDevice);
    EXPECT_EQ(bufferMs(), 0u);
    EXPECT_EQ(underruns(), 0u);
    EXPECT_EQ(ENTRY(lib, tessaro_ITessaroReceiver_GetAudioUnderruns)(nullptr), 0u);
    EXPECT_EQ(ENTRY(lib, tessaro_ITessaroReceiver_GetAudioDroppedFrames)(nullptr), 0u);
    // Polls every 10 ms for up to 20 s, longer in sanitizer builds. The result is a fresh call of
    // `condition`, so it suits conditions that stay true once reached.
    const auto waitFor = [](auto condition) {
        const auto end = std::chrono::steady_clock::now() + TestWait::Scaled(std::chrono::seconds(20));
        while (!condition() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return condition();
    };

    // Without an output device the stream's clock is the only one: nothing is held on the way, and a
    // stopped stream leaves nothing to run dry.
    set(open.device, open.id, -1);
    ENTRY(lib, tessaro_ITessaroDevice_StartReceiver)(open.device, open.id);
    ENTRY(lib, tessaro_ITessaroDevice_Start)(open.device);
    // A fixed sleep, because the check is that nothing builds up, and there is no event to wait
    // for.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(bufferMs(), 0u);
    ENTRY(lib, tessaro_ITessaroDevice_Stop)(open.device);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(underruns(), 0u);

    // Playing into a device, the buffer holds about its target and the device's latency.
    if (!haveServer)
        GTEST_SKIP() << "no sound server: " << server.Problem();
    void* names = ENTRY(lib, tessaro_TessaroAudioManager_GetDeviceList)(manager);
    std::int32_t pulse = -1;
    // Counts list positions, since the position is the index that `SetReceiverAudioOutputDevice`
    // takes. With "pulse" as the second name, `at` is 1 when it matches; the loop then ends
    // because `pulse` is no longer negative.
    std::int32_t at = 0;
    for (void* p = ENTRY(lib, tessaro_TessaroStringList_First)(names); p && pulse < 0;
         p = ENTRY(lib, tessaro_TessaroStringList_Next)(names, p), ++at) {
        // The string is the caller's to free, on every pass and not only on a match. A null is not
        // compared, and `free` accepts it.
        char* name = ENTRY(lib, tessaro_TessaroStringList_Get)(names, p);
        if (name && std::string(name) == "pulse")
            pulse = at;
        std::free(name);
    }
    ENTRY(lib, tessaro_delete_TessaroStringList)(names);
    if (pulse < 0)
        GTEST_SKIP() << "PortAudio lists no \"pulse\" device (Debian package libasound2-plugins)";
    ASSERT_EQ(set(open.device, open.id, pulse), 1);
    ENTRY(lib, tessaro_ITessaroDevice_Start)(open.device);
    // Polled, since the buffer needs time to fill after the start.
    EXPECT_TRUE(waitFor([&] { return bufferMs() >= 50 && bufferMs() <= 300; })) << bufferMs();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Stopped, the device lets the output go: nothing is held and nothing runs dry.
    const std::uint64_t before = underruns();
    ENTRY(lib, tessaro_ITessaroDevice_Stop)(open.device);
    // Read with no wait in between: by the time `Stop` returns, the output must already have been
    // let go.
    EXPECT_EQ(bufferMs(), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(underruns(), before);

    // A recording that ends while its receiver plays: the device runs the buffer dry.
    const std::string recording = dir.path().toStdString() + "/short_7100000HZ.wav";
    // Writes 1.5 s of a 3 kHz tone, 64000 x 1.5 = 96000 stereo frames. It needs `sox` on the path;
    // a non-zero exit status ends the test here.
    ASSERT_EQ(std::system(
                  ("sox -q -n -r 64000 -c 2 -b 16 -e signed-integer '" + recording + "' synth 1.5 sine 3000").c_str()),
              0);
    std::uint64_t fileId = 0;
    ASSERT_EQ(ENTRY(lib, tessaro_Tessaro_OpenDevice)(open.root, "FILE", 1, recording.c_str(), 0, &fileId), 0);
    void* file = ENTRY(lib, tessaro_Tessaro_GetDevice)(open.root, fileId);
    std::uint64_t fileReceiverId = 0;
    ASSERT_EQ(ENTRY(lib, tessaro_ITessaroDevice_AddReceiver)(file, &fileReceiverId), 1);
    void* fileReceiver = ENTRY(lib, tessaro_ITessaroDevice_GetReceiver)(file, fileReceiverId);
    ASSERT_EQ(set(file, fileReceiverId, pulse), 1);
    ENTRY(lib, tessaro_ITessaroDevice_StartReceiver)(file, fileReceiverId);
    ENTRY(lib, tessaro_ITessaroDevice_Start)(file);
    // Waits for exactly one: the end of the recording must count as a single underrun, however
    // often the device asks for more afterwards.
    EXPECT_TRUE(waitFor([&] { return ENTRY(lib, tessaro_ITessaroReceiver_GetAudioUnderruns)(fileReceiver) == 1; }))
        << ENTRY(lib, tessaro_ITessaroReceiver_GetAudioUnderruns)(fileReceiver);
    ENTRY(lib, tessaro_ITessaroDevice_Stop)(file);
}
