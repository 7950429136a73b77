#include "tessaro/dsp/ReceiverChain.h"

#include "tessaro/dsp/Deemphasis.h"
#include "tessaro/dsp/FirDesign.h"
#include "tessaro/dsp/HalfBandDecimator.h"
#include "tessaro/dsp/NoiseFloorEstimator.h"
#include "tessaro/dsp/SsbDemodulator.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

namespace {

constexpr double kWfmChannelRate = 240000.0;
constexpr double kNarrowChannelRate = 48000.0;
constexpr std::size_t kChunk = 32768;
constexpr double kWfmDeviation = 75000.0;
// WFM: the selection filter's edges slope over about 12 kHz (at 300 kS/s), so that the outer
// sidebands of a stereo multiplex are let down gently rather than cut off (a steeper edge at 96 kHz
// adds distortion products to the difference signal).
constexpr std::size_t kWfmSelectionTaps = 129;
constexpr double kNfmDeviation = 5000.0;
// Full deviation gives half of full scale.
constexpr float kFmAudioGain = 0.5f;
constexpr double kOverloadReportSeconds = 0.5;
constexpr double kPilotReportSeconds = 1.0;
constexpr double kSamReportSeconds = 0.1;
// A broadcast station is one carrier of constant envelope. A 19 kHz tone in the multiplex of anything
// else (a band of carriers beating with each other, noise) is no pilot.
constexpr float kSteadyEnvelope = 0.9f;
constexpr float kUnsteadyEnvelope = 0.8f;
constexpr double kEnvelopeSeconds = 0.05;
// The stereo difference signal's pass band, and where its filter stops: the radio data's lowest
// frequency once the 38 kHz carrier has mixed them down, less a margin.
constexpr double kStereoDifferencePass = 15000.0;
constexpr double kStereoDifferenceStop = 16500.0;
// Where the sum's filter stops in stereo at the latest: below the 19 kHz pilot.
constexpr double kStereoSumStop = 18500.0;
constexpr double kStereoAttenuationDb = 75.0;
// WFM: the multiplex, once demodulated, is halved twice before it is resampled to the audio rate;
// what folds onto the audio band at either halving is kept this far down (the difference signal
// also carries the programme on twice the carrier, at 76 kHz).
constexpr double kWfmAudioBand = 19000.0;
constexpr double kWfmAudioAliasDb = 90.0;
constexpr int kWfmAudioHalvings = 2;
// Enough phases for every ratio of a common device rate to the audio rate to be met exactly.
constexpr std::size_t kMostResamplerPhases = 512;
// A start, a retune, a new demodulator: the fades either side, how far ahead of where a change shows
// the silence begins, and how long it lasts beyond the filters' length.
constexpr double kFadeSeconds = 0.005;
constexpr double kChangeLeadSeconds = 0.001;
constexpr double kSettleSeconds = 0.002;
// While the old audio fades, the stream goes through in steps this long.
constexpr double kChangeStepSeconds = 0.001;
// Retunes that only shift what is heard, applied at once without a fade. Linear modes: a step within
// this share of the selection filter's width, which moves the channel inside the filter.
constexpr double kSeamlessFilterShare = 0.25;
// FM: a step within this share of the deviation, whose DC step at the discriminator (step / deviation,
// which the low cut turns into a click) stays 40 dB under full deviation.
constexpr double kSeamlessDeviationShare = 0.01;

bool UsesAgc(Demodulator demodulator)
{
    switch (demodulator) {
    case Demodulator::AM:
    case Demodulator::SAM:
    case Demodulator::USB:
    case Demodulator::LSB:
    case Demodulator::CW:
        return true;
    default:
        return false;
    }
}

bool RetunesSeamlessly(Demodulator demodulator, double filterWidth, double step)
{
    switch (demodulator) {
    case Demodulator::NFM:
        return std::abs(step) <= kSeamlessDeviationShare * kNfmDeviation;
    case Demodulator::WFM:
        return std::abs(step) <= kSeamlessDeviationShare * kWfmDeviation;
    default:
        return std::abs(step) <= kSeamlessFilterShare * filterWidth;
    }
}

// The mean power squared over the mean of the squared power: 1 for a constant envelope, 1/2 for noise.
// Summed in four lanes: the additions do not wait on each other.
TESSARO_VECTORISED float EnvelopeSteadiness(const Complex* x, std::size_t n)
{
    constexpr std::size_t kLanes = 4;
    double power[kLanes] = {}, squared[kLanes] = {};
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
        for (std::size_t k = 0; k < kLanes; ++k) {
            const double p = std::norm(x[i + k]);
            power[k] += p;
            squared[k] += p * p;
        }
    for (std::size_t k = 0; i < n; ++i, ++k) {
        const double p = std::norm(x[i]);
        power[k] += p;
        squared[k] += p * p;
    }
    const double totalPower = (power[0] + power[1]) + (power[2] + power[3]);
    const double totalSquared = (squared[0] + squared[1]) + (squared[2] + squared[3]);
    return totalSquared > 0.0 ? static_cast<float>(totalPower * totalPower / (totalSquared * static_cast<double>(n)))
                              : 0.0f;
}

// The gain that brings the stereo difference to the sum's level. The discriminator's phase step
// averages the frequency over a sample, and the selection filter's edges let the outer sidebands
// down: both lower the multiplex towards 38 kHz more than in the audio band. Measured on one period
// of a station of full deviation with a tone on either channel (its phase in closed form), through
// the filter and the discriminator: the sum's tones against the difference's sidebands.
float StereoDifferenceGain(const SelectionFilter& selection, double rate)
{
    const auto period = static_cast<std::size_t>(std::lround(rate / 1000.0));
    const double f0 = rate / static_cast<double>(period);
    std::vector<std::complex<double>> turns(period);
    for (std::size_t m = 0; m < period; ++m)
        turns[m] = std::polar(1.0, -kTwoPi * static_cast<double>(m) / static_cast<double>(period));
    // The multiplex 0.45 (l + r) + 0.45 (l - r) sin 2p + 0.1 sin p, with the left tone l at f0, the right
    // one r at 2 f0 and the pilot p at 19 f0, integrated.
    const auto w = [f0](double harmonic) { return kTwoPi * harmonic * f0; };
    std::vector<std::complex<double>> x(period), spectrum(period);
    for (std::size_t n = 0; n < period; ++n) {
        const double t = static_cast<double>(n) / rate;
        const double integral = -0.45 * (std::cos(w(1) * t) / w(1) + std::cos(w(2) * t) / w(2)) -
                                0.1 * std::cos(w(19) * t) / w(19) +
                                0.225 * (std::sin(w(37) * t) / w(37) - std::sin(w(39) * t) / w(39)) -
                                0.225 * (std::sin(w(36) * t) / w(36) - std::sin(w(40) * t) / w(40));
        x[n] = std::polar(1.0, kTwoPi * kWfmDeviation * integral);
    }
    // Periodic, the filter's output is the input's spectrum times the filter's response at its lines.
    const std::vector<std::complex<double>> taps = selection.Coefficients();
    for (std::size_t k = 0; k < period; ++k) {
        std::complex<double> in = 0.0, response = 0.0;
        for (std::size_t n = 0; n < period; ++n)
            in += x[n] * turns[k * n % period];
        for (std::size_t i = 0; i < taps.size(); ++i)
            response += taps[i] * turns[k * i % period];
        spectrum[k] = in * response;
    }
    for (std::size_t n = 0; n < period; ++n) {
        std::complex<double> out = 0.0;
        for (std::size_t k = 0; k < period; ++k)
            out += spectrum[k] * std::conj(turns[k * n % period]);
        x[n] = out;
    }
    // The discriminator, and its output's lines: the sum's two at 0.45, the difference's four at 0.225.
    const auto line = [&](std::size_t harmonic) {
        std::complex<double> sum = 0.0;
        for (std::size_t n = 0; n < period; ++n)
            sum += std::arg(x[n] * std::conj(x[(n + period - 1) % period])) * turns[harmonic * n % period];
        return std::abs(sum);
    };
    const double sum = line(1) + line(2);
    const double difference = line(36) + line(37) + line(39) + line(40);
    return difference > 0.0 ? static_cast<float>(sum / difference) : 1.0f;
}

} // namespace

