// The labels of the displays where other drawing meets them, in pictures and checks: "peak-labels
// <folder>" (peak detection on the Test Signal Receiver, with the digits on either side, and the aux
// spectrum's caption).

#include "DriverSupport.h"
#include "ReceiverSteps.h"

#include "Controls/Spectrum.h"
#include "Views/DisplayArea.h"
#include "Views/MainRadioView.h"
#include "Views/OverlayCanvas.h"
#include "app/App.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QImage>
#include <QRegion>
#include <algorithm>

using namespace Driver;

namespace {

// No peak label of the main spectrum meets what the overlay's widgets cover of it.
void CheckPeakLabels(DisplayArea* area, const QString& when)
{
    Spectrum* spectrum = area->SpectrumControl();
    const QRegion covered = spectrum->Covered();
    Check(covered.rectCount() >= 2, when + ": the digits and the meters cover the spectrum");
    Check(!spectrum->PeakLabels().isEmpty(), when + ": peaks are labelled");
    for (const QRectF& label : spectrum->PeakLabels())
        Check(
            !covered.intersects(label.toAlignedRect()),
            QStringLiteral("%1: a peak label at %2,%3 lies under the overlay").arg(when).arg(label.x()).arg(label.y()));
}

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
    Wait(3000);
    DisplayArea* area = panel->findChild<DisplayArea*>();
    if (!area)
        return Check(false, QStringLiteral("the display area"));
    Screenshot(folder, QStringLiteral("peaks"));
    CheckPeakLabels(area, QStringLiteral("digits on the right"));
    pane->SetDigitsSwapped(true);
    Wait(2000);
    Screenshot(folder, QStringLiteral("peaks-swapped"));
    CheckPeakLabels(area, QStringLiteral("digits on the left"));
    pane->SetDigitsSwapped(false);

    // The aux spectrum's caption over its trace and the filter's edges.
    DockHost& host = *app.Window()->View()->Host();
    PaneDockWidget* aux = host.DockWidgetOf(QStringLiteral("AuxSP"));
    if (!aux)
        return Check(false, QStringLiteral("the Aux SP pane"));
    aux->raise();
    Wait(1500);
    Screenshot(folder, QStringLiteral("aux"));
    auto* auxSpectrum = aux->findChild<Spectrum*>();
    if (!auxSpectrum)
        return Check(false, QStringLiteral("the aux spectrum"));
    const QImage picture = Picture(auxSpectrum);
    const QRect caption = auxSpectrum->AxisCaptionRect().toAlignedRect();
    int coloured = 0;
    for (int y = caption.top(); y <= caption.bottom(); ++y)
        for (int x = caption.left(); x <= caption.right(); ++x) {
            const QColor c = picture.pixelColor(x * picture.width() / auxSpectrum->width(),
                                                y * picture.height() / auxSpectrum->height());
            coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 24;
        }
    Check(!caption.isEmpty() && coloured == 0,
          QStringLiteral("the aux caption lies clear of the trace and the edges: %1 coloured pixels").arg(coloured));
}

} // namespace

const Scenario peakLabels("peak-labels",
                          [](App& app, const Scenario::Arguments& args) { PeakLabels(app, args.folder); });
