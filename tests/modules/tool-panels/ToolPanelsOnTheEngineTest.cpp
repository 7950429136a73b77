// The RDS and diversity panes on the engine's Test Signal Receiver, with the engine's entry points of
// interest logged on their way in.

#include "modules/tool-panels/DiversityViewModel.h"
#include "modules/tool-panels/RdsViewModel.h"

#include "ToolPanelsTestSupport.h"
#include "engine/EngineTestSupport.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "engine/tessarobackendImports.h"
#include "modules/tool-panels/Constellation.h"
#include "support/TestEvents.h"

#include <cmath>
#include <mutex>

using TestEvents::WaitFor;

namespace {

// Guards engineLog, so a call noted on one thread can be read from another. The log is global and
// SetUp leaves it alone, which means it carries over from test to test; a test that compares it
// has to clear it first.
std::mutex logMutex;
QStringList engineLog;

void Note(const QString& call)
{
    std::lock_guard lock(logMutex);
    engineLog.append(call);
}

// Hands out a copy made under the lock, so the caller can compare it at leisure while further
// calls are being noted.
QStringList Logged()
{
    std::lock_guard lock(logMutex);
    return engineLog;
}

// Fetches the library's own address for `name`, cast to the signature the caller names. The
// wrappers below stay installed while they run, so calling the overridden entry instead would
// recurse without end. Nothing checks the cast: the function type must match the entry point
// exactly.
template <typename Function> Function Real(const char* name)
{
    return reinterpret_cast<Function>(tessarobackendImports::LibraryEntryPoint(name));
}

// Each name serves twice, as the key under which the wrapper is installed and as the name by which
// the wrapper finds the real function.
constexpr char DeviceStart[] = "tessaro_ITessaroDevice_Start";
constexpr char DeviceStop[] = "tessaro_ITessaroDevice_Stop";
constexpr char DiversityEnable[] = "tessaro_ITessaroDevice_SetDeviceDiversityEnable";
constexpr char DiversityAmplitude[] = "tessaro_ITessaroDevice_SetDeviceDiversityAmplitude";
constexpr char DiversityPhase[] = "tessaro_ITessaroDevice_SetDeviceDiversityPhase";

std::int32_t NoteStart(void* self)
{
    Note(QStringLiteral("Start"));
    return Real<std::int32_t (*)(void*)>(DeviceStart)(self);
}

std::int32_t NoteStop(void* self)
{
    Note(QStringLiteral("Stop"));
    return Real<std::int32_t (*)(void*)>(DeviceStop)(self);
}

std::int32_t NoteEnable(void* self, std::int32_t enable)
{
    Note(QStringLiteral("DiversityEnable(%1)").arg(enable));
    return Real<std::int32_t (*)(void*, std::int32_t)>(DiversityEnable)(self, enable);
}

// The number is formatted in its shortest form, so 1.25f is logged as "DiversityAmplitude(1.25)"
// and a phase of 90.0f as "DiversityPhase(90)"; the expected lists rely on that.
std::int32_t NoteAmplitude(void* self, float amplitude)
{
    Note(QStringLiteral("DiversityAmplitude(%1)").arg(amplitude));
    return Real<std::int32_t (*)(void*, float)>(DiversityAmplitude)(self, amplitude);
}

std::int32_t NotePhase(void* self, float phase)
{
    Note(QStringLiteral("DiversityPhase(%1)").arg(phase));
    return Real<std::int32_t (*)(void*, float)>(DiversityPhase)(self, phase);
}

// The cast to void* drops the signatures, so a wrapper whose parameters differ from its entry
// point would still compile.
const std::pair<const char*, void*> Overrides[] = {
    {DeviceStart, reinterpret_cast<void*>(&NoteStart)},
    {DeviceStop, reinterpret_cast<void*>(&NoteStop)},
    {DiversityEnable, reinterpret_cast<void*>(&NoteEnable)},
    {DiversityAmplitude, reinterpret_cast<void*>(&NoteAmplitude)},
    {DiversityPhase, reinterpret_cast<void*>(&NotePhase)},
};

// The Test Signal Receiver as the primary device, started, with the two panes handed the module host.
class PanesOnTheEngine : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Installed before the engine starts, so every later call through these five names passes
        // the log.
        for (const auto& [name, address] : Overrides)
            tessarobackendImports::OverrideEntryPointForTesting(name, address);
        ASSERT_TRUE(backend.Start());
        controller = std::make_unique<RadioDeviceController>(&backend, nullptr, &router, &modules, &agc);
        rds.SetModuleController(&modules);
        diversity.SetModuleController(&modules);
        controller->RefreshDeviceList();
        ASSERT_TRUE(WaitFor([&] { return controller->RefreshDevicesComplete(); }, 20000));
        const QList<AvailableDeviceModel> devices = controller->Devices();
        for (int i = 0; i < devices.size(); ++i) {
            // The last device of type TEST wins. With none in the list, index stays -1 and the
            // assertion below ends the set-up.
            if (devices.at(i).Type == QLatin1String("TEST"))
                index = i;
        }
        ASSERT_GE(index, 0);
        controller->SetSelectedDeviceIndex(index);
        controller->Start(index);
        ASSERT_TRUE(WaitFor([&] { return controller->Started(); }, 10000));
        // 106.8 MHz is the frequency the station names in its radio text, and the RDS tests need
        // both WFM and the decoder.
        controller->SetOverrideCenterFrequency(106800000);
        controller->SetDemodulator(ITessaroBackend::Demodulator::WFM);
        controller->SetRdsDecoderEnable(true);
    }

    void TearDown() override
    {
        // A failed assertion in SetUp still leads here, and if the engine did not start there is
        // no controller yet.
        if (controller)
            controller->Close();
        // Destroyed by hand while the wrappers are still installed, and before the members it
        // points to.
        controller.reset();
        for (const auto& [name, address] : Overrides)
            tessarobackendImports::OverrideEntryPointForTesting(name, nullptr);
    }

    // Stops and starts the receiver, as the user does with the start button.
    void Restart()
    {
        // Start acts as a toggle: with the receiver running, the same call stops it. Waiting for
        // the stop keeps the second call from meeting a receiver that still runs. A failed
        // assertion leaves just this helper, and the calling test goes on.
        controller->Start(index);
        ASSERT_TRUE(WaitFor([&] { return !controller->Started(); }, 10000));
        controller->Start(index);
        ASSERT_TRUE(WaitFor([&] { return controller->Started(); }, 10000));
    }

    // The order matters: each service takes pointers to ones declared above it, and members are
    // destroyed in reverse.
    TessaroNativeBackendImpl backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ColourPaletteController palettes{&settings};
    ModuleController modules{&backend, &settings, &router, &agc, &palettes};
    std::unique_ptr<RadioDeviceController> controller;
    RdsViewModel rds;
    DiversityViewModel diversity;
    int index = -1;
};

} // namespace