struct ReceiverChain::Pipeline
{
    Pipeline(double deviceRate, Demodulator mode)
        : demodulator(mode), decimator(deviceRate, MinimumChannelRate(mode)), channelRate(decimator.OutputRate()),
          wideband(deviceRate), narrowband(channelRate),
          selection(channelRate, mode == Demodulator::WFM ? kWfmSelectionTaps : 1025), notches(channelRate),
          power(channelRate), noiseFloor(channelRate), am(channelRate),
          fm(channelRate, mode == Demodulator::WFM ? kWfmDeviation : kNfmDeviation), sam(channelRate),
          stereo(channelRate), deemphasisLeft(kAudioSampleRate, 0.0), deemphasisRight(kAudioSampleRate, 0.0),
          agc(kAudioSampleRate), squelch(channelRate, kAudioSampleRate, UsesAgc(mode) ? agc.DelayFrames() : 0),
          limiter(kAudioSampleRate)
    {
        const std::size_t channelMax = decimator.MaxOutput(kChunk) + 16;
        const std::size_t filteredMax = channelMax + selection.BlockSize() + 16;
        blanked.resize(kChunk);
        channel.resize(channelMax);
        filtered.resize(filteredMax);
        demodulated.resize(filteredMax);
        difference.resize(filteredMax);
        rawQ.resize(filteredMax);
        const std::size_t audioMax = static_cast<std::size_t>(filteredMax * kAudioSampleRate / channelRate) + 64;
        left.resize(audioMax);
        right.resize(audioMax);
        mono.resize(audioMax);
        interleaved.resize(2 * audioMax);
        if (mode == Demodulator::WFM) {
            std::size_t size = filteredMax;
            for (int h = 0; h < kWfmAudioHalvings; ++h) {
                halving[h] = std::make_unique<HalfBandDecimator>(
                    DesignHalfBandFor(kWfmAudioBand / audioRate, kWfmAudioAliasDb), size);
                audioRate /= 2.0;
                size = size / 2 + 1;
                halvedSum[h].resize(size);
                halvedDifference[h].resize(size);
            }
        }
    }

