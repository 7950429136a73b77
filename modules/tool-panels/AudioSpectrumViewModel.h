#pragma once

#include "modules/tool-panels/RoutedSpectrumPane.h"

// The audio spectrum pane ("Audiospectrum"): 0 to 24 kHz of the display router's selected source's
// audio. Everything but the span and centre is read from the router; its rows go on through
// OnAudioFftAvailable.
class AudioSpectrumViewModel : public RoutedSpectrumPane
{
    Q_OBJECT

public:
    static constexpr double SampleRate = 24000.0;
    static constexpr std::int64_t CenterFrequency = 12000;

    explicit AudioSpectrumViewModel(QObject* parent = nullptr);
    ~AudioSpectrumViewModel() override;

    // Engine thread: one audio spectrum row of the selected source, never empty.
    Rows OnAudioFftAvailable;

    double AudioSampleRate() const { return SampleRate; }
    std::int64_t DisplayCenterFrequency() const { return CenterFrequency; }
    // Bins of the source's audio spectrum rows.
    double AudioDisplayWidth() const;
    void SetAudioDisplayWidth(double value);

    QString Name() const override { return QStringLiteral("Audiospectrum"); }

protected:
    void RaiseDependents(const QString& name) override;
};
