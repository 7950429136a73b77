// A spectrum over a waterfall fed with synthetic rows (noise and tones) at 25 rows/s from a thread of its
// own, as the engine would. Drag, click and wheel gestures are written back as an owner would.
//
//   SpectrumHarness [--screenshot out.png] [--frames N] [--bandwidth Hz] [--overlays]
//
// With --screenshot the window is grabbed to the file after N rows (default 100) and the program ends;
// --overlays adds a band frame, a squelch line and two notches.

#include "Controls/Spectrum.h"
#include "Controls/Waterfall.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

namespace {

// With Span this puts the left edge of the display at 6100000 Hz and the right edge at 8100000 Hz.
// The tones in MakeRow have to lie in that range to be seen.
constexpr qint64 CenterFrequency = 7100000;
constexpr double Span = 2000000.0;
constexpr int RowsPerSecond = 25;

// A peak at Frequency in Hz whose height, Level, is on the same 0..255 scale as the row.
struct Tone
{
    double Frequency;
    double Level;
};

// One row of levels 0..255 for `width` bins: a noisy floor and a few tones, one of them drifting and one
// keyed on and off, so the waterfall shows some texture.
void MakeRow(std::vector<std::uint8_t>& row, int width, int index, std::mt19937& random)
{
    // Also resizes the row, so a reused vector follows a change of width. A width of 0 leaves it
    // empty, and the return below avoids the division and the loop.
    row.assign(static_cast<std::size_t>(width), 0);
    if (width <= 0)
        return;
    std::normal_distribution<double> noise(62.0, 6.0);
    const double low = CenterFrequency - Span / 2;
    // Swings between 7150000 and 7450000 Hz. A full swing takes 2 * pi * 40, about 251 rows, or
    // ten seconds at 25 rows/s.
    const double drift = 7300000.0 + 150000.0 * std::sin(index / 40.0);
    // Integer division makes blocks of 12 rows: rows 0 to 11 are on, 12 to 23 off, 24 to 35 on
    // again. While off the tone has level 0, so the noise alone shows there.
    const bool keyed = (index / 12) % 2 == 0;
    const Tone tones[] = {{6850000, 215}, {7050000, 185}, {7550000, 170}, {drift, 150}, {7750000, keyed ? 160.0 : 0.0}};
    for (int bin = 0; bin < width; ++bin) {
        double level = noise(random);
        for (const Tone& tone : tones) {
            // The distance is measured in bins, not Hz. At a width of 1280 the tone at 7050000
            // gives 950000 / 2000000 * 1280 = 608, so its peak is in bin 608.
            const double distance = (tone.Frequency - low) / Span * width - bin;
            // The larger of noise and tone wins; they are not added. The 215 tone falls to about
            // 110 two bins from its peak and to about 48 three bins away, where it sinks into the
            // noise around 62.
            level = std::max(level, tone.Level * std::exp(-distance * distance / 6.0));
        }
        // The clamp has to come before the cast, because converting a double outside the range of
        // the byte type is undefined.
        row[static_cast<std::size_t>(bin)] = static_cast<std::uint8_t>(std::clamp(level, 0.0, 255.0));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot("screenshot", "Grab the window to <file> and quit.", "file");
    const QCommandLineOption frames("frames", "Rows to show before the grab (default 100).", "count", "100");
    const QCommandLineOption bandwidth("bandwidth", "Width of the DSB filter (default 10000 Hz).", "hertz", "10000");
    parser.addOption(screenshot);
    parser.addOption(frames);
    const QCommandLineOption overlays("overlays", "Show a band frame, the squelch line and notches.");
    parser.addOption(bandwidth);
    parser.addOption(overlays);
    parser.process(app);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Spectrum harness"));
    window.setStyleSheet(QStringLiteral("background-color: #202020;"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* spectrum = new Spectrum;
    auto* waterfall = new Waterfall;
    layout->addWidget(spectrum, 1);
    layout->addWidget(waterfall, 1);

    spectrum->ChangePlotSpan(Span);
    spectrum->ChangePlotCenterFrequency(CenterFrequency);
    spectrum->ChangePlotFrequency(7050000);
    spectrum->SetPlotFilterType(Spectrum::SpectrumFilter::DSB);
    // toInt gives 0 for text that is not a number, so such input, like zero or a negative width,
    // becomes 1 Hz.
    const qint32 filterBandwidth = std::max(1, parser.value(bandwidth).toInt());
    spectrum->SetPlotFilterBandwidth(filterBandwidth);
    spectrum->SetPlotTopLevel(-20);
    spectrum->SetPlotBottomLevel(-145);
    spectrum->SetPlotFftSize(32768);
    spectrum->SetPlotPeakDetection(true);
    spectrum->SetPlotAveraging(40);
    if (parser.isSet(overlays)) {
        spectrum->SetPlotEnableBandFrame(true);
        spectrum->SetPlotBandFrameStart(7000000);
        spectrum->SetPlotBandFrameEnd(7200000);
        spectrum->SetPlotBandFrameLabel(QStringLiteral("40m"));
        spectrum->SetPlotEnableSquelchThreshold(true);
        spectrum->SetPlotSquelchThreshold(-95.0f);
        spectrum->SetPlotActiveNotches({{1, {250000, 500}}, {2, {-450000, 1200}}});
    }
    waterfall->SetPlotSpan(Span);
    waterfall->SetPlotCenterFrequency(CenterFrequency);
    waterfall->SetPlotFrequency(7050000);
    waterfall->SetPlotFilterBandwidth(filterBandwidth);
    waterfall->SetPlotAveraging(0);

    // An owner writes accepted values back.
    QObject::connect(spectrum, &Spectrum::OnFrequencyChanged, &window, [=](qint64 frequency) {
        spectrum->ChangePlotFrequency(frequency);
        waterfall->SetPlotFrequency(frequency);
    });
    // Signal to signal: a gesture on the waterfall is emitted again by the spectrum and ends in
    // the handler above, so both displays are updated in one place whichever of them was used.
    QObject::connect(waterfall, &Waterfall::OnFrequencyChanged, spectrum, &Spectrum::OnFrequencyChanged);
    QObject::connect(spectrum, &Spectrum::OnBandwidthChanged, &window, [=](qint32 bandwidth) {
        spectrum->SetPlotFilterBandwidth(bandwidth);
        waterfall->SetPlotFilterBandwidth(bandwidth);
    });
    QObject::connect(waterfall, &Waterfall::OnBandwidthChanged, spectrum, &Spectrum::OnBandwidthChanged);
    QObject::connect(spectrum, &Spectrum::OnCenterFrequencyChanged, &window, [=](qint64 center) {
        spectrum->ChangePlotCenterFrequency(center);
        waterfall->SetPlotCenterFrequency(center);
    });

    window.resize(1280, 800);
    window.show();

    // The engine asks for as many bins as the display is wide.
    std::atomic<int> binCount{spectrum->width()};
    QTimer widthWatch;
    // The width is read here on the GUI thread, and the engine thread sees only the atomic copy.
    // After a resize, rows may keep the old width for up to about 100 ms.
    QObject::connect(&widthWatch, &QTimer::timeout, spectrum, [&] { binCount.store(spectrum->width()); });
    widthWatch.start(100);

    std::atomic<bool> running{true};
    std::atomic<int> delivered{0};
    std::thread engine([&] {
        // A fixed seed gives the same noise sequence on each run as long as the widths are the
        // same.
        std::mt19937 random(2024);
        std::vector<std::uint8_t> row;
        auto next = std::chrono::steady_clock::now();
        for (int index = 0; running.load(); ++index) {
            MakeRow(row, binCount.load(), index, random);
            // Both calls run directly on the engine thread, not through a queued connection, so
            // OnBinsReady must accept calls from outside the GUI thread.
            spectrum->OnBinsReady(row);
            waterfall->OnBinsReady(row);
            ++delivered;
            // The deadline moves on by 40000 microseconds from the last deadline, not from now, so
            // the time spent making a row does not add up. After a delay the missed rows follow
            // without a pause.
            next += std::chrono::microseconds(1000000 / RowsPerSecond);
            std::this_thread::sleep_until(next);
        }
    });

    QTimer grab;
    if (parser.isSet(screenshot)) {
        const int wanted = std::max(1, parser.value(frames).toInt());
        const QString file = parser.value(screenshot);
        // The file name and the count are captured by value because they go out of scope at the
        // end of this block, before the timer first fires.
        QObject::connect(&grab, &QTimer::timeout, &window, [&, wanted, file] {
            // Polled every 20 ms, so a few more rows than wanted may have arrived by the time of
            // the grab. The message therefore prints the count as it is then.
            if (delivered.load() < wanted)
                return;
            grab.stop();
            const bool saved = window.grab().save(file);
            std::fprintf(saved ? stdout : stderr, "%s %s after %d rows\n", saved ? "saved" : "could not save",
                         qPrintable(file), delivered.load());
            // This code is what app.exec() returns below, so a failed save ends the program with
            // 1.
            QCoreApplication::exit(saved ? 0 : 1);
        });
        grab.start(20);
    }

    const int result = app.exec();
    // The flag must be cleared before the join, or the loop would never end. The join must come
    // before main returns: the thread uses the widgets and locals by reference, and destroying a
    // joinable std::thread terminates the program. The wait is normally no longer than one row.
    running.store(false);
    engine.join();
    return result;
}