    Demodulator demodulator;
    ChannelDecimator decimator;
    double channelRate;
    double audioRate = channelRate; // what the audio resamplers take
    NoiseBlanker wideband;
    NoiseBlanker narrowband;
    SelectionFilter selection;
    NotchFilter notches;
    PowerMeter power;
    NoiseFloorEstimator noiseFloor;
    AmDemodulator am;
    SsbDemodulator ssb;
    FmDemodulator fm;
    SamDemodulator sam;
    WfmStereoDecoder stereo;
    std::unique_ptr<Resampler> resamplerLeft;
    std::unique_ptr<Resampler> resamplerRight;
    std::size_t resamplerTaps = 0;
    Biquad lowCutLeft, lowCutRight;
    Deemphasis deemphasisLeft, deemphasisRight;
    std::unique_ptr<NoiseReduction> reductionLeft, reductionRight;
    std::unique_ptr<RdsDecoder> rds;
    AudioAgc agc;
    Squelch squelch;
    AudioRouting routing;
    Limiter limiter;

    std::vector<Complex> blanked;
    std::vector<Complex> channel;
    std::vector<Complex> filtered;
    std::vector<float> demodulated;
    std::vector<float> difference;
    std::vector<float> rawQ;
    std::vector<float> left;
    std::vector<float> right;
    std::vector<float> mono;
    std::vector<float> interleaved;
    // WFM: the halvings of the sum and the difference before the resamplers.
    std::unique_ptr<HalfBandDecimator> halving[kWfmAudioHalvings];
    std::vector<float> halvedSum[kWfmAudioHalvings], halvedDifference[kWfmAudioHalvings];

    // The settings the resamplers and audio filters were made for.
    std::uint32_t builtHighCut = 0;
    std::uint32_t builtBandwidth = 0;
    std::uint32_t builtLowCut = 0;
    std::uint32_t builtDeemphasis = 0;
    bool builtWide = false; // WFM: the resamplers of the sum and the difference
    bool builtFilters = false;
    bool builtStereo = false;
    // WFM: how steady the channel's envelope is lately, and whether it is one station's.
    float envelopeSteadiness = 0.0f;
    bool oneCarrier = false;
};

ReceiverChain::ReceiverChain(IReceiverChainSink& sink)
    : _sink(sink), _fade(static_cast<std::size_t>(kFadeSeconds * kAudioSampleRate))
{}

ReceiverChain::~ReceiverChain() = default;

double ReceiverChain::MinimumChannelRate(Demodulator demodulator)
{
    return demodulator == Demodulator::WFM ? kWfmChannelRate : kNarrowChannelRate;
}

double ReceiverChain::ChannelRate(Demodulator demodulator, double deviceRate)
{
    if (deviceRate <= 0.0)
        return 0.0;
    return deviceRate / std::pow(2.0, ChannelDecimator::StageCount(deviceRate, MinimumChannelRate(demodulator)));
}

double ReceiverChain::ChannelSampleRate() const
{
    return _pipeline ? _pipeline->channelRate : 0.0;
}

bool ReceiverChain::SquelchMuted() const
{
    return _pipeline && _pipeline->squelch.Muted();
}

float ReceiverChain::SamOffsetHz() const
{
    return _pipeline ? static_cast<float>(_pipeline->sam.CarrierOffsetHz()) : 0.0f;
}

