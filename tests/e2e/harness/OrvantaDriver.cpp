// Runs Orvanta as the program does (engine first, the application object, the main window) and
// then plays one scenario on it as a user would, before quitting through the application menu.
// Usage: OrvantaDriver <layout|live> <folder for screenshots>, or
// OrvantaDriver bench <folder> <IQ file> <milliseconds a phase> (for bench/StartupBench). Prints "check: ..." for each
// failed check and ends with the number of failed checks (0 when all held).

#include "Controls/Spectrum.h"
#include "Controls/Waterfall.h"
#include "Views/DisplayArea.h"
#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"
#include "app/Program.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <functional>

namespace {

// Starts the real application through its own entry point and hands it a callback that plays one
// named scenario on the live window, then quits by the menu. The scenarios drive real widgets and
// judge the outcome by pane geometry, pixel comparisons and view-model state. Waiting is done in
// nested event loops, so the application goes on painting and handling events between steps.
// Findings go through Check, which adds to this counter and carries on, so one run can report
// several failures; main returns the total.
int failures = 0;

// Counts and reports a failure without stopping the scenario. A caller that cannot go on, as with
// a null panel, has to return by itself.
void Check(bool holds, const QString& what)
{
    if (!holds) {
        ++failures;
        std::printf("check: %s\n", qPrintable(what));
        std::fflush(stdout);
    }
}

// Runs a nested event loop instead of sleeping, because a blocked thread would neither paint nor
// deliver timers and queued signals, and the scenario would wait for changes that cannot happen.
void Wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Polls every 20 ms. The condition is tested before the deadline, so one that already holds
// returns at once, and one that comes true during the last pause still counts. It may be called
// many times and must bear that.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 60000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        Wait(20);
    }
    return true;
}

void Screenshot(const QString& folder, const QString& name)
{
    // Window 0 means the whole screen, so floating panes and pop-ups get into the picture too.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void QuitThroughTheMenu(App& app)
{
    for (QAction* action : app.Window()->ApplicationMenuView()->actions()) {
        // The text must match exactly; an entry with a mnemonic such as "&Quit" would not be
        // found.
        if (action->text() == QLatin1StringView("Quit")) {
            action->trigger();
            return;
        }
    }
    // The missing entry is counted first, then the close handler is called directly, so that the
    // run still has a way to end.
    Check(false, QStringLiteral("the application menu has Quit"));
    app.OnCloseClicked();
}

// The window with its panes in their areas; Aux SP then floated and moved.
void Layout(App& app, const QString& folder)
{
    MainWindow& window = *app.Window();
    DockHost& host = *window.View()->Host();
    Check(WaitFor([&] { return window.isVisible() && host.DockWidgetOf("MainSP"); }), "the window shows");
    Wait(300);
    Check(window.windowTitle().startsWith(QLatin1StringView("Orvanta (")), "title: " + window.windowTitle());
    // Gives an empty rectangle for a pane that is missing or not visible. Geometry is relative to
    // the parent, so the comparisons below make sense only while the panes are docked in the same
    // window.
    const auto place = [&host](const char* id) {
        PaneDockWidget* widget = host.DockWidgetOf(id);
        return widget && widget->isVisible() ? widget->geometry() : QRect();
    };
    const QRect receiver = place("MainSP");
    Check(!receiver.isEmpty(), "the receiver pane shows");
    for (const char* id : {"Frequencies", "AuxSP", "Recording"})
        Check(!place(id).isEmpty(), QStringLiteral("%1 shows").arg(id));
    // QRect::bottom() is top + height - 1, so panes that touch still pass: one at top 0 with
    // height 400 has bottom 399, less than its neighbour's top of 400.
    Check(receiver.bottom() < place("Frequencies").top(), "Frequencies is below the receiver");
    Check(receiver.right() < place("AuxSP").left(), "Aux SP is right of the receiver");
    Check(place("AuxSP").bottom() < place("Recording").top(), "Recording is below Aux SP");
    Check(host.DockWidgetOf("TimedRecordings") && host.DockWidgetOf("TimedRecordings")->isHidden(),
          "Timed Recordings is hidden");
    Screenshot(folder, QStringLiteral("layout"));

    PaneDockWidget* aux = host.DockWidgetOf("AuxSP");
    // Floating comes first: a docked pane gets its geometry from the dock layout, while a floating
    // one is a window of its own and is placed in screen coordinates.
    aux->setFloating(true);
    aux->setGeometry(150, 120, 420, 300);
    Wait(300);
    Screenshot(folder, QStringLiteral("moved"));
}

// The share of pixels that differ between two pictures of one size.
double Changed(const QImage& before, const QImage& after)
{
    // Pictures that cannot be compared count as unchanged, which fails the checks for movement. It
    // also keeps a null picture's zero area out of the division.
    if (before.size() != after.size() || before.isNull())
        return 0;
    qint64 changed = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    }
    // With 800 x 400 pixels, 1,600 changed ones give 0.005, which just misses the spectrum's limit
    // in Live.
    return static_cast<double>(changed) / (static_cast<double>(before.width()) * before.height());
}

