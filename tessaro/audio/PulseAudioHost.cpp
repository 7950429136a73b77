/*
 * Lists the sound server's sinks and plays to one of them. A scan uses a short-lived connection
 * that it drives on the calling thread, then stores the sinks under descriptions made unique;
 * opening looks a description up there to get the server's own name. Each stream then has its own
 * connection and event thread, where the server's requests are answered from the caller's pull
 * function. Opening waits under the loop's lock for state changes, which the callbacks signal, and
 * the host's mutex covers just the stored list, not the talks with the server.
 */
#include "tessaro/audio/PulseAudioHost.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <pulse/pulseaudio.h>

namespace tessaro {

namespace {

constexpr const char* kClientName = "Orvanta";
constexpr int kOpenTimeoutMs = 3000;
// About what the PortAudio streams hold: 40 ms in the server's buffer, asked for 10 ms at a time.
constexpr pa_usec_t kTargetLatency = 40'000;
constexpr pa_usec_t kRequest = 10'000;

// At 48 000 frames a second and 8 bytes a frame, the 40 ms target comes to 15 360 bytes and a 10
// ms request to 3 840.
const pa_sample_spec kSpec{PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(AudioHost::kSampleRate), 2};

bool Ended(pa_context_state_t state)
{
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

bool Ended(pa_stream_state_t state)
{
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED;
}

// A playback stream on its own connection and event thread; the device's callback is the server's
// request for more, on that thread.
class PulseStream final : public AudioStream
{
public:
    PulseStream(AudioPullFn pull, void* context) : _pull(pull), _context(context) {}

    ~PulseStream() override
    {
        // Open can fail at any step and leaves the cleanup to this destructor, so each handle is
        // checked before it is let go.
        if (!_loop)
            return;
        pa_threaded_mainloop_lock(_loop);
        if (_stream) {
            // The callbacks go first: disconnecting changes the state, and nothing may call into
            // this object while it is being destroyed.
            pa_stream_set_write_callback(_stream, nullptr, nullptr);
            pa_stream_set_state_callback(_stream, nullptr, nullptr);
            pa_stream_disconnect(_stream);
            pa_stream_unref(_stream);
        }
        if (_server) {
            pa_context_set_state_callback(_server, nullptr, nullptr);
            pa_context_disconnect(_server);
            pa_context_unref(_server);
        }
        // The lock must be given back before the stop, which waits for the event thread to finish;
        // that thread needs the lock to get there.
        pa_threaded_mainloop_unlock(_loop);
        pa_threaded_mainloop_stop(_loop);
        pa_threaded_mainloop_free(_loop);
    }

    bool Stopped() const override { return _ended.load(); }
    double LatencySeconds() const override { return _latency; }

    bool Open(const std::string& sink)
    {
        _loop = pa_threaded_mainloop_new();
        if (!_loop)
            return false;
        _server = pa_context_new(pa_threaded_mainloop_get_api(_loop), kClientName);
        if (!_server)
            return false;
        pa_context_set_state_callback(_server, &PulseStream::OnContextState, this);
        if (pa_context_connect(_server, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        // Taken before the thread starts, so that no event is handled until WaitFor lets go of the
        // lock. Up to here there is no second thread, and the connect above needs no lock.
        pa_threaded_mainloop_lock(_loop);
        if (pa_threaded_mainloop_start(_loop) < 0) {
            pa_threaded_mainloop_unlock(_loop);
            return false;
        }
        const bool ready = WaitFor([this] {
            const pa_context_state_t state = pa_context_get_state(_server);
            return state == PA_CONTEXT_READY || Ended(state);
        });
        // The wait also ends when the connection fails, so the state is asked again before a
        // stream is made on it.
        const bool opened = ready && pa_context_get_state(_server) == PA_CONTEXT_READY && Connect(sink);
        pa_threaded_mainloop_unlock(_loop);
        return opened;
    }

private:
    // Under the loop's lock.
    bool Connect(const std::string& sink)
    {
        _stream = pa_stream_new(_server, kClientName, &kSpec, nullptr);
        if (!_stream)
            return false;
        pa_stream_set_state_callback(_stream, &PulseStream::OnStreamState, this);
        // Set before connecting so that the server's first request finds it. The pull function can
        // therefore run while Open is still waiting, before the caller has the stream.
        pa_stream_set_write_callback(_stream, &PulseStream::OnWrite, this);
        pa_buffer_attr attributes{};
        // All ones leaves a value to the server; only the target length and the request size are
        // chosen here.
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetLatency, &kSpec));
        attributes.prebuf = static_cast<std::uint32_t>(-1);
        attributes.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(kRequest, &kSpec));
        attributes.fragsize = static_cast<std::uint32_t>(-1);
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
        if (pa_stream_connect_playback(_stream, sink.c_str(), &attributes, flags, nullptr, nullptr) < 0)
            return false;
        const bool settled = WaitFor([this] {
            const pa_stream_state_t state = pa_stream_get_state(_stream);
            return state == PA_STREAM_READY || Ended(state);
        });
        if (!settled || pa_stream_get_state(_stream) != PA_STREAM_READY)
            return false;
        // The server may grant another length than the one asked for, so the latency comes from
        // what it holds: 15 360 bytes give 0.04 s.
        if (const pa_buffer_attr* held = pa_stream_get_buffer_attr(_stream))
            _latency = static_cast<double>(pa_bytes_to_usec(held->tlength, &kSpec)) / 1e6;
        return true;
    }

    // Waits under the loop's lock until `done`, at most kOpenTimeoutMs.
    template <typename Done> bool WaitFor(Done done)
    {
        // The loop's wait has no timeout of its own, so a timer event on the same loop sets the
        // flag and wakes it. Every call has its own time limit: connecting and then starting a
        // stream can take twice kOpenTimeoutMs.
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(_loop);
        struct Alarm
        {
            pa_threaded_mainloop* loop;
            bool rang = false;
        } alarm{_loop};
        timeval due{};
        pa_timeval_add(pa_gettimeofday(&due), static_cast<pa_usec_t>(kOpenTimeoutMs) * 1000);
        pa_time_event* event = api->time_new(
            api, &due,
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
                auto* a = static_cast<Alarm*>(data);
                a->rang = true;
                pa_threaded_mainloop_signal(a->loop, 0);
            },
            &alarm);
        // Waiting releases the lock, which lets the event thread run the callbacks, and takes it
        // again before returning. A signal can be for another change, so the condition is checked
        // each time.
        while (!done() && !alarm.rang)
            pa_threaded_mainloop_wait(_loop);
        // The timer points at the alarm on this stack frame and must be gone before the return;
        // the lock held here keeps it from firing meanwhile.
        api->time_free(event);
        return done();
    }

