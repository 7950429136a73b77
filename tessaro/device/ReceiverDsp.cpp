/*
 * Joins the demodulation chain to a receiver. Process refreshes the settings, opens the audio
 * output if needed and feeds the block to the chain, which answers through the On... methods;
 * these pass results to the receiver, and audio to the output as well. _receiver is set only while
 * Process or Reset runs, so the On... methods must be called from within them. Three feeds turn
 * auxiliary, audio and multiplex samples into spectrum rows. Stopped and Paused close the output,
 * and the next refresh opens it again.
 */
#include "tessaro/device/ReceiverDsp.h"

#include "tessaro/core/Errors.h"
#include "tessaro/device/Device.h"
#include "tessaro/device/Receiver.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// The audio and multiplex spectra have no level settings at the engine boundary: rows span the
// levels their panes draw.
constexpr std::int32_t kAudioTopLevel = 0;
constexpr std::int32_t kAudioBottomLevel = -80;
constexpr std::int32_t kMpxTopLevel = 0;
constexpr std::int32_t kMpxBottomLevel = -70;
constexpr std::uint32_t kSpectrumRowsPerSecond = 25;
constexpr std::uint32_t kAuxZoomSteps = 15;

// Picks a power of two from 1024 to 32768 that is at least twice the width, because a real signal
// fills only half of its transform. A width of 800 gives 2048, so 1024 useful bins serve 800
// columns; widths above 16384 stay at the largest size.
std::uint32_t TransformFor(std::uint32_t width)
{
    std::uint32_t size = 1024;
    while (size < 2 * width && size < 32768)
        size *= 2;
    return size;
}

} // namespace

void InstallReceiverDsp(std::shared_ptr<AudioMaster> master)
{
    // The factory keeps the master alive and gives the same one to each chain it makes. Receivers
    // that exist already keep the chain they have.
    SetReceiverChainFactory(
        [master](Receiver&) -> std::unique_ptr<IReceiverChain> { return std::make_unique<ReceiverDsp>(master); });
}

ReceiverDsp::ReceiverDsp(std::shared_ptr<AudioMaster> master, AudioHost& host) : _chain(*this), _output(host)
{
    _output.SetMaster(std::move(master));
    // A device that does not play is the program's to hear of; the receiver plays on silently.
    _output.SetErrorHandler([](const std::string& message) { ReportError(ErrorKind::IO, message); });
}

ReceiverDsp::~ReceiverDsp() = default;

// Builds the chain's settings afresh from the receiver's and the device's. Numbers that become
// enumerations are checked before the cast, so one out of range turns into a default instead of an
// invalid mode: demodulator 0 or 9 becomes AM.
dsp::ReceiverChainSettings ReceiverDsp::ChainSettings(const ReceiverSettings& r, const DeviceState& device)
{
    dsp::ReceiverChainSettings s;
    const std::int32_t demodulator = r.demodulator;
    s.demodulator =
        demodulator >= 1 && demodulator <= 8 ? static_cast<dsp::Demodulator>(demodulator) : dsp::Demodulator::AM;
    s.tuneFrequency = r.tuneFrequency;
    s.bandwidth = r.bandwidth;
    s.filterLower = r.filterLower;
    s.filterUpper = r.filterUpper;
    // The map starts empty, so a notch removed from the receiver disappears here too.
    for (const auto& [id, notch] : r.notches)
        s.notches[id] = dsp::NotchSetting{notch.offset, notch.bandwidth};
    s.cwShift = r.cwShift;
    s.narrowbandNoiseBlanker = r.narrowbandNoiseBlanker;
    s.narrowbandNoiseBlankerThreshold = r.narrowbandNoiseBlankerThreshold;
    // The wideband blanker is set on the device, so its receivers share it, unlike the narrowband
    // one above.
    s.widebandNoiseBlanker = device.widebandNoiseBlanker;
    s.widebandNoiseBlankerThreshold = device.widebandNoiseBlankerThreshold;
    s.volume = r.volume;
    s.mute = r.mute;
    s.routing =
        r.routing >= 0 && r.routing <= 2 ? static_cast<dsp::AudioRoutingMode>(r.routing) : dsp::AudioRoutingMode::Both;
    s.audioFilterEnable = r.audioFilterEnable;
    s.audioLimitersEnable = r.audioLimitersEnable;
    s.amLowCut = r.amLowCut;
    s.ssbLowCut = r.ssbLowCut;
    s.nfmLowCut = r.nfmLowCut;
    s.wfmLowCut = r.wfmLowCut;
    s.wfmHighCut = r.wfmHighCut;
    s.wfmStereo = r.wfmStereo;
    // Values other than 50 and 75 become 0: 60, for example, is not rounded to the nearer one.
    s.wfmDeemphasis = r.wfmDeemphasis == 50 || r.wfmDeemphasis == 75 ? r.wfmDeemphasis : 0;
    s.noiseReduction = r.noiseReduction;
    s.agcEnable = r.agcEnable;
    s.agcThreshold = static_cast<float>(r.agcThreshold);
    s.agcAttack = r.agcAttack;
    s.agcRelease = r.agcRelease;
    s.agcHold = r.agcHold;
    s.agcMaxGain = r.agcMaxGain;
    const std::int32_t mode = r.powerMeasurementMode;
    s.powerMeasurementMode =
        mode >= 0 && mode <= 2 ? static_cast<dsp::PowerMeasurementMode>(mode) : dsp::PowerMeasurementMode::RMS;
    s.squelchEnable = r.squelchEnable;
    s.squelchThreshold = r.squelchThreshold;
    s.samReportOffset = r.samReportOffset;
    s.rdsEnable = r.rdsEnable;
    s.rbdsStandard = r.rbdsStandard;
    s.rdsResets = r.rdsResets;
    s.auxEnabled = r.auxEnabled;
    s.auxPreFilter = r.auxPreFilter;
    s.audioFftEnabled = r.audioFftEnabled;
    s.mpxFftEnabled = r.mpxFftEnabled;
    return s;
}

