#pragma once

#include "tessaro/dsp/DspTypes.h"

#include <cstddef>

namespace tessaro::dsp {

// Power of the filtered channel in dB relative to full scale (a complex tone of amplitude 1 reads
// 0 dB, the level the spectrum displays show for it): over each measuring interval the mean (RMS
// mode) or the largest sample power (peak mode).
class PowerMeter
{
public:
    explicit PowerMeter(double sampleRate, double intervalSeconds = 0.05);

    void SetMode(PowerMeasurementMode mode) { _mode = mode; }
    PowerMeasurementMode Mode() const { return _mode; }
    void Reset();

    // Returns true when a measuring interval completed in this block.
    bool Execute(const Complex* samples, std::size_t n);
    float IntervalDb() const { return _intervalDb; }
    float IntervalMeanDb() const { return _intervalMeanDb; }

    // S-meter units of 20 dB, 0 being S9 + 60 dB (-13 dBm) and -3 being S9 (-73 dBm).
    static float SMeterValue(float dbm) { return (dbm + 13.0f) / 20.0f; }
    static float ToDb(double power);

private:
    std::size_t _intervalSamples;
    PowerMeasurementMode _mode = PowerMeasurementMode::RMS;
    double _sum = 0.0;
    float _peak = 0.0f;
    std::size_t _count = 0;
    float _intervalDb = -200.0f;
    float _intervalMeanDb = -200.0f;
};

} // namespace tessaro::dsp
