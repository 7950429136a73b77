#pragma once

#include "tessaro/device/IqSource.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tessaro {

// The built-in Test Signal Receiver: a noise floor and a few carriers. Carriers sit at fixed
// absolute frequencies on a grid, so where they are depends on the tuned band and they stay put
// while the centre moves.
class TestSignalSource final : public IqSource
{
public:
    TestSignalSource();

    DeviceCapabilities Capabilities() const override;
    DeviceState InitialState() const override;
    std::uint8_t AntennaMax(std::uint64_t centerFrequency) const override;
    std::uint32_t LnaStateMax(std::uint64_t centerFrequency) const override;
    std::int32_t SetPointMin(double sampleRate) const override;
    std::int32_t SetPointMax() const override { return 0; }
    bool AcceptsSampleRate(double sampleRate) const override;
    bool AcceptsCenterFrequency(std::uint64_t centerFrequency) const override;
    std::size_t Read(std::complex<float>* out, std::size_t count, const DeviceState& state) override;

    struct Carrier
    {
        double frequency; // absolute Hz
        float amplitude;  // of full scale
    };
    // The carriers inside the band of `centerFrequency` ± `sampleRate` / 2, strongest first.
    static std::vector<Carrier> CarriersIn(std::uint64_t centerFrequency, double sampleRate);

private:
    struct Tone
    {
        std::complex<double> phasor;
        std::complex<double> step;
        float amplitude;
    };

    std::vector<std::complex<float>> _noise;
    std::size_t _noiseIndex = 0;
    std::uint64_t _random = 0x9E3779B97F4A7C15ull;
    std::uint64_t _bandCenter = ~0ull;
    double _bandRate = 0.0;
    float _gain = 1.0f;
    std::vector<Tone> _tones;
};

} // namespace tessaro
