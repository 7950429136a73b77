#include "modules/tool-panels/MpxSpectrumViewModel.h"

#include "module/IModuleController.h"
#include "modules/tool-panels/ColourLookup.h"
#include "modules/tool-panels/MpxSpectrumPropertyNames.h"

#include <cmath>

namespace P = MpxSpectrumProperty;
using Router = IDisplayRouterController;

MpxSpectrumViewModel::MpxSpectrumViewModel(QObject* parent) : Tool(parent) {}

MpxSpectrumViewModel::~MpxSpectrumViewModel()
{
    // No row may reach a pane that is going.
    DetachDisplayRouter();
}

void MpxSpectrumViewModel::SetModuleController(IModuleController* controller)
{
    if (controller == _moduleController)
        return;
    _moduleController = controller;
    UpdateDisplayRouter();
}

void MpxSpectrumViewModel::UpdateDisplayRouter()
{
    DetachDisplayRouter();
    if (!_moduleController)
        return;
    _displayRouter = _moduleController->DisplayRouter();
    if (!_displayRouter)
        return;
    Router* router = _displayRouter;
    _routerConnections.append(connect(router, &Router::SelectedSourceChanged, this,
                                      &MpxSpectrumViewModel::DisplayRouter_SelectedSourceChanged));
    _mpxFftToken = router->OnMpxFftAvailable.Subscribe([this](const Bins& bins) {
        if (!bins.empty())
            OnMpxFftAvailable.Raise(bins);
    });
    _routerConnections.append(
        connect(router, &Router::PropertyChanged, this, &MpxSpectrumViewModel::DisplayRouter_PropertyChanged));
}

void MpxSpectrumViewModel::DetachDisplayRouter()
{
    for (const QMetaObject::Connection& connection : std::as_const(_routerConnections))
        disconnect(connection);
    _routerConnections.clear();
    // Waits for a row being handed on by the engine thread right now.
    if (_displayRouter && _mpxFftToken != 0)
        _displayRouter->OnMpxFftAvailable.Unsubscribe(_mpxFftToken);
    _mpxFftToken = 0;
    _displayRouter = nullptr;
}

void MpxSpectrumViewModel::DisplayRouter_SelectedSourceChanged()
{
    RaisePropertyChanged(P::SourceDisplayName);
}

void MpxSpectrumViewModel::DisplayRouter_PropertyChanged(const QString& name)
{
    if (name.isEmpty())
        return;
    RaisePropertyChanged(name);
    // The capability arrives with the start: without it the view would stay "unavailable".
    if (name == P::DemodSampleRate || name == P::Demodulator || name == P::SupportsMpxFft) {
        RaisePropertyChanged(P::DisplayCenterFrequency);
        RaisePropertyChanged(P::MpxSampleRate);
        RaisePropertyChanged(P::MpxViewAvailable);
    }
}

bool MpxSpectrumViewModel::HasSource() const
{
    return _displayRouter && !_displayRouter->SelectedSourceName().isEmpty();
}

QString MpxSpectrumViewModel::SpectrumGradientKey() const
{
    return _displayRouter ? _displayRouter->SpectrumGradientKey() : QStringLiteral("Default");
}

bool MpxSpectrumViewModel::FrequencyTicks() const
{
    return _displayRouter && _displayRouter->FrequencyTicks();
}

bool MpxSpectrumViewModel::Started() const
{
    return _displayRouter && _displayRouter->Started();
}

bool MpxSpectrumViewModel::MpxViewAvailable() const
{
    return HasSource() && _displayRouter->Demodulator() == ITessaroBackend::Demodulator::WFM &&
           _displayRouter->SupportsMpxFft();
}

double MpxSpectrumViewModel::MpxSampleRate() const
{
    return HasSource() ? DemodSampleRate() * 0.5 : 0.0;
}

std::int64_t MpxSpectrumViewModel::DisplayCenterFrequency() const
{
    if (!HasSource())
        return 0;
    const double rate = DemodSampleRate();
    // A rate that is no number gives no centre rather than an undefined conversion.
    if (!std::isfinite(rate) || std::fabs(rate) >= 9.2e18)
        return 0;
    return static_cast<std::int64_t>(rate) / 4;
}

std::uint32_t MpxSpectrumViewModel::FilterBandwidth() const
{
    return _displayRouter ? _displayRouter->FilterBandwidth() : 0;
}

void MpxSpectrumViewModel::SetFilterBandwidth(std::uint32_t value)
{
    if (HasSource() && value != _displayRouter->FilterBandwidth())
        _displayRouter->SetFilterBandwidth(value);
}

double MpxSpectrumViewModel::DemodSampleRate() const
{
    return _displayRouter ? _displayRouter->DemodSampleRate() : 0.0;
}

double MpxSpectrumViewModel::MpxDisplayWidth() const
{
    return _displayRouter ? _displayRouter->MpxDisplayWidth() : 0.0;
}

void MpxSpectrumViewModel::SetMpxDisplayWidth(double value)
{
    if (HasSource() && value != _displayRouter->MpxDisplayWidth())
        _displayRouter->SetMpxDisplayWidth(value);
}

QString MpxSpectrumViewModel::SourceDisplayName() const
{
    return _displayRouter ? _displayRouter->SelectedSourceName() : QString();
}

std::optional<SpectrumGradient> MpxSpectrumViewModel::GetSpectrumGradient(const QString& key) const
{
    return ColourLookup::SpectrumGradientOf(_moduleController ? _moduleController->ColourPaletteController() : nullptr,
                                            key);
}
