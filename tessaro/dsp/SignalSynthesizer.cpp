#include "tessaro/dsp/SignalSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace tessaro::dsp {

namespace {

constexpr std::size_t kNoiseSamples = std::size_t{1} << 19;
// The noise table's step: its samples never reach 4.2 (the uniform draws are at least 2^-25).
constexpr float kNoiseStep = 4.2f / 32767.0f;
constexpr double kDefaultNfmDeviation = 3000.0;
constexpr double kDefaultWfmDeviation = 75000.0;
constexpr double kPilotHz = 19000.0;
constexpr double kRdsBitRate = 1187.5;
constexpr std::size_t kSixteenths = 16;
// A shaped symbol reaches this many bits either side: its tails beyond are under -80 dB.
constexpr std::size_t kRdsReach = 4;
constexpr std::size_t kRdsSpan = 2 * kRdsReach + 1;
// The bits shaped at a time: one group.
constexpr std::size_t kBlockBits = 104;
// Samples made at a time: every step of a tile stays in the cache.
constexpr std::size_t kTile = 4096;

// The noise tables of every seed made so far. Never destroyed (nor is the mutex, whose destruction does
// nothing): the warm-up thread may still be making one as the process ends.
std::mutex noiseTablesMutex;
std::map<std::uint32_t, std::shared_ptr<const std::vector<std::int16_t>>>* noiseTables = nullptr;

// The biphase symbol of one bit, a pair of opposite impulses half a bit apart through the cosine
// shaping of the radio data channel, at sixteen points a bit: kRdsPulse[r][q] is the part of the bit
// q - kRdsReach bits away at r sixteenths into the current bit. Scaled so that the shaped signal peaks
// at 1.
struct RdsPulse
{
    RdsPulse()
    {
        auto shaping = [](double u) {
            const double d = 1.0 - 64.0 * u * u;
            return std::abs(d) < 1e-9 ? kPi / 4.0 : std::cos(4.0 * kPi * u) / d;
        };
        for (std::size_t r = 0; r < kSixteenths; ++r)
            for (std::size_t q = 0; q < kRdsSpan; ++q) {
                const double u =
                    static_cast<double>(r) / kSixteenths + static_cast<double>(kRdsReach) - static_cast<double>(q);
                values[r][q] = static_cast<float>(shaping(u) - shaping(u - 0.5));
            }
        double peak = 0.0;
        for (unsigned pattern = 0; pattern < (1u << kRdsSpan); ++pattern)
            for (std::size_t r = 0; r < kSixteenths; ++r) {
                double sum = 0.0;
                for (std::size_t q = 0; q < kRdsSpan; ++q)
                    sum += ((pattern >> q) & 1u ? 1.0 : -1.0) * values[r][q];
                peak = std::max(peak, std::abs(sum));
            }
        for (auto& row : values)
            for (float& v : row)
                v = static_cast<float>(v / peak);
    }
    float values[kSixteenths][kRdsSpan];
};

const RdsPulse& Pulse()
{
    static const RdsPulse pulse;
    return pulse;
}

// The radio data of every station at once over one stretch of the shaped signal, in interleaved
// floats: out[l] += sum over k of phase_k[l] turned_k[l], phase_k = T_k sin - (F_k + S_k i) cos, with sin
// and cos given once a sample and turned_k = j times station k's own samples, in 16-bit fixed point of
// the station's own scale (folded into its coefficients). Eight samples at a time are summed over all
// stations in registers, their real and imaginary parts apart: each pair of 16-bit parts is read as one
// 32-bit word, whose upper half is the imaginary part and whose lower half, shifted up, the real part
// times 2^16 (the real sums are kept at that scale, which changes none of their bits). The last few of a
// stretch are summed over a whole vector, into a copy of the output. (Eight floats: one register with
// AVX2, half of one with AVX-512; wider generic vectors are split up through the stack where the
// processor has no registers as wide. They never cross a call: all is inlined into AddTurns.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
using Lanes = float __attribute__((vector_size(32)));
using Words = std::int32_t __attribute__((vector_size(32)));
constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(float);
constexpr float kRealScale = 65536.0f;

__attribute__((always_inline)) inline void AddTurnsAt(float* __restrict out,
                                                      const std::int16_t* const* __restrict turned, std::size_t offset,
                                                      const float* __restrict coefficients, std::size_t stations,
                                                      const float* __restrict sine, const float* __restrict cosine,
                                                      float first)
{
    const Lanes ramp = {0, 1, 2, 3, 4, 5, 6, 7};
    Lanes s, c, low, high;
    std::memcpy(&s, sine, sizeof s);
    std::memcpy(&c, cosine, sizeof c);
    std::memcpy(&low, out, sizeof low);
    std::memcpy(&high, out + kLanes, sizeof high);
    Lanes sumR = __builtin_shufflevector(low, high, 0, 2, 4, 6, 8, 10, 12, 14);
    Lanes sumI = __builtin_shufflevector(low, high, 1, 3, 5, 7, 9, 11, 13, 15);
    sumR *= kRealScale;
    const Lanes ic = (ramp + first) * c;
    for (std::size_t k = 0; k < stations; ++k) {
        const float t = coefficients[3 * k];
        const float f = coefficients[3 * k + 1];
        const float slope = coefficients[3 * k + 2];
        Words words;
        std::memcpy(&words, turned[k] + offset, sizeof words);
        const Lanes re = __builtin_convertvector(words << 16, Lanes);
        const Lanes im = __builtin_convertvector(words >> 16, Lanes);
        const Lanes phase = t * s - f * c - slope * ic;
        sumR += phase * re;
        sumI += phase * im;
    }
    sumR *= 1.0f / kRealScale;
    low = __builtin_shufflevector(sumR, sumI, 0, 8, 1, 9, 2, 10, 3, 11);
    high = __builtin_shufflevector(sumR, sumI, 4, 12, 5, 13, 6, 14, 7, 15);
    std::memcpy(out, &low, sizeof low);
    std::memcpy(out + kLanes, &high, sizeof high);
}

// `n` samples; `turned` and `out` interleaved, `sine` and `cosine` once a sample.
TESSARO_VECTORISED void AddTurns(float* __restrict out, const std::int16_t* const* __restrict turned,
                                 const float* __restrict coefficients, std::size_t stations,
                                 const float* __restrict sine, const float* __restrict cosine, std::size_t n)
{
    std::size_t i0 = 0;
    for (; i0 + kLanes <= n; i0 += kLanes)
        AddTurnsAt(out + 2 * i0, turned, 2 * i0, coefficients, stations, sine + i0, cosine + i0,
                   static_cast<float>(i0));
    if (i0 == n)
        return;
    // The tables and the subcarrier run on past every stretch by a vector: only the output needs a copy.
    const std::size_t rest = n - i0;
    float o[2 * kLanes] = {};
    std::memcpy(o, out + 2 * i0, 2 * rest * sizeof(float));
    AddTurnsAt(o, turned, 2 * i0, coefficients, stations, sine + i0, cosine + i0, static_cast<float>(i0));
    std::memcpy(out + 2 * i0, o, 2 * rest * sizeof(float));
}

#pragma GCC diagnostic pop

TESSARO_VECTORISED void BandAndNoise(float* __restrict out, const float* __restrict table, float gain,
                                     const std::int16_t* __restrict noise, float scale, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = table[i] * gain + static_cast<float>(noise[i]) * scale;
}

TESSARO_VECTORISED void AddScaled(float* __restrict out, const std::int16_t* __restrict noise, float scale,
                                  std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] += static_cast<float>(noise[i]) * scale;
}

