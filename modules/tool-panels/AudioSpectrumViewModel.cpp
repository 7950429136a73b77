#include "modules/tool-panels/AudioSpectrumViewModel.h"

#include "module/IModuleController.h"
#include "modules/tool-panels/AudioSpectrumPropertyNames.h"
#include "modules/tool-panels/ColourLookup.h"

namespace P = AudioSpectrumProperty;
using Router = IDisplayRouterController;

AudioSpectrumViewModel::AudioSpectrumViewModel(QObject* parent) : Tool(parent) {}

AudioSpectrumViewModel::~AudioSpectrumViewModel()
{
    // No row may reach a pane that is going.
    DetachDisplayRouter();
}

void AudioSpectrumViewModel::SetModuleController(IModuleController* controller)
{
    if (controller == _moduleController)
        return;
    _moduleController = controller;
    UpdateDisplayRouter();
}

void AudioSpectrumViewModel::UpdateDisplayRouter()
{
    DetachDisplayRouter();
    if (!_moduleController)
        return;
    _displayRouter = _moduleController->DisplayRouter();
    if (!_displayRouter)
        return;
    Router* router = _displayRouter;
    _routerConnections.append(connect(router, &Router::SelectedSourceChanged, this,
                                      &AudioSpectrumViewModel::DisplayRouter_SelectedSourceChanged));
    _audioFftToken = router->OnAudioFftAvailable.Subscribe([this](const Bins& bins) {
        if (!bins.empty())
            OnAudioFftAvailable.Raise(bins);
    });
    _routerConnections.append(connect(router, &Router::PropertyChanged, this,
                                      &AudioSpectrumViewModel::RadioDeviceController_PropertyChanged));
}

void AudioSpectrumViewModel::DetachDisplayRouter()
{
    for (const QMetaObject::Connection& connection : std::as_const(_routerConnections))
        disconnect(connection);
    _routerConnections.clear();
    // Waits for a row being handed on by the engine thread right now.
    if (_displayRouter && _audioFftToken != 0)
        _displayRouter->OnAudioFftAvailable.Unsubscribe(_audioFftToken);
    _audioFftToken = 0;
    _displayRouter = nullptr;
}

void AudioSpectrumViewModel::DisplayRouter_SelectedSourceChanged()
{
    RaisePropertyChanged(P::SourceDisplayName);
}

void AudioSpectrumViewModel::RadioDeviceController_PropertyChanged(const QString& name)
{
    if (name.isEmpty())
        return;
    RaisePropertyChanged(name);
    if (name == P::DemodSampleRate)
        RaisePropertyChanged(P::DisplayCenterFrequency);
}

bool AudioSpectrumViewModel::HasSource() const
{
    return _displayRouter && !_displayRouter->SelectedSourceName().isEmpty();
}

QString AudioSpectrumViewModel::SpectrumGradientKey() const
{
    return _displayRouter ? _displayRouter->SpectrumGradientKey() : QStringLiteral("Default");
}

bool AudioSpectrumViewModel::FrequencyTicks() const
{
    return _displayRouter && _displayRouter->FrequencyTicks();
}

bool AudioSpectrumViewModel::Started() const
{
    return _displayRouter && _displayRouter->Started();
}

std::uint32_t AudioSpectrumViewModel::FilterBandwidth() const
{
    return _displayRouter ? _displayRouter->FilterBandwidth() : 0;
}

void AudioSpectrumViewModel::SetFilterBandwidth(std::uint32_t value)
{
    if (HasSource() && value != _displayRouter->FilterBandwidth())
        _displayRouter->SetFilterBandwidth(value);
}

double AudioSpectrumViewModel::DemodSampleRate() const
{
    return _displayRouter ? _displayRouter->DemodSampleRate() : 0.0;
}

double AudioSpectrumViewModel::AudioDisplayWidth() const
{
    return _displayRouter ? _displayRouter->AudioDisplayWidth() : 0.0;
}

void AudioSpectrumViewModel::SetAudioDisplayWidth(double value)
{
    if (HasSource() && value != _displayRouter->AudioDisplayWidth())
        _displayRouter->SetAudioDisplayWidth(value);
}

QString AudioSpectrumViewModel::SourceDisplayName() const
{
    return _displayRouter ? _displayRouter->SelectedSourceName() : QString();
}

std::optional<SpectrumGradient> AudioSpectrumViewModel::GetSpectrumGradient(const QString& key) const
{
    return ColourLookup::SpectrumGradientOf(_moduleController ? _moduleController->ColourPaletteController() : nullptr,
                                            key);
}
