#include "tessaro/audio/AudioOutput.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessaro {

namespace {

using Clock = std::chrono::steady_clock;

// A second-order loop on the fill level: natural frequency 0.15 rad/s, damping 0.8; the fill is
// smoothed over a second so that the bursts in which the stream arrives do not wobble the pitch.
constexpr double kProportional = 0.24; // per second of fill error
constexpr double kIntegral = 0.0225;   // per second squared
constexpr double kMaxCorrection = 0.005;
constexpr double kFillSeconds = 1.0;

// A backlog is judged on the lowest fill over this many pulled frames, so that the bursts in which
// frames arrive and leave do not count; it is cut when that stays this far past the target.
constexpr std::size_t kCutWindow = 12000; // 250 ms
constexpr std::size_t kCutMargin = 2400;  // 50 ms
constexpr std::size_t kCrossfade = 96;    // 2 ms

constexpr std::size_t kPacerChunk = 4800;
constexpr auto kPacerStep = std::chrono::milliseconds(5);
constexpr std::size_t kPacerStepFrames = 240;
// A device plays the frames once it has pulled in step with the clock for this long: a sound server
// fills its own buffer at once and may then take nothing while it starts (a tenth of a second and
// more), and what the clock gave meanwhile would pile up behind its first pulls.
constexpr auto kWarmUp = std::chrono::milliseconds(30);
constexpr double kWarmUpSlackSeconds = 0.025;
// While the device pulls, the thread only watches it: a wake-up now and then is enough.
constexpr auto kWatchStep = std::chrono::milliseconds(25);
constexpr std::uint32_t kMasterRampFrames = 240; // 5 ms

std::shared_ptr<const dsp::ResamplerBank> DriftBank()
{
    return std::make_shared<const dsp::ResamplerBank>(AudioOutput::kSampleRate, 20000.0, 23500.0, 70.0, 128);
}

std::int64_t Nanoseconds(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

Clock::time_point FromNanoseconds(std::int64_t ns)
{
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns)));
}

} // namespace

AudioOutput::AudioOutput(AudioHost& host, AudioOutputTiming timing)
    : _host(host), _timing(timing), _ring(2 * kCapacity, 0.0f), _masterGain(kMasterRampFrames)
{
    const auto bank = DriftBank();
    _left = std::make_unique<dsp::Resampler>(bank, kSampleRate, kSampleRate);
    _right = std::make_unique<dsp::Resampler>(bank, kSampleRate, kSampleRate);
}

AudioOutput::~AudioOutput()
{
    Close();
    if (_master)
        _master->Detach(this);
}

void AudioOutput::SetMaster(std::shared_ptr<AudioMaster> master)
{
    if (_master)
        _master->Detach(this);
    _master = std::move(master);
    if (_master)
        _master->Attach(this);
}

void AudioOutput::Open(int deviceIndex)
{
    // No device chosen: the writer's clock is the only one.
    Start(deviceIndex, deviceIndex >= 0 ? Sink::Device : Sink::Writer);
}

void AudioOutput::OpenSilent(bool paced)
{
    Start(-1, paced ? Sink::Paced : Sink::Pulled);
}

void AudioOutput::Start(int deviceIndex, Sink sink)
{
    Close();
    std::lock_guard lock(_lifeMutex);
    {
        std::lock_guard wake(_wakeMutex);
        _stop = false;
    }
    _deviceIndex = deviceIndex;
    _state = deviceIndex >= 0 ? AudioOutputState::Opening : AudioOutputState::Silent;
    _writerClocked = sink == Sink::Writer;
    _open = true;
    if (sink == Sink::Device || sink == Sink::Paced)
        _worker = std::thread([this, deviceIndex] { Run(deviceIndex); });
}

void AudioOutput::TakeFramesAsWritten()
{
    std::lock_guard pull(_pullMutex);
    _writerClocked = true;
    // What was written meanwhile counts as taken.
    const std::uint64_t written = _written.load(std::memory_order_acquire);
    _pulled += written - _read.load(std::memory_order_relaxed);
    _read.store(written, std::memory_order_release);
}