QImage Picture(QWidget* widget)
{
    // Renders the widget itself, not the screen, so windows lying over it do not matter. One fixed
    // format without alpha makes pixel values comparable.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Sends both events straight to the widget, so its handlers have run when this returns and the
// real pointer stays put. The release names the left button but lists none as held, as Qt does for
// a real one.
void Click(QWidget* widget, QPoint at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A new user's first minute: pick the Test Signal Receiver, press Start, watch the band, tune it.
void Live(App& app, const QString& folder)
{
    MainWindow& window = *app.Window();
    MainRadioView* panel = nullptr;
    // The condition also stores the panel it finds, so the pointer stays null if the wait runs
    // out.
    Check(WaitFor([&] { return window.isVisible() && (panel = window.findChild<MainRadioView*>()); }),
          "the receiver panel shows");
    if (!panel)
        return;
    QComboBox* devices = panel->ToolBar()->DeviceList();
    // Looked up afresh at each call, since the index is -1 until the entry appears and may shift
    // as the list fills.
    const auto testReceiver = [devices] { return devices->findText(QStringLiteral("Test Signal Receiver")); };
    Check(WaitFor([&] { return testReceiver() >= 0; }), "the device list offers the Test Signal Receiver");
    devices->setCurrentIndex(testReceiver());
    Spectrum* spectrum = panel->Display()->SpectrumControl();
    Waterfall* waterfall = panel->Display()->WaterfallControl();
    Wait(500);
    const QImage stillWaterfall = Picture(waterfall);
    Wait(500);
    Check(Changed(stillWaterfall, Picture(waterfall)) < 0.001, "the waterfall stands still before the start");

    panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return panel->ViewModel() && panel->ViewModel()->Started(); }), "the receiver starts");
    Wait(1500);
    const QImage spectrumBefore = Picture(spectrum), waterfallBefore = Picture(waterfall);
    Wait(1000);
    const double spectrumChange = Changed(spectrumBefore, Picture(spectrum));
    const double waterfallChange = Changed(waterfallBefore, Picture(waterfall));
    Check(spectrumChange > 0.005, QStringLiteral("the spectrum moves (%1 of its pixels)").arg(spectrumChange));
    Check(waterfallChange > 0.05, QStringLiteral("the waterfall flows (%1 of its pixels)").arg(waterfallChange));
    Screenshot(folder, QStringLiteral("live"));

    const std::uint64_t before = panel->ViewModel()->DeviceTunedFrequency();
    // Three quarters across lies right of the centre: in a spectrum 800 wide, x = 600 against 400.
    Click(spectrum, QPoint(spectrum->width() * 3 / 4, spectrum->height() / 2));
    Wait(500);
    const std::uint64_t after = panel->ViewModel()->DeviceTunedFrequency();
    Check(after > before, QStringLiteral("a click right of the centre tunes up (%1 → %2 Hz)").arg(before).arg(after));
    Screenshot(folder, QStringLiteral("tuned"));
}

