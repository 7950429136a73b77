// The scenarios of the tool panes on the Test Signal Receiver: the aux, audio and multiplex spectra,
// the RDS pane with its constellation and the diversity pane. What the program asks of the engine is
// read from a log of the engine's own entry points.

#include "DriverSupport.h"
#include "PaneTabs.h"
#include "ReceiverSteps.h"

#include "Controls/Spectrum.h"
#include "Themes/ToggleButton.h"
#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"
#include "controllers/DisplayRouterControllerSingleton.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/GlobalSettingsProviderSingleton.h"
#include "engine/tessarobackendImports.h"
#include "modules/tool-panels/AudioSpectrumView.h"
#include "modules/tool-panels/AuxSpectrumView.h"
#include "modules/tool-panels/Constellation.h"
#include "modules/tool-panels/Diversity.h"
#include "modules/tool-panels/DiversityView.h"
#include "modules/tool-panels/MpxSpectrumView.h"
#include "modules/tool-panels/RdsView.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

using namespace Driver;

namespace {

// The engine calls of interest, in the order they were made.
namespace EngineLog {

// Guards `calls`: the replaced entry points run on whatever thread calls the engine, while a
// scenario reads the log from its own.
std::mutex mutex;
QStringList calls;

// Each replacement calls this before it forwards, so the log holds the order in which calls were
// begun, and a call that the engine then refuses is in it too.
void Note(const QString& call)
{
    std::lock_guard lock(mutex);
    calls.append(call);
}

// Returns a copy made under the lock, so a caller can search or compare it while further calls are
// being logged.
QStringList Calls()
{
    std::lock_guard lock(mutex);
    return calls;
}

// Call this right before the step under test: the checks on exact sequences would otherwise also
// see the calls of earlier steps. Creating a Logging does not empty the log.
void Clear()
{
    std::lock_guard lock(mutex);
    calls.clear();
}

// Finds the engine's function behind a replacement. `Function` must match the exported signature
// exactly, since the cast checks nothing. The replacements rely on getting the library's own
// address here; if it were the override, they would call themselves without end.
template <typename Function> Function Real(const char* name)
{
    return reinterpret_cast<Function>(tessarobackendImports::LibraryEntryPoint(name));
}

// Each name is used twice, to install the replacement in Overrides and to find the real function
// in Real. Sharing one constant keeps the two from drifting apart.
constexpr char AudioWidth[] = "tessaro_ITessaroReceiver_SetAudioFftOutputWidth";
constexpr char DeviceStart[] = "tessaro_ITessaroDevice_Start";
constexpr char DeviceStop[] = "tessaro_ITessaroDevice_Stop";
constexpr char DiversityEnable[] = "tessaro_ITessaroDevice_SetDeviceDiversityEnable";
constexpr char DiversityAmplitude[] = "tessaro_ITessaroDevice_SetDeviceDiversityAmplitude";
constexpr char DiversityPhase[] = "tessaro_ITessaroDevice_SetDeviceDiversityPhase";

// Logs the width itself, because the audio check looks for the exact entry
// "SetAudioFftOutputWidth(600)".
void NoteAudioWidth(void* self, std::uint32_t width)
{
    Note(QStringLiteral("SetAudioFftOutputWidth(%1)").arg(width));
    Real<void (*)(void*, std::uint32_t)>(AudioWidth)(self, width);
}

// The engine's result goes back unchanged, here and in the replacements below, so the program
// reacts to a real success or failure just as it does without the log.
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

// The flag is part of the entry, so switching on, "DiversityEnable(1)", can be told from switching
// off, "DiversityEnable(0)".
std::int32_t NoteEnable(void* self, std::int32_t enable)
{
    Note(QStringLiteral("DiversityEnable(%1)").arg(enable));
    return Real<std::int32_t (*)(void*, std::int32_t)>(DiversityEnable)(self, enable);
}

// The value is left out of the entry because the checks compare whole entries; the amplitude and
// the phase are read from the device controller instead, within a tolerance.
std::int32_t NoteAmplitude(void* self, float amplitude)
{
    Note(QStringLiteral("DiversityAmplitude"));
    return Real<std::int32_t (*)(void*, float)>(DiversityAmplitude)(self, amplitude);
}

std::int32_t NotePhase(void* self, float phase)
{
    Note(QStringLiteral("DiversityPhase"));
    return Real<std::int32_t (*)(void*, float)>(DiversityPhase)(self, phase);
}

// The function pointers lose their types here, so the compiler cannot notice a replacement put
// beside the wrong name. A new entry needs a constant, a replacement with the same signature as
// the export, and a row here; Logging then installs and removes it.
const std::pair<const char*, void*> Overrides[] = {
    {AudioWidth, reinterpret_cast<void*>(&NoteAudioWidth)},
    {DeviceStart, reinterpret_cast<void*>(&NoteStart)},
    {DeviceStop, reinterpret_cast<void*>(&NoteStop)},
    {DiversityEnable, reinterpret_cast<void*>(&NoteEnable)},
    {DiversityAmplitude, reinterpret_cast<void*>(&NoteAmplitude)},
    {DiversityPhase, reinterpret_cast<void*>(&NotePhase)},
};

// Logs the entry points until it goes.
struct Logging
{
    // Create it before the calls that are to be logged, as the scenarios do in their first line.
    // Keep only one at a time: the destructor resets all the names, also for another instance that
    // is still alive.
    Logging()
    {
        for (const auto& [name, address] : Overrides)
            tessarobackendImports::OverrideEntryPointForTesting(name, address);
    }
    // A null address takes the override away. Being a destructor, this also runs when a scenario
    // returns early after a failed check.
    ~Logging()
    {
        for (const auto& [name, address] : Overrides)
            tessarobackendImports::OverrideEntryPointForTesting(name, nullptr);
    }
};

} // namespace EngineLog

// The last rows a pane was handed, averaged, from the engine thread.
class RowAverage
{
public:
    // Adds one row to the running sum, bin by bin. The division is left to Levels, so the work
    // done on the thread that delivers the rows stays small.
    void Add(const std::vector<std::uint8_t>& row)
    {
        std::lock_guard lock(_mutex);
        // A row of another length starts a new average, so rows from before and after a resize are
        // never mixed. If 400-bin rows are followed by one of 600 bins, the sum becomes 600 zeros
        // and the count 0, then this row is added as the first.
        if (_sum.size() != row.size()) {
            _sum.assign(row.size(), 0.0);
            _rows = 0;
        }
        for (std::size_t i = 0; i < row.size(); ++i)
            _sum[i] += row[i];
        ++_rows;
    }
    // Leaves the sum empty, so the next row that has bins differs in length and Add lays the sum
    // out again.
    void Reset()
    {
        std::lock_guard lock(_mutex);
        _sum.clear();
        _rows = 0;
    }
    // Gives the mean of each bin: two rows with 10 and 20 in a bin give 15. Before the first row
    // the result is empty, which callers must allow for.
    std::vector<double> Levels() const
    {
        std::lock_guard lock(_mutex);
        std::vector<double> levels(_sum);
        for (double& level : levels)
            level /= std::max(1, _rows);
        return levels;
    }
    // The count since the last reset or change of length. Rows and Levels lock separately, so a
    // row may arrive between the two calls.
    int Rows() const
    {
        std::lock_guard lock(_mutex);
        return _rows;
    }

private:
    // Mutable so that the const readers can lock it too; it covers the sum and the count together.
    mutable std::mutex _mutex;
    std::vector<double> _sum;
    int _rows = 0;
};

// A subscription that ends with the object, before what its handler reaches goes.
template <typename Rows> class Subscribed
{
public:
    // The handler runs wherever the notification is raised, so what it captures must stand use
    // from that thread, as RowAverage does with its lock. The notification is kept by reference
    // and must outlive this object.
    template <typename Handler>
    Subscribed(Notification<const Rows&>& notification, Handler handler)
        : _notification(notification), _token(notification.Subscribe(std::move(handler)))
    {}
    ~Subscribed() { _notification.Unsubscribe(_token); }
    // A copy would hold the same token and unsubscribe it a second time.
    Subscribed(const Subscribed&) = delete;
    Subscribed& operator=(const Subscribed&) = delete;

private:
    Notification<const Rows&>& _notification;
    typename Notification<const Rows&>::Token _token;
};

// The strongest level within `hertz` ± `width` of a row covering 0 to `span` Hz, against the row's median.
double PeakOverMedian(const std::vector<double>& levels, double span, double hertz, double width)
{
    // Without rows or a known span the answer is 0, which fails the callers' thresholds and avoids
    // a division by zero and an access to an empty vector.
    if (levels.empty() || span <= 0)
        return 0;
    // A copy, because nth_element reorders its range and the search for the peak below needs the
    // levels in order of frequency.
    std::vector<double> sorted(levels);
    // Only the middle element has to be in its place, so a full sort is not needed. With an even
    // number of levels this takes the upper of the two middle ones. The median stands for the
    // noise floor, which a few strong carriers hardly shift.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    // Turns a frequency into an index. With 480 levels over 96000 Hz, 19000 Hz gives 95, and a
    // width of 500 Hz searches 92 to 97. The clamp keeps a window that reaches past either end of
    // the row within the vector.
    const auto bin = [&](double f) {
        return std::clamp(static_cast<long>(f / span * static_cast<double>(levels.size())), 0L,
                          static_cast<long>(levels.size()) - 1);
    };
    double peak = 0;
    for (long i = bin(hertz - width); i <= bin(hertz + width); ++i)
        peak = std::max(peak, levels[static_cast<std::size_t>(i)]);
    return peak - median;
}

// Selects by name, so the scenarios do not depend on the order of the receiver's list. The name
// must match an entry exactly.
void Demodulate(MainRadioViewModel& receiver, const char* demodulator)
{
    const int index = receiver.AvailableDemodulators().indexOf(QLatin1String(demodulator));
    Check(index >= 0, QStringLiteral("the receiver offers %1").arg(demodulator));
    receiver.SetDemodulatorIndex(index);
}

// Floats a pane with its view's spectrum `width` pixels wide: sized again by what its frame takes
// until the spectrum is, on two passes of the event loop in a row, however many the window needs.
void Float(PaneDockWidget* dock, Spectrum* spectrum, QPoint at, int width, int height)
{
    // Floating comes first, so that the move and the sizes apply to the pane's own window and not
    // to its place in the dock area.
    dock->setFloating(true);
    dock->move(at);
    dock->resize(width, height);
    int held = 0;
    WaitFor(
        [&] {
            // One match is not enough, since a layout pass still pending may change the size
            // again; the second match in a row shows that it held.
            if (spectrum->width() == width && dock->height() == height)
                return ++held >= 2;
            held = 0;
            // The difference between dock and spectrum is what the frame takes. For a target of
            // 300, a dock of 300 with a spectrum of 280 is resized to 320. This repeats because
            // the frame's share may itself change with the size. Running out of time is not
            // reported here, so a caller that depends on the width checks it.
            dock->resize(width + dock->width() - spectrum->width(), height);
            return false;
        },
        10000);
}

// The aux, audio and multiplex panes on the started Test Signal Receiver.
void Spectra(App& app, const QString& folder)
{
    // Declared first so that the overrides are in place before the receiver starts and stay until
    // the scenario is left by any of its returns.
    const EngineLog::Logging logging;
    MainRadioView* panel = StartTestReceiver(app);
    if (!panel)
        return;
    MainRadioViewModel& receiver = *panel->ViewModel();
    DockHost& host = *app.Window()->View()->Host();
    VisitTabs(app, {"AudioSP", "WFMMPX"});
    auto* auxView = app.Window()->findChild<AuxSpectrumView*>();
    auto* audioView = app.Window()->findChild<AudioSpectrumView*>();
    auto* mpxView = app.Window()->findChild<MpxSpectrumView*>();
    Check(auxView && audioView && mpxView, "the three spectrum panes have their views");
    if (!auxView || !audioView || !mpxView)
        return;

    // The aux pane shows the receiver's passband, the source's name on it.
    Check(WaitFor([&] { return !auxView->AuxSpectrum()->Bins().empty(); }, 10000), "aux rows arrive");
    // The dock area may still be settling the pane's size (slowly in an instrumented build): a picture of
    // another size starts the comparison again.
    QImage auxBefore = Picture(auxView);
    double auxChange = 0;
    // The result of the wait is not used: `auxChange` keeps the last comparison, and the check
    // below judges it and prints it.
    WaitFor(
        [&] {
            const QImage now = Picture(auxView);
            if (now.size() != auxBefore.size()) {
                auxBefore = now;
                return false;
            }
            auxChange = Changed(auxBefore, now);
            return auxChange > 0.01;
        },
        5000);
    Check(auxChange > 0.01, QStringLiteral("the aux spectrum and waterfall move (%1 of their pixels)").arg(auxChange));
    Check(auxView->AuxSpectrum()->Bins().size() == static_cast<std::size_t>(auxView->AuxSpectrum()->width()),
          QStringLiteral("one aux bin a pixel (%1 for %2)")
              .arg(auxView->AuxSpectrum()->Bins().size())
              .arg(auxView->AuxSpectrum()->width()));
    Check(auxView->DimmingOverlay()->isHidden(), "the aux pane is not dimmed");
    Check(auxView->AuxSpectrum()->PlotLabel() == QLatin1String("Primary SP"), "the aux label names the source");
    Screenshot(folder, QStringLiteral("aux"));

    // A 300-pixel audio pane asks the engine for 600 bins, and gets them.
    RowAverage audioRows, mpxRows;
    // The feeds are declared after the averages and so are destroyed before them; no row can then
    // be added to an average that is gone.
    const Subscribed<AudioSpectrumViewModel::Bins> audioFeed(
        audioView->ViewModel()->OnAudioFftAvailable,
        [&audioRows](const AudioSpectrumViewModel::Bins& bins) { audioRows.Add(bins); });
    const Subscribed<MpxSpectrumViewModel::Bins> mpxFeed(
        mpxView->ViewModel()->OnMpxFftAvailable,
        [&mpxRows](const MpxSpectrumViewModel::Bins& bins) { mpxRows.Add(bins); });
    // Without this, a request for 600 bins made before the resize would satisfy the check below.
    EngineLog::Clear();
    Float(host.DockWidgetOf("AudioSP"), audioView->SpectrumControl(), QPoint(100, 100), 300, 300);
    Check(audioView->SpectrumControl()->width() == 300,
          QStringLiteral("the audio spectrum is 300 px wide (%1)").arg(audioView->SpectrumControl()->width()));
    // Looks for the entry anywhere in the log, since Float may pass through other widths on its
    // way to 300 pixels.
    Check(EngineLog::Calls().contains(QStringLiteral("SetAudioFftOutputWidth(600)")),
          "the engine is asked for 600 audio bins: " + EngineLog::Calls().join(QStringLiteral(", ")));
    // Drops what arrived while the pane was being sized. As RowAverage starts again on a new
    // length, an average of 600 levels then consists of 600-bin rows only.
    audioRows.Reset();
    Check(WaitFor([&] { return audioRows.Rows() > 3 && audioRows.Levels().size() == 600; }, 10000),
          QStringLiteral("audio rows of 600 bins arrive (%1)").arg(audioRows.Levels().size()));
    Check(audioView->DimmingOverlay()->isHidden(), "the audio pane is not dimmed");

    // The multiplex: unavailable on NFM; on a WFM stereo station the pilot and the radio-data carrier.
    PaneDockWidget* mpxDock = host.DockWidgetOf("WFMMPX");
    Float(mpxDock, mpxView->SpectrumControl(), QPoint(450, 100), 700, 350);
    // NFM comes first so that the change from unavailable to shown is seen when WFM is chosen
    // below.
    Demodulate(receiver, "NFM");
    Check(WaitFor([&] { return !mpxView->UnavailableMessage()->isHidden(); }, 5000),
          "NFM: \"MPX view is unavailable\" shows");
    Check(!mpxView->DimmingOverlay()->isHidden(), "NFM: the multiplex pane is dimmed");
    Wait(300);
    Screenshot(folder, QStringLiteral("mpx-nfm"));

    receiver.SetDeviceTunedFrequency(106800000);
    Demodulate(receiver, "WFM");
    Check(WaitFor([&] { return mpxView->UnavailableMessage()->isHidden() && mpxView->DimmingOverlay()->isHidden(); },
                  5000),
          "WFM: the multiplex shows");
    // The rows of the station from before the switch go first.
    mpxRows.Reset();
    // Twenty rows are let pass and thrown away, then forty are averaged, which evens out the noise
    // around the median. These waits are not checked themselves: if no rows come, the levels are
    // empty, both peaks are 0 and the checks below fail.
    WaitFor([&] { return mpxRows.Rows() >= 20; }, 10000);
    mpxRows.Reset();
    WaitFor([&] { return mpxRows.Rows() >= 40; }, 10000);
    const double span = mpxView->ViewModel()->MpxSampleRate();
    const std::vector<double> levels = mpxRows.Levels();
    // Searches 18500 to 19500 Hz for the pilot, a single tone. The radio data get the wider window
    // of 54500 to 59500 Hz, because they are a modulated band around three times the pilot's
    // frequency.
    const double pilot = PeakOverMedian(levels, span, 19000, 500);
    const double rds = PeakOverMedian(levels, span, 57000, 2500);
    // With a shorter span the clamp in PeakOverMedian would put 57 kHz on the last bin, and the
    // radio data figure would mean nothing.
    Check(span > 57000, QStringLiteral("the multiplex spans past 57 kHz (%1 Hz)").arg(span));
    Check(pilot > 40, QStringLiteral("the 19 kHz pilot stands out (%1 over the median)").arg(pilot));
    Check(rds > 10, QStringLiteral("the 57 kHz radio data stand out (%1 over the median)").arg(rds));
    Screenshot(folder, QStringLiteral("mpx-wfm"));

    // A second receiver: the panes follow the selected source while rows stream.
    receiver.AddVrxCommand()->Execute();
    MainRadioView* second = nullptr;
    Check(WaitFor(
              [&] {
                  for (MainRadioView* view : app.Window()->findChildren<MainRadioView*>()) {
                      // Panels whose view model is not set yet are passed over; the wait comes
                      // back to them.
                      if (view != panel && view->ViewModel())
                          second = view;
                  }
                  return second != nullptr;
              },
              10000),
          "a virtual receiver pane opens");
    if (!second)
        return;
    // Even rounds choose the second receiver and odd ones the first. Each round thus changes the
    // source, and the last one ends on the first receiver.
    for (int round = 0; round < 6; ++round) {
        MainRadioView* selected = round % 2 ? panel : second;
        selected->ToolBar()->AuxSourceButton()->click();
        // The middle comparison works both ways: the first receiver must be named "Primary SP",
        // and the second must be named anything else. All three panes must carry the same label,
        // so one that lags behind keeps the wait going.
        const auto named = [&] {
            const QString label = auxView->AuxSpectrum()->PlotLabel();
            return !label.isEmpty() && (label == QLatin1String("Primary SP")) == (selected == panel) &&
                   label == audioView->SpectrumControl()->PlotLabel() &&
                   label == mpxView->SpectrumControl()->PlotLabel();
        };
        const bool followed = WaitFor(named, 5000);
        Check(followed, QStringLiteral("round %1: the panes name the selected source (%2)")
                            .arg(round)
                            .arg(auxView->AuxSpectrum()->PlotLabel()));
        Check(auxView->AuxSpectrum()->Bins().size() == static_cast<std::size_t>(auxView->AuxSpectrum()->width()),
              QStringLiteral("round %1: aux rows keep one bin a pixel").arg(round));
    }
    Screenshot(folder, QStringLiteral("switched"));
    // The floating panes go back to their places.
    host.DockWidgetOf("AudioSP")->setFloating(false);
    mpxDock->setFloating(false);
    Wait(300);
}

// Whether the RDS pane shows its values, and which message, as "values", a message's text or "".
QString RdsState(const RdsView& view)
{
    // The disabled message is tested first and wins over the other one, so a check for "RDS is
    // unavailable" needs the decoder on.
    if (!view.DecoderDisabledMessage()->isHidden())
        return QStringLiteral("RDS decoder is disabled");
    if (!view.UnavailableMessage()->isHidden())
        return QStringLiteral("RDS is unavailable");
    // An empty result covers every other mix, such as a dimmed pane or a hidden PS text. A caller
    // that wants to know that the pane is dimmed must look at the overlay as well.
    return !view.PsText()->isHidden() && view.DimmingOverlay()->isHidden() ? QStringLiteral("values") : QString();
}

// Waits until the RDS pane shows the station at 106.8 MHz, each field as the station sends it.
void ExpectTheRdsStation(RdsView& view, const QString& programType)
{
    // The programme type is a parameter because the same number sent by the station is named by
    // the chosen standard: "Pop Music" under RDS, "Country" under RBDS. The PI code is shown in
    // decimal and hexadecimal, and the station name keeps the space that fills its eight
    // characters.
    const struct
    {
        QLabel* label;
        QString text;
    } fields[] = {{view.PiCodeText(), QStringLiteral("54210 (D3C2)")},
                  {view.PsText(), QStringLiteral("ORVANTA ")},
                  {view.RadioTextA(), QStringLiteral("ORVANTA on 106.8 MHz")},
                  {view.ProgramTypeText(), programType}};
    // The fields are awaited one after another, each with its own 30 s, because a station sends
    // them in pieces spread over many groups.
    for (const auto& field : fields)
        Check(WaitFor([&] { return field.label->text() == field.text; }, 30000),
              QStringLiteral("RDS shows \"%1\" (\"%2\")").arg(field.text, field.label->text()));
    // Only the beginning is compared; the rest of this text is left open.
    Check(WaitFor([&] { return view.RadioTextB()->text().startsWith(QLatin1String("Left ")); }, 30000),
          QStringLiteral("RDS shows the second radio text (\"%1\")").arg(view.RadioTextB()->text()));
}

// The RDS and diversity panes on the Test Signal Receiver.
void RdsAndDiversity(App& app, const QString& folder)
{
    const EngineLog::Logging logging;
    MainWindow& window = *app.Window();
    DockHost& host = *window.View()->Host();
    VisitTabs(app, {"RDS", "Diversity"});
    auto* rdsView = window.findChild<RdsView*>();
    auto* diversityView = window.findChild<DiversityView*>();
    // The views are looked up again on each pass, so one that is created late is still found; the
    // lambda leaves the final pointers in the outer variables.
    Check(WaitFor([&] {
              return window.isVisible() && (rdsView = window.findChild<RdsView*>()) &&
                     (diversityView = window.findChild<DiversityView*>());
          }),
          "the RDS and diversity panes have their views");
    if (!rdsView || !diversityView)
        return;
    PaneDockWidget* rdsDock = host.DockWidgetOf("RDS");
    // Both panes float so that they can be seen together: this one ends at y = 580 and the
    // diversity pane begins at 600.
    rdsDock->setFloating(true);
    rdsDock->setGeometry(1150, 60, 420, 520);
    PaneDockWidget* diversityDock = host.DockWidgetOf("Diversity");
    diversityDock->setFloating(true);
    diversityDock->setGeometry(1150, 600, 560, 440);
    // The result is kept in a variable so that the state printed in the message is read after the
    // wait has ended.
    const bool dimmed =
        WaitFor([&] { return RdsState(*rdsView).isEmpty() && !rdsView->DimmingOverlay()->isHidden(); }, 5000);
    Check(dimmed, "stopped: the RDS pane is dimmed without a message (" + RdsState(*rdsView) + ")");
    Check(WaitFor(
              [&] {
                  return !diversityView->DimmingOverlay()->isHidden() &&
                         diversityView->NotEnabledMessage()->isHidden() &&
                         diversityView->NotSupportedMessage()->isHidden();
              },
              5000),
          "stopped: the diversity pane is dimmed without a message");

    // Started only now, because the checks above need a stopped receiver.
    MainRadioView* panel = StartTestReceiver(app);
    if (!panel)
        return;
    MainRadioViewModel& receiver = *panel->ViewModel();
    receiver.SetDeviceTunedFrequency(106800000);
    Demodulate(receiver, "WFM");
    // Switched off while on WFM, so that the message can only come from the decoder setting and
    // not from the demodulator.
    receiver.SetRdsDecoderEnable(false);
    Check(WaitFor([&] { return RdsState(*rdsView) == QLatin1String("RDS decoder is disabled"); }, 5000),
          "started, decoder off: \"RDS decoder is disabled\" (" + RdsState(*rdsView) + ")");
    // The decoder goes on before NFM is chosen; otherwise RdsState would go on reporting the
    // disabled message.
    receiver.SetRdsDecoderEnable(true);
    Demodulate(receiver, "NFM");
    Check(WaitFor([&] { return RdsState(*rdsView) == QLatin1String("RDS is unavailable"); }, 5000),
          "NFM: \"RDS is unavailable\" (" + RdsState(*rdsView) + ")");
    Wait(300);
    Screenshot(folder, QStringLiteral("rds-nfm"));

    // The station on WFM: PS and radio text fill in, the constellation moves.
    Demodulate(receiver, "WFM");
    Check(WaitFor([&] { return RdsState(*rdsView) == QLatin1String("values"); }, 5000),
          "WFM: the RDS values show (" + RdsState(*rdsView) + ")");
    ExpectTheRdsStation(*rdsView, QStringLiteral("Pop Music"));
    const std::vector<float> before = rdsView->RdsConstellation()->Points();
    Check(WaitFor([&] { return rdsView->RdsConstellation()->Points() != before; }, 5000), "the constellation moves");
    std::size_t inside = 0;
    const std::vector<float> points = rdsView->RdsConstellation()->Points();
    // The vector holds two floats per point, one after the other. The condition on k + 1 keeps a
    // single value left at the end from being read as a pair.
    for (std::size_t k = 0; k + 1 < points.size(); k += 2)
        inside += std::abs(points[k]) < Constellation::Range && std::abs(points[k + 1]) < Constellation::Range;
    // At least nine tenths of the points, in whole numbers: of 100 points, 90 inside give 900 >=
    // 900 and pass, while 89 fail. A few noisy points may lie outside.
    Check(inside * 10 >= points.size() / 2 * 9,
          QStringLiteral("the points lie inside the plot (%1 of %2)").arg(inside).arg(points.size() / 2));
    Screenshot(folder, QStringLiteral("rds-wfm"));

    // A radio text with markup shows as it came.
    DisplayRouterControllerSingleton::Instance().RdsUpdateReady(receiver.RadioDeviceController(),
                                                                ITessaroBackend::RdsUpdateType::RadioText, 0, {},
                                                                QStringLiteral("<b>x</b>"), {}, true);
    // Checked at once, without a wait, because the station's next radio text would replace this
    // one. The format is checked as well, since QLabel returns the same text() even when it draws
    // the markup.
    Check(rdsView->RadioTextA()->text() == QLatin1String("<b>x</b>") &&
              rdsView->RadioTextA()->textFormat() == Qt::PlainText,
          "a radio text \"<b>x</b>\" shows literally");
    Wait(200);
    Screenshot(folder, QStringLiteral("rds-markup"));

    // The programme types by RBDS: the setting reaches the receiver when it starts.
    GlobalSettingsProviderSingleton::Instance().SetRdsStandardIsRbds(true);
    // The same button stops and starts the receiver, so each click is followed by a wait for the
    // new state before the next one.
    panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return !receiver.Started(); }), "the receiver stops");
    Check(WaitFor([&] { return RdsState(*rdsView).isEmpty(); }, 5000), "stopped: the RDS values hide");
    panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return receiver.Started(); }), "the receiver starts again");
    ExpectTheRdsStation(*rdsView, QStringLiteral("Country"));
    // Put back so that the changed standard does not stay in the settings after this scenario.
    GlobalSettingsProviderSingleton::Instance().SetRdsStandardIsRbds(false);

    // Diversity, which the Test Signal Receiver supports, switched on through the pane.
    DiversityViewModel* diversity = diversityView->ViewModel();
    Check(WaitFor([&] { return !diversityView->NotEnabledMessage()->isHidden(); }, 5000),
          "\"Diversity is not enabled\" shows");
    Screenshot(folder, QStringLiteral("diversity-off"));
    EngineLog::Clear();
    diversity->SetDiversityEnabled(true);
    // Started alone is not enough: it may still be true from before the switch, as the receiver is
    // stopped and started again on the way.
    Check(WaitFor([&] { return receiver.Started() && diversity->DiversityEnabledAndStarted(); }, 10000),
          "diversity is on and the receiver started");
    Check(diversityView->DimmingOverlay()->isHidden() && !diversityView->Controls()->isHidden(),
          "the pad and the boxes show");
    const QStringList sequence = EngineLog::Calls();
    // Compared as a whole, so an extra restart, a missing value or another order fails. The two
    // values come after Start.
    Check(sequence == QStringList({"Stop", "DiversityEnable(1)", "Start", "DiversityAmplitude", "DiversityPhase"}),
          "the engine is stopped, switched, started and given amplitude and phase: " + sequence.join(", "));

    // A click on the pad, right of its centre on the inner circle: amplitude 1, phase 90.
    Wait(300);
    // The pause above lets late calls from the switch arrive before the log is emptied, so that
    // only the click's own calls remain.
    EngineLog::Clear();
    Diversity* pad = diversityView->Pad();
    const QPoint centre(pad->width() / 2, pad->height() / 2);
    // A quarter of the shorter side is half the radius of the largest circle that fits the pad. On
    // a pad of 400 by 300 the click lands at (275, 150), 75 pixels right of the centre.
    Click(pad, centre + QPoint(std::min(pad->width(), pad->height()) / 4, 0));
    // The tolerances allow for the click falling on a whole pixel.
    Check(std::abs(receiver.RadioDeviceController()->DiversityAmplitude() - 1.0f) < 0.05f &&
              std::abs(receiver.RadioDeviceController()->DiversityPhase() - 90.0f) < 1.0f,
          QStringLiteral("the pad sets amplitude 1 and phase 90 (%1, %2)")
              .arg(receiver.RadioDeviceController()->DiversityAmplitude())
              .arg(receiver.RadioDeviceController()->DiversityPhase()));
    // Moving the point must only send the two values; a Stop or Start in the log would mean that
    // the receiver was interrupted.
    Check(EngineLog::Calls() == QStringList({"DiversityAmplitude", "DiversityPhase"}),
          "the pad's values reach the engine: " + EngineLog::Calls().join(", "));
    diversityView->DiversitySettingsButton()->click();
    Wait(300);
    Screenshot(folder, QStringLiteral("diversity-on"));
    diversityView->DiversitySettingsButton()->click();
    diversity->SetDiversityEnabled(false);
    Check(WaitFor([&] { return receiver.Started() && !diversity->DiversityEnabled(); }, 10000),
          "diversity is off again");
    rdsDock->setFloating(false);
    diversityDock->setFloating(false);
    Wait(300);
}

