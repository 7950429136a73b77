// The receiver panel at 1920x1080: one main-display row from the controller through the view model into
// the spectrum and the waterfall, with the paint of the whole panel (tool bar, displays, meters, digits,
// badges, the sidebar with every section open) into an offscreen image; one S-meter tick and paint; and how
// often a stopped panel with nothing changing paints itself.

#include "Controls/SMeterBar.h"
#include "Styles/Theme.h"
#include "Views/DisplayArea.h"
#include "Views/MainRadioView.h"
#include "Views/PowerMeasurementView.h"
#include "controllers/AudioAgcProfilesController.h"
#include "controllers/ColourPaletteController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "controllers/RadioDeviceController.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "viewmodels/MainRadioViewModel.h"

#include "HeadlineReporter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;

std::vector<std::vector<std::uint8_t>> MakeRows(int count, int width)
{
    std::mt19937 random(5);
    std::normal_distribution<double> noise(70.0, 8.0);
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        auto& row = rows[static_cast<std::size_t>(r)];
        row.resize(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            double level = noise(random);
            for (const int tone : {200, 500, 501, 900 + r % 40, 1300})
                level = std::max(level, 220.0 * std::exp(-(x - tone) * (x - tone) / 8.0));
            row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(std::clamp(level, 0.0, 255.0));
        }
    }
    return rows;
}

// A primary device pane on the engine, not started, so that no engine row competes with the bench's.
struct Panel
{
    Panel()
    {
        backend.Start();
        pane.SetBackend(&backend);
        pane.SetRadioDeviceController(&controller);
        // The sidebar shows with every section open.
        settings.SetShowSidebarDeviceControls(true);
        pane.SetSidebarIsVisible(true);
        pane.SetDeviceExpanderOpen(true);
        pane.SetControlExpanderOpen(true);
        pane.SetAgcExpanderOpen(true);
        pane.SetAudioExpanderOpen(true);
        pane.SetBandsExpanderOpen(true);
        pane.SetOptionsExpanderOpen(true);
        window.setCentralWidget(view);
        window.resize(Width, Height);
        window.show();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
    ~Panel() { controller.Close(); }

    TessaroNativeBackendImpl backend;
    GlobalSettingsProvider settings{&backend};
    DisplayRouterController router;
    AudioAgcProfilesController agc{&settings};
    ModuleController modules{&backend, &settings, &router, &agc};
    ColourPaletteController palettes{&settings};
    RadioDeviceController controller{&backend, nullptr, &router, &modules, &agc};
    MainRadioViewModel pane{MainRadioViewModel::Services{&modules, &settings, &palettes}};
    QMainWindow window;
    MainRadioView* view = new MainRadioView(&pane, &window);
};

Panel* panel = nullptr;

// One row, then the paint of `painted` (the whole window, or only what a row changes).
void Frames(benchmark::State& state, QWidget& painted)
{
    const int displayWidth = static_cast<int>(panel->pane.MainDisplayWidth());
    const auto rows = MakeRows(64, displayWidth);
    QImage target(Width, Height, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::black);
    const auto frame = [&](const std::vector<std::uint8_t>& row) {
        panel->controller.OnMainFftAvailable.Raise(row);
        painted.render(&target);
    };
    for (const auto& row : rows) // warm up: brushes, text cache, ring
        frame(row);
    std::size_t index = 0;
    for (auto _ : state) {
        frame(rows[index++ % rows.size()]);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void ReceiverPanelFrame(benchmark::State& state)
{
    Frames(state, panel->window);
}

void ReceiverPanelDisplayAreaFrame(benchmark::State& state)
{
    Frames(state, *panel->view->Display());
}

// One tick of the S-meter with a moving value and the drawing of the bar alone (what its paint event
// draws), as its 60 ms timer asks for while the receiver plays: the smoothing, the fill and the scale's
// sixteen labels.
void SMeterFrame(benchmark::State& state)
{
    SMeterBar& bar = *panel->view->Display()->Meters()->Bar();
    QImage target(bar.size(), QImage::Format_ARGB32_Premultiplied);
    float value = -3.0f;
    for (auto _ : state) {
        value = value < -0.5f ? value + 0.07f : -3.0f;
        bar.SetSMeterValue(value);
        bar.Timer_Tick();
        target.fill(Qt::transparent);
        QPainter painter(&target);
        bar.Render(painter);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

BENCHMARK(ReceiverPanelFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);
BENCHMARK(SMeterFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);
BENCHMARK(ReceiverPanelDisplayAreaFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

// Counts the paints of every widget.
class PaintCounter : public QObject
{
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

double IdlePaintsPerSecond()
{
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    qApp->removeEventFilter(&counter);
    return counter.Paints * 1000.0 / static_cast<double>(elapsed.elapsed());
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settingsFolder;
    setenv("XDG_CONFIG_HOME", settingsFolder.path().toUtf8().constData(), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Theme::Apply(app);
    auto owned = std::make_unique<Panel>();
    panel = owned.get();

    benchmark::Initialize(&argc, argv);
    HeadlineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double idle = IdlePaintsPerSecond();

    std::printf("\n");
    reporter.Print("ReceiverPanelFrame", "receiver_panel_frame");
    reporter.Print("ReceiverPanelDisplayAreaFrame", "receiver_panel_display_area_frame");
    reporter.Print("SMeterFrame", "smeter_frame");
    std::printf("receiver_panel_idle_paints: %.1f paints/s\n", idle);
    owned.reset();
    return 0;
}
