// The tool panes on the engine's Test Signal Receiver, side by side in a window of their own, with the
// receiver as the display router's selected source. The settings live in a fresh folder, so nothing the
// user stored is read or changed.
//
//   ToolPanelsHarness [--no-start] [--tune Hz] [--demod AM|NFM|WFM|USB|LSB] [--popup display|noise|diversity]
//                     [--zoom steps] [--notch Hz] [--rbds] [--no-rds] [--diversity] [--pad x,y]
//                     [--screenshot out.png] [--delay ms] [--size WxH]
//
// The receiver starts unless --no-start; --tune moves the centre (and the tuned frequency) there.
// --popup opens one of the aux pane's pop-ups or the diversity pane's, --zoom presses the aux pane's
// zoom-in button, --notch inserts a notch at that offset. --rbds names the programme types after RBDS,
// --no-rds switches the RDS decoder off, --diversity switches diversity on, --pad clicks the diversity
// pad at that point. It prints what the panes were fed and show. With --screenshot the window is
// grabbed after the delay (default 2500 ms) and the program ends.

#include "Controls/Spectrum.h"
#include "Styles/Theme.h"
#include "Themes/Popup.h"
#include "Themes/RepeatButton.h"
#include "Themes/ToggleButton.h"
#include "controllers/AudioAgcProfilesController.h"
#include "controllers/ColourPaletteController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "controllers/RadioDeviceController.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "modules/tool-panels/AudioSpectrumView.h"
#include "modules/tool-panels/AuxSpectrumView.h"
#include "modules/tool-panels/Diversity.h"
#include "modules/tool-panels/DiversityView.h"
#include "modules/tool-panels/MpxSpectrumView.h"
#include "modules/tool-panels/RdsView.h"
#include "tests/support/HarnessGestures.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace HarnessGestures;

// Puts a caption above a pane. The frame owns both, and it has no parent itself until the caller
// adds it to a layout.
QWidget* Titled(const QString& title, QWidget* pane)
{
    auto* frame = new QWidget();
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(title));
    layout->addWidget(pane, 1);
    return frame;
}

