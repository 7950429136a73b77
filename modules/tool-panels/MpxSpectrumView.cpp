/*
 * Fits the shared routed spectrum view to MPX data. Attaching a view model hands over its MPX
 * event as the source of spectra, and BindPane ties plot span, centre and shade to it.
 */
#include "modules/tool-panels/MpxSpectrumView.h"

#include "Controls/Spectrum.h"
#include "modules/tool-panels/MpxSpectrumPropertyNames.h"
#include "modules/tool-panels/PaneLayers.h"
#include "modules/tool-panels/ToolPaneParts.h"

namespace P = MpxSpectrumProperty;
using VM = MpxSpectrumViewModel;

MpxSpectrumView::MpxSpectrumView(MpxSpectrumViewModel* viewModel, QWidget* parent) : RoutedSpectrumView(-70, parent)
{
    // Made before SetDataContext is called, because BindPane uses it.
    _unavailable = ToolPaneParts::Message(QStringLiteral("MPX view is unavailable"));
    Layers()->AddLayer(_unavailable);
    if (viewModel)
        SetDataContext(viewModel);
}

void MpxSpectrumView::SetDataContext(QObject* context)
{
    auto* viewModel = qobject_cast<MpxSpectrumViewModel*>(context);
    // A context of another type attaches null for both, so no member of a null view model is
    // touched.
    Attach(viewModel, viewModel ? &viewModel->OnMpxFftAvailable : nullptr);
}

void MpxSpectrumView::BindPane(Bindings& b)
{
    VM* vm = ViewModel();
    Spectrum* s = SpectrumControl();
    b.OneWay(s, &Spectrum::ChangePlotSpan, vm, P::MpxSampleRate, &VM::MpxSampleRate);
    b.OneWay(s, &Spectrum::ChangePlotCenterFrequency, vm, P::DisplayCenterFrequency, &VM::DisplayCenterFrequency);
    b.Visible(DimmingOverlay(), vm, {P::MpxViewAvailable, P::Started},
              [vm] { return !vm->MpxViewAvailable() || !vm->Started(); });
    // Narrower than the shade: a stopped device is dimmed without this text.
    b.Visible(_unavailable, vm, {P::MpxViewAvailable, P::Started},
              [vm] { return !vm->MpxViewAvailable() && vm->Started(); });
}

double MpxSpectrumView::PaneDisplayWidth() const
{
    return ViewModel()->MpxDisplayWidth();
}

void MpxSpectrumView::SetPaneDisplayWidth(double value)
{
    ViewModel()->SetMpxDisplayWidth(value);
}
