#include "modules/tool-panels/RoutedSpectrumView.h"

#include "Controls/Spectrum.h"
#include "modules/tool-panels/PaneLayers.h"
#include "modules/tool-panels/RoutedSpectrumPanePropertyNames.h"
#include "modules/tool-panels/ToolPaneParts.h"

#include <QEvent>
#include <QVBoxLayout>
#include <cmath>

namespace P = RoutedSpectrumPaneProperty;
using VM = RoutedSpectrumPane;

RoutedSpectrumView::RoutedSpectrumView(int bottomLevel, QWidget* parent) : QWidget(parent)
{
    ToolPaneParts::MakeMainPanel(*this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _layers = new PaneLayers();
    outer->addWidget(_layers);

    _spectrum = new Spectrum();
    _spectrum->setObjectName(QStringLiteral("Spectrum"));
    _spectrum->SetPlotShowFilter(false);
    _spectrum->SetPlotShowCenterLine(false);
    _spectrum->SetPlotShowStats(false);
    _spectrum->SetPlotBottomLevel(bottomLevel);
    _spectrum->SetPlotTopLevel(0);
    _spectrum->SetPlotAxisLabel(QStringLiteral("dB"));
    _spectrum->SetPlotEnableLabel(true);
    _spectrum->SetPlotPeakHoldEnabled(true);
    _spectrum->SetPlotDrawLeftAxis(false);
    _layers->AddLayer(_spectrum);
    _dimming = ToolPaneParts::Dimming();
    _layers->AddLayer(_dimming);

    _spectrum->installEventFilter(this);
    connect(_spectrum, &Spectrum::OnRequestSpectrumGradient, this, [this](const QString& key) {
        if (_pane)
            _spectrum->SetPlotGradient(_pane->GetSpectrumGradient(key));
    });
}

RoutedSpectrumView::~RoutedSpectrumView()
{
    // No row may reach the spectrum once it starts going, and no width the pane that is gone.
    Unbind();
    _pane = nullptr;
}

void RoutedSpectrumView::Attach(RoutedSpectrumPane* pane, RoutedSpectrumPane::Rows* rows)
{
    if (pane == _pane && pane)
        return;
    Unbind();
    _pane = pane;
    _rows = pane ? rows : nullptr;
    if (_pane)
        Bind();
}

void RoutedSpectrumView::Unbind()
{
    _bindings.Clear();
    // Waits for a row that the engine thread is handing to the spectrum right now.
    if (_pane && _rows && _rowsToken != 0)
        _rows->Unsubscribe(_rowsToken);
    _rowsToken = 0;
}

void RoutedSpectrumView::Bind()
{
    VM* vm = _pane;
    Spectrum* s = _spectrum;
    _rowsToken = _rows->Subscribe([s](const VM::Bins& bins) { s->OnBinsReady(bins); });

    Bindings& b = _bindings;
    b.OneWay(s, &Spectrum::SetPlotFilterBandwidth, vm, P::FilterBandwidth,
             [vm] { return static_cast<qint32>(vm->FilterBandwidth()); });
    b.OneWay(s, &Spectrum::SetPlotShowFrequencyTicks, vm, P::FrequencyTicks, &VM::FrequencyTicks);
    b.OneWay(s, &Spectrum::SetPlotLabel, vm, P::SourceDisplayName, &VM::SourceDisplayName);
    // With its signals: a new key asks this view for its gradient.
    b.OneWayWithSignals(s, &Spectrum::SetPlotSpectrumGradientKey, vm, P::SpectrumGradientKey, &VM::SpectrumGradientKey);
    BindPane(b);
    HandOverWidth();
}

bool RoutedSpectrumView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _spectrum && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        HandOverWidth();
    return QWidget::eventFilter(watched, event);
}

void RoutedSpectrumView::HandOverWidth()
{
    // A control not laid out yet has no width of its own to tell.
    if (!_pane || !_spectrum->isVisible())
        return;
    // Two bins a pixel, a part of a pixel counting as a whole one.
    const double width = std::ceil(static_cast<double>(_spectrum->width())) * 2.0;
    if (_pane->HasSource() && width != PaneDisplayWidth())
        SetPaneDisplayWidth(width);
}