void ReceiverChain::Configure(const ReceiverChainSettings& settings)
{
    if (settings == _settings && _pipeline)
        return;
    const ReceiverChainSettings previous = _settings;
    _settings = settings;
    if (settings.demodulator != previous.demodulator) {
        // The old pipeline plays on while its audio fades; the new one takes all settings at once.
        if (_pipeline)
            _newDemodulator = true;
        else
            _rebuild = true;
    }
    if (_pipeline && !_rebuild && !_newDemodulator)
        ApplySettings(previous, false);
}

void ReceiverChain::Reset()
{
    _rebuild = true;
    _overload.Reset();
    _firstReports = true;
    _pilotLocked = false;
}

void ReceiverChain::Build(double sampleRate)
{
    const bool hadRds = _pipeline && _pipeline->rds;
    _pipeline = std::make_unique<Pipeline>(sampleRate, _settings.demodulator);
    if (hadRds && !(_settings.demodulator == Demodulator::WFM && _settings.rdsEnable))
        _sink.OnRdsUpdate(RdsGroupDecoderUpdate());
    _sampleRate = sampleRate;
    _rebuild = false;
    _newDemodulator = false;
    _changing = false;
    _appliedOffset = static_cast<double>(_settings.tuneFrequency) - static_cast<double>(_centerFrequency);
    _pipeline->decimator.SetOffset(_appliedOffset);
    _pilotLocked = false;
    ApplySettings(_settings, true);
}

void ReceiverChain::ApplySettings(const ReceiverChainSettings& previous, bool all)
{
    Pipeline& p = *_pipeline;
    const ReceiverChainSettings& s = _settings;

    // Selection filter edges; inconsistent edges fall back to the bandwidth around the tuned frequency.
    double lower = s.filterLower;
    double upper = s.filterUpper;
    if (upper <= lower) {
        lower = -static_cast<double>(s.bandwidth) / 2.0;
        upper = static_cast<double>(s.bandwidth) / 2.0;
    }
    const bool edgesMoved = lower != p.selection.Lower() || upper != p.selection.Upper();
    p.selection.SetEdges(lower, upper);
    if (p.demodulator == Demodulator::WFM && (all || edgesMoved))
        p.stereo.SetDifferenceGain(StereoDifferenceGain(p.selection, p.channelRate));

    if (all || s.notches != previous.notches) {
        p.notches.Clear();
        p.notches.Reset();
        for (const auto& [id, notch] : s.notches)
            p.notches.Set(id, notch.offset, std::max<std::uint32_t>(notch.bandwidth, 1));
    }
    p.narrowband.SetThreshold(s.narrowbandNoiseBlankerThreshold);
    p.wideband.SetThreshold(s.widebandNoiseBlankerThreshold);
    p.power.SetMode(s.powerMeasurementMode);
    p.agc.Configure(s.agcThreshold, s.agcAttack, s.agcRelease, s.agcHold, s.agcMaxGain);
    p.agc.SetEnabled(s.agcEnable);
    p.squelch.SetEnabled(s.squelchEnable);
    p.squelch.SetThreshold(s.squelchThreshold);
    p.routing.SetVolume(s.volume);
    p.routing.SetMute(s.mute);
    p.routing.SetMode(s.routing);
    if (s.noiseReduction && !p.reductionLeft) {
        p.reductionLeft = std::make_unique<NoiseReduction>();
        p.reductionRight = std::make_unique<NoiseReduction>();
    } else if (!s.noiseReduction) {
        p.reductionLeft.reset();
        p.reductionRight.reset();
    }
    if (!s.wfmStereo && p.builtStereo) {
        p.stereo.Reset();
        p.builtStereo = false;
    }
    BuildAudioResamplers();
    BuildAudioFilters();
    ApplyRds(all ? ReceiverChainSettings() : previous);
}

void ReceiverChain::ApplyRds(const ReceiverChainSettings& previous)
{
    Pipeline& p = *_pipeline;
    const ReceiverChainSettings& s = _settings;
    if (p.demodulator != Demodulator::WFM || !s.rdsEnable) {
        if (p.rds) {
            p.rds.reset();
            _sink.OnRdsUpdate(RdsGroupDecoderUpdate());
        }
        return;
    }
    const bool fresh = !p.rds;
    if (fresh) {
        p.rds = std::make_unique<RdsDecoder>(p.channelRate);
        p.rds->SetUpdateCallback([this](const RdsGroupDecoderUpdate& update) { _sink.OnRdsUpdate(update); });
        p.rds->SetConstellationCallback(
            [this](const float* points, std::size_t floats) { _sink.OnRdsConstellation(points, floats); });
    }
    p.rds->SetIsRbdsPtyStandard(s.rbdsStandard);
    if (fresh || s.tuneFrequency != previous.tuneFrequency || s.rdsResets != previous.rdsResets)
        p.rds->Reset();
}