// An IQ file of the station at 106.8 MHz played back: its radio data fill the RDS pane.
void RdsFromAFile(App& app, const QString& folder, const QString& iqFile)
{
    MainWindow& window = *app.Window();
    MainRadioView* panel = ReceiverPanel(app);
    VisitTabs(app, {"RDS"});
    auto* rdsView = window.findChild<RdsView*>();
    if (!panel || !rdsView)
        return Check(false, QStringLiteral("the receiver panel and the RDS pane show"));
    PaneDockWidget* rdsDock = window.View()->Host()->DockWidgetOf("RDS");
    rdsDock->setFloating(true);
    rdsDock->setGeometry(1150, 60, 420, 520);
    {
        // The answer has to exist before the device is chosen, as that is when the file is asked
        // for. The block ends it right afterwards, so it does not reach later pickers.
        const PickerAnswer answer(iqFile);
        ChooseDevice(panel, QStringLiteral("IQ File"));
    }
    MainRadioViewModel& receiver = *panel->ViewModel();
    Demodulate(receiver, "WFM");
    receiver.SetRdsDecoderEnable(true);
    panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return receiver.Started(); }), "the IQ file plays");
    // The fields may together take far longer than the file lasts, with up to 30 s for each of
    // five, so the file has to start over.
    receiver.SetRepeatEnabled(true);
    ExpectTheRdsStation(*rdsView, QStringLiteral("Pop Music"));
    Screenshot(folder, QStringLiteral("rds-file"));
    panel->ToolBar()->StartButton()->click();
    WaitFor([&] { return !receiver.Started(); });
    rdsDock->setFloating(false);
}