void Say(const char* line)
{
    // The flush gets each marker to a reading process when it happens, not when the output buffer
    // fills.
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// For the start-up benchmark: "first-frame" when the started Test Signal Receiver's first row is
// drawn; "stopped" once it is stopped again; "playing" once the IQ file `iqFile` plays with WFM and
// 25 rows a second. Each phase lasts `phaseMs`.
void Bench(App& app, const QString& iqFile, int phaseMs)
{
    MainWindow& window = *app.Window();
    MainRadioView* panel = nullptr;
    WaitFor([&] { return window.isVisible() && (panel = window.findChild<MainRadioView*>()); });
    if (!panel)
        return Check(false, QStringLiteral("the receiver panel shows"));
    QComboBox* devices = panel->ToolBar()->DeviceList();
    const auto entry = [devices](const char* name) { return devices->findText(QString::fromLatin1(name)); };
    Check(WaitFor([&] { return entry("Test Signal Receiver") >= 0; }), "the Test Signal Receiver is offered");
    devices->setCurrentIndex(entry("Test Signal Receiver"));

    // The first paint of the spectrum after a row arrived.
    std::atomic<bool> row = false;
    MainRadioViewModel* pane = panel->ViewModel();
    // Subscribed before the start so that the first row is not missed. The flag is atomic, so it
    // may be set from another thread than the painting one.
    const auto token = pane->OnMainFftAvailable.Subscribe([&row](const IRadioDeviceController::Bins&) { row = true; });
    bool drawn = false;
    struct PaintWatch : QObject
    {
        std::atomic<bool>* row;
        bool* drawn;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Paints before the first row are ignored, and the second flag keeps the marker to one
            // line.
            if (event->type() == QEvent::Paint && *row && !*drawn) {
                *drawn = true;
                Say("first-frame");
            }
            // False passes the event on, so the spectrum still paints.
            return false;
        }
    } watch;
    watch.row = &row;
    watch.drawn = &drawn;
    panel->Display()->SpectrumControl()->installEventFilter(&watch);
    panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return drawn; }), "a first frame is drawn");
    // The handler refers to a local flag, so it must be gone before this function returns.
    pane->OnMainFftAvailable.Unsubscribe(token);
    panel->Display()->SpectrumControl()->removeEventFilter(&watch);

    // The same button stops a running receiver.
    panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return !pane->Started(); }), "the receiver stops");
    Say("stopped");
    Wait(phaseMs);

    // The picker that choosing the file entry opens is answered as a user does: the path typed
    // into its name field, then Open.
    QTimer answer;
    // Ticks do nothing until the active modal window is a file dialog with Qt's own name field.
    // The timer has to run before the entry is chosen, because a modal dialog would hold up the
    // code after it.
    QObject::connect(&answer, &QTimer::timeout, [&answer, &iqFile] {
        auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = picker ? picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return;
        answer.stop();
        name->setText(iqFile);
        // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
        // still reaches the file dialog's version.
        static_cast<QDialog*>(picker)->accept();
    });
    answer.start(50);
    devices->setCurrentIndex(entry("IQ File"));
    // Ends the polling if no picker came up, so that it cannot answer a later dialog.
    answer.stop();
    // The index is -1 when WFM is not offered; the demodulator then stays as it is.
    const int wfm = pane->AvailableDemodulators().indexOf(QStringLiteral("WFM"));
    if (wfm >= 0)
        pane->SetDemodulatorIndex(wfm);
    pane->SetDisplayFftRate(25);
    panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return pane->Started(); }), "the IQ file plays");
    Say("playing");
    Wait(phaseMs);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: OrvantaDriver <scenario> <screenshot folder>\n");
        return 2;
    }
    const QString scenario = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    // Saving a picture does not create directories, so the folder and its missing parents are made
    // first.
    QDir().mkpath(folder);
    // The program itself sees no arguments of the driver's.
    const int code = Program::Main(1, argv, [&](App& app) {
        if (scenario == QLatin1StringView("layout"))
            Layout(app, folder);
        else if (scenario == QLatin1StringView("live"))
            Live(app, folder);
        else if (scenario == QLatin1StringView("bench") && argc > 4)
            Bench(app, QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toInt());
        else
            Check(false, "a known scenario: " + scenario);
        // Reached after every branch, including a scenario that returned early or an unknown name.
        QuitThroughTheMenu(app);
    });
    Check(code == 0, QStringLiteral("the program ends with 0, not %1").arg(code));
    return failures;
}