void AudioOutput::Close()
{
    std::lock_guard lock(_lifeMutex);
    {
        std::lock_guard wake(_wakeMutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_worker.joinable())
        _worker.join();
    _open = false;
    _writerClocked = false;
    _state = AudioOutputState::Closed;
    std::lock_guard pull(_pullMutex);
    _written = 0;
    _read = 0;
    _refilling = true;
    _haveFill = false;
    _integral = 0.0;
    _correction = 0.0;
    _left->Reset();
    _right->Reset();
}

void AudioOutput::Report(const std::string& message) const
{
    if (_onError)
        _onError(message);
}

void AudioOutput::PullFromDevice(void* context, float* interleaved, std::size_t frames)
{
    auto* self = static_cast<AudioOutput*>(context);
    self->_devicePulled.fetch_add(frames, std::memory_order_relaxed);
    const std::int64_t now = Nanoseconds(Clock::now());
    const std::int64_t last = self->_lastDevicePull.exchange(now, std::memory_order_acq_rel);
    if (!self->_deviceWarm.load(std::memory_order_acquire) && !self->WarmUp(last, now, frames)) {
        // Its own buffer, and the wait for its server: silence, while the silent sink keeps the
        // buffer at its target.
        std::fill(interleaved, interleaved + 2 * frames, 0.0f);
        return;
    }
    self->Pull(interleaved, frames);
}

bool AudioOutput::WarmUp(std::int64_t lastPull, std::int64_t now, std::size_t frames)
{
    if (lastPull == 0) {
        _steadyFrom = now;
        _steadyPulled = 0;
    }
    // Behind the clock by more than a pull or two: it waited, and counts from here.
    const double owed =
        static_cast<double>(now - _steadyFrom) * 1e-9 * kSampleRate - static_cast<double>(_steadyPulled);
    if (owed > std::max(2.0 * static_cast<double>(frames), kWarmUpSlackSeconds * kSampleRate)) {
        _steadyFrom = now;
        _steadyPulled = 0;
    }
    _steadyPulled += frames;
    if (now - _steadyFrom < std::chrono::duration_cast<std::chrono::nanoseconds>(kWarmUp).count())
        return false;
    _deviceWarm.store(true, std::memory_order_release);
    return true;
}

void AudioOutput::Run(int deviceIndex)
{
    std::string name;
    bool haveDevice = false;
    if (deviceIndex >= 0) {
        const auto known = _host.KnownOutputDevices().names;
        if (static_cast<std::size_t>(deviceIndex) < known.size()) {
            name = known[static_cast<std::size_t>(deviceIndex)];
            haveDevice = true;
        }
    }
    if (deviceIndex >= 0 && !haveDevice) {
        // None at that position: nothing to open or pace.
        _state = AudioOutputState::Silent;
        TakeFramesAsWritten();
        return;
    }

    std::unique_ptr<AudioStream> stream;
    Clock::time_point nextTry = Clock::now();
    Clock::time_point openedAt{};
    std::uint64_t pulledAtOpen = 0;
    // Once for each time the device does not play: it is tried again quietly until it plays.
    bool reported = false;
    const auto lost = [&](Clock::time_point now, const std::string& why) {
        _state = AudioOutputState::Lost;
        nextTry = now + _timing.reopen;
        if (!reported) {
            reported = true;
            Report("The audio output device \"" + name + "\" " + why + "; the receiver plays silently meanwhile");
        }
    };

    std::vector<float> scratch(2 * kPacerChunk);
    bool pacing = false;
    Clock::time_point paceFrom{};
    std::uint64_t paced = 0;

    std::unique_lock wake(_wakeMutex);
    while (!_stop) {
        wake.unlock();
        Clock::time_point now = Clock::now();
        if (haveDevice && !stream && now >= nextTry) {
            _lastDevicePull = 0;
            _deviceWarm = false;
            stream = _host.OpenOutput(name, &AudioOutput::PullFromDevice, this);
            now = Clock::now();
            if (stream) {
                openedAt = now;
                pulledAtOpen = _devicePulled.load();
                _deviceLatency = stream->LatencySeconds();
                _state = AudioOutputState::Opening;
            } else {
                lost(now, "cannot be opened");
            }
        }
        const std::int64_t last = _lastDevicePull.load(std::memory_order_acquire);
        const Clock::time_point lastPull = last != 0 ? FromNanoseconds(last) : openedAt;
        const bool pulling = last != 0 && now - lastPull < _timing.idle && _deviceWarm.load();
        if (stream) {
            const auto quiet = now - std::max(lastPull, openedAt);
            const auto limit = now - openedAt < _timing.startGrace ? _timing.startGrace : _timing.stall;
            if (stream->Stopped() || quiet > limit) {
                stream.reset();
                lost(now, "stopped playing");
            } else {
                _state = pulling ? AudioOutputState::Playing : AudioOutputState::Opening;
                // A second played: a later failure is news again.
                if (_devicePulled.load() - pulledAtOpen >= static_cast<std::uint64_t>(kSampleRate))
                    reported = false;
            }
        }

        // The silent sink takes the frames while no device plays them.
        if (stream && pulling) {
            pacing = false;
        } else {
            if (!pacing) {
                pacing = true;
                paceFrom = now;
                paced = 0;
            }
            const auto due =
                static_cast<std::uint64_t>(std::chrono::duration<double>(now - paceFrom).count() * kSampleRate);
            std::uint64_t owed = due - std::min(due, paced);
            if (_refilling.load()) {
                // Nothing is owed while the buffer fills; what came past the target meanwhile (while
                // a device opened) goes at once, so that the device starts at the target.
                const std::size_t buffered = BufferedFrames();
                owed = std::max(buffered > _target ? buffered - _target : 0, kPacerStepFrames);
            }
            paced = due;
            while (owed > 0) {
                const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(owed, kPacerChunk));
                Pull(scratch.data(), take);
                owed -= take;
            }
        }
        wake.lock();
        _wake.wait_for(wake, pacing ? kPacerStep : kWatchStep, [this] { return _stop; });
    }
    wake.unlock();
    stream.reset();
}

