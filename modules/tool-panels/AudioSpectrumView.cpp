/*
 * Ties the routed spectrum view to the audio view model: SetDataContext hands the model and its
 * row source to Attach, and BindPane names the model properties that feed span, centre and
 * dimming.
 */
#include "modules/tool-panels/AudioSpectrumView.h"

#include "Controls/Spectrum.h"
#include "modules/tool-panels/AudioSpectrumPropertyNames.h"

namespace P = AudioSpectrumProperty;
using VM = AudioSpectrumViewModel;

AudioSpectrumView::AudioSpectrumView(AudioSpectrumViewModel* viewModel, QWidget* parent)
    : RoutedSpectrumView(-80, parent)
{
    if (viewModel)
        SetDataContext(viewModel);
}

void AudioSpectrumView::SetDataContext(QObject* context)
{
    auto* viewModel = qobject_cast<AudioSpectrumViewModel*>(context);
    // When the cast fails both arguments are null, so no member of a missing model is addressed.
    Attach(viewModel, viewModel ? &viewModel->OnAudioFftAvailable : nullptr);
}

void AudioSpectrumView::BindPane(Bindings& b)
{
    VM* vm = ViewModel();
    Spectrum* s = SpectrumControl();
    b.OneWay(s, &Spectrum::ChangePlotSpan, vm, P::AudioSampleRate, &VM::AudioSampleRate);
    b.OneWay(s, &Spectrum::ChangePlotCenterFrequency, vm, P::DisplayCenterFrequency, &VM::DisplayCenterFrequency);
    b.Visible(DimmingOverlay(), vm, P::Started, [vm] { return !vm->Started(); });
}

double AudioSpectrumView::PaneDisplayWidth() const
{
    // Needs an attached model, since the pointer is used without a test.
    return ViewModel()->AudioDisplayWidth();
}

void AudioSpectrumView::SetPaneDisplayWidth(double value)
{
    ViewModel()->SetAudioDisplayWidth(value);
}
