#pragma once

#include "tessaro/audio/AudioHost.h"
#include "tessaro/audio/AudioMaster.h"
#include "tessaro/dsp/GainRamp.h"
#include "tessaro/dsp/Resampler.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tessaro {

enum class AudioOutputState {
    Closed,
    Silent,  // no output device: the silent sink takes the frames
    Opening, // the device is being opened, or is open and has not pulled yet
    Playing, // the device pulls the frames
    Lost,    // the device could not be opened or stopped: the silent sink takes the frames meanwhile
};

// What an output dropped to stay in time.
struct AudioOutputCounts
{
    std::uint64_t underruns = 0;     // the buffer ran dry
    std::uint64_t droppedFrames = 0; // found the buffer full, or cut from a backlog
};

// How long an output waits on its device.
struct AudioOutputTiming
{
    // Without a pull from the device for this long, the silent sink takes the frames.
    std::chrono::milliseconds idle{150};
    // A device that pulls nothing for this long is lost...
    std::chrono::milliseconds stall{500};
    // ...or for this long in its first seconds: a sound server can take a while to wake a sink.
    std::chrono::milliseconds startGrace{4000};
    // Between tries to open a device that is not playing.
    std::chrono::milliseconds reopen{2000};
};

// One receiver's audio output: 48 000 interleaved stereo frames a second, written by the receiver's
// chain on the device's stream thread and played by an output device of the host, chosen by its
// position in the host's device list. Without a device (none chosen, or none at that position) the
// silent sink takes the frames as they are written: the stream's own clock is the only one, with
// nothing to buffer, resample or pace. Whenever a chosen device does not pull the frames (while it
// opens, until it pulls in step with the clock, while it does not pull, after it stopped) a silent
// sink takes them at the same pace in real time, so that everything else behaves the same and
// nothing piles up for the device: a sound server that fills its buffer at once and then waits for
// its sink gets silence meanwhile, and then plays from the target fill.
//
// A device that cannot be opened, stops or pulls nothing for a while is reported once through the
// error handler and opened again every few seconds until it plays.
//
// The stream's clock and the audio clock differ: a small resampler in front of the buffer keeps the
// buffer near its target fill (within half a percent of the nominal rate); a buffer that runs dry
// counts an underrun and is filled to the target again before it plays on; a backlog that stays well
// past the target is cut back at once with a short crossfade; frames that find the buffer full are
// dropped. The drops count as dropped frames.
class AudioOutput
{
public:
    static constexpr double kSampleRate = AudioHost::kSampleRate;

    using ErrorHandler = std::function<void(const std::string& message)>;

    explicit AudioOutput(AudioHost& host = AudioHost::System(), AudioOutputTiming timing = {});
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Plays into the device at `deviceIndex` of the host's device list; opening happens in the
    // background. -1, or a position the list does not have, is none: the frames are taken as they
    // are written, and the output runs no thread of its own.
    void Open(int deviceIndex);
    // Opens the silent sink paced in real time; `paced` false leaves the pulling to the caller (Pull).
    void OpenSilent(bool paced = true);
    void Close();
    bool IsOpen() const { return _open.load(); }
    int DeviceIndex() const { return _deviceIndex.load(); }
    AudioOutputState State() const { return _state.load(); }

    // The engine-wide mute and gain applied to what is written; none plays at unity.
    void SetMaster(std::shared_ptr<AudioMaster> master);
    // Called on the output's own thread; set before Open.
    void SetErrorHandler(ErrorHandler handler) { _onError = std::move(handler); }

    // Producer side.
    void Write(const float* interleaved, std::size_t frames);
    // Consumer side (the device's callback or the silent sink).
    void Pull(float* interleaved, std::size_t frames);

    std::uint64_t Underruns() const { return _underruns.load(); }
    std::uint64_t DroppedFrames() const { return _dropped.load(); }
    AudioOutputCounts Counts() const { return {Underruns(), DroppedFrames()}; }
    std::uint64_t FramesPulled() const { return _pulled.load(); }
    std::size_t BufferedFrames() const;
    std::size_t TargetFrames() const { return _target; }
    // What the output holds on its way to the speaker: the buffer, and the device's own latency
    // while a device plays.
    double BufferedSeconds() const;
    // Output frames per input frame, less one.
    double Correction() const { return _correction.load(); }

private:
    static void PullFromDevice(void* context, float* interleaved, std::size_t frames);
    // On the device's thread: whether the device, pulling `frames` now, has pulled in step with the
    // clock long enough to play.
    bool WarmUp(std::int64_t lastPull, std::int64_t now, std::size_t frames);
    std::size_t Space() const;
    void Push(const float* interleaved, std::size_t frames);
    enum class Sink { Device, Paced, Pulled, Writer };
    void Start(int deviceIndex, Sink sink);
    void Run(int deviceIndex);
    void TakeFramesAsWritten();
    void Report(const std::string& message) const;

    static constexpr std::size_t kCapacity = 48000; // frames

    AudioHost& _host;
    const AudioOutputTiming _timing;
    std::shared_ptr<AudioMaster> _master;
    ErrorHandler _onError;

    std::vector<float> _ring;
    std::atomic<std::uint64_t> _written{0}; // frames
    std::atomic<std::uint64_t> _read{0};
    const std::size_t _target = 2880; // 60 ms

    // Consumer side, under _pullMutex.
    std::mutex _pullMutex;
    std::atomic<bool> _refilling{true}; // read by the producer too
    std::size_t _windowLowest = 0;
    std::size_t _windowPulled = 0;
    std::atomic<std::uint64_t> _cuts{0};

    // Producer side.
    std::unique_ptr<dsp::Resampler> _left;
    std::unique_ptr<dsp::Resampler> _right;
    std::vector<float> _inLeft, _inRight, _outLeft, _outRight, _outInterleaved;
    double _smoothedFill = 0.0;
    double _integral = 0.0;
    bool _haveFill = false;
    std::uint64_t _cutsSeen = 0;
    dsp::GainRamp _masterGain;
    std::atomic<double> _correction{0.0};

    std::atomic<std::uint64_t> _underruns{0};
    std::atomic<std::uint64_t> _dropped{0};
    std::atomic<std::uint64_t> _pulled{0};

    // The device's pulls, for the output's thread.
    std::atomic<std::uint64_t> _devicePulled{0};
    std::atomic<std::int64_t> _lastDevicePull{0}; // steady-clock nanoseconds, 0 for none since opening
    std::atomic<double> _deviceLatency{0.0};
    std::atomic<bool> _deviceWarm{false};
    std::int64_t _steadyFrom = 0; // the device's thread only, until it is warm
    std::uint64_t _steadyPulled = 0;

    std::mutex _lifeMutex;
    std::atomic<bool> _open{false};
    std::atomic<bool> _writerClocked{false}; // no device: Write takes the frames itself
    std::atomic<int> _deviceIndex{-1};
    std::atomic<AudioOutputState> _state{AudioOutputState::Closed};
    std::mutex _wakeMutex;
    std::condition_variable _wake;
    bool _stop = false;  // under _wakeMutex
    std::thread _worker; // opens and watches the device, and paces the silent sink meanwhile
};

} // namespace tessaro