    static void OnContextState(pa_context* server, void* data)
    {
        auto* self = static_cast<PulseStream*>(data);
        // Kept in an atomic so that Stopped can be asked from another thread without the loop's
        // lock. It is never cleared: an ended stream has to be replaced by a new one.
        if (Ended(pa_context_get_state(server)))
            self->_ended = true;
        pa_threaded_mainloop_signal(self->_loop, 0);
    }

    static void OnStreamState(pa_stream* stream, void* data)
    {
        auto* self = static_cast<PulseStream*>(data);
        if (Ended(pa_stream_get_state(stream)))
            self->_ended = true;
        pa_threaded_mainloop_signal(self->_loop, 0);
    }

    static void OnWrite(pa_stream* stream, std::size_t bytes, void* data)
    {
        auto* self = static_cast<PulseStream*>(data);
        constexpr std::size_t frameBytes = 2 * sizeof(float);
        // The server may offer a smaller block than it asked to have filled, so this goes on until
        // less than one frame of 8 bytes is left.
        while (bytes >= frameBytes) {
            void* buffer = nullptr;
            std::size_t size = bytes;
            if (pa_stream_begin_write(stream, &buffer, &size) < 0 || !buffer || size < frameBytes)
                return;
            const std::size_t frames = size / frameBytes;
            self->_pull(self->_context, static_cast<float*>(buffer), frames);
            if (pa_stream_write(stream, buffer, frames * frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            // The block can also be larger than the rest; the minimum keeps the unsigned count
            // from wrapping below zero.
            bytes -= std::min(bytes, frames * frameBytes);
        }
    }

    AudioPullFn _pull;
    void* _context;
    pa_threaded_mainloop* _loop = nullptr;
    pa_context* _server = nullptr;
    pa_stream* _stream = nullptr;
    std::atomic<bool> _ended{false};
    double _latency = 0.0;
};

} // namespace

PulseAudioHost& PulseAudioHost::Instance()
{
    static PulseAudioHost host;
    return host;
}

std::vector<PulseAudioHost::Sink> PulseAudioHost::ReadSinks(int timeoutMs)
{
    struct Reading
    {
        std::vector<Sink> sinks;
        bool listed = false;
    } reading;
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop)
        return {};
    pa_context* server = pa_context_new(pa_mainloop_get_api(loop), kClientName);
    pa_operation* listing = nullptr;
    if (server && pa_context_connect(server, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!reading.listed && std::chrono::steady_clock::now() < deadline) {
            const pa_context_state_t state = pa_context_get_state(server);
            if (Ended(state))
                break;
            // The list can be asked for only once the connection is ready, and the check on the
            // operation makes sure it is asked for once.
            if (state == PA_CONTEXT_READY && !listing) {
                listing = pa_context_get_sink_info_list(
                    server,
                    [](pa_context*, const pa_sink_info* info, int last, void* data) {
                        auto* r = static_cast<Reading*>(data);
                        // Nonzero marks the end of the listing or an error, and there is no sink
                        // to read then.
                        if (last != 0) {
                            r->listed = true;
                            return;
                        }
                        if (info && info->name)
                            r->sinks.push_back(
                                {info->name, info->description && *info->description ? info->description : info->name});
                    },
                    &reading);
                if (!listing)
                    break;
            }
            // Waits for the server a tenth of a second at a time, so that the deadline holds.
            if (pa_mainloop_prepare(loop, 100'000) < 0 || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
                break;
        }
    }
    // Cancelled before the return, since an unfinished listing would still point at the local
    // reading.
    if (listing) {
        pa_operation_cancel(listing);
        pa_operation_unref(listing);
    }
    if (server) {
        pa_context_disconnect(server);
        pa_context_unref(server);
    }
    pa_mainloop_free(loop);
    // A listing cut short by the deadline or a lost connection counts as none, not as a partial
    // list.
    if (!reading.listed)
        return {};
    return reading.sinks;
}

AudioDeviceScan PulseAudioHost::ScanOutputDevices()
{
    // Read without the mutex, as the server may take up to the timeout to answer.
    std::vector<Sink> sinks = ReadSinks();
    AudioDeviceScan scan;
    for (Sink& sink : sinks) {
        // Alike descriptions are told apart by their place: "Speakers", "Speakers (2)".
        std::string shown = sink.description;
        // A third "Speakers" finds "Speakers (2)" taken as well and becomes "Speakers (3)".
        for (int n = 2; std::find(scan.names.begin(), scan.names.end(), shown) != scan.names.end(); ++n)
            shown = sink.description + " (" + std::to_string(n) + ")";
        // The stored sink takes the numbered form too, because OpenOutput compares descriptions
        // with the name from the list.
        sink.description = shown;
        scan.names.push_back(std::move(shown));
    }
    scan.scanned = std::chrono::steady_clock::now();
    std::lock_guard lock(_mutex);
    _sinks = std::move(sinks);
    _scan = scan;
    _haveScan = true;
    return scan;
}

AudioDeviceScan PulseAudioHost::KnownOutputDevices()
{
    {
        std::lock_guard lock(_mutex);
        if (_haveScan)
            return _scan;
    }
    return ScanOutputDevices();
}

std::unique_ptr<AudioStream> PulseAudioHost::OpenOutput(const std::string& name, AudioPullFn pull, void* context)
{
    // Returns a copy, since a scan may replace the list as soon as the mutex is released. The
    // mutex is also free again before the rescan below, which locks it itself.
    const auto find = [this, &name] {
        std::lock_guard lock(_mutex);
        for (const Sink& known : _sinks) {
            if (known.description == name)
                return known.name;
        }
        return std::string();
    };
    std::string sink = find();
    // A sink the last scan did not see (the server was away) may be there now.
    if (sink.empty()) {
        ScanOutputDevices();
        sink = find();
    }
    if (sink.empty())
        return nullptr;
    auto stream = std::make_unique<PulseStream>(pull, context);
    if (!stream->Open(sink))
        return nullptr;
    return stream;
}

} // namespace tessaro
