#include "tessaro/audio/AudioOutput.h"

#include "tessaro/audio/AudioDeviceList.h"

#include <algorithm>
#include <cmath>
#include <portaudio.h>

namespace tessaro {

namespace {

// A second-order loop on the fill level: natural frequency 0.15 rad/s, damping 0.8; the fill is
// smoothed over a second so that the bursts in which the stream arrives do not wobble the pitch.
constexpr double kProportional = 0.24; // per second of fill error
constexpr double kIntegral = 0.0225;   // per second squared
constexpr double kMaxCorrection = 0.005;
constexpr double kFillSeconds = 1.0;
constexpr std::size_t kPacerChunk = 4800;

int PortAudioCallback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                      PaStreamCallbackFlags, void* user)
{
    static_cast<AudioOutput*>(user)->Pull(static_cast<float*>(output), frames);
    return paContinue;
}

std::shared_ptr<const dsp::ResamplerBank> DriftBank()
{
    return std::make_shared<const dsp::ResamplerBank>(AudioOutput::kSampleRate, 20000.0, 23500.0, 70.0, 128);
}

} // namespace

AudioOutput::AudioOutput() : _ring(2 * kCapacity, 0.0f)
{
    const auto bank = DriftBank();
    _left = std::make_unique<dsp::Resampler>(bank, kSampleRate, kSampleRate);
    _right = std::make_unique<dsp::Resampler>(bank, kSampleRate, kSampleRate);
}

AudioOutput::~AudioOutput()
{
    Close();
}

bool AudioOutput::Open(int deviceIndex)
{
    Close();
    std::lock_guard lock(_lifeMutex);
    _open = true;
    _deviceIndex = deviceIndex;
    _stop = false;
    if (OpenDevice(deviceIndex)) {
        _silent = false;
        return true;
    }
    _silent = true;
    _worker = std::thread([this] { RunPacer(); });
    return false;
}

void AudioOutput::OpenInBackground(int deviceIndex)
{
    Close();
    std::lock_guard lock(_lifeMutex);
    _open = true;
    _deviceIndex = deviceIndex;
    _stop = false;
    _silent = true;
    _worker = std::thread([this, deviceIndex] {
        if (OpenDevice(deviceIndex))
            _silent = false;
        else
            _writerClocked = true;
    });
}

void AudioOutput::OpenSilent(bool paced)
{
    Close();
    std::lock_guard lock(_lifeMutex);
    _open = true;
    _silent = true;
    _deviceIndex = -1;
    _stop = false;
    if (paced)
        _worker = std::thread([this] { RunPacer(); });
}

void AudioOutput::Close()
{
    std::lock_guard lock(_lifeMutex);
    _stop = true;
    if (_worker.joinable())
        _worker.join();
    CloseDevice();
    _open = false;
    _silent = true;
    _writerClocked = false;
    _written = 0;
    _read = 0;
    _refilling = true;
    _haveFill = false;
    _integral = 0.0;
    _correction = 0.0;
    _left->Reset();
    _right->Reset();
}

bool AudioOutput::OpenDevice(int deviceIndex)
{
    if (deviceIndex < 0)
        return false;
    std::lock_guard lock(PortAudioMutex());
    if (Pa_Initialize() != paNoError)
        return false;
    _paInitialised = true;
    // The position among the devices that can play, as the list of audio devices counts them.
    PaDeviceIndex chosen = paNoDevice;
    int position = 0;
    const PaDeviceIndex count = Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info || info->maxOutputChannels <= 0)
            continue;
        if (position++ == deviceIndex) {
            chosen = i;
            break;
        }
    }
    if (chosen != paNoDevice) {
        PaStreamParameters parameters{};
        parameters.device = chosen;
        parameters.channelCount = 2;
        parameters.sampleFormat = paFloat32;
        parameters.suggestedLatency = Pa_GetDeviceInfo(chosen)->defaultHighOutputLatency;
        PaStream* stream = nullptr;
        if (Pa_OpenStream(&stream, nullptr, &parameters, kSampleRate, paFramesPerBufferUnspecified, paClipOff,
                          PortAudioCallback, this) == paNoError) {
            if (Pa_StartStream(stream) == paNoError) {
                _stream = stream;
                return true;
            }
            Pa_CloseStream(stream);
        }
    }
    Pa_Terminate();
    _paInitialised = false;
    return false;
}

void AudioOutput::CloseDevice()
{
    std::lock_guard lock(PortAudioMutex());
    if (_stream) {
        Pa_StopStream(static_cast<PaStream*>(_stream));
        Pa_CloseStream(static_cast<PaStream*>(_stream));
        _stream = nullptr;
    }
    if (_paInitialised) {
        Pa_Terminate();
        _paInitialised = false;
    }
}

