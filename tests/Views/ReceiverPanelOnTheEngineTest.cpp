#include "Controls/Digits.h"
#include "Controls/Spectrum.h"
#include "Styles/Theme.h"
#include "Views/DisplayArea.h"
#include "Views/MainRadioView.h"
#include "controllers/AudioAgcProfilesController.h"
#include "controllers/ColourPaletteController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "controllers/RadioDeviceController.h"
#include "engine/EngineTestSupport.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "engine/tessarobackendImports.h"
#include "support/TestEvents.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QMainWindow>
#include <QTest>
#include <atomic>
#include <memory>

using TestEvents::WaitFor;

namespace {

// The last tune offset and main-display width the engine was given.
std::atomic<std::int64_t> tunedOffset{-1};
std::atomic<std::int64_t> outputWidth{-1};

constexpr char TuneOffset[] = "tessaro_ITessaroDevice_SetReceiverTuneOffset";
constexpr char OutputWidth[] = "tessaro_ITessaroDevice_SetMainDisplayOutputWidth";

std::int32_t NoteTuneOffset(void* self, std::uint64_t id, std::int64_t frequency)
{
    tunedOffset = frequency;
    using Real = std::int32_t (*)(void*, std::uint64_t, std::int64_t);
    return reinterpret_cast<Real>(tessarobackendImports::LibraryEntryPoint(TuneOffset))(self, id, frequency);
}

void NoteOutputWidth(void* self, std::uint64_t id, std::uint32_t width)
{
    outputWidth = width;
    using Real = void (*)(void*, std::uint64_t, std::uint32_t);
    reinterpret_cast<Real>(tessarobackendImports::LibraryEntryPoint(OutputWidth))(self, id, width);
}

// The panel of the primary device pane on the Test Signal Receiver, started.
class PanelOnTheEngine : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        static const bool themed = [] {
            Theme::Apply(*qApp);
            return true;
        }();
        (void)themed;
        tessarobackendImports::OverrideEntryPointForTesting(TuneOffset, reinterpret_cast<void*>(&NoteTuneOffset));
        tessarobackendImports::OverrideEntryPointForTesting(OutputWidth, reinterpret_cast<void*>(&NoteOutputWidth));
        ASSERT_TRUE(backend.Start());
        controller = std::make_unique<RadioDeviceController>(&backend, nullptr, &router, &modules, &agc);
        pane = std::make_unique<MainRadioViewModel>(MainRadioViewModel::Services{&modules, &settings, &palettes});
        pane->SetBackend(&backend);
        pane->SetRadioDeviceController(controller.get());
        window = std::make_unique<QMainWindow>();
        view = new MainRadioView(pane.get(), window.get());
        window->setCentralWidget(view);
        window->resize(1400, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(WaitFor([&] { return controller->RefreshDevicesComplete(); }, 20000));
        const QList<AvailableDeviceModel> devices = controller->Devices();
        for (int i = 0; i < devices.size(); ++i) {
            if (devices.at(i).Type == QLatin1String("TEST"))
                pane->SetSelectedDeviceIndex(i);
        }
        pane->StartButtonCommand()->Execute();
        ASSERT_TRUE(WaitFor([&] { return controller->Started(); }, 10000));
    }

    void TearDown() override
    {
        window.reset();
        if (controller)
            controller->Close();
        pane.reset();
        controller.reset();
        tessarobackendImports::OverrideEntryPointForTesting(TuneOffset, nullptr);
        tessarobackendImports::OverrideEntryPointForTesting(OutputWidth, nullptr);
    }

    TessaroNativeBackendImpl backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ModuleController modules{&backend, &settings, &router, &agc};
    ColourPaletteController palettes{&settings};
    std::unique_ptr<RadioDeviceController> controller;
    std::unique_ptr<MainRadioViewModel> pane;
    std::unique_ptr<QMainWindow> window;
    MainRadioView* view = nullptr;
};

} // namespace

TEST_F(PanelOnTheEngine, AClickOnTheSpectrumAndAWheelStepOnTheDigitsRetuneTheEngine)
{
    Spectrum* spectrum = view->Display()->SpectrumControl();
    const std::uint64_t before = controller->DeviceTunedFrequency();
    QTest::mouseClick(spectrum, Qt::LeftButton, {}, QPoint(spectrum->width() * 3 / 4, spectrum->height() / 2));
    const std::uint64_t clicked = controller->DeviceTunedFrequency();
    EXPECT_GT(clicked, before);
    EXPECT_EQ(tunedOffset.load(), static_cast<std::int64_t>(clicked));

    // One wheel step up over the kilohertz digit adds 1 kHz.
    Digits* digits = view->Display()->DigitsControl();
    const QPoint kilohertz = digits->DigitRect(11).center().toPoint();
    QTest::mouseMove(digits, kilohertz);
    QWheelEvent wheel(QPointF(kilohertz), QPointF(digits->mapToGlobal(kilohertz)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(digits, &wheel);
    EXPECT_EQ(controller->DeviceTunedFrequency(), clicked + 1000);
    EXPECT_EQ(tunedOffset.load(), static_cast<std::int64_t>(clicked + 1000));
}

TEST_F(PanelOnTheEngine, TheDisplayWidthReachesTheEngine)
{
    const int before = view->Display()->SpectrumControl()->width();
    window->resize(1201, 700);
    ASSERT_TRUE(WaitFor([&] { return view->Display()->SpectrumControl()->width() == before - 199; }));
    const int width = view->Display()->SpectrumControl()->width();
    EXPECT_EQ(controller->MainDisplayWidth(), width);
    EXPECT_EQ(outputWidth.load(), width);
    // Rows of the new width arrive and are drawn.
    ASSERT_TRUE(WaitFor([&] { return view->Display()->SpectrumControl()->Bins().size() == std::size_t(width); }, 5000));
}
