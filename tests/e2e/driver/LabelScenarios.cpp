// The labels of the displays where other drawing meets them, and long texts in narrow places, in
// pictures and checks: "peak-labels <folder>" (peak detection on the Test Signal Receiver, with the
// digits on either side, and the aux spectrum's caption); "long-texts <folder> <recordings folder>"
// (the Diversity boxes, the Recording and IQ Playback panes' file names, a message box, a short
// spectrum).

#include "DriverSupport.h"
#include "ReceiverSteps.h"

#include "Controls/MessageBox.h"
#include "Controls/Spectrum.h"
#include "Views/DisplayArea.h"
#include "Views/MainRadioView.h"
#include "Views/OverlayCanvas.h"
#include "app/App.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"
#include "controllers/GlobalSettingsProviderSingleton.h"
#include "modules/recording/RecordingView.h"
#include "modules/recording/RecordingViewModel.h"
#include "modules/tool-panels/DiversityView.h"
#include "modules/tool-panels/DiversityViewModel.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <cmath>

using namespace Driver;

namespace {

// Peaks are labelled, and no label meets what the overlay's widgets cover of the main spectrum.
bool PeakLabelsClear(DisplayArea* area)
{
    Spectrum* spectrum = area->SpectrumControl();
    const QRegion covered = spectrum->Covered();
    // Not ready until the region has at least two rectangles and labels exist; without the second
    // test, none_of would be true for an empty list. Nothing is counted as a failure here, so
    // WaitFor can poll this freely before CheckPeakLabels judges the result.
    if (covered.rectCount() < 2 || spectrum->PeakLabels().isEmpty())
        return false;
    // toAlignedRect rounds outwards, so a label that covers only part of a pixel under the overlay
    // already counts as meeting it.
    return std::none_of(spectrum->PeakLabels().begin(), spectrum->PeakLabels().end(),
                        [&](const QRectF& label) { return covered.intersects(label.toAlignedRect()); });
}

// No peak label of the main spectrum meets what the overlay's widgets cover of it.
void CheckPeakLabels(DisplayArea* area, const QString& when)
{
    // Reports the same conditions as PeakLabelsClear one by one, so the output names the condition
    // that failed, and each label under the overlay adds a failure of its own with its position.
    Spectrum* spectrum = area->SpectrumControl();
    const QRegion covered = spectrum->Covered();
    Check(covered.rectCount() >= 2, when + ": the digits and the meters cover the spectrum");
    Check(!spectrum->PeakLabels().isEmpty(), when + ": peaks are labelled");
    for (const QRectF& label : spectrum->PeakLabels())
        Check(
            !covered.intersects(label.toAlignedRect()),
            QStringLiteral("%1: a peak label at %2,%3 lies under the overlay").arg(when).arg(label.x()).arg(label.y()));
}

// Each step sets the state, waits for the drawing to follow, takes the picture and then checks.
// The results of most waits are dropped on purpose of this order: a timeout still leaves a
// picture, and the check after it records the failure.
void PeakLabels(App& app, const QString& folder)
{
    MainRadioView* panel = StartTestReceiver(app);
    if (!panel)
        return;
    MainRadioViewModel* pane = panel->ViewModel();
    pane->SetDeviceCenterFrequency(98'700'000);
    pane->SetDeviceTunedFrequency(98'700'000);
    pane->SetPeakDetectionThreshold(10);
    pane->SetPeakDetectionEnable(true);
    DisplayArea* area = panel->findChild<DisplayArea*>();
    if (!area)
        return Check(false, QStringLiteral("the display area"));
    WaitFor([area] { return PeakLabelsClear(area); }, 20000);
    Screenshot(folder, QStringLiteral("peaks"));
    CheckPeakLabels(area, QStringLiteral("digits on the right"));
    // A station at the left edge (97.8 MHz) is one peak there, not one for each of the first columns.
    const QList<Spectrum::SpectrumPeak>& peaks = area->SpectrumControl()->Peaks();
    // Neighbours are compared in list order, so the bins must also ascend: 40 and 51 pass, 40 and
    // 50 fail, and a step backwards gives a negative distance and fails too. An empty list or a
    // single peak passes here; missing labels were reported by CheckPeakLabels.
    for (qsizetype i = 1; i < peaks.size(); ++i)
        Check(peaks[i]._bin - peaks[i - 1]._bin > 10,
              QStringLiteral("peaks more than 10 columns apart: %1 and %2").arg(peaks[i - 1]._bin).arg(peaks[i]._bin));
    // Kept from before the swap so that the next wait can tell the new layout from the old one.
    // Without it, PeakLabelsClear could hold at once on the unswapped display and the wait would
    // end too early.
    const QRegion coveredOnTheRight = area->SpectrumControl()->Covered();
    pane->SetDigitsSwapped(true);
    WaitFor([&] { return area->SpectrumControl()->Covered() != coveredOnTheRight && PeakLabelsClear(area); }, 20000);
    Screenshot(folder, QStringLiteral("peaks-swapped"));
    CheckPeakLabels(area, QStringLiteral("digits on the left"));
    pane->SetDigitsSwapped(false);

    // The aux spectrum's caption over its trace and the filter's edges.
    DockHost& host = *app.Window()->View()->Host();
    PaneDockWidget* aux = host.DockWidgetOf(QStringLiteral("AuxSP"));
    if (!aux)
        return Check(false, QStringLiteral("the Aux SP pane"));
    aux->raise();
    Spectrum* auxSpectrum = nullptr;
    // The child is looked up anew on each poll, since it may not exist when the pane is raised.
    // After a timeout the pointer can be set although the spectrum is hidden; only a missing one
    // ends the scenario.
    WaitFor([&] { return (auxSpectrum = aux->findChild<Spectrum*>()) && auxSpectrum->isVisible(); }, 10000);
    if (!auxSpectrum)
        return Check(false, QStringLiteral("the aux spectrum"));
    QRect caption;
    int coloured = 0;
    // The caption shows once the spectrum has drawn its trace under it.
    WaitFor(
        [&] {
            const QImage picture = Picture(auxSpectrum);
            caption = auxSpectrum->AxisCaptionRect().toAlignedRect();
            // Counted afresh for each picture, so after the wait the number describes the last
            // picture only.
            coloured = 0;
            for (int y = caption.top(); y <= caption.bottom(); ++y)
                for (int x = caption.left(); x <= caption.right(); ++x) {
                    // Scales widget coordinates to picture pixels, which differ on a high-density
                    // screen: with a 400 wide widget and an 800 wide picture, x 30 reads pixel 60.
                    const QColor c = picture.pixelColor(x * picture.width() / auxSpectrum->width(),
                                                        y * picture.height() / auxSpectrum->height());
                    // The spread between the strongest and weakest channel tells colour from grey:
                    // 200,200,200 has a spread of 0 and is not counted, while 60,120,200 has 140
                    // and is. Caption text and background therefore have to be near grey for the
                    // count to reach zero.
                    coloured +=
                        std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 24;
                }
            // An empty caption rectangle leaves both loops without a pixel and the count at zero,
            // so it has to be ruled out separately.
            return !caption.isEmpty() && coloured == 0;
        },
        10000);
    Screenshot(folder, QStringLiteral("aux"));
    Check(!caption.isEmpty() && coloured == 0,
          QStringLiteral("the aux caption lies clear of the trace and the edges: %1 coloured pixels").arg(coloured));
}

// Whether the box shows its whole value.
bool ShowsWhole(QDoubleSpinBox* box)
{
    QLineEdit* edit = box->findChild<QLineEdit*>();
    // The text must be strictly narrower than the contents less two pixels: in a 60 pixel wide
    // edit, 57 passes and 58 fails. A box without a line edit counts as not showing its value.
    return edit && edit->fontMetrics().horizontalAdvance(edit->text()) < edit->contentsRect().width() - 2;
}

// The parts run in sequence in one program. A missing pane ends the scenario there, so the later
// parts are not reached, whereas a message box that fails to open is recorded and the spectrum
// part still runs.
void LongTexts(App& app, const Scenario::Arguments& args)
{
    if (args.extras.isEmpty())
        return Check(false, QStringLiteral("long-texts needs a recordings folder"));
    const QString& folder = args.folder;
    MainRadioView* panel = StartTestReceiver(app);
    if (!panel)
        return;
    MainRadioViewModel* pane = panel->ViewModel();
    MainWindow& window = *app.Window();
    DockHost& host = *window.View()->Host();

    // Diversity with values of five decimals, as the pad gives them.
    DiversityView* diversityView = nullptr;
    // A missing dock and a missing view both leave the pointer null, so the single test after this
    // block covers either case.
    if (PaneDockWidget* dock = host.DockWidgetOf(QStringLiteral("Diversity"))) {
        dock->raise();
        WaitFor([&] { return (diversityView = dock->findChild<DiversityView*>()) && diversityView->isVisible(); },
                10000);
    }
    if (!diversityView)
        return Check(false, QStringLiteral("the Diversity pane"));
    DiversityViewModel* diversity = diversityView->ViewModel();
    diversity->SetDiversityEnabled(true);
    Check(WaitFor([&] { return pane->Started() && diversity->DiversityEnabledAndStarted(); }, 20000),
          QStringLiteral("diversity is on"));
    diversity->SetDiversityPhase(354.98181f);
    diversity->SetDiversityAmplitude(1.98765f);
    WaitFor(
        [&] {
            QDoubleSpinBox* phase = diversityView->PhaseBox();
            QDoubleSpinBox* amplitude = diversityView->AmplitudeBox();
            // The setters are given floats and the boxes hold doubles, so equality is too strict;
            // neighbouring floats near 355 are about 0.00003 apart. The values are awaited
            // together with the width because an earlier, shorter text could fit and end the wait
            // too soon.
            return std::abs(phase->value() - 354.98181) < 1e-3 && std::abs(amplitude->value() - 1.98765) < 1e-3 &&
                   ShowsWhole(phase) && ShowsWhole(amplitude);
        },
        10000);
    Screenshot(folder, QStringLiteral("diversity"));
    for (QDoubleSpinBox* box : {diversityView->PhaseBox(), diversityView->AmplitudeBox()})
        Check(ShowsWhole(box), "the box shows its whole value: " + box->text());
    diversity->SetDiversityEnabled(false);
    // Gives the receiver time to be playing with diversity off before the recording part begins.
    WaitFor([&] { return pane->Started() && !diversity->DiversityEnabled(); }, 20000);

    // An IQ recording's name in the Recording and IQ Playback panes.
    GlobalSettingsProviderSingleton::Instance().SetRecordingFolder(args.extras.at(0));
    pane->SetDeviceCenterFrequency(98'700'000);
    RecordingView* recording = nullptr;
    if (PaneDockWidget* dock = host.DockWidgetOf(QStringLiteral("Recording"))) {
        dock->raise();
        WaitFor([&] { return (recording = dock->findChild<RecordingView*>()) && recording->isVisible(); }, 10000);
    }
    if (!recording)
        return Check(false, QStringLiteral("the Recording pane"));
    // The type is selected before the click that starts the recording; the second click below
    // stops it.
    recording->ViewModel()->SetSelectedTypeIndex(1);
    recording->StartStopButton()->click();
    Wait(1500); // a recording of a second and a half
    recording->StartStopButton()->click();
    QLabel* file = recording->Value(QStringLiteral("File"));
    WaitFor(
        [&] {
            // The tooltip carries the full name while the label's text may be shortened, which is
            // why only its ending is compared. The test for an empty tooltip matters because two
            // empty names would also be equal.
            return !file->toolTip().isEmpty() && file->toolTip() == recording->ViewModel()->OutputFileName() &&
                   file->text().endsWith(QLatin1String("HZ.wav"));
        },
        10000);
    Screenshot(folder, QStringLiteral("recording"));
    Check(file->toolTip() == recording->ViewModel()->OutputFileName() && file->text().endsWith(QLatin1String("HZ.wav")),
          QStringLiteral("the file's name keeps its end: %1 of %2").arg(file->text(), file->toolTip()));

    // A message box with a long text over the window.
    const QString text = QStringLiteral("The memory lists in \"%1/Orvanta/frequencies.json\" could not be read (not a "
                                        "JSON document). They start empty; the file is kept beside them as "
                                        "\"frequencies.json.corrupt-<time>\" when the lists are next saved.")
                             .arg(qEnvironmentVariable("XDG_CONFIG_HOME"));
    // The steps below need Show to return while the box is still open, since they find it as the
    // active modal widget.
    MessageBox::Show(&window, QStringLiteral("Memory Lists"), text, MessageBox::MessageBoxButtons::Ok,
                     MessageBox::MessageBoxIcon::Warning);
    MessageBox* box = nullptr;
    Check(
        WaitFor([&] { return (box = qobject_cast<MessageBox*>(QApplication::activeModalWidget())) != nullptr; }, 10000),
        QStringLiteral("the message box opens"));
    if (box) {
        WaitFor(
            [box] {
                // The size is polled because layout may take several turns of the event loop.
                // heightForWidth is the height the wrapped text needs at its present width, so a
                // smaller height would cut off lines.
                return box->isVisible() && box->screen()->availableGeometry().contains(box->frameGeometry()) &&
                       box->Text->height() >= box->Text->heightForWidth(box->Text->width());
            },
            10000);
        Screenshot(folder, QStringLiteral("message"));
        const QRect screen = box->screen()->availableGeometry();
        Check(screen.contains(box->frameGeometry()), QStringLiteral("the box lies on the screen"));
        // The text can be cut in two ways, by being too low for its lines or by reaching past the
        // box. mapTo turns its top left corner into box coordinates, so that it can be compared
        // with the box's own rectangle.
        Check(box->Text->height() >= box->Text->heightForWidth(box->Text->width()) &&
                  box->rect().contains(QRect(box->Text->mapTo(box, QPoint()), box->Text->size())),
              QStringLiteral("the text shows whole"));
        // Closed so that the modal box does not stay over the window during the spectrum part.
        box->close();
    }

    // The spectrum as short as its row allows: the level labels keep apart.
    Spectrum* spectrum = panel->findChild<DisplayArea*>()->SpectrumControl();
    // Taken before shrinking, so the wait below can require a lower spectrum and does not settle
    // for labels that were already apart at the old height.
    const int height = spectrum->height();
    pane->SetDisplaySpectrumViewHeight(1.0); // as short as the row allows
    const auto labelsApart = [spectrum] {
        const QList<QRectF> labels = spectrum->LevelLabels();
        // Fewer than two labels count as a failure, since there would be no pair to compare. Each
        // pair is tested once: three labels give 0-1, 0-2 and 1-2.
        bool apart = labels.size() >= 2;
        for (qsizetype i = 0; i < labels.size(); ++i)
            for (qsizetype j = i + 1; j < labels.size(); ++j)
                apart = apart && !labels[i].intersects(labels[j]);
        return apart;
    };
    WaitFor([&] { return spectrum->height() < height && labelsApart(); }, 10000);
    Screenshot(folder, QStringLiteral("short-spectrum"));
    // Evaluated again after the picture, so the check goes by the labels at this moment and not by
    // how the wait ended.
    const bool apart = labelsApart();
    Check(apart, QStringLiteral("the level labels of a %1 px spectrum keep apart").arg(spectrum->height()));
}

} // namespace

// Constructing these objects is what registers the names; the driver reaches them through
// Scenario::Find.
const Scenario peakLabels("peak-labels",
                          [](App& app, const Scenario::Arguments& args) { PeakLabels(app, args.folder); });
const Scenario longTexts("long-texts", [](App& app, const Scenario::Arguments& args) { LongTexts(app, args); });
