/*
 * Synthesizes the IQ stream of a receiver with made-up stations. StationsIn hashes each channel of
 * the band plan to decide whether it is occupied and with what level, tones and keying speed, so
 * the same centre, rate and tuner give the same stations again. Read turns that list into
 * synthesizer stations when the centre, rate or diversity switch changes, then sets the gains for
 * each block and generates the samples. The gain helpers tie dBm to converter full scale and are
 * shared by Read, FrontEndFor and CarriersIn. The limit methods and LimitTable state the same
 * antenna and LNA bounds twice and have to agree.
 */
#include "tessaro/device/TestSignalSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace tessaro {

namespace {

using dsp::StationKind;

// Bounds the number of stations the synthesizer is given. StationsIn sorts by level before it
// cuts, so the weakest go first.
constexpr std::size_t MaxStations = 48;
constexpr double Grid = 1000.0; // every station and tone sits on whole kHz
constexpr float AntennaNoiseDbmPerHz = -165.0f;
constexpr float ConverterNoiseDbPerHz = -150.0f; // of full scale, whatever the gain

// The 64-bit finalizer of MurmurHash3. Each step can be undone, so different inputs give different
// results, and neighbouring channel frequencies end up with unrelated bits. The made-up stations
// depend on these constants: changing one moves them.
std::uint64_t Mix(std::uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

// One stretch of the band plan: channels on a raster, every `oneIn`-th occupied on average.
struct Band
{
    // In Hz. Channels count up from `low`, and `high` is itself a channel when it falls on the
    // raster.
    double low, high, raster;
    StationKind kind;
    unsigned oneIn;
    float weakest, strongest; // dBm
};

// The position of a row goes into the hash in StationsIn, so a row inserted or moved changes which
// channels are occupied in the rows whose position shifts. Rows may share a frequency: 7.2 MHz is
// both the last channel of an LSB row and the first of an AM row.
constexpr Band Bands[] = {
    {153e3, 279e3, 9e3, StationKind::AM, 2, -90, -50},
    {531e3, 1602e3, 9e3, StationKind::AM, 3, -95, -40},
    {2.300e6, 2.495e6, 5e3, StationKind::AM, 5, -100, -60},
    {3.200e6, 3.400e6, 5e3, StationKind::AM, 5, -100, -60},
    {3.900e6, 4.000e6, 5e3, StationKind::AM, 4, -100, -55},
    {4.750e6, 5.060e6, 5e3, StationKind::AM, 5, -100, -60},
    {5.900e6, 6.200e6, 5e3, StationKind::AM, 3, -100, -50},
    {7.200e6, 7.450e6, 5e3, StationKind::AM, 3, -95, -45},
    {9.400e6, 9.900e6, 5e3, StationKind::AM, 3, -95, -45},
    {11.600e6, 12.100e6, 5e3, StationKind::AM, 3, -95, -45},
    {13.570e6, 13.870e6, 5e3, StationKind::AM, 4, -100, -50},
    {15.100e6, 15.830e6, 5e3, StationKind::AM, 3, -95, -45},
    {17.480e6, 17.900e6, 5e3, StationKind::AM, 4, -100, -50},
    {21.450e6, 21.850e6, 5e3, StationKind::AM, 4, -100, -55},
    {25.670e6, 26.100e6, 5e3, StationKind::AM, 6, -105, -60},
    // Amateur bands: keyed CW at the bottom, single sideband above it.
    {1.810e6, 1.838e6, 1e3, StationKind::CW, 12, -110, -70},
    {1.843e6, 2.000e6, 3e3, StationKind::LSB, 8, -110, -60},
    {3.500e6, 3.570e6, 1e3, StationKind::CW, 10, -110, -65},
    {3.600e6, 3.800e6, 3e3, StationKind::LSB, 6, -110, -55},
    {7.000e6, 7.040e6, 1e3, StationKind::CW, 8, -110, -65},
    {7.050e6, 7.200e6, 3e3, StationKind::LSB, 5, -110, -55},
    {10.100e6, 10.130e6, 1e3, StationKind::CW, 8, -110, -70},
    {14.000e6, 14.070e6, 1e3, StationKind::CW, 8, -110, -65},
    {14.100e6, 14.350e6, 3e3, StationKind::USB, 5, -110, -55},
    {18.068e6, 18.095e6, 1e3, StationKind::CW, 10, -110, -70},
    {18.110e6, 18.168e6, 3e3, StationKind::USB, 6, -110, -60},
    {21.000e6, 21.070e6, 1e3, StationKind::CW, 10, -110, -70},
    {21.150e6, 21.450e6, 3e3, StationKind::USB, 6, -110, -60},
    {24.890e6, 24.915e6, 1e3, StationKind::CW, 12, -110, -75},
    {24.940e6, 24.990e6, 3e3, StationKind::USB, 8, -110, -65},
    {28.000e6, 28.070e6, 1e3, StationKind::CW, 10, -110, -70},
    {28.300e6, 29.000e6, 3e3, StationKind::USB, 8, -110, -60},
    {29.600e6, 29.700e6, 10e3, StationKind::NFM, 3, -105, -65},
    {26.965e6, 27.405e6, 10e3, StationKind::AM, 4, -100, -55},
    // VHF and UHF.
    {87.6e6, 108.0e6, 300e3, StationKind::WFM, 2, -85, -30},
    {118.0e6, 137.0e6, 25e3, StationKind::AM, 8, -105, -60},
    {144.0e6, 146.0e6, 25e3, StationKind::NFM, 6, -110, -60},
    {156.0e6, 162.0e6, 25e3, StationKind::NFM, 6, -105, -55},
    {430.0e6, 440.0e6, 25e3, StationKind::NFM, 10, -110, -60},
    {446.0e6, 446.2e6, 25e3, StationKind::NFM, 3, -105, -60},
};

// The reduction the IF AGC holds while on, the set one otherwise.
float EffectiveGainReduction(const DeviceState& state)
{
    // The set reduction is capped at 59 dB here, so a larger stored value lowers the gain no
    // further.
    return state.agcEnable ? state.agcGainReduction
                           : static_cast<float>(std::min<std::uint32_t>(state.ifGainReduction, 59));
}

// The programmes of the WFM band, handed out along its channels.
struct ProgrammeName
{
    std::uint16_t pi;
    const char* ps;
    std::uint8_t pty;
};
constexpr ProgrammeName kProgrammes[] = {
    {0xD3C2, "ORVANTA", 10}, {0xD3A1, "TESSARO", 1},   {0xD391, "LOOPBACK", 15}, {0xD3B7, "SINEWAVE", 14},
    {0xD3E4, "CARRIER", 3},  {0xD315, "PILOT FM", 11}, {0xD362, "STEREO 1", 9},  {0xD3F8, "TESTCARD", 5},
};

// Fills the radio data of one WFM channel from its index within the band. Eight names are handed
// out in turn, so neighbouring channels differ: channel 33 takes entry 33 % 8 = 1 and, being
// divisible by 3, also carries the traffic flag. The index must not be negative, or the conversion
// to an unsigned type would pick an arbitrary entry; StationsIn counts from zero.
dsp::RdsProgramme ProgrammeFor(std::int64_t channel, double frequency, double left, double right)
{
    const ProgrammeName& name = kProgrammes[static_cast<std::size_t>(channel) % std::size(kProgrammes)];
    dsp::RdsProgramme p;
    p.piCode = name.pi;
    p.programService = name.ps;
    p.programType = name.pty;
    p.trafficProgramme = channel % 3 == 0;
    // 64 characters, the length of an RDS radio text, and the terminator; snprintf cuts anything
    // longer.
    char first[65], second[65];
    std::snprintf(first, sizeof first, "%s on %.1f MHz", name.ps, frequency / 1e6);
    std::snprintf(second, sizeof second, "Left %.0f Hz, right %.0f Hz", left, right);
    p.radioTexts = {first, second};
    return p;
}

// Each LNA state takes 3 dB off and the IF reduction counts dB for dB. LNA state 3 with 40 dB of
// reduction gives 102 - 9 - 40 = 53 dB.
float GainDb(const DeviceState& state)
{
    return 102.0f - 3.0f * static_cast<float>(state.lnaState) - static_cast<float>(EffectiveGainReduction(state));
}

// The antenna level that just reaches converter full scale. It falls as the gain rises: 53 dB of
// gain puts it at 30 - 53 = -23 dBm, and a stronger station drives the converter beyond full
// scale.
float FullScaleDbm(const DeviceState& state)
{
    return 30.0f - GainDb(state);
}

} // namespace

TestSignalSource::TestSignalSource(Tuner tuner) : _tuner(tuner) {}

DeviceCapabilities TestSignalSource::Capabilities() const
{
    DeviceCapabilities c;
    // Tuner B returns early with its short list; what is not set here keeps the default of
    // DeviceCapabilities. Neither tuner sets the maximum rate or centre, so both share the default
    // limits.
    if (_tuner == Tuner::B) {
        c.ppmCorrection = true;
        c.biasT = true;
        c.rfNotch = true;
        c.antennas = {"Antenna"};
        return c;
    }
    c.hdr = true;
    // Zero IF: it runs at every rate of the receiver's table, up to its maximum.
    c.zeroIfMode = true;
    c.diversity = true;
    c.ppmCorrection = true;
    c.widebandNoiseBlanker = true;
    c.biasT = true;
    c.rfNotch = true;
    c.dabNotch = true;
    c.refClkOutput = true;
    // In index order: AntennaMax returns the highest index allowed, so Hi-Z has to stay last to be
    // the one that drops out from 60 MHz up.
    c.antennas = {"Antenna A", "Antenna B", "Hi-Z"};
    return c;
}

DeviceState TestSignalSource::InitialState() const
{
    DeviceState s;
    s.centerFrequency = _tuner == Tuner::B ? 98'000'000 : 7'100'000;
    s.sampleRate = 2'000'000.0;
    s.lnaState = 3;
    s.ifAgcAttack = 500;
    s.ifAgcDecay = 500;
    s.ifAgcDecayDelay = 200;
    s.ifAgcDecayThreshold = 5;
    return s;
}

std::uint8_t TestSignalSource::AntennaMax(std::uint64_t centerFrequency) const
{
    if (_tuner == Tuner::B)
        return 0;
    return centerFrequency < 60'000'000 ? 2 : 1; // Hi-Z only below 60 MHz
}

// The highest LNA state allowed at this centre. A limit frequency belongs to the band above it: at
// exactly 60 MHz tuner A already allows state 9. LimitTable repeats these bounds.
std::uint32_t TestSignalSource::LnaStateMax(std::uint64_t centerFrequency) const
{
    if (_tuner == Tuner::B)
        return centerFrequency < 60'000'000 ? 3 : 4;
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

SourceLimitTable TestSignalSource::LimitTable() const
{
    // Each band row holds its first frequency, the highest antenna index and the highest LNA
    // state, the same numbers AntennaMax and LnaStateMax return. A change to one has to be made in
    // the other.
    SourceLimitTable table;
    if (_tuner == Tuner::B)
        table.bands = {{0, 0, 3}, {60'000'000, 0, 4}};
    else
        table.bands = {{0, 2, 6}, {60'000'000, 1, 9}, {1'000'000'000, 1, 8}};
    table.setPoints = {{0.0, -72}, {2'000'000.0, -60}, {6'000'000.0, -50}};
    table.setPointMax = SetPointMax();
    table.minSampleRate = 48'000.0;
    table.maxSampleRate = Capabilities().maxSampleRate;
    table.maxCenterFrequency = Capabilities().maxCenterFrequency;
    return table;
}

FrontEnd TestSignalSource::FrontEndFor(const DeviceState& state) const
{
    return {GainDb(state), EffectiveIfGainReduction(state), FullScaleDbm(state)};
}

// A centre of 7.1 MHz gives 7.5 MHz, and so does 7.9 MHz. The result is a whole number of kHz, as
// the grid of the synthesizer asks.
double TestSignalSource::InterfererFrequency(std::uint64_t centerFrequency)
{
    // Half way between whole MHz, so never more than 500 kHz from the centre.
    return std::floor(static_cast<double>(centerFrequency) / 1e6) * 1e6 + 5e5;
}

std::vector<TestSignalSource::Station> TestSignalSource::StationsIn(std::uint64_t centerFrequency, double sampleRate,
                                                                    Tuner tuner)
{
    // Tuner B hears the same band plan with other channels occupied.
    const std::uint64_t salt = tuner == Tuner::B ? 0x9e3779b97f4a7c15ull : 0;
    std::vector<Station> stations;
    // Stations are taken from the middle 90 % of the span, which keeps the carriers clear of its
    // edges.
    const double low = static_cast<double>(centerFrequency) - sampleRate * 0.45;
    const double high = static_cast<double>(centerFrequency) + sampleRate * 0.45;
    std::uint64_t bandIndex = 0;
    for (const Band& band : Bands) {
        // Counted before the range test, so a band keeps its number, and its channels their
        // hashes, whichever bands the span happens to cover.
        ++bandIndex;
        if (band.high < low || band.low > high)
            continue;
        // The channel indices inside both the band and the span. A centre of 98 MHz at 2 MHz
        // covers 97.1 to 98.9 MHz; in the WFM band from 87.6 MHz in steps of 300 kHz that is k =
        // 32 to 37, or 97.2 to 98.7 MHz.
        const auto first = static_cast<std::int64_t>(std::ceil((std::max(low, band.low) - band.low) / band.raster));
        const auto last = static_cast<std::int64_t>(std::floor((std::min(high, band.high) - band.low) / band.raster));
        for (std::int64_t k = first; k <= last; ++k) {
            const double frequency = band.low + static_cast<double>(k) * band.raster;
            // Hashes the absolute frequency, not the distance from the centre, so a station stays
            // where it is while the device is tuned. The band number keeps two bands that share a
            // frequency from sharing a result. The station's other properties are drawn from the
            // same hash at different shifts.
            const std::uint64_t h = Mix((static_cast<std::uint64_t>(std::llround(frequency)) * 31 + bandIndex) ^ salt);
            if (h % band.oneIn != 0)
                continue;
            Station station;
            station.kind = band.kind;
            // The channels of the table are on whole kHz already; rounding takes off what
            // floating-point arithmetic may have left.
            station.frequency = std::round(frequency / Grid) * Grid;
            const float spread = band.strongest - band.weakest;
            // One of 1000 even steps from `weakest` up to just below `strongest`. A draw of 500 in
            // the WFM band gives -85 + 55 * 0.5 = -57.5 dBm.
            station.levelDbm = band.weakest + spread * static_cast<float>((h >> 8) % 1000) / 1000.0f;
            // The left tone is 1 or 2 kHz and the right one 3 or 5 kHz, so the two channels never
            // carry the same tone.
            station.toneHz = 1000.0 * static_cast<double>(1 + (h >> 20) % 2);
            station.rightToneHz = 3000.0 + 2000.0 * static_cast<double>((h >> 24) % 2);
            // 12 to 27 words per minute for CW, zero for the other kinds.
            station.wordsPerMinute = band.kind == StationKind::CW ? 12.0 + static_cast<double>((h >> 28) % 16) : 0.0;
            if (band.kind == StationKind::WFM)
                station.programme = ProgrammeFor(k, station.frequency, station.toneHz, station.rightToneHz);
            // On the second antenna: 0.5 .. 1.5 times as strong, at any phase.
            station.secondAntenna =
                std::polar(0.5f + static_cast<float>((h >> 32) % 1000) / 1000.0f,
                           static_cast<float>(dsp::kTwoPi * static_cast<double>((h >> 42) % 360) / 360.0));
            stations.push_back(station);
        }
    }
    std::sort(stations.begin(), stations.end(),
              [](const Station& a, const Station& b) { return a.levelDbm > b.levelDbm; });
    if (stations.size() > MaxStations)
        stations.resize(MaxStations);
    return stations;
}

std::vector<TestSignalSource::Carrier> TestSignalSource::CarriersIn(std::uint64_t centerFrequency, double sampleRate)
{
    // Uses the starting gain of tuner A, and below the stations of tuner A, whatever a running
    // device is set to.
    const float fullScale = FullScaleDbm(TestSignalSource().InitialState());
    std::vector<Carrier> carriers;
    // Levels are power in dB, hence the divisor 20 for an amplitude: a station 20 dB below full
    // scale becomes 0.1.
    for (const Station& station : StationsIn(centerFrequency, sampleRate))
        carriers.push_back({station.frequency, std::pow(10.0f, (station.levelDbm - fullScale) / 20.0f)});
    return carriers;
}

std::size_t TestSignalSource::Read(std::complex<float>* out, std::size_t count, const DeviceState& state)
{
    // These three values decide which stations are heard and where. Gain is left out on purpose of
    // the test, since it is applied to each block further down and needs no new band. The members
    // start at a rate of zero, which AcceptsSampleRate refuses, so the first read builds the band.
    if (state.centerFrequency != _bandCenter || state.sampleRate != _bandRate || state.diversity != _bandDiversity) {
        _bandCenter = state.centerFrequency;
        _bandRate = state.sampleRate;
        _bandDiversity = state.diversity;
        // The band is built around the nearest whole kHz and shifted onto the centre.
        const double reference = std::round(static_cast<double>(_bandCenter) / Grid) * Grid;
        std::vector<dsp::SynthStation> band;
        for (const Station& station : StationsIn(_bandCenter, _bandRate, _tuner)) {
            dsp::SynthStation s;
            s.kind = station.kind;
            // Both frequencies are whole kHz, so the offset is a multiple of Grid even when the
            // centre is not.
            s.offsetHz = station.frequency - reference;
            // Still in dBm; SetGains below brings it to full scale.
            s.levelDb = station.levelDbm;
            s.toneHz = station.toneHz;
            s.rightToneHz = station.rightToneHz;
            s.modulation = station.kind == StationKind::AM ? 0.6 : 0.0;
            s.stereo = true;
            s.wordsPerMinute = station.wordsPerMinute;
            if (station.kind == StationKind::WFM)
                s.rdsBits =
                    std::make_shared<const std::vector<std::uint8_t>>(dsp::RdsGroupEncoder::Round(station.programme));
            s.secondAntenna = station.secondAntenna;
            band.push_back(s);
        }
        if (_bandDiversity) {
            dsp::SynthStation interferer;
            interferer.kind = StationKind::CW;
            interferer.wordsPerMinute = 0.0;
            interferer.offsetHz = InterfererFrequency(_bandCenter) - reference;
            interferer.levelDb = kInterfererDbm;
            band.push_back(interferer);
        }
        _synth.Configure(_bandRate, Grid, band, AntennaNoiseDbmPerHz);
        // Makes up for the rounding of the centre. At 7,100,300 Hz the reference is 7,100,000 Hz
        // and the shift -300 Hz, so a station on 7,200,000 Hz, built at +100,000 Hz, comes out at
        // +99,700 Hz.
        _synth.SetShift(reference - static_cast<double>(_bandCenter));
        _synth.SetClipping(true);
    }
    // The second antenna joins only with diversity on.
    _synth.SetSecondAntennaWeight(
        state.diversity ? std::polar(state.diversityAmplitude,
                                     static_cast<float>(static_cast<double>(state.diversityPhase) * dsp::kPi / 180.0))
                        : dsp::Complex(0.0f, 0.0f));
    // Levels in dBm become levels of full scale through the gain; the converter adds its own floor.
    const float fullScale = FullScaleDbm(state);
    // The two floors are independent noise, so they add as linear power and not in dB.
    const double antennaNoise = std::pow(10.0, (AntennaNoiseDbmPerHz - fullScale) / 10.0);
    const double converterNoise = std::pow(10.0, ConverterNoiseDbPerHz / 10.0);
    // The synthesizer was configured with the antenna noise, so this is the gain that lifts it to
    // the sum of both floors. With full scale at -23 dBm the antenna noise lies at -142 dB and the
    // converter at -150 dB, together about -141.4 dB: a noise gain of 23.6 dB against 23 dB for
    // the stations. At low gain the converter's floor dominates and weak stations sink into it.
    const auto noiseDb = static_cast<float>(10.0 * std::log10(antennaNoise + converterNoise) - AntennaNoiseDbmPerHz);
    _synth.SetGains(-fullScale, noiseDb);
    _synth.Generate(out, count);
    return count;
}

} // namespace tessaro
