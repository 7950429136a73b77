// The "Recording" and "IQ Playback" panes side by side on the engine's Test Signal Receiver (or an IQ
// file), as the primary device's panes, in a window of their own. The settings live in a fresh folder,
// so nothing the user stored is read or changed.
//
//   RecordingHarness [--folder dir] [--iq] [--record seconds] [--play file] [--seek fraction]
//                    [--popup recording|playback] [--no-start] [--screenshot out.png] [--delay ms]
//
// --record records that many seconds (IQ with --iq) into --folder (a fresh folder by default) and
// prints the file's path; --play plays an IQ file instead of the Test Signal Receiver, --seek then clicks
// the seek bar at that fraction of its width. --popup opens a pane's settings pop-up. With --screenshot
// the window is grabbed after the delay (default 1500 ms) and the program ends.

#include "Styles/Theme.h"
#include "Themes/Popup.h"
#include "Themes/ToggleButton.h"
#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "controllers/RadioDeviceController.h"
#include "engine/Command.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "modules/recording/IqFileProgress.h"
#include "modules/recording/IqPlaybackView.h"
#include "modules/recording/IqPlaybackViewModel.h"
#include "modules/recording/RecordingView.h"
#include "modules/recording/RecordingViewModel.h"
#include "tests/support/HarnessGestures.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace HarnessGestures;

// Gives the position of the first device of that type, the number controller.Start() is called
// with, or -1 when the list has none.
int IndexOf(const QList<AvailableDeviceModel>& devices, const char* type)
{
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i).Type == QLatin1String(type))
            return i;
    }
    return -1;
}

} // namespace

