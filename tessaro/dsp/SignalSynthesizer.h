#pragma once

#include "tessaro/dsp/DspTypes.h"
#include "tessaro/dsp/Nco.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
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
    // WFM: the radio data groups it sends over and over (bits as they go on the air), none for none,
    // and the peak deviation they take in Hz.
    std::shared_ptr<const std::vector<std::uint8_t>> rdsBits;
    double rdsDeviation = 2000.0;
    // The station's gain on the second antenna of a diversity pair.
    Complex secondAntenna{1.0f, 0.0f};
};

// Synthesises a band of stations over a noise floor. Every frequency is rounded to a multiple of the
// grid (the sample rate over a whole number of samples), so each station repeats exactly after one
// grid period and the whole band is built once into a table of that period; only the keying of CW
// stations, the radio data of WFM stations, the noise (drawn from a table of Gaussian samples at
// random places) and a shift of the whole band are computed as the samples are made. The output may be
// clipped at full scale like a converter.
//
// The radio data ride on a 57 kHz subcarrier locked to the pilot. Their share of a station's phase
// stays below a few hundredths of a radian, so the station's sample is turned by adding j times that
// phase times the station's own sample; the phase itself follows the shaped biphase symbols, made at
// sixteen values a bit, a block of bits at a time, and taken in a straight line between them. All the
// stations' bits keep one time, so every station's radio data is added in one pass over each stretch
// between sixteenths. The output is made in tiles that stay in the cache through every step.
//
// Diversity: a second antenna sees every station with its own gain; the two are combined as the
// first plus `weight` times the second, each with its own noise.
class SignalSynthesizer
{
public:
    SignalSynthesizer() = default;

    // The noise table of `seed`, shared by every synthesiser; made at its first use, or beforehand
    // (on another thread, so that the first start of a test source does not wait for it).
    static std::shared_ptr<const std::vector<std::int16_t>> NoiseTable(std::uint32_t seed = 1);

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
    // Combines a second antenna with the first (the default 0 leaves the first alone).
    void SetSecondAntennaWeight(Complex weight);

    void Generate(Complex* out, std::size_t n);

private:
    struct Keyed
    {
        std::vector<Complex> carrier;      // one grid period
        std::vector<std::uint8_t> pattern; // on / off per keying unit
        std::size_t unitSamples = 1;
        std::size_t rampSamples = 1;
        Complex secondAntenna{1.0f, 0.0f};
        Complex weight{1.0f, 0.0f}; // as the antennas combine it
    };

    // One station's radio data: its own table, its bits and the shaped signal of the current block.
    struct RadioData
    {
        std::vector<Complex> table;       // the station alone, one grid period and then some
        std::vector<std::int16_t> turned; // j times the same as the antennas combine it, interleaved
        float turnedScale = 0.0f;         // what one step of it is worth
        Complex secondAntenna{1.0f, 0.0f};
        std::shared_ptr<const std::vector<std::uint8_t>> bits;
        std::size_t nextBit = 0;
        bool symbol = false;
        std::vector<float> symbols;   // differential symbols of the block's bits and of those it reaches
        std::vector<float> shaped;    // the shaped signal at each sixteenth of the block's bits, and one more
        std::uint64_t blockStart = 0; // the sixteenth of a bit since the start that shaped[0] is for
        float deviation = 0.0f;       // peak deviation over the subcarrier frequency
    };
    void AddKeyed(const Keyed& keyed, Complex* out, std::size_t n, float gain) const;
    void AddRadioData(Complex* out, std::size_t n, float gain);
    void AddNoise(Complex* out, std::size_t n, float scale);
    void GenerateTile(Complex* out, std::size_t n);
    static float NextSymbol(RadioData& data);
    // Shapes the next block of bits, once for all its samples.
    static void NextBlock(RadioData& data);
    void Weigh();

    double _sampleRate = 48000.0;
    std::size_t _period = 1;
    std::vector<Complex> _table;
    std::vector<Keyed> _keyed;
    std::vector<Complex> _firstTable; // the band on the first antenna alone
    std::vector<Complex> _secondTable;
    std::vector<RadioData> _radioData;
    std::vector<float> _subcarrierSin, _subcarrierCos; // one grid period and then some
    std::vector<const std::int16_t*> _turnTables;      // where each station's stretch begins
    std::vector<float> _turnCoefficients;              // and its phase's three coefficients
    double _subcarrierHz = 57000.0;
    Complex _secondWeight{0.0f, 0.0f};
    std::shared_ptr<const std::vector<std::int16_t>> _noise; // interleaved, in steps of kNoiseStep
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