TESSARO_VECTORISED void Clip(float* values, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        values[i] = std::clamp(values[i], -1.0f, 1.0f);
}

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

std::shared_ptr<const std::vector<std::int16_t>> SignalSynthesizer::NoiseTable(std::uint32_t seed)
{
    // One table a seed for the whole process, made by the first to ask; a second asker waits for it.
    std::lock_guard lock(noiseTablesMutex);
    if (!noiseTables)
        noiseTables = new std::map<std::uint32_t, std::shared_ptr<const std::vector<std::int16_t>>>;
    std::shared_ptr<const std::vector<std::int16_t>>& table = (*noiseTables)[seed];
    if (table)
        return table;
    // Box-Muller on a plain linear congruential generator: each component of variance 1/2, in single
    // precision, kept in 16 bits (the steps are some 85 dB under the noise itself).
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
    auto uniform = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<float>(state >> 40) + 0.5f) / 16777216.0f;
    };
    auto noise = std::make_shared<std::vector<std::int16_t>>(2 * kNoiseSamples);
    for (std::size_t i = 0; i < kNoiseSamples; ++i) {
        const float radius = std::sqrt(-std::log(uniform()));
        const float angle = static_cast<float>(kTwoPi) * uniform();
        (*noise)[2 * i] = static_cast<std::int16_t>(std::lround(radius * std::cos(angle) / kNoiseStep));
        (*noise)[2 * i + 1] = static_cast<std::int16_t>(std::lround(radius * std::sin(angle) / kNoiseStep));
    }
    table = std::move(noise);
    return table;
}

