#include "tessaro/dsp/SignalSynthesizer.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

namespace {

constexpr std::size_t kNoiseSamples = std::size_t{1} << 19;
constexpr double kDefaultNfmDeviation = 3000.0;
constexpr double kDefaultWfmDeviation = 75000.0;
constexpr double kPilotHz = 19000.0;

// "CQ" and a word space, in keying units: 1 on for a dot, 3 for a dash, gaps of 1, 3 and 7 off.
std::vector<std::uint8_t> KeyingPattern()
{
    std::vector<std::uint8_t> units;
    const char* letters[] = {"-.-.", "--.-"};
    for (const char* letter : letters) {
        for (const char* element = letter; *element; ++element) {
            const int on = *element == '-' ? 3 : 1;
            units.insert(units.end(), static_cast<std::size_t>(on), 1);
            units.push_back(0);
        }
        units.insert(units.end(), 2, 0);
    }
    units.insert(units.end(), 4, 0);
    return units;
}

} // namespace

double SignalSynthesizer::Rounded(double frequency) const
{
    const double grid = _sampleRate / static_cast<double>(_period);
    return std::round(frequency / grid) * grid;
}

void SignalSynthesizer::Configure(double sampleRate, double gridHz, const std::vector<SynthStation>& stations,
                                  float noiseDensityDb, std::uint32_t seed)
{
    _sampleRate = sampleRate;
    _period = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(sampleRate / gridHz)));
    _table.assign(_period, Complex(0.0f, 0.0f));
    _keyed.clear();
    _position = 0;
    _sample = 0;
    _random = seed ? seed : 1;

    const double fs = sampleRate;
    std::vector<std::complex<double>> sum(_period, 0.0);
    for (const SynthStation& station : stations) {
        const double amplitude = std::pow(10.0, station.levelDb / 20.0);
        const double carrier = Rounded(station.offsetHz);
        const double tone = Rounded(station.toneHz);
        if (std::abs(carrier) >= fs / 2.0)
            continue;
        switch (station.kind) {
        case StationKind::AM:
            for (std::size_t i = 0; i < _period; ++i) {
                const double t = static_cast<double>(i) / fs;
                const double envelope = amplitude * (1.0 + station.modulation * std::cos(kTwoPi * tone * t));
                sum[i] += std::polar(envelope, kTwoPi * carrier * t);
            }
            break;
        case StationKind::NFM: {
            const double deviation = station.modulation > 0.0 ? station.modulation : kDefaultNfmDeviation;
            const double index = tone > 0.0 ? deviation / tone : 0.0;
            for (std::size_t i = 0; i < _period; ++i) {
                const double t = static_cast<double>(i) / fs;
                sum[i] += std::polar(amplitude, kTwoPi * carrier * t + index * std::sin(kTwoPi * tone * t));
            }
            break;
        }
        case StationKind::WFM: {
            const double deviation = station.modulation > 0.0 ? station.modulation : kDefaultWfmDeviation;
            const double right = Rounded(station.rightToneHz);
            const double pilot = Rounded(kPilotHz);
            // Multiplex of full deviation 1.0: 90 % programme, 10 % pilot; the phase is its running sum.
            double phase = 0.0;
            for (std::size_t i = 0; i < _period; ++i) {
                const double t = static_cast<double>(i) / fs;
                const double l = std::sin(kTwoPi * tone * t);
                const double r = std::sin(kTwoPi * right * t);
                double mpx;
                if (station.stereo) {
                    const double p = kTwoPi * pilot * t;
                    mpx = 0.45 * (l + r) + 0.45 * (l - r) * std::sin(2.0 * p) + 0.1 * std::sin(p);
                } else {
                    mpx = 0.45 * (l + r);
                }
                phase += kTwoPi * deviation * mpx / fs;
                sum[i] += std::polar(amplitude, kTwoPi * carrier * t + phase);
            }
            break;
        }
        case StationKind::USB:
        case StationKind::LSB: {
            const double frequency = station.kind == StationKind::USB ? carrier + tone : carrier - tone;
            for (std::size_t i = 0; i < _period; ++i)
                sum[i] += std::polar(amplitude, kTwoPi * frequency * static_cast<double>(i) / fs);
            break;
        }
        case StationKind::CW:
            if (station.wordsPerMinute <= 0.0) {
                for (std::size_t i = 0; i < _period; ++i)
                    sum[i] += std::polar(amplitude, kTwoPi * carrier * static_cast<double>(i) / fs);
            } else {
                Keyed keyed;
                keyed.carrier.resize(_period);
                for (std::size_t i = 0; i < _period; ++i)
                    keyed.carrier[i] = std::polar(static_cast<float>(amplitude),
                                                  static_cast<float>(kTwoPi * carrier * static_cast<double>(i) / fs));
                keyed.pattern = KeyingPattern();
                keyed.unitSamples =
                    std::max<std::size_t>(1, static_cast<std::size_t>(1.2 / station.wordsPerMinute * fs));
                keyed.rampSamples =
                    std::max<std::size_t>(1, std::min(keyed.unitSamples / 2, static_cast<std::size_t>(0.004 * fs)));
                _keyed.push_back(std::move(keyed));
            }
            break;
        }
    }
    for (std::size_t i = 0; i < _period; ++i)
        _table[i] = Complex(static_cast<float>(sum[i].real()), static_cast<float>(sum[i].imag()));

    if (noiseDensityDb > -250.0f) {
        // Made once: a new band keeps the noise table.
        if (_noise.empty() || seed != _noiseSeed) {
            // Box-Muller on a plain linear congruential generator: each component of variance 1/2.
            std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
            auto uniform = [&state] {
                state = state * 6364136223846793005ULL + 1442695040888963407ULL;
                return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
            };
            _noise.resize(kNoiseSamples);
            for (Complex& value : _noise) {
                const double radius = std::sqrt(-std::log(uniform()));
                const double angle = kTwoPi * uniform();
                value =
                    Complex(static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle)));
            }
            _noiseSeed = seed;
        }
        _noiseScale = static_cast<float>(std::sqrt(std::pow(10.0, noiseDensityDb / 10.0) * fs));
    } else {
        _noiseScale = 0.0f;
    }
}

