// The scenarios of the recorder and the IQ playback pane, played on the Test Signal Receiver:
//   record <folder> audio|iq <seconds>   records into <folder> and prints "file: <path>"
//   record-hold <folder>                 starts an IQ recording, prints "recording: <path>" and waits
//                                        to be killed
//   play <file> [<not a recording>]      plays the file in the receiver pane and works the playback
//                                        pane: its texts, a seek to half, repeat, and (with the second
//                                        file) a file it refuses
//   iq-levels <folder>                   records a station off the default gain and plays it back: the
//                                        power read-out and the S-meter read as they did live

#include "AudioCounter.h"
#include "DriverSupport.h"
#include "ReceiverSteps.h"

#include "Controls/MessageBox.h"
#include "Controls/Spectrum.h"
#include "Themes/Popup.h"
#include "Themes/ToggleButton.h"
#include "Views/DisplayArea.h"
#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"
#include "controllers/GlobalSettingsProviderSingleton.h"
#include "controllers/ModuleControllerSingleton.h"
#include "engine/IRadioDeviceController.h"
#include "modules/recording/IqFileProgress.h"
#include "modules/recording/IqPlaybackView.h"
#include "modules/recording/IqPlaybackViewModel.h"
#include "modules/recording/RecordingView.h"
#include "modules/recording/RecordingViewModel.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <utility>

using namespace Driver;