void SignalSynthesizer::Configure(double sampleRate, double gridHz, const std::vector<SynthStation>& stations,
                                  float noiseDensityDb, std::uint32_t seed)
{
    _sampleRate = sampleRate;
    _period = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(sampleRate / gridHz)));
    _table.assign(_period, Complex(0.0f, 0.0f));
    _keyed.clear();
    _radioData.clear();
    _position = 0;
    _sample = 0;
    _random = seed ? seed : 1;

    const double fs = sampleRate;
    // The radio data's tables and its subcarrier, read together: one period, then past its end by as much
    // as one stretch of the phase takes, and a vector.
    const std::size_t radioDataLength =
        _period + static_cast<std::size_t>(fs / (kRdsBitRate * kSixteenths)) + 2 + kLanes;
    std::vector<std::complex<double>> first(_period, 0.0);
    std::vector<std::complex<double>> second(_period, 0.0);
    std::vector<std::complex<double>> one(_period);
    for (const SynthStation& station : stations) {
        const double amplitude = std::pow(10.0, station.levelDb / 20.0);
        const double carrier = Rounded(station.offsetHz);
        const double tone = Rounded(station.toneHz);
        if (std::abs(carrier) >= fs / 2.0)
            continue;
        std::fill(one.begin(), one.end(), 0.0);
        switch (station.kind) {
        case StationKind::AM:
            for (std::size_t i = 0; i < _period; ++i) {
                const double t = static_cast<double>(i) / fs;
                const double envelope = amplitude * (1.0 + station.modulation * std::cos(kTwoPi * tone * t));
                one[i] = std::polar(envelope, kTwoPi * carrier * t);
            }
            break;
        case StationKind::NFM: {
            const double deviation = station.modulation > 0.0 ? station.modulation : kDefaultNfmDeviation;
            const double index = tone > 0.0 ? deviation / tone : 0.0;
            for (std::size_t i = 0; i < _period; ++i) {
                const double t = static_cast<double>(i) / fs;
                one[i] = std::polar(amplitude, kTwoPi * carrier * t + index * std::sin(kTwoPi * tone * t));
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
                one[i] = std::polar(amplitude, kTwoPi * carrier * t + phase);
            }
            if (station.rdsBits && !station.rdsBits->empty()) {
                RadioData data;
                data.table.resize(radioDataLength);
                for (std::size_t i = 0; i < data.table.size(); ++i) {
                    const std::complex<double>& value = one[i % _period];
                    data.table[i] = Complex(static_cast<float>(value.real()), static_cast<float>(value.imag()));
                }
                data.secondAntenna = station.secondAntenna;
                data.bits = station.rdsBits;
                data.deviation = static_cast<float>(station.rdsDeviation / (3.0 * pilot));
                // The first block reaches back over the stream's first bits.
                for (std::size_t k = 0; k <= 2 * kRdsReach; ++k)
                    data.symbols.push_back(NextSymbol(data));
                NextBlock(data);
                data.blockStart = 0;
                _radioData.push_back(std::move(data));
            }
            break;
        }
        case StationKind::USB:
        case StationKind::LSB: {
            const double frequency = station.kind == StationKind::USB ? carrier + tone : carrier - tone;
            for (std::size_t i = 0; i < _period; ++i)
                one[i] = std::polar(amplitude, kTwoPi * frequency * static_cast<double>(i) / fs);
            break;
        }
        case StationKind::CW:
            if (station.wordsPerMinute <= 0.0) {
                for (std::size_t i = 0; i < _period; ++i)
                    one[i] = std::polar(amplitude, kTwoPi * carrier * static_cast<double>(i) / fs);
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
                keyed.secondAntenna = station.secondAntenna;
                _keyed.push_back(std::move(keyed));
            }
            break;
        }
        const std::complex<double> gain(station.secondAntenna.real(), station.secondAntenna.imag());
        for (std::size_t i = 0; i < _period; ++i) {
            first[i] += one[i];
            second[i] += gain * one[i];
        }
    }
    _firstTable.resize(_period);
    _secondTable.resize(_period);
    for (std::size_t i = 0; i < _period; ++i) {
        _firstTable[i] = Complex(static_cast<float>(first[i].real()), static_cast<float>(first[i].imag()));
        _secondTable[i] = Complex(static_cast<float>(second[i].real()), static_cast<float>(second[i].imag()));
    }
    if (!_radioData.empty()) {
        // The subcarrier, locked to the pilot.
        _subcarrierHz = 3.0 * Rounded(kPilotHz);
        _subcarrierSin.resize(radioDataLength);
        _subcarrierCos.resize(radioDataLength);
        for (std::size_t i = 0; i < radioDataLength; ++i) {
            const double phase = kTwoPi * _subcarrierHz * static_cast<double>(i % _period) / fs;
            _subcarrierSin[i] = static_cast<float>(std::sin(phase));
            _subcarrierCos[i] = static_cast<float>(std::cos(phase));
        }
    }
    Weigh();

    if (noiseDensityDb > -250.0f) {
        // Made once: a new band keeps the noise table.
        if (!_noise || seed != _noiseSeed) {
            _noise = NoiseTable(seed);
            _noiseSeed = seed;
        }
        _noiseScale = static_cast<float>(std::sqrt(std::pow(10.0, noiseDensityDb / 10.0) * fs));
    } else {
        _noiseScale = 0.0f;
    }
}