// For the tool panes' benchmark: the IQ file `iqFile` plays with WFM and 25 display rows a second, the
// three spectrum panes float on the screen; then, `cycles` times, "shown" with the panes shown for
// `phaseMs`, "hidden" with them hidden for as long.
void Bench(App& app, const QString& iqFile, int phaseMs, int cycles)
{
    MainWindow& window = *app.Window();
    MainRadioView* panel = ReceiverPanel(app);
    if (!panel)
        return;
    {
        const PickerAnswer answer(iqFile);
        ChooseDevice(panel, QStringLiteral("IQ File"));
    }
    MainRadioViewModel* pane = panel->ViewModel();
    Demodulate(*pane, "WFM");
    // Set before the start so that all measured phases run at the same rate.
    pane->SetDisplayFftRate(25);
    panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return pane->Started(); }), "the IQ file plays");
    // The phases outlast the file.
    pane->SetRepeatEnabled(true);
    Check(pane->RepeatEnabled(), "the IQ file plays again and again");

    DockHost& host = *window.View()->Host();
    VisitTabs(app, {"AudioSP", "WFMMPX"});
    auto* auxView = window.findChild<AuxSpectrumView*>();
    auto* audioView = window.findChild<AudioSpectrumView*>();
    auto* mpxView = window.findChild<MpxSpectrumView*>();
    if (!auxView || !audioView || !mpxView)
        return Check(false, "the three spectrum panes have their views");
    // The widths are those of the spectra and not of the windows, which Float makes wider by their
    // frames. The places keep the panes from covering each other: the audio spectrum leaves 50
    // pixels for its frame before the multiplex pane begins.
    const struct
    {
        const char* id;
        Spectrum* spectrum;
        QPoint at;
        int width, height;
    } panes[] = {{"AuxSP", auxView->AuxSpectrum(), {1100, 40}, 600, 520},
                 {"AudioSP", audioView->SpectrumControl(), {1100, 600}, 300, 300},
                 {"WFMMPX", mpxView->SpectrumControl(), {1450, 600}, 300, 300}};
    for (const auto& floated : panes)
        Float(host.DockWidgetOf(floated.id), floated.spectrum, floated.at, floated.width, floated.height);
    for (int cycle = 0; cycle < cycles; ++cycle) {
        for (const auto& shown : panes)
            host.DockWidgetOf(shown.id)->show();
        // Said after the panes have been shown, so that whoever reads the output can match a
        // measurement to the phase. The word "hidden" below works the same way, and the run ends
        // with the panes hidden.
        Say("shown");
        Wait(phaseMs);
        for (const auto& hidden : panes)
            host.DockWidgetOf(hidden.id)->hide();
        Say("hidden");
        Wait(phaseMs);
    }
}