void ReceiverChain::BuildAudioResamplers()
{
    Pipeline& p = *_pipeline;
    const ReceiverChainSettings& s = _settings;
    const double inputRate = p.audioRate;
    double pass = 20000.0;
    double stop = 24000.0;
    const bool stereo = p.demodulator == Demodulator::WFM && s.wfmStereo;
    if (p.demodulator == Demodulator::WFM) {
        // Keeps the pilot and everything above it out of the audio.
        pass = std::clamp<double>(s.wfmHighCut, 1000.0, 17500.0);
        stop = std::max(std::min(pass + 4000.0, 19000.0), pass + 1000.0);
    } else if (p.demodulator == Demodulator::NFM) {
        pass = std::clamp<double>(s.bandwidth / 2.0, 2500.0, 20000.0);
        stop = std::min(pass * 1.25 + 500.0, 24000.0);
    }
    pass = std::min(pass, inputRate * 0.45);
    stop = std::min(stop, inputRate * 0.5);
    const bool wanted = p.demodulator == Demodulator::WFM   ? s.wfmHighCut != p.builtHighCut || stereo != p.builtWide
                        : p.demodulator == Demodulator::NFM ? s.bandwidth != p.builtBandwidth
                                                            : false;
    if (p.resamplerLeft && !wanted)
        return;
    const std::size_t phases = ResamplerBank::PhasesFor(inputRate, kAudioSampleRate, kMostResamplerPhases);
    if (stereo) {
        // The difference signal carries 15 kHz of programme; the radio data mixed down with it begin
        // at 16.6 kHz, inside the sum's transition band: its own filter stops there. The sum stops
        // short of the pilot, which both carry. Both take as many taps, so that the two keep the same
        // delay.
        const double differencePass = std::min(pass, kStereoDifferencePass);
        const double differenceStop = std::min(stop, kStereoDifferenceStop);
        if (pass <= differencePass)
            stop = differenceStop;
        stop = std::min(stop, kStereoSumStop);
        const double attenuation = kStereoAttenuationDb;
        const std::size_t taps =
            std::max(ResamplerBank::TapsFor(inputRate, pass, stop, attenuation),
                     ResamplerBank::TapsFor(inputRate, differencePass, differenceStop, attenuation));
        auto sum = ResamplerBank::Shared(inputRate, pass, stop, attenuation, phases, taps);
        auto difference =
            pass == differencePass && stop == differenceStop
                ? sum
                : ResamplerBank::Shared(inputRate, differencePass, differenceStop, attenuation, phases, taps);
        p.resamplerLeft = std::make_unique<Resampler>(sum, inputRate, kAudioSampleRate);
        p.resamplerRight = std::make_unique<Resampler>(difference, inputRate, kAudioSampleRate);
        p.resamplerTaps = taps;
        p.builtStereo = false;
    } else {
        auto bank = ResamplerBank::Shared(inputRate, pass, stop, 75.0, phases);
        p.resamplerLeft = std::make_unique<Resampler>(bank, inputRate, kAudioSampleRate);
        p.resamplerRight = std::make_unique<Resampler>(bank, inputRate, kAudioSampleRate);
        p.resamplerTaps = bank->Taps();
    }
    p.builtHighCut = s.wfmHighCut;
    p.builtBandwidth = s.bandwidth;
    p.builtWide = stereo;
}

void ReceiverChain::BuildAudioFilters()
{
    Pipeline& p = *_pipeline;
    const ReceiverChainSettings& s = _settings;
    std::uint32_t lowCut = 0;
    switch (p.demodulator) {
    case Demodulator::AM:
    case Demodulator::SAM:
        lowCut = s.amLowCut;
        break;
    case Demodulator::USB:
    case Demodulator::LSB:
    case Demodulator::CW:
        lowCut = s.ssbLowCut;
        break;
    case Demodulator::NFM:
        lowCut = s.nfmLowCut;
        break;
    case Demodulator::WFM:
        lowCut = s.wfmLowCut;
        break;
    default:
        break;
    }
    if (!s.audioFilterEnable || p.demodulator == Demodulator::RAW)
        lowCut = 0;
    if (!p.builtFilters || lowCut != p.builtLowCut) {
        p.lowCutLeft = Biquad::HighPass(kAudioSampleRate, lowCut);
        p.lowCutRight = Biquad::HighPass(kAudioSampleRate, lowCut);
        p.builtLowCut = lowCut;
    }
    const std::uint32_t deemphasis = p.demodulator == Demodulator::WFM ? s.wfmDeemphasis : 0;
    if (!p.builtFilters || deemphasis != p.builtDeemphasis) {
        p.deemphasisLeft = Deemphasis(kAudioSampleRate, deemphasis * 1e-6);
        p.deemphasisRight = p.deemphasisLeft;
        p.builtDeemphasis = deemphasis;
    }
    p.builtFilters = true;
}

