#include "modules/tool-panels/AudioSpectrumView.h"

#include "Controls/Spectrum.h"
#include "modules/tool-panels/AudioSpectrumPropertyNames.h"
#include "modules/tool-panels/PaneLayers.h"
#include "modules/tool-panels/ToolPaneParts.h"

#include <QEvent>
#include <QVBoxLayout>
#include <cmath>

namespace P = AudioSpectrumProperty;
using VM = AudioSpectrumViewModel;

AudioSpectrumView::AudioSpectrumView(AudioSpectrumViewModel* viewModel, QWidget* parent) : QWidget(parent)
{
    ToolPaneParts::MakeMainPanel(*this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* layers = new PaneLayers();
    outer->addWidget(layers);

    _spectrum = new Spectrum();
    _spectrum->setObjectName(QStringLiteral("Spectrum"));
    _spectrum->SetPlotShowFilter(false);
    _spectrum->SetPlotShowCenterLine(false);
    _spectrum->SetPlotShowStats(false);
    _spectrum->SetPlotBottomLevel(-80);
    _spectrum->SetPlotTopLevel(0);
    _spectrum->SetPlotAxisLabel(QStringLiteral("dB"));
    _spectrum->SetPlotEnableLabel(true);
    _spectrum->SetPlotPeakHoldEnabled(true);
    _spectrum->SetPlotDrawLeftAxis(false);
    layers->AddLayer(_spectrum);
    _dimming = ToolPaneParts::Dimming();
    layers->AddLayer(_dimming);

    _spectrum->installEventFilter(this);
    connect(_spectrum, &Spectrum::OnRequestSpectrumGradient, this, [this](const QString& key) {
        if (_viewModel)
            _spectrum->SetPlotGradient(_viewModel->GetSpectrumGradient(key));
    });
    if (viewModel)
        SetDataContext(viewModel);
}

AudioSpectrumView::~AudioSpectrumView()
{
    // No row may reach the spectrum once it starts going.
    Unbind();
}

void AudioSpectrumView::SetDataContext(QObject* context)
{
    auto* viewModel = qobject_cast<AudioSpectrumViewModel*>(context);
    if (viewModel == _viewModel && viewModel)
        return;
    Unbind();
    _viewModel = viewModel;
    if (_viewModel)
        Bind();
}

void AudioSpectrumView::Unbind()
{
    _bindings.Clear();
    // Waits for a row that the engine thread is handing to the spectrum right now.
    if (_viewModel && _audioFftToken != 0)
        _viewModel->OnAudioFftAvailable.Unsubscribe(_audioFftToken);
    _audioFftToken = 0;
}

void AudioSpectrumView::Bind()
{
    VM* vm = _viewModel;
    Spectrum* s = _spectrum;
    _audioFftToken = vm->OnAudioFftAvailable.Subscribe([s](const VM::Bins& bins) { s->OnBinsReady(bins); });

    Bindings& b = _bindings;
    b.OneWay(s, &Spectrum::SetPlotFilterBandwidth, vm, P::FilterBandwidth,
             [vm] { return static_cast<qint32>(vm->FilterBandwidth()); });
    b.OneWay(s, &Spectrum::ChangePlotSpan, vm, P::AudioSampleRate, &VM::AudioSampleRate);
    b.OneWay(s, &Spectrum::ChangePlotCenterFrequency, vm, P::DisplayCenterFrequency, &VM::DisplayCenterFrequency);
    b.OneWay(s, &Spectrum::SetPlotShowFrequencyTicks, vm, P::FrequencyTicks, &VM::FrequencyTicks);
    b.OneWay(s, &Spectrum::SetPlotLabel, vm, P::SourceDisplayName, &VM::SourceDisplayName);
    // With its signals: a new key asks this view for its gradient.
    b.OneWayWithSignals(s, &Spectrum::SetPlotSpectrumGradientKey, vm, P::SpectrumGradientKey, &VM::SpectrumGradientKey);
    b.Visible(_dimming, vm, P::Started, [vm] { return !vm->Started(); });
    HandOverWidth();
}

bool AudioSpectrumView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _spectrum && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        HandOverWidth();
    return QWidget::eventFilter(watched, event);
}

void AudioSpectrumView::HandOverWidth()
{
    // A control not laid out yet has no width of its own to tell.
    if (!_viewModel || !_spectrum->isVisible())
        return;
    // Two bins a pixel, a part of a pixel counting as a whole one.
    const double width = std::ceil(static_cast<double>(_spectrum->width())) * 2.0;
    if (_viewModel->HasSource() && width != _viewModel->AudioDisplayWidth())
        _viewModel->SetAudioDisplayWidth(width);
}
