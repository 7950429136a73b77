/*
 * Lists the PortAudio outputs by name and opens callback streams on them. One host mutex guards
 * the library's set-up state, the count of open streams and the last scan. Opening sets the
 * library up if needed and counts the stream; the stream's destructor hands it back through
 * Release, which closes it, lowers the count and tears the library down at zero. The audio
 * callback takes no host lock itself and goes straight to the caller's pull function.
 */
#include "tessaro/audio/PortAudioHost.h"

#include "tessaro/audio/AudioLibraryMessages.h"

#include <cstring>
#include <portaudio.h>

namespace tessaro {

namespace {

// 10 ms a callback: left to itself the host calls back with odd sizes more often, at twice the cost.
constexpr unsigned long kFramesPerCallback = 480;

class PortAudioStream final : public AudioStream
{
public:
    PortAudioStream(PortAudioHost& host, AudioPullFn pull, void* context) : _host(host), _pull(pull), _context(context)
    {}
    ~PortAudioStream() override
    {
        // Null unless Open succeeded. OpenOutput destroys a failed stream while it still holds the
        // host's mutex, so a call to Release there would lock that mutex twice.
        if (_stream)
            _host.Release(_stream);
    }

    bool Stopped() const override { return !_host.Active(_stream); }
    double LatencySeconds() const override { return _latency; }

    // Under the host's lock.
    bool Open(PaDeviceIndex device)
    {
        PaStreamParameters parameters{};
        parameters.device = device;
        parameters.channelCount = 2;
        parameters.sampleFormat = paFloat32;
        parameters.suggestedLatency = Pa_GetDeviceInfo(device)->defaultHighOutputLatency;
        PaStream* stream = nullptr;
        if (Pa_OpenStream(&stream, nullptr, &parameters, AudioHost::kSampleRate, kFramesPerCallback, paClipOff,
                          &PortAudioStream::Callback, this) != paNoError)
            return false;
        if (Pa_StartStream(stream) != paNoError) {
            Pa_CloseStream(stream);
            return false;
        }
        const PaStreamInfo* info = Pa_GetStreamInfo(stream);
        _latency = info ? info->outputLatency : parameters.suggestedLatency;
        // Set last, so that the destructor releases only a stream that was started, the same ones
        // that OpenOutput counts.
        _stream = stream;
        return true;
    }

private:
    static int Callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags, void* user)
    {
        auto* self = static_cast<PortAudioStream*>(user);
        self->_pull(self->_context, static_cast<float*>(output), frames);
        return paContinue;
    }

    PortAudioHost& _host;
    AudioPullFn _pull;
    void* _context;
    PaStream* _stream = nullptr;
    double _latency = 0.0;
};

} // namespace

PortAudioHost& PortAudioHost::Instance()
{
    static PortAudioHost host;
    return host;
}

bool PortAudioHost::SetUp()
{
    if (_setUp)
        return true;
    RouteAudioLibraryMessages();
    if (Pa_Initialize() != paNoError)
        return false;
    _setUp = true;
    ReadDevices();
    return true;
}

void PortAudioHost::TearDown()
{
    // Does nothing while a stream is open, so callers can use it after a failed open as well as
    // after a close.
    if (_setUp && _streams == 0) {
        Pa_Terminate();
        _setUp = false;
    }
}

void PortAudioHost::ReadDevices()
{
    _scan.names.clear();
    // A negative count is an error code; the loop then makes no turn and the list stays empty.
    const PaDeviceIndex count = Pa_GetDeviceCount();
    for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (info && info->maxOutputChannels > 0 && info->name)
            _scan.names.emplace_back(info->name);
    }
    _scan.scanned = std::chrono::steady_clock::now();
    _haveScan = true;
}

AudioDeviceScan PortAudioHost::ScanOutputDevices()
{
    std::lock_guard lock(_mutex);
    // SetUp copies the device names into _scan, so the teardown right after it loses nothing. With
    // a stream open, the last list is answered with its old time.
    if (_streams == 0) {
        TearDown();
        if (SetUp())
            TearDown();
        else
            _scan = AudioDeviceScan{{}, std::chrono::steady_clock::now()};
        _haveScan = true;
    }
    return _scan;
}

AudioDeviceScan PortAudioHost::KnownOutputDevices()
{
    {
        std::lock_guard lock(_mutex);
        if (_haveScan)
            return _scan;
    }
    return ScanOutputDevices();
}

std::unique_ptr<AudioStream> PortAudioHost::OpenOutput(const std::string& name, AudioPullFn pull, void* context)
{
    std::lock_guard lock(_mutex);
    if (!SetUp())
        return nullptr;
    PaDeviceIndex chosen = paNoDevice;
    const PaDeviceIndex count = Pa_GetDeviceCount();
    // The first output of that name wins. An index holds only while the library stays set up,
    // which the mutex ensures until the stream is open.
    for (PaDeviceIndex i = 0; i < count && chosen == paNoDevice; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (info && info->maxOutputChannels > 0 && info->name && name == info->name)
            chosen = i;
    }
    auto stream = std::make_unique<PortAudioStream>(*this, pull, context);
    if (chosen == paNoDevice || !stream->Open(chosen)) {
        TearDown();
        return nullptr;
    }
    ++_streams;
    return stream;
}

void PortAudioHost::Release(void* stream)
{
    std::lock_guard lock(_mutex);
    Pa_AbortStream(static_cast<PaStream*>(stream));
    Pa_CloseStream(static_cast<PaStream*>(stream));
    --_streams;
    TearDown();
}

bool PortAudioHost::Active(void* stream)
{
    std::lock_guard lock(_mutex);
    return Pa_IsStreamActive(static_cast<PaStream*>(stream)) == 1;
}

} // namespace tessaro