void ReceiverChain::Process(const Complex* iq, std::size_t count, double sampleRate, std::uint64_t centerFrequency,
                            float peak, const EvenOddBlock* split)
{
    if (sampleRate <= 0.0)
        return;
    const bool recentred = _pipeline && centerFrequency != _centerFrequency;
    _centerFrequency = centerFrequency;
    if (_rebuild || !_pipeline || sampleRate != _sampleRate) {
        Build(sampleRate);
        _fade.Restart(HeldFrames() + SettleFrames());
    }
    const auto step =
        std::max<std::size_t>(2, static_cast<std::size_t>(kChangeStepSeconds * sampleRate) & ~std::size_t{1});
    std::size_t at = 0;
    while (count > 0) {
        Transition(recentred && at == 0);
        const std::size_t take = std::min(count, _changing ? step : kChunk);
        const EvenOddBlock part = split ? split->From(at / 2) : EvenOddBlock{};
        ProcessChunk(iq, take, peak, split ? &part : nullptr);
        Report(take);
        iq += take;
        at += take;
        count -= take;
    }
}

std::uint64_t ReceiverChain::HeldFrames() const
{
    const Pipeline& p = *_pipeline;
    const double waiting = static_cast<double>(p.selection.Pending()) / p.channelRate * kAudioSampleRate;
    return static_cast<std::uint64_t>(waiting) + (UsesAgc(p.demodulator) ? p.agc.DelayFrames() : 0);
}

std::uint64_t ReceiverChain::SettleFrames() const
{
    const Pipeline& p = *_pipeline;
    double seconds = static_cast<double>(p.selection.Taps()) / p.channelRate + kSettleSeconds;
    double rate = p.channelRate;
    for (const auto& halving : p.halving)
        if (halving) {
            seconds += static_cast<double>(4 * halving->PairCount() + 1) / rate;
            rate /= 2.0;
        }
    seconds += static_cast<double>(p.resamplerTaps) / p.audioRate;
    return static_cast<std::uint64_t>(std::ceil(seconds * kAudioSampleRate));
}

void ReceiverChain::Transition(bool recentred)
{
    const double offset = static_cast<double>(_settings.tuneFrequency) - static_cast<double>(_centerFrequency);
    const std::uint64_t now = _fade.Position();
    const auto lead = static_cast<std::uint64_t>(kChangeLeadSeconds * kAudioSampleRate);
    // Where a retune made now would first be heard: the audio on its way plays out before it. A new
    // pipeline drops that audio and is heard at once.
    const auto heardFrom = [&] {
        const std::uint64_t held = _newDemodulator ? 0 : HeldFrames();
        return now + (held > lead ? held - lead : 0);
    };
    Pipeline& p = *_pipeline;
    if (!_changing) {
        if (!_newDemodulator && offset == _appliedOffset && !recentred)
            return;
        if (!_newDemodulator && !recentred &&
            RetunesSeamlessly(p.demodulator, p.selection.Upper() - p.selection.Lower(), offset - _appliedOffset)) {
            // The carrier moves the other way in the channel once the samples the selection filter
            // holds have passed its middle: the carrier loop moves with it.
            if (p.demodulator == Demodulator::SAM)
                p.sam.MoveCarrier(_appliedOffset - offset, p.selection.Pending() + p.selection.Taps() / 2);
            p.decimator.SetOffset(offset);
            _appliedOffset = offset;
            return;
        }
        // The silence begins where the change would be heard, or once the fade has had its length.
        _silentFrom = recentred ? heardFrom() : std::max(heardFrom(), now + _fade.FadeFrames());
        _fade.SilenceFrom(_silentFrom);
        _changing = true;
    }
    // A moved centre leaves the old offset meaningless: the retune cannot wait.
    if (heardFrom() < _silentFrom && !recentred)
        return;
    if (_newDemodulator) {
        Build(_sampleRate);
    } else {
        p.decimator.SetOffset(offset);
        _appliedOffset = offset;
        // The squelch judges the new channel once the old one has left the filters.
        p.squelch.Renew(static_cast<double>(p.selection.Pending() + p.selection.Taps()) / p.channelRate);
        _changing = false;
    }
    _fade.FadeInFrom(_fade.Position() + HeldFrames() + SettleFrames());
}

