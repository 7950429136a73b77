// The engine's server at work: its CPU per client, in % of one core, with one client in each mode on
// the Test Signal Receiver at 2 MS/s (a server process of its own, measured from its CPU time); the
// bit rate on the wire per mode; the round trip of a ping on loopback; the cost of packing a block
// of samples into a frame.
#include "tessaro/device/TestSignalSource.h"
#include "tessaro/engine/Engine.h"
#include "tessaro/protocol/Messages.h"
#include "tessaro/protocol/Socket.h"
#include "tessaro/remote/RemoteId.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Spawns a server program as a child process, connects clients to it over loopback and derives
// load figures from what the kernel and the clients count. main first runs the in-process packing
// benchmark, then takes the modes in turn through RunMode, which reads the child's CPU time with
// one client streaming and again with two. The round trip comes last, on a fresh server and a bare
// socket instead of an engine. The servers use one port in turn, so a server must be gone before
// its successor starts; ServerProcess sees to that by waiting for its child.
extern char** environ;

using namespace tessaro;
using namespace std::chrono_literals;

namespace {

// Slept through before a CPU window opens, so that connecting and starting the receiver stay out
// of the figure.
constexpr auto Warmup = 2s;
constexpr auto Measured = 5s;

void BM_PackIqFrame(benchmark::State& state)
{
    // 40000 I/Q pairs as interleaved floats, which at 2 MS/s is 20 ms of signal.
    std::vector<float> block(2 * 40000);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
    protocol::Iq message;
    message.sampleRate = 2e6;
    for (auto _ : state) {
        message.scale = protocol::PackSamples(block.data(), block.size(), message.samples);
        benchmark::DoNotOptimize(protocol::Encode(message));
    }
    // Counts pairs, not floats, so the reported rate compares directly with a sample rate.
    state.SetItemsProcessed(state.iterations() * 40000);
}
BENCHMARK(BM_PackIqFrame);

// CPU seconds the process has used so far (user and system).
double CpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or ')', so the fields are
    // counted from the last ')'. An unreadable file gives empty text, hence no ')' and 0.0.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0.0;
    // Skipping ") " puts the stream at field 3 of the stat line, which is why the loop counts from
    // 3; user time is field 14 and system time field 15.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    // Both fields are in clock ticks: at 100 ticks per second, 150 + 50 ticks make 2.0 s.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Owns one server child for the length of a scope. The program is looked up in the folder of the
// running benchmark, and a failed spawn leaves the pid at -1, which callers can test through
// Pid().
class ServerProcess
{
public:
    explicit ServerProcess(int port)
    {
        const std::string program =
            (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "orvanta").string();
        std::vector<std::string> args = {program, "--server", "--port=" + std::to_string(port), "--discovery-port=0"};
        // posix_spawn wants a null-terminated array of mutable pointers. They point into the
        // strings of args, so args must not change or go away before the call.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Passing environ hands the child the XDG_CONFIG_HOME that main has set, so it must be set
        // before a server is spawned.
        if (posix_spawn(&_pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            _pid = -1;
    }
    ~ServerProcess()
    {
        // The check matters because kill with -1 would signal every process this user may signal.
        // Waiting reaps the child and holds back the next server until this one has ended.
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return _pid; }

private:
    pid_t _pid = -1;
};

// The context is the pointer given to Connect, here the client's atomic row counter.
void OnRow(void* context, std::uint64_t, const std::uint8_t*, std::uint32_t)
{
    ++*static_cast<std::atomic<int>*>(context);
}

void OnStatistics(void* context, std::uint64_t kbits, std::uint32_t)
{
    *static_cast<std::atomic<std::uint64_t>*>(context) += kbits;
}

// One client of the server, streaming one receiver tuned to a station.
class StreamingClient
{
public:
    StreamingClient(DeviceType mode, int port)
    {
        const std::string address = RemoteId("127.0.0.1", static_cast<std::uint16_t>(port), 0);
        OpenResult result = OpenResult::SourceRemoteServerNotResponding;
        // The server may still be starting, so opening is retried up to 200 times with 25 ms
        // pauses, at least 5 s in all before giving up.
        for (int i = 0; i < 200 && result != OpenResult::NoFailure; ++i) {
            result = _engine.OpenDevice(NetworkDeviceType, static_cast<std::int32_t>(mode), address, 0, _id);
            if (result != OpenResult::NoFailure)
                std::this_thread::sleep_for(25ms);
        }
        Device* device = _engine.GetDevice(_id);
        if (!device)
            return;
        // The callback travels as a plain void*, so the compiler can't check its signature against
        // what the peer calls; keep the two in step by hand.
        _rows->Connect(reinterpret_cast<void*>(&OnRow), &_rowCount);
        _statistics->Connect(reinterpret_cast<void*>(&OnStatistics), &_kbits);
        // Set before Start, so the statistics are counted from the beginning of the stream.
        device->networkStatistics.Set(_statistics);
        device->Start();
        std::uint64_t receiver = 0;
        device->AddReceiver(&receiver);
        device->FindReceiver(receiver)->Callbacks().mainDisplayFft.Set(_rows);
        device->UpdateReceiver(receiver, [](ReceiverSettings& s) {
            s.tuneFrequency = 7'300'000;
            s.audioOutputDevice = -1;
            s.mainOutputWidth = 1920;
        });
        device->StartReceiver(receiver);
    }
    ~StreamingClient()
    {
        // The device is closed first, then the peers are disconnected. _engine is the first member
        // and so is destroyed last, after the counters that the callbacks write to.
        if (_id)
            _engine.CloseDevice(_id);
        _rows->Connect(nullptr, nullptr);
        _statistics->Connect(nullptr, nullptr);
    }
    bool Open() { return _engine.GetDevice(_id) != nullptr; }
    std::uint64_t Kilobits() const { return _kbits; }

private:
    Engine _engine;
    std::uint64_t _id = 0;
    std::atomic<int> _rowCount{0};
    std::atomic<std::uint64_t> _kbits{0};
    std::shared_ptr<MainDisplayFftPeer> _rows = std::make_shared<MainDisplayFftPeer>();
    std::shared_ptr<NetworkStatisticsPeer> _statistics = std::make_shared<NetworkStatisticsPeer>();
};

// The server's share of one core over the measured window.
double ServerCpu(const ServerProcess& server)
{
    const double start = CpuSeconds(server.Pid());
    const auto begun = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(Measured);
    // Divides by the time that really passed, since a sleep can overrun. For example, 0.4 s of CPU
    // over 5.0 s gives 8 %.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    return 100.0 * (CpuSeconds(server.Pid()) - start) / seconds;
}

// The negative defaults mean "not measured"; main takes a negative perClient as failure of the
// mode.
struct ModeFigures
{
    double oneClient = -1.0; // % of one core: the source and one client
    double perClient = -1.0; // what a second client adds
    double megabitsPerSecond = 0.0;
};

ModeFigures RunMode(DeviceType mode, int port)
{
    ModeFigures figures;
    ServerProcess server(port);
    if (server.Pid() <= 0)
        return figures;
    StreamingClient first(mode, port);
    if (!first.Open())
        return figures;
    std::this_thread::sleep_for(Warmup);
    // Kilobits() is a running total, so the warm-up's share is subtracted. ServerCpu sleeps
    // through the window in between: 40,000 kbit more after 5 s gives 8 Mbit/s.
    const std::uint64_t kbits = first.Kilobits();
    figures.oneClient = ServerCpu(server);
    figures.megabitsPerSecond =
        static_cast<double>(first.Kilobits() - kbits) / 1000.0 / std::chrono::duration<double>(Measured).count();
    // Declared after the first client and the server, so on return the clients close before the
    // server is stopped.
    StreamingClient second(mode, port);
    if (!second.Open())
        return figures;
    std::this_thread::sleep_for(Warmup);
    // Clamped because noise could make the difference negative, which main would read as a failed
    // mode. With 12 % for one client and 15 % for two, the result is 3 %.
    figures.perClient = std::max(0.0, ServerCpu(server) - figures.oneClient);
    return figures;
}

// Median round trip of a ping through an open session, in microseconds.
double RoundTripMicroseconds(int port)
{
    ServerProcess server(port);
    std::string why;
    protocol::FileDescriptor fd;
    for (int i = 0; i < 200 && !fd.Valid(); ++i) {
        fd = protocol::ConnectTcp("127.0.0.1", static_cast<std::uint16_t>(port), 1000, why);
        if (!fd.Valid())
            std::this_thread::sleep_for(25ms);
    }
    if (!fd.Valid())
        return -1.0;
    protocol::FrameParser parser(&protocol::IsServerFrame);
    // Frames of other types are read and dropped. The parser outlives the call, so frames it
    // already holds are looked at before the socket is read again.
    auto readUntil = [&](protocol::FrameType type) {
        std::uint8_t buffer[65536];
        for (;;) {
            protocol::Frame frame;
            while (parser.Next(frame))
                if (frame.type == type)
                    return true;
            // Asks for one byte at a time, so the wait ends with the last byte of the wanted frame
            // and doesn't hang on for a buffer to fill.
            if (!protocol::ReadFully(fd.Get(), buffer, 1, 5000))
                return false;
            parser.Feed(buffer, 1);
        }
    };
    protocol::Open open;
    open.deviceType = 3;
    const auto request = protocol::Encode(open);
    // The order is fixed by the short-circuit: the hello is awaited, then the open request is
    // sent, then its confirmation is awaited. Any failure ends in -1.0.
    if (!readUntil(protocol::FrameType::ServerHello) ||
        !protocol::WriteFully(fd.Get(), request.data(), request.size(), 5000) ||
        !readUntil(protocol::FrameType::Opened))
        return -1.0;
    std::vector<double> trips;
    for (int i = 0; i < 200; ++i) {
        protocol::Ping ping;
        // Stamped before encoding, so the trip includes building the frame and parsing the answer.
        // One ping is under way at a time, so the next Pong belongs to it.
        ping.time = protocol::MonotonicNanoseconds();
        const auto frame = protocol::Encode(ping);
        if (!protocol::WriteFully(fd.Get(), frame.data(), frame.size(), 5000) || !readUntil(protocol::FrameType::Pong))
            return -1.0;
        trips.push_back(static_cast<double>(protocol::MonotonicNanoseconds() - ping.time) / 1000.0);
    }
    std::sort(trips.begin(), trips.end());
    // With 200 trips this is element 100, the upper of the two middle values; a few slow trips
    // hardly move it.
    return trips[trips.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const std::string config = std::filesystem::temp_directory_path() / ("bench_network_" + std::to_string(getpid()));
    // Must precede the first Engine and the first server, as both run with this environment.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Gives 47000 to 47999, so runs side by side rarely collide: process 12345 uses 47345.
    const int port = 47000 + static_cast<int>(getpid() % 1000);
    struct Mode
    {
        DeviceType type;
        const char* name;
    };
    const Mode modes[] = {{DeviceType::NetworkIqDevice, "full_iq"},
                          {DeviceType::NetworkChannelIqDevice, "channel_iq"},
                          {DeviceType::NetworkAudioDevice, "audio"}};
    for (const Mode& mode : modes) {
        const ModeFigures figures = RunMode(mode.type, port);
        if (figures.perClient < 0.0) {
            std::fprintf(stderr, "network_server: no server to measure (%s)\n", mode.name);
            return 1;
        }
        std::printf("network_server_cpu_source_and_one_client_%s_2MSps: %.1f %% of one core\n", mode.name,
                    figures.oneClient);
        std::printf("network_server_cpu_per_client_%s_2MSps: %.1f %% of one core\n", mode.name, figures.perClient);
        std::printf("network_wire_bitrate_%s: %.2f Mbit/s\n", mode.name, figures.megabitsPerSecond);
    }
    std::printf("network_loopback_round_trip: %.0f us\n", RoundTripMicroseconds(port));
    std::filesystem::remove_all(config);
    return 0;
}