void SignalSynthesizer::SetSecondAntennaWeight(Complex weight)
{
    if (!std::isfinite(weight.real()) || !std::isfinite(weight.imag()) || weight == _secondWeight)
        return;
    _secondWeight = weight;
    Weigh();
}

void SignalSynthesizer::Weigh()
{
    const Complex w = _secondWeight;
    _table.resize(_firstTable.size());
    for (std::size_t i = 0; i < _table.size(); ++i)
        _table[i] = _firstTable[i] + w * _secondTable[i];
    for (Keyed& keyed : _keyed)
        keyed.weight = Complex(1.0f, 0.0f) + w * keyed.secondAntenna;
    for (RadioData& data : _radioData) {
        const Complex weight = Complex(1.0f, 0.0f) + w * data.secondAntenna;
        // j times the station as the antennas combine it, in fixed point of its largest part.
        float largest = 0.0f;
        for (const Complex& value : data.table) {
            const Complex weighted = value * weight;
            largest = std::max({largest, std::abs(weighted.real()), std::abs(weighted.imag())});
        }
        data.turnedScale = largest / 32767.0f;
        const Complex toFixed = largest > 0.0f ? Complex(0.0f, 32767.0f / largest) * weight : Complex(0.0f, 0.0f);
        data.turned.resize(2 * data.table.size());
        for (std::size_t i = 0; i < data.table.size(); ++i) {
            const Complex value = data.table[i] * toFixed;
            data.turned[2 * i] = static_cast<std::int16_t>(std::lround(std::clamp(value.real(), -32767.0f, 32767.0f)));
            data.turned[2 * i + 1] =
                static_cast<std::int16_t>(std::lround(std::clamp(value.imag(), -32767.0f, 32767.0f)));
        }
    }
}