std::size_t AudioOutput::BufferedFrames() const
{
    return static_cast<std::size_t>(_written.load(std::memory_order_acquire) - _read.load(std::memory_order_acquire));
}

double AudioOutput::BufferedSeconds() const
{
    if (_writerClocked.load())
        return 0.0;
    const double device = State() == AudioOutputState::Playing ? _deviceLatency.load() : 0.0;
    return static_cast<double>(BufferedFrames()) / kSampleRate + device;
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
        // No device: taken as they come.
        _pulled += frames;
        return;
    }
    // Steer the rate by the fill level, except while the buffer is being filled after a start or a
    // dry spell; far from the target (until a backlog is cut) only the proportional part acts.
    const std::uint64_t cuts = _cuts.load();
    if (cuts != _cutsSeen) {
        _cutsSeen = cuts;
        _haveFill = false;
    }
    if (!_refilling.load()) {
        const double fill = static_cast<double>(BufferedFrames());
        const double seconds = static_cast<double>(frames) / kSampleRate;
        const double smoothing = 1.0 - std::exp(-seconds / kFillSeconds);
        _smoothedFill = _haveFill ? _smoothedFill + smoothing * (fill - _smoothedFill) : fill;
        _haveFill = true;
        const double error = (_smoothedFill - static_cast<double>(_target)) / kSampleRate;
        if (std::abs(_smoothedFill - static_cast<double>(_target)) < static_cast<double>(kCutMargin))
            _integral =
                std::clamp(_integral + error * seconds, -kMaxCorrection / kIntegral, kMaxCorrection / kIntegral);
        _correction = std::clamp(-(kProportional * error + kIntegral * _integral), -kMaxCorrection, kMaxCorrection);
    }
    const double ratio = 1.0 + _correction.load();
    _left->SetRates(1.0, ratio);
    _right->SetRates(1.0, ratio);
    if (_inLeft.size() < frames) {
        _inLeft.resize(frames);
        _inRight.resize(frames);
    }
    _masterGain.SetTarget(!_master        ? 1.0f
                          : _master->mute ? 0.0f
                                          : static_cast<float>(_master->gainPercent.load()) / 100.0f);
    for (std::size_t f = 0; f < frames; ++f) {
        const float gain = _masterGain.Next();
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
    std::lock_guard lock(_pullMutex);
    _pulled += frames;
    const std::uint64_t written = _written.load(std::memory_order_acquire);
    std::uint64_t read = _read.load(std::memory_order_relaxed);
    std::size_t available = static_cast<std::size_t>(written - read);
    if (_refilling) {
        if (available < _target) {
            std::fill(interleaved, interleaved + 2 * frames, 0.0f);
            return;
        }
        _refilling = false;
        _windowLowest = std::numeric_limits<std::size_t>::max();
        _windowPulled = 0;
    }

    // A backlog cut: play on from `read` + excess, crossfading from the frames at `read`.
    std::uint64_t fadeFrom = read;
    std::size_t fade = 0;
    _windowLowest = std::min(_windowLowest, available);
    _windowPulled += frames;
    if (_windowPulled >= kCutWindow) {
        if (_windowLowest > _target + kCutMargin) {
            const std::size_t excess = _windowLowest - _target;
            fadeFrom = read;
            read += excess;
            available -= excess;
            _dropped += excess;
            ++_cuts;
            fade = std::min({kCrossfade, frames, available});
        }
        _windowLowest = std::numeric_limits<std::size_t>::max();
        _windowPulled = 0;
    }

    std::size_t give = frames;
    if (available < frames) {
        give = available;
        ++_underruns;
        _refilling = true;
    }
    for (std::size_t f = 0; f < give; ++f, ++read) {
        const std::size_t slot = static_cast<std::size_t>(read % kCapacity);
        float left = _ring[2 * slot];
        float right = _ring[2 * slot + 1];
        if (f < fade) {
            const float w = static_cast<float>(f + 1) / static_cast<float>(fade + 1);
            const std::size_t old = static_cast<std::size_t>((fadeFrom + f) % kCapacity);
            left = w * left + (1.0f - w) * _ring[2 * old];
            right = w * right + (1.0f - w) * _ring[2 * old + 1];
        }
        interleaved[2 * f] = left;
        interleaved[2 * f + 1] = right;
    }
    std::fill(interleaved + 2 * give, interleaved + 2 * frames, 0.0f);
    _read.store(read, std::memory_order_release);
}

} // namespace tessaro