void AudioOutput::RunPacer()
{
    std::vector<float> scratch(2 * kPacerChunk);
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t done = 0;
    while (!_stop.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto due = static_cast<std::uint64_t>(elapsed * kSampleRate);
        while (done < due) {
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(due - done, kPacerChunk));
            Pull(scratch.data(), take);
            done += take;
        }
    }
}

std::size_t AudioOutput::BufferedFrames() const
{
    return static_cast<std::size_t>(_written.load(std::memory_order_acquire) - _read.load(std::memory_order_acquire));
}

std::size_t AudioOutput::Space() const
{
    return kCapacity - BufferedFrames();
}

void AudioOutput::Write(const float* interleaved, std::size_t frames)
{
    if (frames == 0)
        return;
    if (_writerClocked.load(std::memory_order_acquire)) {
        _pulled += frames;
        return;
    }
    // Steer the rate by the fill level, except while the buffer is being filled after a start or a
    // dry spell.
    if (!_refilling.load()) {
        const double fill = static_cast<double>(BufferedFrames());
        const double seconds = static_cast<double>(frames) / kSampleRate;
        const double smoothing = 1.0 - std::exp(-seconds / kFillSeconds);
        _smoothedFill = _haveFill ? _smoothedFill + smoothing * (fill - _smoothedFill) : fill;
        _haveFill = true;
        const double error = (_smoothedFill - static_cast<double>(_target)) / kSampleRate;
        _integral = std::clamp(_integral + error * seconds, -kMaxCorrection / kIntegral, kMaxCorrection / kIntegral);
        _correction = std::clamp(-(kProportional * error + kIntegral * _integral), -kMaxCorrection, kMaxCorrection);
    }
    const double ratio = 1.0 + _correction.load();
    _left->SetRates(1.0, ratio);
    _right->SetRates(1.0, ratio);
    if (_inLeft.size() < frames) {
        _inLeft.resize(frames);
        _inRight.resize(frames);
    }
    const float gain = !_master ? 1.0f : _master->mute ? 0.0f : static_cast<float>(_master->gainPercent) / 100.0f;
    for (std::size_t f = 0; f < frames; ++f) {
        _inLeft[f] = gain * interleaved[2 * f];
        _inRight[f] = gain * interleaved[2 * f + 1];
    }
    const std::size_t most = _left->MaxOutput(frames);
    if (_outLeft.size() < most) {
        _outLeft.resize(most);
        _outRight.resize(most);
        _outInterleaved.resize(2 * most);
    }
    std::size_t made = _left->Execute(_inLeft.data(), frames, _outLeft.data());
    made = std::min(made, _right->Execute(_inRight.data(), frames, _outRight.data()));
    for (std::size_t f = 0; f < made; ++f) {
        _outInterleaved[2 * f] = _outLeft[f];
        _outInterleaved[2 * f + 1] = _outRight[f];
    }
    Push(_outInterleaved.data(), made);
}

void AudioOutput::Push(const float* interleaved, std::size_t frames)
{
    const std::size_t space = Space();
    if (frames > space) {
        _dropped += frames - space;
        frames = space;
    }
    std::uint64_t at = _written.load(std::memory_order_relaxed);
    for (std::size_t f = 0; f < frames; ++f, ++at) {
        const std::size_t slot = static_cast<std::size_t>(at % kCapacity);
        _ring[2 * slot] = interleaved[2 * f];
        _ring[2 * slot + 1] = interleaved[2 * f + 1];
    }
    _written.store(at, std::memory_order_release);
}

void AudioOutput::Pull(float* interleaved, std::size_t frames)
{
    _pulled += frames;
    const std::uint64_t written = _written.load(std::memory_order_acquire);
    std::uint64_t read = _read.load(std::memory_order_relaxed);
    std::size_t available = static_cast<std::size_t>(written - read);
    if (_refilling.load()) {
        if (available < _target) {
            std::fill(interleaved, interleaved + 2 * frames, 0.0f);
            return;
        }
        _refilling = false;
    }
    std::size_t give = frames;
    if (available < frames) {
        give = available;
        ++_underruns;
        _refilling = true;
    }
    for (std::size_t f = 0; f < give; ++f, ++read) {
        const std::size_t slot = static_cast<std::size_t>(read % kCapacity);
        interleaved[2 * f] = _ring[2 * slot];
        interleaved[2 * f + 1] = _ring[2 * slot + 1];
    }
    std::fill(interleaved + 2 * give, interleaved + 2 * frames, 0.0f);
    _read.store(read, std::memory_order_release);
}

} // namespace tessaro