void ReceiverChain::ProcessChunk(const Complex* iq, std::size_t count, float peak, const EvenOddBlock* split)
{
    Pipeline& p = *_pipeline;
    const ReceiverChainSettings& s = _settings;
    if (peak >= 0.0f)
        _overload.Update(peak, count, _sampleRate);
    else
        _overload.Execute(iq, count, _sampleRate);

    const Complex* input = iq;
    if (s.widebandNoiseBlanker) {
        p.wideband.Execute(iq, p.blanked.data(), count);
        input = p.blanked.data();
        split = nullptr;
    }
    std::size_t channelCount = p.decimator.Execute(input, count, p.channel.data(), split);
    if (s.narrowbandNoiseBlanker)
        p.narrowband.Execute(p.channel.data(), p.channel.data(), channelCount);
    p.noiseFloor.Execute(p.channel.data(), channelCount);
    if (s.auxEnabled && s.auxPreFilter && channelCount > 0)
        _sink.OnAuxSamples(p.channel.data(), channelCount, p.channelRate);

    const std::size_t filteredCount = p.selection.Execute(p.channel.data(), channelCount, p.filtered.data());
    if (filteredCount == 0)
        return;
    if (!p.notches.Empty())
        p.notches.Execute(p.filtered.data(), p.filtered.data(), filteredCount);
    if (s.auxEnabled && !s.auxPreFilter)
        _sink.OnAuxSamples(p.filtered.data(), filteredCount, p.channelRate);

    if (p.power.Execute(p.filtered.data(), filteredCount)) {
        // On the scale of the spectra and the squelch, relative to the samples' full scale: a recording
        // holds nothing else, so this is what it plays back at whatever the gain it was made with.
        const float powerDbm = p.power.IntervalDb();
        float snr = 0.0f;
        if (p.noiseFloor.HasEstimate()) {
            const double width = std::max(1.0, p.selection.Upper() - p.selection.Lower());
            const double noise = p.noiseFloor.NoisePower(width);
            const double signal = std::pow(10.0, p.power.IntervalMeanDb() / 10.0);
            snr = noise > 0.0 ? std::max(0.0f, static_cast<float>(10.0 * std::log10(signal / noise))) : 0.0f;
        }
        _sink.OnPowerMeasurement(PowerMeter::SMeterValue(powerDbm), powerDbm, snr);
    }
    p.squelch.Measure(p.filtered.data(), filteredCount);

    float* left = nullptr;
    float* right = nullptr;
    const std::size_t frames = Demodulate(p.filtered.data(), filteredCount, left, right);
    if (frames == 0)
        return;

    // Pass through where the mode or the settings want no cut or no de-emphasis.
    if (right) {
        p.lowCutLeft.Execute(left, frames);
        p.lowCutRight.Execute(right, frames);
        p.deemphasisLeft.Execute(left, p.deemphasisRight, right, frames);
    } else {
        p.lowCutLeft.Execute(left, frames, p.deemphasisLeft);
    }
    if (p.reductionLeft && p.demodulator != Demodulator::RAW) {
        p.reductionLeft->Execute(left, frames);
        if (right)
            p.reductionRight->Execute(right, frames);
    }
    // Also while off: the audio keeps the AGC's delay, so that switching it is no jump in time.
    if (UsesAgc(p.demodulator))
        p.agc.Execute(left, frames);

    if (s.audioFftEnabled) {
        const float* spectrum = left;
        if (right) {
            for (std::size_t i = 0; i < frames; ++i)
                p.mono[i] = 0.5f * (left[i] + right[i]);
            spectrum = p.mono.data();
        }
        _sink.OnAudioSpectrumSamples(spectrum, frames, kAudioSampleRate);
    }

    float* out = p.interleaved.data();
    p.routing.Execute(left, right, frames, out);
    p.squelch.Execute(out, frames, 2);
    _fade.Execute(out, frames);
    if (s.audioLimitersEnable)
        p.limiter.Execute(out, frames, 2);
    _sink.OnAudio(out, frames, p.squelch.Muted());
}

