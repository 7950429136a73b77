#pragma once

#include "tessaro/dsp/DspTypes.h"
#include "tessaro/dsp/Nco.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaro::dsp {

enum class StationKind { AM, NFM, WFM, USB, LSB, CW };

// One synthetic station, placed relative to the synthesiser's centre.
struct SynthStation
{
    StationKind kind = StationKind::AM;
    double offsetHz = 0.0;
    // The carrier's level (AM, FM, CW) or the tone's (USB, LSB), in dB relative to full scale.
    float levelDb = -40.0f;
    // AM, NFM, USB, LSB: the modulating tone; WFM: the tone of the left channel.
    double toneHz = 1000.0;
    // WFM: the tone of the right channel.
    double rightToneHz = 3000.0;
    // AM: modulation depth 0 .. 1; NFM, WFM: peak deviation in Hz (0 takes 3 kHz and 75 kHz).
    double modulation = 0.0;
    // WFM: the 19 kHz pilot and the stereo subcarrier.
    bool stereo = true;
    // CW: keying speed in words per minute; 0 keeps the carrier on.
    double wordsPerMinute = 18.0;
};

// Synthesises a band of stations over a noise floor. Every frequency is rounded to a multiple of the
// grid (the sample rate over a whole number of samples), so each station repeats exactly after one
// grid period and the whole band is built once into a table of that period; only the keying of CW
// stations, the noise (drawn from a table of Gaussian samples at random places) and a shift of the
// whole band are computed as the samples are made. The output may be clipped at full scale like a
// converter.
class SignalSynthesizer
{
public:
    SignalSynthesizer() = default;

    // `noiseDensityDb`: noise power per Hz in dB relative to full scale (-300 for none).
    void Configure(double sampleRate, double gridHz, const std::vector<SynthStation>& stations, float noiseDensityDb,
                   std::uint32_t seed = 1);

    double SampleRate() const { return _sampleRate; }
    double GridHz() const { return _sampleRate / static_cast<double>(_period); }
    // Where a frequency lands once rounded to the grid.
    double Rounded(double frequency) const;

    // Gains in dB on the stations and on the noise.
    void SetGains(float signalDb, float noiseDb);
    // Shifts the whole band (Hz).
    void SetShift(double shiftHz);
    void SetClipping(bool clip) { _clip = clip; }

    void Generate(Complex* out, std::size_t n);

private:
    struct Keyed
    {
        std::vector<Complex> carrier;      // one grid period
        std::vector<std::uint8_t> pattern; // on / off per keying unit
        std::size_t unitSamples = 1;
        std::size_t rampSamples = 1;
    };

    void AddKeyed(const Keyed& keyed, Complex* out, std::size_t n, float gain) const;

    double _sampleRate = 48000.0;
    std::size_t _period = 1;
    std::vector<Complex> _table;
    std::vector<Keyed> _keyed;
    std::vector<Complex> _noise;
    std::uint32_t _noiseSeed = 0;
    float _noiseScale = 0.0f;
    float _signalGain = 1.0f;
    float _noiseGain = 1.0f;
    bool _clip = false;
    std::size_t _position = 0;
    std::uint64_t _sample = 0;
    std::uint64_t _random = 1;
    Nco _shift;
};

} // namespace tessaro::dsp