void ReceiverDsp::Refresh(Receiver& receiver, bool force)
{
    const DeviceState device = receiver.Owner().State();
    // Read before the settings are copied. A change that lands in between leaves a newer copy
    // under the older version, and the next block copies again; in the opposite order that change
    // could be missed.
    const std::uint64_t version = receiver.SettingsVersion();
    if (force || version != _settingsVersion) {
        _settingsVersion = version;
        _settings = receiver.Settings();
    }
    // Runs for each block even when the version stood still, because that version does not count
    // changes of the device's state.
    _chain.Configure(ChainSettings(_settings, device));
    // The output device follows its index; a receiver without one plays into the silent sink.
    if (!_outputOpen || _settings.audioOutputDevice != _outputIndex) {
        // Reached when the index changed or the output was closed. The flag below records that
        // Open was called, not that the device plays, so a failing device is not tried again with
        // each block.
        _outputIndex = _settings.audioOutputDevice;
        _output.Open(_outputIndex);
        _outputOpen = true;
    }
}

void ReceiverDsp::Reset(Receiver& receiver)
{
    // Set here too, so that the On... methods have a receiver if the chain calls them while it is
    // reset or configured.
    _receiver = &receiver;
    _chain.Reset();
    _aux.Reset();
    _audio.Reset();
    _mpx.Reset();
    // Forced, so that the settings are copied even if their version has not moved since the last
    // run.
    Refresh(receiver, true);
    _receiver = nullptr;
}

void ReceiverDsp::Stopped(Receiver&)
{
    // A stopped receiver holds no output device.
    _output.Close();
    // Without this, an unchanged device index would keep Refresh from opening the output at the
    // next start.
    _outputOpen = false;
}

void ReceiverDsp::Paused(Receiver&)
{
    // Nothing to play until the device streams again: the output device is let go, so that its
    // threads and the sound server's stream sleep; the next block opens it again.
    _output.Close();
    _outputOpen = false;
}

void ReceiverDsp::Process(const IqBlock& block, Receiver& receiver)
{
    _receiver = &receiver;
    Refresh(receiver, false);
    // The cast needs dsp::Complex to have the layout of std::complex<float>, two floats with the
    // real part first. A negative peak or a null split goes through unchanged and means that the
    // device did not supply it.
    _chain.Process(reinterpret_cast<const dsp::Complex*>(block.samples), block.count, block.sampleRate,
                   block.centerFrequency, block.peak, block.split);
    _receiver = nullptr;
}

void ReceiverDsp::OnAudio(const float* interleaved, std::size_t frames, bool squelchMuted)
{
    // The receiver counts floats and the output counts frames: 480 stereo frames are 960 floats.
    _receiver->DeliverAudio(interleaved, static_cast<std::uint32_t>(2 * frames), squelchMuted);
    _output.Write(interleaved, frames);
}

