#pragma once

#include "tessaro/device/IqSource.h"
#include "tessaro/dsp/RdsGroupEncoder.h"
#include "tessaro/dsp/SignalSynthesizer.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tessaro {

// The built-in Test Signal Receiver: the stations of a made-up band plan over a noise floor. Each
// band has the stations it would have on the air: AM broadcasting (long, medium and short wave,
// airband), WFM stereo broadcasting (different tones left and right, with the pilot), NFM in the
// VHF and UHF bands, keyed CW and single sideband (LSB below 10 MHz, USB above) in the amateur
// bands. Stations sit at fixed absolute frequencies, so they stay put while the centre moves. The
// WFM stations carry radio data: each its programme identification, service name, programme type and
// two radio texts in turn. The gain settings (LNA state, IF gain reduction, IF AGC) set the levels;
// strong stations at high gain drive the converter into clipping.
//
// With diversity on, two antennas are combined: the second sees every station with a gain and a
// phase of its own, and both pick up alike a carrier from a local interferer (InterfererFrequency()).
//
// A receiver with two tuners has a second one, B: the same band plan with other channels on the
// air, one antenna input, fewer LNA states and no HDR or diversity; it starts in the FM band.
class TestSignalSource final : public IqSource
{
public:
    enum class Tuner { A, B };

    explicit TestSignalSource(Tuner tuner = Tuner::A);

    Tuner WhichTuner() const { return _tuner; }

    DeviceCapabilities Capabilities() const override;
    DeviceState InitialState() const override;
    std::uint8_t AntennaMax(std::uint64_t centerFrequency) const override;
    std::uint32_t LnaStateMax(std::uint64_t centerFrequency) const override;
    std::int32_t SetPointMin(double sampleRate) const override;
    std::int32_t SetPointMax() const override { return 0; }
    bool AcceptsSampleRate(double sampleRate) const override;
    bool AcceptsCenterFrequency(std::uint64_t centerFrequency) const override;
    SourceLimitTable LimitTable() const override;
    FrontEnd FrontEndFor(const DeviceState& state) const override;
    bool HasIfAgc() const override { return true; }
    std::size_t Read(std::complex<float>* out, std::size_t count, const DeviceState& state) override;
    bool ReadsWithoutWaiting() const override { return true; }

    struct Station
    {
        dsp::StationKind kind = dsp::StationKind::AM;
        double frequency = 0.0; // absolute Hz, the carrier (for SSB the suppressed one)
        float levelDbm = -100.0f;
        double toneHz = 1000.0;
        double rightToneHz = 3000.0;
        double wordsPerMinute = 0.0;
        dsp::RdsProgramme programme; // WFM: what its radio data carry
        dsp::Complex secondAntenna{1.0f, 0.0f};
    };
    // The stations of `tuner` inside `centerFrequency` ± 0.45 `sampleRate`, strongest first.
    static std::vector<Station> StationsIn(std::uint64_t centerFrequency, double sampleRate, Tuner tuner = Tuner::A);

    struct Carrier
    {
        double frequency; // absolute Hz
        float amplitude;  // of full scale, at the starting gain
    };
    // The same stations as carriers.
    static std::vector<Carrier> CarriersIn(std::uint64_t centerFrequency, double sampleRate);

    // The interferer both diversity antennas pick up: its frequency (absolute Hz, within the span at
    // the diversity rate) and level.
    static double InterfererFrequency(std::uint64_t centerFrequency);
    static constexpr float kInterfererDbm = -50.0f;

private:
    Tuner _tuner;
    dsp::SignalSynthesizer _synth;
    std::uint64_t _bandCenter = ~0ull;
    double _bandRate = 0.0;
    bool _bandDiversity = false;
};

} // namespace tessaro
