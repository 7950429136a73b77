/*
 * Carries the audio row width between the pane and the display router and passes the router's
 * audio rows out through the pane's own event.
 */
#include "modules/tool-panels/AudioSpectrumViewModel.h"

#include "modules/tool-panels/AudioSpectrumPropertyNames.h"

namespace P = AudioSpectrumProperty;

AudioSpectrumViewModel::AudioSpectrumViewModel(QObject* parent)
    : RoutedSpectrumPane(&IDisplayRouterController::OnAudioFftAvailable, &OnAudioFftAvailable, parent)
{}

AudioSpectrumViewModel::~AudioSpectrumViewModel()
{
    // No row may reach a pane that is going.
    DetachDisplayRouter();
}

void AudioSpectrumViewModel::RaiseDependents(const QString& name)
{
    if (name == P::DemodSampleRate)
        RaisePropertyChanged(P::DisplayCenterFrequency);
}

double AudioSpectrumViewModel::AudioDisplayWidth() const
{
    // Without a router the width reads as 0.
    return DisplayRouter() ? DisplayRouter()->AudioDisplayWidth() : 0.0;
}

void AudioSpectrumViewModel::SetAudioDisplayWidth(double value)
{
    // A width equal to the router's present one is not sent again.
    if (HasSource() && value != DisplayRouter()->AudioDisplayWidth())
        DisplayRouter()->SetAudioDisplayWidth(value);
}