void SignalSynthesizer::SetGains(float signalDb, float noiseDb)
{
    _signalGain = static_cast<float>(std::pow(10.0, signalDb / 20.0));
    _noiseGain = static_cast<float>(std::pow(10.0, noiseDb / 20.0));
}

void SignalSynthesizer::SetShift(double shiftHz)
{
    _shift.SetFrequency(shiftHz / _sampleRate);
}

void SignalSynthesizer::AddKeyed(const Keyed& keyed, Complex* out, std::size_t n, float gain) const
{
    const std::size_t count = keyed.pattern.size();
    const std::size_t unitSamples = keyed.unitSamples;
    const std::size_t ramp = keyed.rampSamples;
    std::size_t at = _position;
    std::size_t i = 0;
    while (i < n) {
        const std::uint64_t sample = _sample + i;
        const std::uint64_t unit = sample / unitSamples;
        const std::size_t into = static_cast<std::size_t>(sample % unitSamples);
        const std::size_t take = std::min(n - i, unitSamples - into);
        if (keyed.pattern[unit % count] != 0) {
            // Raised-cosine edges where a mark begins or ends.
            const bool rampUp = keyed.pattern[(unit + count - 1) % count] == 0;
            const bool rampDown = keyed.pattern[(unit + 1) % count] == 0;
            std::size_t carrier = at;
            for (std::size_t k = 0; k < take; ++k) {
                const std::size_t position = into + k;
                float level = gain;
                if (rampUp && position < ramp)
                    level *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(position) / ramp));
                else if (rampDown && position >= unitSamples - ramp)
                    level *= static_cast<float>(
                        0.5 - 0.5 * std::cos(kPi * static_cast<double>(unitSamples - position) / ramp));
                const Complex c = keyed.carrier[carrier];
                out[i + k] += Complex(c.real() * level, c.imag() * level);
                if (++carrier == _period)
                    carrier = 0;
            }
        }
        i += take;
        at = (at + take) % _period;
    }
}

void SignalSynthesizer::Generate(Complex* out, std::size_t n)
{
    const float gain = _signalGain;
    std::size_t done = 0;
    std::size_t position = _position;
    while (done < n) {
        const std::size_t take = std::min(n - done, _period - position);
        const Complex* table = &_table[position];
        for (std::size_t i = 0; i < take; ++i)
            out[done + i] = Complex(table[i].real() * gain, table[i].imag() * gain);
        done += take;
        position += take;
        if (position == _period)
            position = 0;
    }
    for (const Keyed& keyed : _keyed)
        AddKeyed(keyed, out, n, gain);
    _position = position;
    _sample += n;
    if (!_noise.empty() && _noiseGain * _noiseScale > 0.0f) {
        const float scale = _noiseScale * _noiseGain;
        std::size_t i = 0;
        while (i < n) {
            // A fresh place in the noise table for every stretch.
            _random = _random * 6364136223846793005ULL + 1442695040888963407ULL;
            std::size_t from = static_cast<std::size_t>(_random >> 33) % kNoiseSamples;
            const std::size_t take = std::min(n - i, kNoiseSamples - from);
            const Complex* noise = &_noise[from];
            for (std::size_t k = 0; k < take; ++k)
                out[i + k] += Complex(noise[k].real() * scale, noise[k].imag() * scale);
            i += take;
        }
    }
    if (_shift.Frequency() != 0.0)
        _shift.Execute(out, out, n);
    if (_clip) {
        float* values = reinterpret_cast<float*>(out);
        for (std::size_t i = 0; i < 2 * n; ++i)
            values[i] = std::clamp(values[i], -1.0f, 1.0f);
    }
}

} // namespace tessaro::dsp
