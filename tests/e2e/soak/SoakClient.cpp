// The network client of the soak run: streams one receiver from a server on this machine for a
// given time, opens it again whenever the stream breaks, and prints every ten seconds what it got.
// Usage: SoakClient <port> <seconds>; prints "client: t=<s> rss_kb=<kB> rows=<n> audio=<n>
// reconnects=<n>" lines (resident anonymous memory) and ends with 0 when it streamed to the end.

#include "tessaro/device/TestSignalSource.h"
#include "tessaro/engine/Engine.h"
#include "tessaro/remote/RemoteId.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Atomic so that the callbacks can count on another thread while main reads. The counts only grow;
// main compares `disconnections` with its own `seen` rather than resetting it.
std::atomic<std::uint64_t> rows{0}, audio{0}, disconnections{0};

void OnRow(void*, std::uint64_t, const std::uint8_t*, std::uint32_t)
{
    ++rows;
}
void OnAudio(void*, std::uint64_t, const float*, std::uint32_t, std::int32_t)
{
    ++audio;
}
void OnDisconnected(void*, std::uint32_t)
{
    ++disconnections;
}

template <typename Peer, typename Handler> std::shared_ptr<Peer> PeerFor(Handler handler)
{
    auto peer = std::make_shared<Peer>();
    // The cast erases the handler's signature, so a handler that does not match `Peer` still
    // compiles; its parameters must be checked by hand against the peer type.
    peer->Connect(reinterpret_cast<void*>(handler), nullptr);
    return peer;
}

long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    // "RssAnon:" is 8 characters, and strtol skips the blanks after it and stops at the unit:
    // "RssAnon:   5120 kB" gives 5120. An unreadable file or an absent line ends in 0.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0)
            return std::strtol(line.c_str() + 8, nullptr, 10);
    return 0;
}

// Opens the server's first source in full-IQ mode and starts a receiver on an AM station.
bool Open(tessaro::Engine& engine, std::uint16_t port, std::uint64_t& id)
{
    const std::string remote = tessaro::RemoteId("127.0.0.1", port, 0);
    if (engine.OpenDevice(tessaro::NetworkDeviceType, static_cast<std::int32_t>(tessaro::DeviceType::NetworkIqDevice),
                          remote, 0, id) != tessaro::OpenResult::NoFailure)
        return false;
    tessaro::Device* device = engine.GetDevice(id);
    std::uint64_t receiver = 0;
    // The device is already open here, so each of these failures closes it again before main
    // retries.
    if (!device || !device->Start() || !device->AddReceiver(&receiver)) {
        engine.CloseDevice(id);
        return false;
    }
    device->disconnected.Set(PeerFor<tessaro::DisconnectedPeer>(&OnDisconnected));
    auto callbacks = device->FindReceiver(receiver);
    callbacks->Callbacks().mainDisplayFft.Set(PeerFor<tessaro::MainDisplayFftPeer>(&OnRow));
    callbacks->Callbacks().audio.Set(PeerFor<tessaro::AudioPeer>(&OnAudio));
    // Stays in force when the list has no AM station; otherwise the loop takes the first one.
    std::int64_t station = 7'300'000;
    for (const auto& s : tessaro::TestSignalSource::StationsIn(7'100'000, 2'000'000.0))
        if (s.kind == tessaro::dsp::StationKind::AM) {
            station = static_cast<std::int64_t>(s.frequency);
            break;
        }
    // The filter edges span the bandwidth exactly: 4000 - (-4000) = 8000.
    device->UpdateReceiver(receiver, [station](tessaro::ReceiverSettings& s) {
        s.tuneFrequency = station;
        s.demodulator = static_cast<std::int32_t>(tessaro::Demodulator::AM);
        s.bandwidth = 8000;
        s.filterLower = -4000;
        s.filterUpper = 4000;
        s.mainOutputWidth = 1024;
        s.audioOutputDevice = -1;
        s.volume = 100;
    });
    device->StartReceiver(receiver);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: SoakClient <port> <seconds>\n");
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const auto length = std::chrono::seconds(std::atoi(argv[2]));
    tessaro::Engine engine;
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t id = 0, reconnects = 0, seen = 0;
    bool open = false;
    // Makes the first report due at once. Later ones are due 10 s after the previous due time, so
    // they do not drift; if opening took 25 s, three lines follow on successive passes, for 0, 10
    // and 20 s.
    auto nextReport = start;
    // The server may still be starting: the first open waits for it.
    while (!open && std::chrono::steady_clock::now() - start < 60s) {
        open = Open(engine, port, id);
        if (!open)
            std::this_thread::sleep_for(200ms);
    }
    if (!open) {
        std::fprintf(stderr, "client: the server does not answer\n");
        return 1;
    }
    // The length counts from `start`, so waiting for the server uses up part of it.
    while (std::chrono::steady_clock::now() - start < length) {
        // The callback only counts; closing is done here, on the main thread. Several
        // disconnections since the last pass lead to a single reopening, because `seen` jumps to
        // the current count.
        if (disconnections > seen) {
            seen = disconnections;
            engine.CloseDevice(id);
            open = false;
        }
        // A failed reopening is tried again on the next pass and counts only once it succeeds.
        if (!open) {
            open = Open(engine, port, id);
            if (open)
                ++reconnects;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextReport) {
            nextReport += 10s;
            std::printf("client: t=%lld rss_kb=%ld rows=%llu audio=%llu reconnects=%llu\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now - start).count()),
                        ResidentKilobytes(), static_cast<unsigned long long>(rows.load()),
                        static_cast<unsigned long long>(audio.load()), static_cast<unsigned long long>(reconnects));
            // Output to a pipe or a file is block-buffered, so without this a reader would see the
            // lines late.
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(100ms);
    }
    // After a failed reopening `id` is already closed.
    if (open)
        engine.CloseDevice(id);
    // Both streams must have delivered something; the number of reconnects does not matter.
    return rows > 0 && audio > 0 ? 0 : 1;
}