void ReceiverDsp::OnPowerMeasurement(float smeterValue, float powerDbm, float snrDb)
{
    _receiver->DeliverPowerMeasurement(smeterValue, powerDbm, snrDb);
}

void ReceiverDsp::OnOverload(bool overload)
{
    _receiver->DeliverOverload(overload);
}

void ReceiverDsp::OnWfmStereo(bool pilotLocked)
{
    _receiver->DeliverWfmStereo(pilotLocked);
}

void ReceiverDsp::OnSamOffset(float offsetHz)
{
    _receiver->DeliverSamOffset(offsetHz);
}

void ReceiverDsp::OnRdsUpdate(const dsp::RdsGroupDecoderUpdate& update)
{
    // The text pointers belong to the strings in update and last only as long as it does.
    _receiver->DeliverRdsUpdate(static_cast<std::int32_t>(update.updateType), update.piCode,
                                update.programService.c_str(), update.radioText.c_str(), update.programType.c_str(),
                                update.isAText);
}

void ReceiverDsp::OnRdsConstellation(const float* points, std::size_t floats)
{
    _receiver->DeliverRdsConstellation(points, static_cast<std::uint32_t>(floats));
}

void ReceiverDsp::OnAuxSamples(const dsp::Complex* samples, std::size_t n, double sampleRate)
{
    // Centred on the tuned frequency; each zoom step narrows the span by 10^0.15.
    SpectrumRowFeed::View view;
    // The view is rebuilt from the settings copied by Refresh at each call, so a changed size,
    // zoom or level applies from the next block.
    view.fftSize = _settings.auxFftSize;
    view.window = static_cast<FftWindowType>(_settings.auxWindow);
    // Keeps the rate usable: 0 becomes 1 row per second and 100 becomes 60.
    view.rowsPerSecond = std::clamp<std::uint32_t>(_settings.auxFftPerSecond, 1, 60);
    // At 48,000 samples per second, zoom 5 divides by about 5.62 and leaves some 8,536 Hz, half on
    // each side of the tuned frequency. Steps beyond 15 change nothing.
    const double span = sampleRate / std::pow(10.0, 0.15 * std::min(_settings.auxZoom, kAuxZoomSteps));
    view.low = -span / 2.0;
    view.high = span / 2.0;
    view.topLevel = _settings.auxTopLevel;
    view.bottomLevel = _settings.auxBottomLevel;
    view.width = _settings.auxOutputWidth;
    // The lambda reads _receiver when a row is ready, so it has to run before this call returns.
    _aux.ProcessComplex(samples, n, sampleRate, view,
                        [this](const std::uint8_t* row, std::uint32_t width) { _receiver->DeliverAuxFft(row, width); });
}

namespace {

// The audio and multiplex spectra: from 0 Hz to half the rate, at fixed levels.
SpectrumRowFeed::View BasebandView(std::uint32_t width, double sampleRate, std::int32_t top, std::int32_t bottom)
{
    SpectrumRowFeed::View view;
    view.width = width;
    // These spectra take no transform size from the settings, so it follows from the row width.
    view.fftSize = TransformFor(width);
    view.rowsPerSecond = kSpectrumRowsPerSecond;
    view.low = 0.0;
    // Half the rate is the highest frequency real samples can carry: 48,000 per second gives a row
    // from 0 to 24,000 Hz.
    view.high = sampleRate / 2.0;
    view.topLevel = top;
    view.bottomLevel = bottom;
    return view;
}

} // namespace

void ReceiverDsp::OnAudioSpectrumSamples(const float* samples, std::size_t n, double sampleRate)
{
    const auto view = BasebandView(_settings.audioFftOutputWidth, sampleRate, kAudioTopLevel, kAudioBottomLevel);
    // Audio and multiplex samples go to separate feeds, so neither disturbs the samples or row
    // timing of the other.
    _audio.ProcessReal(samples, n, sampleRate, view, [this](const std::uint8_t* row, std::uint32_t width) {
        _receiver->DeliverAudioFft(row, width);
    });
}

void ReceiverDsp::OnMpxSamples(const float* samples, std::size_t n, double sampleRate)
{
    // At 192,000 samples per second the row runs from 0 to 96,000 Hz, with levels from -70 to 0.
    const auto view = BasebandView(_settings.mpxFftOutputWidth, sampleRate, kMpxTopLevel, kMpxBottomLevel);
    _mpx.ProcessReal(samples, n, sampleRate, view,
                     [this](const std::uint8_t* row, std::uint32_t width) { _receiver->DeliverMpxFft(row, width); });
}

} // namespace tessaro