// For the tool panes' benchmark: the Test Signal Receiver plays the RDS station at 106.8 MHz with its
// decoder on and the RDS pane floating; then, `cycles` times, "shown" with the pane shown for `phaseMs`,
// "hidden" with it hidden for as long.
void RdsBench(App& app, int phaseMs, int cycles)
{
    MainWindow& window = *app.Window();
    VisitTabs(app, {"RDS"});
    auto* rdsView = window.findChild<RdsView*>();
    MainRadioView* panel = StartTestReceiver(app);
    if (!panel || !rdsView)
        return Check(false, QStringLiteral("the receiver and the RDS pane show"));
    MainRadioViewModel& receiver = *panel->ViewModel();
    receiver.SetDeviceTunedFrequency(106800000);
    Demodulate(receiver, "WFM");
    receiver.SetRdsDecoderEnable(true);
    PaneDockWidget* dock = window.View()->Host()->DockWidgetOf("RDS");
    dock->setFloating(true);
    dock->setGeometry(1150, 60, 420, 520);
    // The phases begin only once every field is filled, so they measure a decoder in steady
    // reception and not its first search for the station.
    ExpectTheRdsStation(*rdsView, QStringLiteral("Pop Music"));
    for (int cycle = 0; cycle < cycles; ++cycle) {
        dock->show();
        Say("shown");
        Wait(phaseMs);
        dock->hide();
        Say("hidden");
        Wait(phaseMs);
    }
}

} // namespace