// Looks the name up in the table, exactly as spelt: "WFM" is found, while "wfm" and unknown names
// fall back to AM.
ITessaroBackend::Demodulator DemodulatorNamed(const QString& name)
{
    using D = ITessaroBackend::Demodulator;
    const std::pair<const char*, D> names[] = {{"AM", D::AM},   {"USB", D::USB}, {"LSB", D::LSB}, {"NFM", D::NFM},
                                               {"WFM", D::WFM}, {"CW", D::CW},   {"SAM", D::SAM}, {"RAW", D::RAW}};
    for (const auto& [text, demodulator] : names) {
        if (name == QLatin1String(text))
            return demodulator;
    }
    return D::AM;
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first, so the folder is removed last, after the objects that may still write
    // settings into it are gone.
    QTemporaryDir settingsFolder;
    // Has to come before anything looks up the settings folder, or the user's own settings would
    // be used.
    setenv("XDG_CONFIG_HOME", settingsFolder.path().toUtf8().constData(), 1);

    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption noStart("no-start", "Leave the receiver stopped.");
    const QCommandLineOption tune("tune", "Centre and tune the receiver at <Hz>.", "Hz");
    const QCommandLineOption demod("demod", "Demodulator: AM, NFM, WFM, USB, LSB, CW, SAM or RAW.", "name");
    const QCommandLineOption popup("popup", "Open an aux pop-up: display or noise.", "name");
    const QCommandLineOption zoom("zoom", "Press the aux pane's zoom-in button <steps> times.", "steps");
    const QCommandLineOption notch("notch", "Insert a notch at <Hz> from the tuned frequency.", "Hz");
    const QCommandLineOption rbds("rbds", "Programme types after RBDS.");
    const QCommandLineOption noRds("no-rds", "Switch the RDS decoder off.");
    const QCommandLineOption diversity("diversity", "Switch diversity on.");
    const QCommandLineOption pad("pad", "Click the diversity pad at <x,y>.", "x,y");
    const QCommandLineOption screenshot("screenshot", "Grab the window to <file> and quit.", "file");
    const QCommandLineOption delay("delay", "Milliseconds before the grab (default 2500).", "ms", "2500");
    const QCommandLineOption size("size", "Window size (default 1500x900).", "WxH", "1500x900");
    parser.addOptions({noStart, tune, demod, popup, zoom, notch, rbds, noRds, diversity, pad, screenshot, delay, size});
    // Ends the program on --help or an unknown option, which is why it comes before the engine is
    // started.
    parser.process(app);
    Theme::Apply(app);

    TessaroNativeBackendImpl backend;
    if (!backend.Start()) {
        std::fprintf(stderr, "The engine did not start\n");
        return 1;
    }
    // From here on the order of declaration is the order of dependence: each service takes
    // pointers to earlier ones, the view models follow, and the window with its views comes last.
    // Destruction runs backwards, so views go before their models and models before the services.
    GlobalSettingsProvider settings(&backend);
    DisplayRouterController router;
    AudioAgcProfilesController agc(&settings);
    ColourPaletteController palettes(&settings);
    ModuleController modules(&backend, &settings, &router, &agc, &palettes);
    RadioDeviceController controller(&backend, nullptr, &router, &modules, &agc);

    AuxSpectrumViewModel aux;
    AudioSpectrumViewModel audio;
    MpxSpectrumViewModel mpx;
    RdsViewModel rds;
    DiversityViewModel diversityPane;
    aux.SetModuleController(&modules);
    audio.SetModuleController(&modules);
    mpx.SetModuleController(&modules);
    rds.SetModuleController(&modules);
    diversityPane.SetModuleController(&modules);
    // Set before the receiver starts, because the choice of standard takes effect with a start.
    settings.SetRdsStandardIsRbds(parser.isSet(rbds));

    // Size of the latest row each pane was given; 0 in the report means that none arrived. They
    // are atomic because the handlers may run on another thread than the one that prints.
    std::atomic<std::size_t> auxBins = 0, audioBins = 0, mpxBins = 0;
    aux.OnAuxFftAvailable.Subscribe([&](const AuxSpectrumViewModel::Bins& bins) { auxBins = bins.size(); });
    audio.OnAudioFftAvailable.Subscribe([&](const AudioSpectrumViewModel::Bins& bins) { audioBins = bins.size(); });
    mpx.OnMpxFftAvailable.Subscribe([&](const MpxSpectrumViewModel::Bins& bins) { mpxBins = bins.size(); });

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tool panels harness"));
    auto* central = new QWidget();
    auto* grid = new QGridLayout(central);
    // This view and the diversity view are kept by pointer, since later steps press their buttons
    // and click the pad.
    auto* auxView = new AuxSpectrumView(&aux);
    auto* diversityView = new DiversityView(&diversityPane);
    grid->addWidget(Titled(QStringLiteral("Aux SP"), auxView), 0, 0);
    grid->addWidget(Titled(QStringLiteral("Audio SP"), new AudioSpectrumView(&audio)), 0, 1);
    grid->addWidget(Titled(QStringLiteral("MPX SP"), new MpxSpectrumView(&mpx)), 0, 2);
    grid->addWidget(Titled(QStringLiteral("RDS"), new RdsView(&rds)), 1, 0);
    grid->addWidget(Titled(QStringLiteral("Diversity"), diversityView), 1, 1, 1, 2);
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    window.setCentralWidget(central);
    // "1500x900" gives 1500 and 900. A missing or unreadable part counts as 0, because value()
    // returns an empty string past the end of the list.
    const QStringList dimensions = parser.value(size).split(QLatin1Char('x'));
    window.resize(dimensions.value(0).toInt(), dimensions.value(1).toInt());
    window.show();

    controller.RefreshDeviceList();
    // The list arrives some time after the request, so Devices() is read when the refresh has been
    // reported complete.
    if (!WaitFor([&] { return controller.RefreshDevicesComplete(); }, 20000)) {
        std::fprintf(stderr, "The device list did not arrive\n");
        return 1;
    }
    const QList<AvailableDeviceModel> devices = controller.Devices();
    // Stays -1 if no device has the name; that ends the program further down, even with
    // --no-start.
    std::int32_t testReceiver = -1;
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i).DisplayName == QLatin1String("Test Signal Receiver"))
            testReceiver = i;
    }
    // Set ahead of the start so that the receiver comes up with it, and once more after the start
    // and the tuning so that the request has the last word.
    if (parser.isSet(demod))
        controller.SetDemodulator(DemodulatorNamed(parser.value(demod)));
    if (testReceiver < 0) {
        std::fprintf(stderr, "No Test Signal Receiver in the device list\n");
        return 1;
    }
    if (!parser.isSet(noStart)) {
        controller.SetSelectedDeviceIndex(testReceiver);
        controller.Start(testReceiver);
        // A failed start is reported but does not end the program, so the window and the report
        // can still show the stopped state.
        if (!WaitFor([&] { return controller.Started(); }, 10000))
            std::fprintf(stderr, "The receiver did not start\n");
    }
    // Takes whole hertz, such as 106800000. Text like "106.8e6" does not convert and yields 0.
    if (parser.isSet(tune))
        controller.SetOverrideCenterFrequency(parser.value(tune).toULongLong());
    if (parser.isSet(demod))
        controller.SetDemodulator(DemodulatorNamed(parser.value(demod)));

    // Both directions are handled, so the decoder's state follows from the option and not from
    // what it was before.
    if (parser.isSet(noRds))
        controller.SetRdsDecoderEnable(false);
    else if (!controller.RdsDecoderEnable())
        controller.SetRdsDecoderEnable(true);
    if (parser.isSet(diversity)) {
        diversityPane.SetDiversityEnabled(true);
        // Switching diversity on stops and restarts a running receiver, so the steps below wait
        // for it to run again. The result is ignored: after ten seconds the program simply goes
        // on.
        WaitFor([&] { return controller.Started(); }, 10000);
    }
    if (parser.isSet(pad)) {
        // The condition is never true, which makes this a plain wait of 300 ms before the pad is
        // clicked.
        WaitFor([] { return false; }, 300);
        const QStringList xy = parser.value(pad).split(QLatin1Char(','));
        Diversity* padControl = diversityView->Pad();
        // The point is in the pad's own coordinates, from its top left corner: "120,80" is 120 to
        // the right and 80 down. A missing part counts as 0.
        const QPointF at(xy.value(0).toDouble(), xy.value(1).toDouble());
        // Qt wants the position both within the widget and on the screen. The last button argument
        // is the state after the event: left held for the press, none for the release.
        QMouseEvent press(QEvent::MouseButtonPress, at, padControl->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent returns once the pad has handled the event, so the press is dealt with before
        // the release is built.
        QApplication::sendEvent(padControl, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, padControl->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(padControl, &release);
        // The values are read from the controller and not from the pad, so they show what came
        // through the pane.
        std::printf("pad %dx%d clicked at %s: amplitude %.5f, phase %.5f\n", padControl->width(), padControl->height(),
                    qPrintable(parser.value(pad)), controller.DiversityAmplitude(), controller.DiversityPhase());
    }
    // Without --popup this is an empty string, which matches none of the names below; an unknown
    // name opens nothing either.
    const QString opened = parser.value(popup);
    if (opened == QLatin1String("display"))
        auxView->DisplaySettingsButton()->setChecked(true);
    if (opened == QLatin1String("noise"))
        auxView->NoiseBlankerSettingsButton()->setChecked(true);
    if (opened == QLatin1String("diversity"))
        diversityView->DiversitySettingsButton()->setChecked(true);
    // A missing or unreadable number converts to 0 and presses nothing.
    for (int i = 0; i < parser.value(zoom).toInt(); ++i)
        auxView->ZoomInButton()->click();
    if (parser.isSet(notch)) {
        std::uint32_t notchId = 0;
        // The offset may be negative for a notch below the tuned frequency. The id comes back
        // through the last argument, which starts at 0 so that the line below has a defined value
        // to print.
        const bool inserted =
            aux.InsertNotch(parser.value(notch).toLongLong(), AuxSpectrumView::NewNotchBandwidth, notchId);
        std::printf("notch inserted: %s, id %u\n", inserted ? "yes" : "no", notchId);
    }

    // Gathers what the panes and the controller hold at the moment of the call. It captures by
    // reference, which holds because main's locals outlive the event loop it is called from.
    const auto report = [&] {
        std::printf("aux rows: %zu bins (width %.1f), audio rows: %zu bins (width %.1f), mpx rows: %zu bins "
                    "(width %.1f)\n",
                    auxBins.load(), controller.AuxDisplayWidth(), audioBins.load(), controller.AudioDisplayWidth(),
                    mpxBins.load(), controller.MpxDisplayWidth());
        std::printf("demodulator %d, demod rate %.0f, zoom %s, mpx available %s\n",
                    static_cast<int>(controller.Demodulator()), controller.DemodSampleRate(),
                    qPrintable(aux.AuxDisplayZoomPercentage()), mpx.MpxViewAvailable() ? "yes" : "no");
        std::printf("rds: PI \"%s\" PS \"%s\" PTY \"%s\" A \"%s\" B \"%s\"\n", qPrintable(rds.PiCode()),
                    qPrintable(rds.PsText()), qPrintable(rds.ProgramTypeText()), qPrintable(rds.RadioTextA()),
                    qPrintable(rds.RadioTextB()));
        std::printf("diversity: supported %s, enabled %s, amplitude %.5f, phase %.5f\n",
                    controller.SupportsDiversity() ? "yes" : "no", controller.DiversityEnabled() ? "yes" : "no",
                    controller.DiversityAmplitude(), controller.DiversityPhase());
        // Output to a pipe or a file is buffered, so it is pushed out before the grab follows.
        std::fflush(stdout);
    };
    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // The delay counts from here, after the waits above, and not from the launch. The file
        // name is captured by value because it goes out of scope before the timer fires, while the
        // report lives as long as main. With the window as context, the timer is dropped if the
        // window is gone.
        QTimer::singleShot(parser.value(delay).toInt(), &window, [&window, file, &report] {
            report();
            // The image format follows from the file's suffix. A failed write is reported, yet the
            // exit code stays 0 because quit() ends the loop with it.
            if (!window.grab().save(file))
                std::fprintf(stderr, "Could not write %s\n", qPrintable(file));
            QApplication::quit();
        });
    }
    // Without --screenshot the loop runs until the window is closed.
    const int result = app.exec();
    // Closes the device while the engine, the services and the views still exist. The early
    // returns above need no such call, as they come before the receiver is started.
    controller.Close();
    return result;
}
