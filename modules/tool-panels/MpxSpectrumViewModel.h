#pragma once

#include "modules/tool-panels/RoutedSpectrumPane.h"

// The FM multiplex spectrum pane ("MpxSpectrum"): 0 Hz to half the demodulator rate of the display
// router's selected source, shown only while it demodulates WFM on a device with the multiplex
// spectrum. Everything is read from the router; its rows go on through OnMpxFftAvailable.
class MpxSpectrumViewModel : public RoutedSpectrumPane
{
    Q_OBJECT

public:
    explicit MpxSpectrumViewModel(QObject* parent = nullptr);
    ~MpxSpectrumViewModel() override;

    // Engine thread: one multiplex spectrum row of the selected source, never empty.
    Rows OnMpxFftAvailable;

    // A source demodulating WFM on a device that has the multiplex spectrum.
    bool MpxViewAvailable() const;
    // Half the demodulator rate, around a quarter of it (whole hertz, rounded down).
    double MpxSampleRate() const;
    std::int64_t DisplayCenterFrequency() const;
    // Bins of the source's multiplex spectrum rows.
    double MpxDisplayWidth() const;
    void SetMpxDisplayWidth(double value);

    QString Name() const override { return QStringLiteral("MpxSpectrum"); }

protected:
    void RaiseDependents(const QString& name) override;
};