// The extras are the phase length in milliseconds and the number of cycles. Text that is not a
// number becomes 0, and with 0 cycles the scenario sets everything up and ends without a phase.
const Scenario rdsBench("tool-panels-rds-bench", [](App& app, const Scenario::Arguments& args) {
    if (args.extras.size() < 2)
        return Check(false, QStringLiteral("tool-panels-rds-bench needs a phase length and a cycle count"));
    RdsBench(app, args.extras.at(0).toInt(), args.extras.at(1).toInt());
});
// The extras come in the order file, phase length, cycles; the folder is not used, as the
// benchmark takes no pictures.
const Scenario bench("tool-panels-bench", [](App& app, const Scenario::Arguments& args) {
    if (args.extras.size() < 3)
        return Check(false, QStringLiteral("tool-panels-bench needs an IQ file, a phase length and a cycle count"));
    Bench(app, args.extras.at(0), args.extras.at(1).toInt(), args.extras.at(2).toInt());
});
const Scenario rdsAndDiversity("tool-panels-rds-diversity",
                               [](App& app, const Scenario::Arguments& args) { RdsAndDiversity(app, args.folder); });
const Scenario rdsFile("tool-panels-rds-file", [](App& app, const Scenario::Arguments& args) {
    if (args.extras.isEmpty())
        return Check(false, QStringLiteral("tool-panels-rds-file needs an IQ file"));
    RdsFromAFile(app, args.folder, args.extras.at(0));
});
const Scenario spectra("tool-panels-spectra",
                       [](App& app, const Scenario::Arguments& args) { Spectra(app, args.folder); });