float SignalSynthesizer::NextSymbol(RadioData& data)
{
    const std::vector<std::uint8_t>& bits = *data.bits;
    data.symbol = data.symbol != (bits[data.nextBit] != 0);
    data.nextBit = (data.nextBit + 1) % bits.size();
    return data.symbol ? 1.0f : -1.0f;
}

void SignalSynthesizer::NextBlock(RadioData& data)
{
    // symbols[k] is for the block's bit k - kRdsReach; the last 2 kRdsReach + 1 of the block before
    // begin this one, whose shaped signal runs to the first sixteenth of the next block.
    if (data.symbols.size() > 2 * kRdsReach + 1)
        data.symbols.erase(data.symbols.begin(), data.symbols.end() - static_cast<std::ptrdiff_t>(2 * kRdsReach + 1));
    while (data.symbols.size() < kBlockBits + 2 * kRdsReach + 1)
        data.symbols.push_back(NextSymbol(data));
    const auto& pulse = Pulse().values;
    data.shaped.resize(kBlockBits * kSixteenths + 1);
    for (std::size_t bit = 0; bit <= kBlockBits; ++bit)
        for (std::size_t r = 0; r < (bit < kBlockBits ? kSixteenths : 1); ++r) {
            float sum = 0.0f;
            for (std::size_t q = 0; q < kRdsSpan; ++q)
                sum += data.symbols[bit + q] * pulse[r][q];
            data.shaped[bit * kSixteenths + r] = sum;
        }
    data.blockStart += kBlockBits * kSixteenths;
}

void SignalSynthesizer::AddRadioData(Complex* out, std::size_t n, float gain)
{
    // The phase the subcarrier adds, its integral: deviation / f * (-D cos + D' / w sin), with the
    // shaped signal D taken straight between sixteenths of a bit. Every station's bits keep the same
    // time, so the stretches are the same for all.
    const double sixteenthsPerSample = kRdsBitRate * kSixteenths / _sampleRate;
    const double turnScale = kRdsBitRate * kSixteenths / (kTwoPi * _subcarrierHz);
    const std::size_t stations = _radioData.size();
    _turnTables.resize(stations);
    _turnCoefficients.resize(3 * stations);
    std::size_t i = 0;
    while (i < n) {
        const std::uint64_t at = _sample + i;
        const double position = static_cast<double>(at) * sixteenthsPerSample;
        const auto interval = static_cast<std::uint64_t>(position);
        auto end = static_cast<std::size_t>(
            std::ceil(static_cast<double>(interval + 1) / sixteenthsPerSample - static_cast<double>(_sample)));
        end = std::clamp<std::size_t>(end, i + 1, n);
        const std::size_t place = (_position + i) % _period;
        for (std::size_t k = 0; k < stations; ++k) {
            RadioData& data = _radioData[k];
            while (interval >= data.blockStart + kBlockBits * kSixteenths)
                NextBlock(data);
            const auto r = static_cast<std::size_t>(interval - data.blockStart);
            const float scale = data.deviation * gain * data.turnedScale;
            const float step = data.shaped[r + 1] - data.shaped[r];
            const float from = data.shaped[r] + step * static_cast<float>(position - static_cast<double>(interval));
            _turnTables[k] = &data.turned[2 * place];
            _turnCoefficients[3 * k] = scale * step * static_cast<float>(turnScale);
            _turnCoefficients[3 * k + 1] = scale * from;
            _turnCoefficients[3 * k + 2] = scale * step * static_cast<float>(sixteenthsPerSample);
        }
        AddTurns(reinterpret_cast<float*>(out + i), _turnTables.data(), _turnCoefficients.data(), stations,
                 &_subcarrierSin[place], &_subcarrierCos[place], end - i);
        i = end;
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
                out[i + k] += keyed.carrier[carrier] * keyed.weight * level;
                if (++carrier == _period)
                    carrier = 0;
            }
        }
        i += take;
        at = (at + take) % _period;
    }
}