namespace {

// Brings a pane's tab to the front and waits for its view.
template <typename View> View* ShowPane(App& app, const char* id)
{
    // `id` is the dock's identifier in the host, and View has to be the widget type found inside
    // that dock. The result is null when either is missing, so callers test it before use.
    DockHost& host = *app.Window()->View()->Host();
    PaneDockWidget* dock = nullptr;
    WaitFor([&] { return (dock = host.DockWidgetOf(QString::fromLatin1(id))) != nullptr; });
    if (!dock)
        return nullptr;
    dock->show();
    dock->raise();
    View* view = nullptr;
    // Finding the view is not enough: it has to be visible too, which is why the dock is shown and
    // raised first. A view that stays hidden is still returned, after a failed check.
    WaitFor([&] { return (view = dock->findChild<View*>()) && view->isVisible(); }, 10000);
    Check(view != nullptr && view->isVisible(), QStringLiteral("the %1 pane shows").arg(id));
    return view;
}

// Picks the type in the recorder's settings pop-up, as a user does.
void ChooseType(RecordingView* view, int index, const QString& folder)
{
    // The same button opens the pop-up here and is clicked again at the end to close it, so the
    // pop-up must be closed when this is called.
    view->SettingsButton()->click();
    WaitFor([view] { return view->SettingsPopup()->IsOpen(); }, 5000);
    view->TypeList()->setCurrentIndex(index);
    Wait(300);
    Screenshot(folder, QStringLiteral("recording-settings"));
    view->SettingsButton()->click();
}

QString RecordedPath(RecordingView* view)
{
    // Joined afresh on each call from the folder and file name the view model holds at that
    // moment; the callers ask only after the record button has been pressed.
    return view->ViewModel()->PathName() + QLatin1Char('/') + view->ViewModel()->OutputFileName();
}

// Starts a recording of `type` (0 audio, 1 IQ) into `folder`; null when it does not run. `preroll` takes
// the most values of pre-roll the recording may begin with.
RecordingView* StartRecording(App& app, const QString& folder, int type, const QString& screenshots,
                              std::uint64_t* preroll = nullptr)
{
    MainRadioView* panel = ReceiverPanel(app);
    if (!panel || !StartTestReceiver(panel))
        return nullptr;
    // Set before the pane is looked up, since the check on its Folder value compares the tool tip
    // with this path.
    GlobalSettingsProviderSingleton::Instance().SetRecordingFolder(folder);
    IRadioDeviceController* device = panel->ViewModel()->RadioDeviceController();
    if (type == 1)
        device->SetDeviceSampleRate(2000000.7); // written as 2000000
    auto* view = ShowPane<RecordingView>(app, "Recording");
    if (!view)
        return nullptr;
    Check(view->Value(QStringLiteral("Folder"))->toolTip() == folder, QStringLiteral("the pane shows the folder"));
    if (type == 1)
        ChooseType(view, 1, screenshots);
    Wait(2000); // the pre-roll fills meanwhile
    // The baseline for the check after the click: the count has to go from 0 to 1 for an IQ
    // recording and stay at 0 for an audio one.
    Check(device->IqCallbackReferences() == 0, QStringLiteral("no IQ delivery before the recording"));
    Check(WaitFor([view] { return view->StartStopButton()->isEnabled(); }, 5000),
          QStringLiteral("the record button is enabled"));
    // Full half-second slots and the one being filled.
    if (preroll)
        *preroll = (view->ViewModel()->Recorder().PrerollFillCount() + 1) * Recording::PrerollSlotSize;
    // No wait stands between taking the pre-roll bound and this click, so little more can gather
    // in the pre-roll than the bound allows for.
    view->StartStopButton()->click();
    Check(view->ViewModel()->IsRecording(), QStringLiteral("the recording runs"));
    Check(device->IqCallbackReferences() == (type == 1 ? 1 : 0),
          QStringLiteral("the IQ delivery is on exactly for an IQ recording: %1").arg(device->IqCallbackReferences()));
    return view->ViewModel()->IsRecording() ? view : nullptr;
}

void Record(App& app, const Scenario::Arguments& args)
{
    // Check returns nothing, so returning its call records the failure and leaves the scenario in
    // one statement. The same form is used for the other early exits.
    if (args.extras.size() < 3)
        return Check(false, QStringLiteral("record needs a folder, a type and seconds"));
    // Anything other than "iq" records audio.
    const int type = args.extras.at(1) == QLatin1String("iq") ? 1 : 0;
    // Every value the recorder is handed from the start on reaches the file, after the pre-roll.
    AudioCounter counter;
    ModuleControllerSingleton::Instance().Register(&counter);
    std::uint64_t preroll = 0;
    RecordingView* view = StartRecording(app, args.extras.at(0), type, args.folder, &preroll);
    // Counting starts over here, so what arrived while the pre-roll filled is left out.
    // StartRecording does not wait after its click, which keeps this reset close to the start of
    // the recording.
    counter.Values = 0;
    counter.IqValues = 0;
    // The counter is a local object, so it has to be unregistered on this way out as well as after
    // a full recording; otherwise the controller would keep a pointer to a dead object.
    if (!view)
        return ModuleControllerSingleton::Instance().Unregister(&counter);
    IRadioDeviceController* device = ReceiverPanel(app)->ViewModel()->RadioDeviceController();
    // The seconds of the stream, however long a loaded machine takes for them.
    const double seconds = args.extras.at(2).toDouble();
    // Both kinds of stream carry two values per frame, hence the factor 2. Three seconds of audio
    // need 2 * 3 * 48000 = 288000 values, and the wait for them may last 3000 + 60000 ms.
    Check(WaitFor(
              [&] {
                  return type == 1 ? static_cast<double>(counter.IqValues) >= 2 * seconds * device->DeviceSampleRate()
                                   : static_cast<double>(counter.Values) >= 2 * seconds * 48000;
              },
              static_cast<int>(seconds * 1000) + 60000),
          QStringLiteral("%1 s of the stream reach the recorder").arg(seconds));
    Check(view->ViewModel()->ErrorMessage().isEmpty(), "no error: " + view->ViewModel()->ErrorMessage());
    // The meters are looked at for audio only; with an IQ recording the first operand already
    // settles the check and nothing is waited for.
    Check(type == 1 || WaitFor([view] { return view->LeftMeter()->value() > -70; }, 5000),
          QStringLiteral("the meters move"));
    Screenshot(args.folder, QStringLiteral("recording"));
    view->StartStopButton()->click();
    // Unregistered after the stop, not before, so that the count covers the recording up to its
    // end; no wait comes between, which would let the count run on past the file.
    ModuleControllerSingleton::Instance().Unregister(&counter);
    Check(!view->ViewModel()->IsRecording(), QStringLiteral("the recording stops"));
    if (type == 0) {
        // The data begins after 80 bytes and each value takes two: a file of 576080 bytes holds
        // (576080 - 80) / 2 = 288000 values.
        const auto values = static_cast<std::uint64_t>(QFileInfo(RecordedPath(view)).size() - 80) / 2;
        // Fewer values than were counted means that some were lost on the way to the file. More
        // are allowed, but only as many as the pre-roll could have put in front.
        Check(values >= counter.Values && values <= counter.Values + preroll,
              QStringLiteral("%1 values in the file for %2 handed over after at most %3 of pre-roll")
                  .arg(values)
                  .arg(counter.Values)
                  .arg(preroll));
    }
    Check(device->IqCallbackReferences() == 0, QStringLiteral("the IQ delivery is off again"));
    Wait(300);
    Screenshot(args.folder, QStringLiteral("recorded"));
    Say(qPrintable(QStringLiteral("file: ") + RecordedPath(view)));
}

void RecordAndHold(App& app, const Scenario::Arguments& args)
{
    if (args.extras.isEmpty())
        return Check(false, QStringLiteral("record-hold needs a folder"));
    RecordingView* view = StartRecording(app, args.extras.at(0), 1, args.folder);
    if (!view)
        return;
    Say(qPrintable(QStringLiteral("recording: ") + RecordedPath(view)));
    // The condition never holds, so the recording runs on until the process is killed, or for ten
    // minutes at most. Stop is not pressed here.
    WaitFor([] { return false; }, 600000); // until killed
}

void Play(App& app, const Scenario::Arguments& args)
{
    if (args.extras.isEmpty())
        return Check(false, QStringLiteral("play needs a file"));
    const QString file = args.extras.at(0);
    MainRadioView* panel = ReceiverPanel(app);
    if (!panel)
        return;
    {
        // The answer has to exist before the entry is chosen, because choosing "IQ File" asks for
        // a file. The braces end its life before the playback is worked.
        const PickerAnswer answer(file);
        if (!ChooseDevice(panel, QStringLiteral("IQ File")))
            return;
    }
    panel->ToolBar()->StartButton()->click();
    MainRadioViewModel* pane = panel->ViewModel();
    if (!WaitFor([&] { return pane->Started(); }))
        return Check(false, QStringLiteral("the IQ file plays"));
    auto* view = ShowPane<IqPlaybackView>(app, "IqPlayback");
    if (!view)
        return;
    IqPlaybackViewModel* playback = view->ViewModel();
    // The length can arrive after the start, and the checks on the seek and on repeat are all
    // reckoned from it, so nothing goes on until it is above zero.
    Check(WaitFor([&] { return playback->TotalTimeSeconds() > 0; }), QStringLiteral("the length arrives"));
    Check(view->FileControls()->isVisible() && !view->Shade()->isVisible(), QStringLiteral("the file controls show"));
    const QString name = QFileInfo(file).fileName();
    Check(view->FileNameText()->toolTip() == name, "the file's name shows: " + view->FileNameText()->toolTip());
    // The expected text comes from the view model's own GetDate, so this checks that the pane
    // shows the result, not that the name was read correctly.
    Check(view->StartDateText()->toolTip() == IqPlaybackViewModel::GetDate(name),
          "the date from the name: " + view->StartDateText()->toolTip());
    // Comparing with GetTime alone would also pass for a name without a time, so "Unknown" is
    // ruled out separately.
    Check(view->StartTimeText()->toolTip() == IqPlaybackViewModel::GetTime(name) &&
              view->StartTimeText()->toolTip() != QLatin1String("Unknown"),
          "the time from the name: " + view->StartTimeText()->toolTip());
    const std::uint64_t total = playback->TotalTimeSeconds();
    // The length is that of the whole frames in the file, whatever its header says.
    QFile bytes(file);
    if (bytes.open(QIODevice::ReadOnly)) {
        const QByteArray header = bytes.read(64);
        // The sample rate is the little-endian 32-bit number at bytes 60 to 63, which is why 64
        // bytes are read. A shorter file gives a rate of 0, and the division below is then
        // skipped.
        const std::uint32_t rate = header.size() == 64 ? qFromLittleEndian<std::uint32_t>(header.constData() + 60) : 0;
        // A frame takes four bytes after the first 80. A file of 80000080 bytes has 20000000
        // frames, which is 10 s at a rate of 2000000. The max keeps a file under 80 bytes from
        // turning into a huge unsigned count.
        const std::uint64_t frames = static_cast<std::uint64_t>(std::max<qint64>(0, bytes.size() - 80)) / 4;
        const std::uint64_t expected = rate ? frames / rate : 0;
        // The length may fall one second short but never exceed the file: for 10 s expected, 9 and
        // 10 pass. Adding 1 to the left side avoids an unsigned wrap when the expected length is
        // 0.
        Check(total + 1 >= expected && total <= expected,
              QStringLiteral("the length is what the file holds: %1 s, not %2 s").arg(total).arg(expected));
    }

    // A click at half the bar seeks to half the file.
    IqFileProgress* bar = view->Progress();
    Click(bar, QPoint(bar->width() / 2, 5));
    const auto atHalf = [&] {
        // One second of slack on either side, as the position is in whole seconds and playback
        // moves on: with a total of 21 the half is 10, and 9 to 11 pass.
        const std::uint64_t at = playback->CurrentTimeSeconds();
        return at + 1 >= total / 2 && at <= total / 2 + 1;
    };
    // The outcome is kept because the file goes on playing; asking atHalf again for the check
    // could give another answer.
    const bool landed = WaitFor(atHalf, 5000);
    const std::uint64_t position = playback->CurrentTimeSeconds();
    Check(landed, QStringLiteral("the seek lands at half: %1 of %2").arg(position).arg(total));
    Screenshot(args.folder, QStringLiteral("playback"));

    // Repeat reaches the engine: the file plays past its end, back to its start, and on.
    view->RepeatButton()->click();
    Check(pane->RadioDeviceController()->RepeatEnabled(), QStringLiteral("repeat is on"));
    bool nearTheEnd = false;
    // Going round takes two sightings in order: the last second of the file, then a position in
    // its first half. The limit is the whole length plus ten seconds.
    const bool round = WaitFor(
        [&] {
            const std::uint64_t at = playback->CurrentTimeSeconds();
            // The flag stays set once the end was seen. Without it, a seek that landed at 9 of 20
            // would already count as the first half, and the wait would succeed before any repeat.
            nearTheEnd = nearTheEnd || at + 1 >= total;
            return nearTheEnd && at < total / 2;
        },
        static_cast<int>(total + 10) * 1000);
    Check(round && pane->Started(), QStringLiteral("with repeat the playback goes round: %1 of %2, started %3")
                                        .arg(playback->CurrentTimeSeconds())
                                        .arg(total)
                                        .arg(pane->Started()));

    // A file that is no recording is refused with its reason, and the playback goes on.
    if (args.extras.size() > 1) {
        {
            const PickerAnswer answer(args.extras.at(1));
            view->FilePicker()->click();
            // The answer to the picker stays alive through this wait, until the message box about
            // the refused file is up.
            Check(
                WaitFor([] { return qobject_cast<MessageBox*>(QApplication::activeModalWidget()) != nullptr; }, 20000),
                QStringLiteral("a refused file is explained"));
        }
        // Looked up again since the wait above only tests for the box; it is null when the wait
        // ran out, and the steps on the box are then passed over.
        auto* box = qobject_cast<MessageBox*>(QApplication::activeModalWidget());
        if (box) {
            Check(box->Text->text().contains(QLatin1String("not a WAV file")), "the reason: " + box->Text->text());
            Wait(300);
            Screenshot(args.folder, QStringLiteral("refused"));
            box->reject();
        }
        // Being started is not enough: the controller must also still name the first file, which
        // shows that the refused one did not take its place.
        Check(pane->Started() && pane->RadioDeviceController()->IQFilename() == file,
              QStringLiteral("the playback goes on with its file"));
    }

    // Without repeat the end of the file stops the receiver.
    view->RepeatButton()->click();
    // The playback may be anywhere in the file by now, so the wait allows for one whole pass and
    // five seconds more.
    Check(WaitFor([&] { return !pane->Started(); }, static_cast<int>(total + 5) * 1000),
          QStringLiteral("the end of the file stops the receiver"));
}

// One set of averaged readings. IqLevels takes one live and one from the recording and compares
// them field by field; the fields start at zero because MeanLevels adds into them.
struct Levels
{
    double power = 0.0;    // the power read-out, dBm
    double smeter = 0.0;   // the S-meter, in its units of 20 dB
    double spectrum = 0.0; // the main spectrum over the middle tenth of its width, dB
};

// The means of the receiver's levels over two seconds.
Levels MeanLevels(MainRadioView* panel)
{
    IRadioDeviceController* device = panel->ViewModel()->RadioDeviceController();
    Spectrum* spectrum = panel->Display()->SpectrumControl();
    Levels mean;
    constexpr int Readings = 20;
    for (int i = 0; i < Readings; ++i) {
        Wait(100);
        // Each reading is divided by the count as it is added, so the sums are already the means.
        // They are means of decibel figures, not of the powers behind them.
        mean.power += device->PowerMeasurementValue() / Readings;
        mean.smeter += device->SMeterValue() / Readings;
        const std::vector<float> bins = spectrum->Bins();
        // With 1000 bins this is 450 up to but not including 550. The station lies there because
        // IqLevels sets the centre and tuned frequencies alike.
        const std::size_t from = bins.size() * 9 / 20, to = bins.size() * 11 / 20;
        double sum = 0.0;
        for (std::size_t x = from; x < to; ++x)
            sum += bins[x];
        // With no bins, or very few, the range is empty; the level is then 0, which reads as the
        // bottom of the plot, instead of a division by zero.
        const double level = to > from ? sum / static_cast<double>(to - from) : 0.0;
        // A bin runs from 0 to SpectrumBinScale between the plot's bottom and top levels. With a
        // plot from -120 to -20, a level at a quarter of the scale gives -120 + 0.25 * 100 = -95.
        mean.spectrum += (spectrum->PlotBottomLevel() + level / Spectrum::SpectrumBinScale *
                                                            (spectrum->PlotTopLevel() - spectrum->PlotBottomLevel())) /
                         Readings;
    }
    return mean;
}

void SayLevels(const char* what, const Levels& levels)
{
    Say(qPrintable(QStringLiteral("%1: %2 dBm, S-meter %3, spectrum %4 dB")
                       .arg(QLatin1String(what))
                       .arg(levels.power)
                       .arg(levels.smeter)
                       .arg(levels.spectrum)));
}

void IqLevels(App& app, const Scenario::Arguments& args)
{
    if (args.extras.isEmpty())
        return Check(false, QStringLiteral("iq-levels needs a folder"));
    constexpr std::uint64_t Station = 98'700'000;
    MainRadioView* panel = StartTestReceiver(app);
    if (!panel)
        return;
    MainRadioViewModel* pane = panel->ViewModel();
    IRadioDeviceController* device = pane->RadioDeviceController();
    GlobalSettingsProviderSingleton::Instance().SetRecordingFolder(args.extras.at(0));
    // Applied before the live reading and again once the recording plays, so that both are taken
    // with the same demodulator and frequencies.
    const auto tune = [&] {
        device->SetDemodulator(ITessaroBackend::Demodulator::WFM);
        pane->SetDeviceCenterFrequency(Station);
        pane->SetDeviceTunedFrequency(Station);
    };
    tune();
    // Off the default gain, so that a level that held only there shows.
    device->SetLnaState(1);
    Wait(2000);
    // Read before the recording begins, with the gain and tuning that the recording will be made
    // with.
    const Levels live = MeanLevels(panel);
    SayLevels("live", live);
    // Without a station well above the floor, or with the input overloaded, the comparison with
    // the playback would say little.
    Check(live.power > -90.0 && !device->OverloadActive(), QStringLiteral("a station to record: %1").arg(live.power));

    auto* view = ShowPane<RecordingView>(app, "Recording");
    if (!view)
        return;
    // StartRecording is not used here: it would choose the device and press Start again, on a
    // receiver that is already running and tuned.
    ChooseType(view, 1, args.folder);
    view->StartStopButton()->click();
    if (!view->ViewModel()->IsRecording())
        return Check(false, QStringLiteral("the IQ recording runs"));
    // The recording has to outlast its own measurement: the playback is given 1.5 s to settle and
    // is then read for 2 s, 3.5 s in all, and a file that ends stops the receiver.
    Wait(4000);
    view->StartStopButton()->click();
    const QString file = RecordedPath(view);
    // A size of 80 bytes or less would leave no room for any sample.
    Check(!view->ViewModel()->IsRecording() && QFileInfo(file).size() > 80, "a recording: " + file);
    Screenshot(args.folder, QStringLiteral("live"));

    {
        const PickerAnswer answer(file);
        if (!ChooseDevice(panel, QStringLiteral("IQ File")))
            return;
        // Waited for inside the braces, so that the picker's answer lives until the pane has taken
        // the path; Start then plays this recording and no earlier file.
        if (!WaitFor([&] { return pane->IQFilename() == file; }, 20000))
            return Check(false, "the picker gives the recording: " + pane->IQFilename());
    }
    panel->ToolBar()->StartButton()->click();
    if (!WaitFor([&] { return pane->Started(); }))
        return Check(false, QStringLiteral("the recording plays"));
    tune();
    Wait(1500);
    const Levels played = MeanLevels(panel);
    SayLevels("played", played);
    Screenshot(args.folder, QStringLiteral("played"));
    Check(std::abs(played.power - live.power) <= 1.0,
          QStringLiteral("the power reads as live: %1 dBm played, %2 dBm live").arg(played.power).arg(live.power));
    // The S-meter counts in units of 20 dB, so the difference is multiplied by 20 to hold it to
    // the same 1 dB: 0.04 apart is 0.8 dB and passes, 0.06 is 1.2 dB and fails.
    Check(std::abs(played.smeter - live.smeter) * 20.0 <= 1.0,
          QStringLiteral("the S-meter reads as live: %1 played, %2 live").arg(played.smeter).arg(live.smeter));
    Check(std::abs(played.spectrum - live.spectrum) <= 1.0,
          QStringLiteral("the spectrum shows the station as live: %1 dB played, %2 dB live")
              .arg(played.spectrum)
              .arg(live.spectrum));
    // The same button stops the playback, and the wait lets the receiver come to rest before the
    // scenario returns; its outcome is not checked.
    panel->ToolBar()->StartButton()->click();
    WaitFor([&] { return !pane->Started(); }, 20000);
}

} // namespace

// These objects have static storage and are built before the driver's main begins; the strings are
// the scenario names in the usage at the top.
const Scenario record("record", [](App& app, const Scenario::Arguments& args) { Record(app, args); });
const Scenario recordHold("record-hold", [](App& app, const Scenario::Arguments& args) { RecordAndHold(app, args); });
const Scenario play("play", [](App& app, const Scenario::Arguments& args) { Play(app, args); });
const Scenario iqLevels("iq-levels", [](App& app, const Scenario::Arguments& args) { IqLevels(app, args); });