std::size_t ReceiverChain::Demodulate(const Complex* channel, std::size_t n, float*& left, float*& right)
{
    Pipeline& p = *_pipeline;
    const ReceiverChainSettings& s = _settings;
    float* demodulated = p.demodulated.data();
    left = p.left.data();
    right = nullptr;
    switch (p.demodulator) {
    case Demodulator::AM:
        p.am.Execute(channel, n, demodulated);
        break;
    case Demodulator::SAM:
        p.sam.Execute(channel, n, demodulated);
        break;
    case Demodulator::USB:
    case Demodulator::LSB:
    case Demodulator::CW:
        p.ssb.Execute(channel, n, demodulated);
        break;
    case Demodulator::NFM:
        p.fm.Execute(channel, n, demodulated);
        for (std::size_t i = 0; i < n; ++i)
            demodulated[i] *= kFmAudioGain;
        break;
    case Demodulator::WFM: {
        p.fm.Execute(channel, n, demodulated);
        // Fading out for another demodulator, this is no multiplex any more.
        if (s.mpxFftEnabled && !_newDemodulator)
            _sink.OnMpxSamples(demodulated, n, p.channelRate);
        if (p.rds)
            p.rds->Execute(demodulated, n);
        bool stereo = false;
        if (s.wfmStereo) {
            if (!p.builtStereo) {
                p.resamplerRight->AlignWith(*p.resamplerLeft);
                p.builtStereo = true;
            }
            p.stereo.Execute(demodulated, n, p.difference.data());
            const auto share =
                static_cast<float>(1.0 - std::exp(-static_cast<double>(n) / (kEnvelopeSeconds * p.channelRate)));
            p.envelopeSteadiness += share * (EnvelopeSteadiness(channel, n) - p.envelopeSteadiness);
            p.oneCarrier = p.envelopeSteadiness > (p.oneCarrier ? kUnsteadyEnvelope : kSteadyEnvelope);
            stereo = p.stereo.PilotLocked() && p.oneCarrier;
        }
        _pilotLocked = stereo;
        // The sum and the difference halve together, as the two parts of one complex stream; in mono
        // the sum alone.
        const float* sum = demodulated;
        const float* difference = p.difference.data();
        std::size_t halved = n;
        for (int h = 0; h < kWfmAudioHalvings; ++h) {
            halved = s.wfmStereo ? p.halving[h]->Execute(sum, difference, halved, p.halvedSum[h].data(),
                                                         p.halvedDifference[h].data())
                                 : p.halving[h]->ExecuteReal(sum, halved, p.halvedSum[h].data());
            sum = p.halvedSum[h].data();
            difference = p.halvedDifference[h].data();
        }
        std::size_t frames = p.resamplerLeft->Execute(sum, halved, p.left.data());
        if (s.wfmStereo) {
            // The difference is resampled also while the pilot is not locked, to stay in step.
            frames = std::min(frames, p.resamplerRight->Execute(difference, halved, p.right.data()));
            if (stereo) {
                right = p.right.data();
                for (std::size_t i = 0; i < frames; ++i) {
                    const float sum = p.left[i];
                    const float difference = p.right[i];
                    p.left[i] = kFmAudioGain * (sum + difference);
                    p.right[i] = kFmAudioGain * (sum - difference);
                }
                return frames;
            }
        }
        for (std::size_t i = 0; i < frames; ++i)
            p.left[i] *= kFmAudioGain;
        return frames;
    }
    case Demodulator::RAW: {
        for (std::size_t i = 0; i < n; ++i) {
            demodulated[i] = channel[i].real();
            p.rawQ[i] = channel[i].imag();
        }
        const std::size_t frames = p.resamplerLeft->Execute(demodulated, n, p.left.data());
        right = p.right.data();
        return std::min(frames, p.resamplerRight->Execute(p.rawQ.data(), n, p.right.data()));
    }
    }
    return p.resamplerLeft->Execute(demodulated, n, p.left.data());
}

void ReceiverChain::Report(std::size_t inputSamples)
{
    const double seconds = static_cast<double>(inputSamples) / _sampleRate;
    const bool overload = _overload.Overloaded();
    _sinceOverloadReport += seconds;
    if (_firstReports || overload != _reportedOverload || _sinceOverloadReport >= kOverloadReportSeconds) {
        _sink.OnOverload(overload);
        _reportedOverload = overload;
        _sinceOverloadReport = 0.0;
    }
    if (_pipeline->demodulator == Demodulator::WFM) {
        _sincePilotReport += seconds;
        if (_firstReports || _pilotLocked != _reportedPilot || _sincePilotReport >= kPilotReportSeconds) {
            _sink.OnWfmStereo(_pilotLocked);
            _reportedPilot = _pilotLocked;
            _sincePilotReport = 0.0;
        }
    } else if (_reportedPilot) {
        _sink.OnWfmStereo(false);
        _reportedPilot = false;
        _pilotLocked = false;
    }
    if (_pipeline->demodulator == Demodulator::SAM && _settings.samReportOffset) {
        _sinceSamReport += seconds;
        if (_sinceSamReport >= kSamReportSeconds) {
            _sink.OnSamOffset(static_cast<float>(_pipeline->sam.CarrierOffsetHz()));
            _sinceSamReport = 0.0;
        }
    }
    _firstReports = false;
}

} // namespace tessaro::dsp
