#include "modules/tool-panels/MpxSpectrumViewModel.h"

#include "modules/tool-panels/MpxSpectrumPropertyNames.h"

#include <cmath>

namespace P = MpxSpectrumProperty;

MpxSpectrumViewModel::MpxSpectrumViewModel(QObject* parent)
    : RoutedSpectrumPane(&IDisplayRouterController::OnMpxFftAvailable, &OnMpxFftAvailable, parent)
{}

MpxSpectrumViewModel::~MpxSpectrumViewModel()
{
    // No row may reach a pane that is going.
    DetachDisplayRouter();
}

void MpxSpectrumViewModel::RaiseDependents(const QString& name)
{
    // The capability arrives with the start: without it the view would stay "unavailable".
    if (name == P::DemodSampleRate || name == P::Demodulator || name == P::SupportsMpxFft) {
        RaisePropertyChanged(P::DisplayCenterFrequency);
        RaisePropertyChanged(P::MpxSampleRate);
        RaisePropertyChanged(P::MpxViewAvailable);
    }
}

bool MpxSpectrumViewModel::MpxViewAvailable() const
{
    return HasSource() && DisplayRouter()->Demodulator() == ITessaroBackend::Demodulator::WFM &&
           DisplayRouter()->SupportsMpxFft();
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

double MpxSpectrumViewModel::MpxDisplayWidth() const
{
    return DisplayRouter() ? DisplayRouter()->MpxDisplayWidth() : 0.0;
}

void MpxSpectrumViewModel::SetMpxDisplayWidth(double value)
{
    if (HasSource() && value != DisplayRouter()->MpxDisplayWidth())
        DisplayRouter()->SetMpxDisplayWidth(value);
}