// Builds the engine, the controllers, the view models and the window in that order, then carries
// out the options one after another: start, record, seek, pop-up, screenshot. It returns 1 when
// the engine, the device list or the receiver fails to come up, otherwise the result of the event
// loop. Locals are destroyed in reverse, so the window and its views go before the view models
// they point to.
int main(int argc, char** argv)
{
    QTemporaryDir settingsFolder;
    // Has to come before the application and the settings provider exist, so that a lookup of the
    // configuration folder already finds the fresh one.
    setenv("XDG_CONFIG_HOME", settingsFolder.path().toUtf8().constData(), 1);

    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption folder("folder", "Recordings folder (default: a fresh one).", "dir");
    const QCommandLineOption iq("iq", "Record IQ instead of audio.");
    const QCommandLineOption record("record", "Record for <seconds>.", "seconds");
    const QCommandLineOption play("play", "Play an IQ file instead of the Test Signal Receiver.", "file");
    const QCommandLineOption seek("seek", "Click the seek bar at this fraction of its width.", "fraction");
    const QCommandLineOption popup("popup", "Open a settings pop-up: recording or playback.", "pane");
    const QCommandLineOption noStart("no-start", "Leave the receiver stopped.");
    const QCommandLineOption screenshot("screenshot", "Grab the window to <file> and quit.", "file");
    const QCommandLineOption delay("delay", "Milliseconds before the grab (default 1500).", "ms", "1500");
    parser.addOptions({folder, iq, record, play, seek, popup, noStart, screenshot, delay});
    // Ends the program by itself on --help or an unknown option, before the engine is started.
    parser.process(app);
    Theme::Apply(app);

    TessaroNativeBackendImpl backend;
    if (!backend.Start()) {
        std::fprintf(stderr, "The engine did not start\n");
        return 1;
    }
    // Deleted with its contents when main returns; a recording that is to be kept needs --folder.
    QTemporaryDir recordings;
    GlobalSettingsProvider settings(&backend);
    settings.SetRecordingFolder(parser.isSet(folder) ? parser.value(folder) : recordings.path());
    DisplayRouterController router;
    AudioAgcProfilesController agc(&settings);
    ModuleController modules(&backend, &settings, &router, &agc);
    RadioDeviceController controller(&backend, nullptr, &router, &modules, &agc);

    RecordingViewModel recorder;
    recorder.SetTitle(QStringLiteral("Recording"));
    recorder.SetModuleController(&modules);
    IqPlaybackViewModel playback;
    playback.SetTitle(QStringLiteral("IQ Playback"));
    playback.SetModuleController(&modules);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Recording harness"));
    auto* central = new QWidget();
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    auto* recorderView = new RecordingView(&recorder);
    auto* playbackView = new IqPlaybackView(&playback);
    row->addWidget(recorderView);
    row->addWidget(playbackView);
    window.setCentralWidget(central);
    window.resize(900, 520);
    window.show();

    controller.RefreshDeviceList();
    // The list arrives some time after the request. It is needed in full, because a receiver is
    // started by its position in it.
    if (!WaitFor([&] { return controller.RefreshDevicesComplete(); }, 20000)) {
        std::fprintf(stderr, "The device list did not arrive\n");
        return 1;
    }
    const QList<AvailableDeviceModel> devices = controller.Devices();
    if (!parser.isSet(noStart)) {
        if (parser.isSet(play)) {
            // The file name is set before Start(), so the device has it when it begins.
            controller.SetShowFileControls(true);
            controller.SetIQFilename(parser.value(play));
            controller.Start(IndexOf(devices, "FILE"));
        } else {
            controller.Start(IndexOf(devices, "TEST"));
        }
        if (!WaitFor([&] { return controller.Started(); }, 10000)) {
            std::fprintf(stderr, "The receiver did not start\n");
            return 1;
        }
    }

    if (parser.isSet(record)) {
        // The choice is made before the toggle starts the recording: index 1 is IQ, 0 is audio.
        recorder.SetSelectedTypeIndex(parser.isSet(iq) ? 1 : 0);
        recorder.ToggleRecordingCommand()->Execute();
        // The condition is never met, so the wait lasts its full time and serves as a pause.
        // Fractions work: 0.5 seconds gives 500 ms.
        WaitFor([] { return false; }, static_cast<int>(parser.value(record).toDouble() * 1000));
        std::printf("recorded: %s/%s\n", qPrintable(recorder.PathName()), qPrintable(recorder.OutputFileName()));
        // These figures are taken while the recording is still running, so the finished file can
        // be larger.
        std::printf("size: %s, duration: %s, overflows: %llu%s%s\n", qPrintable(recorder.OutputSize()),
                    qPrintable(recorder.Duration()), static_cast<unsigned long long>(recorder.Overflows()),
                    recorder.ErrorMessage().isEmpty() ? "" : ", error: ", qPrintable(recorder.ErrorMessage()));
        // Output to a pipe is buffered; flushing lets a calling script read the path while the
        // window is still open.
        std::fflush(stdout);
        // With a screenshot the recording goes on, so that the grab shows it running. It is then
        // stopped after the event loop.
        if (!parser.isSet(screenshot))
            recorder.ToggleRecordingCommand()->Execute();
    }
    if (parser.isSet(seek)) {
        // The click would have no length to refer to before the total time is known. After 5
        // seconds the click is made all the same.
        WaitFor([&] { return playback.TotalTimeSeconds() > 0; }, 5000);
        IqFileProgress* progress = playbackView->Progress();
        // A bar 400 pixels wide and a fraction of 0.25 give x = 100; y stays 5 pixels below the
        // top edge.
        Click(progress, QPoint(static_cast<int>(progress->width() * parser.value(seek).toDouble()), 5));
        // Gives playback time to move, so the position printed is the one after the click.
        WaitFor([] { return false; }, 1200);
        std::printf("position: %s of %s\n", qPrintable(playback.CurrentTime()), qPrintable(playback.TotalTime()));
        std::fflush(stdout);
    }
    if (parser.value(popup) == QLatin1String("recording"))
        recorderView->SettingsButton()->setChecked(true);
    if (parser.value(popup) == QLatin1String("playback"))
        playbackView->SettingsButton()->setChecked(true);

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // The timer fires only inside exec() below. The file name is copied, since this block has
        // ended by then, while the window lives on and can be referred to. As the timer's context
        // it also cancels the call if it goes first.
        QTimer::singleShot(parser.value(delay).toInt(), &window, [&window, file] {
            // A failed save is reported, but the program still quits and the exit code does not
            // change.
            if (!window.grab().save(file))
                std::fprintf(stderr, "Could not write %s\n", qPrintable(file));
            QApplication::quit();
        });
    }
    const int result = app.exec();
    // The command is a toggle, so the check matters: without it an idle recorder would start a new
    // recording here. It runs before controller.Close(), while the receiver is still in place.
    if (recorder.IsRecording())
        recorder.ToggleRecordingCommand()->Execute();
    controller.Close();
    return result;
}
