#pragma once

#include "tessaro/audio/AudioMaster.h"
#include "tessaro/dsp/Resampler.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tessaro {

// One receiver's audio output: 48 000 interleaved stereo frames a second, written by the receiver's
// chain on the device's stream thread and played by a PortAudio output device chosen by its position
// among the output devices. Without an output device (a headless machine), or when it cannot be
// opened, a silent sink takes the frames at the same pace in real time, so that everything else
// behaves the same: opened in the background, it takes them as they are written, the stream's own
// clock being the only one (nothing to buffer or resample).
//
// The stream's clock and the audio clock differ: a small resampler in front of the buffer keeps the
// buffer near its target fill (within half a percent of the nominal rate); a buffer that runs dry
// counts an underrun and is filled to the target again before it plays on; frames that find the
// buffer full are dropped and counted.
class AudioOutput
{
public:
    static constexpr double kSampleRate = 48000.0;

    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the output; true when a device plays, false when the silent sink took over.
    bool Open(int deviceIndex);
    // The same without waiting for the device (which may take a while to set up); frames written
    // meanwhile are kept for it.
    void OpenInBackground(int deviceIndex);
    // Opens the silent sink; `paced` false leaves the pulling to the caller (Pull).
    void OpenSilent(bool paced = true);
    void Close();
    bool IsOpen() const { return _open; }
    bool IsSilent() const { return _silent.load(); }
    int DeviceIndex() const { return _deviceIndex; }

    // The engine-wide mute and gain applied to what is written; none plays at unity.
    void SetMaster(std::shared_ptr<const AudioMaster> master) { _master = std::move(master); }

    // Producer side.
    void Write(const float* interleaved, std::size_t frames);
    // Consumer side (the device's callback or the silent sink's pacer).
    void Pull(float* interleaved, std::size_t frames);

    std::uint64_t Underruns() const { return _underruns.load(); }
    std::uint64_t DroppedFrames() const { return _dropped.load(); }
    std::uint64_t FramesPulled() const { return _pulled.load(); }
    std::size_t BufferedFrames() const;
    std::size_t TargetFrames() const { return _target; }
    // Output frames per input frame, less one.
    double Correction() const { return _correction.load(); }

private:
    std::size_t Space() const;
    void Push(const float* interleaved, std::size_t frames);
    void RunPacer();
    bool OpenDevice(int deviceIndex);
    void CloseDevice();

    static constexpr std::size_t kCapacity = 48000; // frames

    std::shared_ptr<const AudioMaster> _master;
    std::vector<float> _ring;
    std::atomic<std::uint64_t> _written{0}; // frames
    std::atomic<std::uint64_t> _read{0};
    std::size_t _target = 4800;
    std::atomic<bool> _refilling{true};

    // Drift control, producer side.
    std::unique_ptr<dsp::Resampler> _left;
    std::unique_ptr<dsp::Resampler> _right;
    std::vector<float> _inLeft, _inRight, _outLeft, _outRight, _outInterleaved;
    double _smoothedFill = 0.0;
    double _integral = 0.0;
    bool _haveFill = false;
    std::chrono::steady_clock::time_point _lastWrite{};
    std::atomic<double> _correction{0.0};

    std::atomic<std::uint64_t> _underruns{0};
    std::atomic<std::uint64_t> _dropped{0};
    std::atomic<std::uint64_t> _pulled{0};

    std::mutex _lifeMutex;
    bool _open = false;
    std::atomic<bool> _silent{true};
    std::atomic<bool> _writerClocked{false}; // the silent sink of OpenInBackground
    int _deviceIndex = -1;
    void* _stream = nullptr;
    bool _paInitialised = false;
    std::atomic<bool> _stop{false};
    std::thread _worker; // opens the device, or paces the silent sink
};

} // namespace tessaro