TEST_F(PanesOnTheEngine, TheRdsStationShowsItsCodeNameTypeAndTexts)
{
    // The code is shown in decimal and then in hexadecimal: 0xD3C2 is 54210.
    ASSERT_TRUE(WaitFor([&] { return rds.PiCode() == "54210 (D3C2)"; }, 20000)) << rds.PiCode().toStdString();
    // A station name fills eight characters, so the seven letters of ORVANTA are followed by a
    // space.
    ASSERT_TRUE(WaitFor([&] { return rds.PsText() == "ORVANTA "; }, 20000)) << rds.PsText().toStdString();
    ASSERT_TRUE(WaitFor([&] { return rds.RadioTextA() == "ORVANTA on 106.8 MHz"; }, 20000))
        << rds.RadioTextA().toStdString();
    ASSERT_TRUE(WaitFor([&] { return rds.RadioTextB().startsWith("Left "); }, 20000)) << rds.RadioTextB().toStdString();
    ASSERT_TRUE(WaitFor([&] { return rds.ProgramTypeText() == "Pop Music"; }, 20000))
        << rds.ProgramTypeText().toStdString();
    EXPECT_TRUE(rds.Started() && rds.RdsAvailable() && rds.RdsDecoderEnable());

    // The engine's points lie inside the plot: most of them around half its range on the first axis.
    Constellation plot;
    QObject::connect(&rds, &RdsViewModel::RdsConstellationAvailable, &plot, &Constellation::PointsReady);
    // A size other than InitialValues is the sign that the engine's points have replaced the
    // initial ones.
    ASSERT_TRUE(WaitFor([&] { return plot.Points().size() != Constellation::InitialValues; }, 10000));
    const std::vector<float> points = plot.Points();
    std::size_t inside = 0;
    double first = 0;
    // The values lie in pairs, one per axis; the condition k + 1 < size drops an odd value at the
    // end.
    for (std::size_t k = 0; k + 1 < points.size(); k += 2) {
        inside += std::abs(points[k]) < Constellation::Range && std::abs(points[k + 1]) < Constellation::Range;
        first += std::abs(points[k]);
    }
    const std::size_t pairs = points.size() / 2;
    // Nine tenths in whole numbers: of 128 pairs, 1152 / 10 gives 115 that must lie inside.
    EXPECT_GE(inside, pairs * 9 / 10);
    // The mean distance on the first axis may lie between 0.3 and 0.7 of the range.
    EXPECT_NEAR(first / static_cast<double>(pairs), 0.5 * Constellation::Range, 0.2 * Constellation::Range);

    // The programme types by RBDS once the receiver starts with that setting.
    settings.SetRdsStandardIsRbds(true);
    Restart();
    // The station still sends the same type code, 10, which RDS calls Pop Music and RBDS calls
    // Country.
    EXPECT_TRUE(WaitFor([&] { return rds.ProgramTypeText() == "Country"; }, 20000))
        << rds.ProgramTypeText().toStdString();
}

TEST_F(PanesOnTheEngine, DiversitySwitchedOnThroughThePaneReachesTheEngine)
{
    ASSERT_TRUE(diversity.SupportsDiversity());
    EXPECT_FALSE(diversity.DiversityEnabled());
    // Set while diversity is off and before the log is cleared, so their appearance in the list
    // below shows that they are sent again after the start.
    diversity.SetDiversityAmplitude(1.25f);
    diversity.SetDiversityPhase(90.0f);
    {
        // The block releases the lock before diversity is switched on, since the wrappers take the
        // same lock.
        std::lock_guard lock(logMutex);
        engineLog.clear();
    }
    diversity.SetDiversityEnabled(true);
    ASSERT_TRUE(WaitFor([&] { return controller->Started() && diversity.DiversityEnabledAndStarted(); }, 10000));
    // The whole log is compared: the receiver must stop before the enable and start after it, and
    // one call too many fails the test.
    EXPECT_EQ(Logged(),
              QStringList({"Stop", "DiversityEnable(1)", "Start", "DiversityAmplitude(1.25)", "DiversityPhase(90)"}));
    EXPECT_EQ(controller->DeviceSampleRate(), 2000000.0);
    diversity.SetDiversityPhase(180.0f);
    // Read without waiting, so the call has to reach the engine before SetDiversityPhase returns.
    EXPECT_EQ(Logged().last(), "DiversityPhase(180)");
}
