#include "tessaro/device/TestSignalSource.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessaro {

namespace {

constexpr std::size_t NoiseLength = 1 << 18;
constexpr double CarrierGrid = 25'000.0;
constexpr std::size_t MaxCarriers = 8;
constexpr float NoiseSigma = 1.0e-4f;

std::uint64_t Mix(std::uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

} // namespace

TestSignalSource::TestSignalSource() : _noise(NoiseLength)
{
    // A fixed table of Gaussian noise, read from a new random place each block.
    std::uint64_t state = 12345;
    auto uniform = [&] {
        state = Mix(state + 0x9E3779B97F4A7C15ull);
        return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
    };
    for (auto& sample : _noise) {
        const double r = std::sqrt(-2.0 * std::log(uniform())) * NoiseSigma / std::numbers::sqrt2;
        const double phi = 2.0 * std::numbers::pi * uniform();
        sample = {static_cast<float>(r * std::cos(phi)), static_cast<float>(r * std::sin(phi))};
    }
}

DeviceCapabilities TestSignalSource::Capabilities() const
{
    DeviceCapabilities c;
    c.hdr = true;
    c.diversity = true;
    c.ppmCorrection = true;
    c.widebandNoiseBlanker = true;
    c.biasT = true;
    c.rfNotch = true;
    c.dabNotch = true;
    c.refClkOutput = true;
    c.antennas = {"Antenna A", "Antenna B", "Hi-Z"};
    return c;
}

DeviceState TestSignalSource::InitialState() const
{
    DeviceState s;
    s.centerFrequency = 7'100'000;
    s.sampleRate = 2'000'000.0;
    s.lnaState = 3;
    return s;
}

std::uint8_t TestSignalSource::AntennaMax(std::uint64_t centerFrequency) const
{
    return centerFrequency < 60'000'000 ? 2 : 1; // Hi-Z only below 60 MHz
}

std::uint32_t TestSignalSource::LnaStateMax(std::uint64_t centerFrequency) const
{
    if (centerFrequency < 60'000'000)
        return 6;
    if (centerFrequency < 1'000'000'000)
        return 9;
    return 8;
}

std::int32_t TestSignalSource::SetPointMin(double sampleRate) const
{
    if (sampleRate <= 2'000'000.0)
        return -72;
    if (sampleRate <= 6'000'000.0)
        return -60;
    return -50;
}

bool TestSignalSource::AcceptsSampleRate(double sampleRate) const
{
    return sampleRate >= 48'000.0 && sampleRate <= Capabilities().maxSampleRate;
}

bool TestSignalSource::AcceptsCenterFrequency(std::uint64_t centerFrequency) const
{
    return centerFrequency <= Capabilities().maxCenterFrequency;
}

std::vector<TestSignalSource::Carrier> TestSignalSource::CarriersIn(std::uint64_t centerFrequency, double sampleRate)
{
    std::vector<Carrier> carriers;
    const double low = static_cast<double>(centerFrequency) - sampleRate * 0.45;
    const double high = static_cast<double>(centerFrequency) + sampleRate * 0.45;
    for (auto k = static_cast<std::int64_t>(std::ceil(low / CarrierGrid));
         k * CarrierGrid <= high && carriers.size() < 4 * MaxCarriers; ++k) {
        if (k <= 0)
            continue;
        const std::uint64_t h = Mix(static_cast<std::uint64_t>(k));
        if (h % 5 != 0)
            continue;
        const float db = -30.0f - static_cast<float>((h >> 8) % 41); // -30 .. -70 dBFS
        carriers.push_back(
            {k * CarrierGrid + static_cast<double>((h >> 20) % 2000) - 1000.0, std::pow(10.0f, db / 20.0f)});
    }
    std::sort(carriers.begin(), carriers.end(), [](auto& a, auto& b) { return a.amplitude > b.amplitude; });
    if (carriers.size() > MaxCarriers)
        carriers.resize(MaxCarriers);
    return carriers;
}

std::size_t TestSignalSource::Read(std::complex<float>* out, std::size_t count, const DeviceState& state)
{
    if (state.centerFrequency != _bandCenter || state.sampleRate != _bandRate) {
        _bandCenter = state.centerFrequency;
        _bandRate = state.sampleRate;
        _tones.clear();
        for (const Carrier& c : CarriersIn(_bandCenter, _bandRate)) {
            const double w = 2.0 * std::numbers::pi * (c.frequency - static_cast<double>(_bandCenter)) / _bandRate;
            _tones.push_back({{1.0, 0.0}, std::polar(1.0, w), c.amplitude});
        }
    }
    // A little more signal with each LNA state, less with IF gain reduction.
    _gain = std::pow(
        10.0f, (3.0f * static_cast<float>(state.lnaState) - static_cast<float>(state.ifGainReduction) + 31.0f) / 20.0f);
    _random = Mix(_random + 1);
    _noiseIndex = _random % NoiseLength;
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = _noise[_noiseIndex];
        if (++_noiseIndex == NoiseLength)
            _noiseIndex = 0;
    }
    for (Tone& tone : _tones) {
        const auto step = std::complex<float>(tone.step);
        auto phasor = std::complex<float>(tone.phasor);
        const float amplitude = tone.amplitude * _gain;
        for (std::size_t i = 0; i < count; ++i) {
            out[i] += phasor * amplitude;
            phasor *= step;
        }
        // Keep the phase exact over long runs: advance in double precision and renormalise.
        tone.phasor *= std::pow(tone.step, static_cast<double>(count));
        tone.phasor /= std::abs(tone.phasor);
    }
    return count;
}

} // namespace tessaro
