#pragma once

#include "tessaro/dsp/DspTypes.h"
#include "tessaro/dsp/Fft.h"

#include <cstddef>
#include <vector>

namespace tessaro::dsp {

// Power of the filtered channel in dB relative to full scale (a complex tone of amplitude 1 reads
// 0 dB, the level the spectrum displays show for it): the mean over each block for the squelch, and
// over each measuring interval the mean (RMS mode) or the largest sample power (peak mode).
class PowerMeter
{
public:
    explicit PowerMeter(double sampleRate, double intervalSeconds = 0.05);

    void SetMode(PowerMeasurementMode mode) { _mode = mode; }
    PowerMeasurementMode Mode() const { return _mode; }
    void Reset();

    // Returns true when a measuring interval completed in this block.
    bool Execute(const Complex* samples, std::size_t n);
    float BlockMeanDb() const { return _blockMeanDb; }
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
    float _blockMeanDb = -200.0f;
    float _intervalDb = -200.0f;
    float _intervalMeanDb = -200.0f;
    std::vector<float> _scratch;
};

// Noise density of the unfiltered channel from averaged periodograms: a low percentile of the bins,
// so that signals in part of the channel do not count. Gives the noise power a pass band of a given
// width would hold, for the signal-to-noise ratio.
class NoiseFloorEstimator
{
public:
    explicit NoiseFloorEstimator(double sampleRate);
    void Reset();
    void Execute(const Complex* samples, std::size_t n);
    bool HasEstimate() const { return _haveEstimate; }
    // Noise power (linear, full scale 1) within `bandwidthHz`.
    double NoisePower(double bandwidthHz) const;

private:
    static constexpr std::size_t kSize = 256;
    static constexpr std::size_t kAverages = 16;

    double _sampleRate;
    std::vector<float> _window;
    double _windowPower = 0.0;
    std::vector<double> _accumulated;
    std::size_t _frames = 0;
    std::size_t _gathered = 0;
    std::size_t _skip = 0; // samples left out between transforms, to spread them over time
    double _density = 0.0; // power per Hz
    bool _haveEstimate = false;
    std::vector<double> _sorted;
    ComplexFft _fft;
};

// Overload of the device stream: a sample component at full scale (the converter clips). Holds the
// report for a moment so that short bursts are seen.
class OverloadDetector
{
public:
    explicit OverloadDetector(double holdSeconds = 0.5) : _holdSeconds(holdSeconds) {}
    // Returns the current state.
    bool Execute(const Complex* samples, std::size_t n, double sampleRate);
    bool Overloaded() const { return _overloaded; }
    void Reset()
    {
        _overloaded = false;
        _hold = 0.0;
    }

private:
    double _holdSeconds;
    double _hold = 0.0;
    bool _overloaded = false;
};

} // namespace tessaro::dsp