void SignalSynthesizer::AddNoise(Complex* out, std::size_t n, float scale)
{
    std::size_t i = 0;
    while (i < n) {
        // A fresh place in the noise table for every stretch.
        _random = _random * 6364136223846793005ULL + 1442695040888963407ULL;
        std::size_t from = static_cast<std::size_t>(_random >> 33) % kNoiseSamples;
        const std::size_t take = std::min(n - i, kNoiseSamples - from);
        AddScaled(reinterpret_cast<float*>(out + i), _noise->data() + 2 * from, scale * kNoiseStep, 2 * take);
        i += take;
    }
}

void SignalSynthesizer::Generate(Complex* out, std::size_t n)
{
    for (std::size_t done = 0; done < n; done += kTile)
        GenerateTile(out + done, std::min(kTile, n - done));
}

void SignalSynthesizer::GenerateTile(Complex* out, std::size_t n)
{
    const float gain = _signalGain;
    const bool noisy = _noise && _noiseGain * _noiseScale > 0.0f;
    const float noiseScale = _noiseScale * _noiseGain;
    const float noiseStep = noiseScale * kNoiseStep;
    // The band and the first antenna's noise in one pass, the noise from a fresh place in its table for
    // every stretch.
    std::size_t done = 0;
    std::size_t position = _position;
    std::size_t noiseLeft = 0;
    const std::int16_t* noise = nullptr;
    while (done < n) {
        if (noisy && noiseLeft == 0) {
            _random = _random * 6364136223846793005ULL + 1442695040888963407ULL;
            const std::size_t from = static_cast<std::size_t>(_random >> 33) % kNoiseSamples;
            noiseLeft = std::min(n - done, kNoiseSamples - from);
            noise = _noise->data() + 2 * from;
        }
        std::size_t take = std::min(n - done, _period - position);
        if (noisy) {
            take = std::min(take, noiseLeft);
            BandAndNoise(reinterpret_cast<float*>(out + done), reinterpret_cast<const float*>(&_table[position]), gain,
                         noise, noiseStep, 2 * take);
            noise += 2 * take;
            noiseLeft -= take;
        } else {
            const Complex* table = &_table[position];
            for (std::size_t i = 0; i < take; ++i)
                out[done + i] = Complex(table[i].real() * gain, table[i].imag() * gain);
        }
        done += take;
        position += take;
        if (position == _period)
            position = 0;
    }
    for (const Keyed& keyed : _keyed)
        AddKeyed(keyed, out, n, gain);
    if (!_radioData.empty())
        AddRadioData(out, n, gain);
    _position = position;
    _sample += n;
    // The second antenna's own noise.
    if (noisy && _secondWeight != Complex(0.0f, 0.0f))
        AddNoise(out, n, noiseScale * std::abs(_secondWeight));
    if (_shift.Frequency() != 0.0)
        _shift.Execute(out, out, n);
    if (_clip)
        Clip(reinterpret_cast<float*>(out), 2 * n);
}

} // namespace tessaro::dsp
