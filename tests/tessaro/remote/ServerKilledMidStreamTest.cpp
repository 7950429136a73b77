// A remote server whose process dies while a client streams from it: the real program's headless
// server, killed outright, so that no farewell frame is sent and the connection just breaks.

#include "../server/LoopbackSupport.h"

#include "../protocol/LoopbackSocket.h"
#include "tessaro/device/TestSignalSource.h"

#include <QCoreApplication>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace loopback;
using namespace tessaro;

namespace {

std::int64_t StrongAmStation()
{
    for (const auto& station : TestSignalSource::StationsIn(7'100'000, 2'000'000.0))
        if (station.kind == dsp::StationKind::AM)
            return static_cast<std::int64_t>(station.frequency);
    return 7'300'000;
}

// "orvanta --server" in a process of its own. Forked and executed here rather than through QProcess,
// whose way of starting a child the thread sanitizer cannot follow; it dies with the test.
class ServerProcess
{
public:
    ServerProcess(std::uint16_t port, const QString& config)
    {
        const std::string program = (QCoreApplication::applicationDirPath() + QStringLiteral("/orvanta")).toStdString();
        std::vector<std::string> arguments = {program, "--server", "--port=" + std::to_string(port),
                                              "--discovery-port=0", "--duration=300"};
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry)
            if (std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0)
                environment.emplace_back(*entry);
        environment.push_back("XDG_CONFIG_HOME=" + config.toStdString());
        std::vector<char*> argv, envp;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        for (auto& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        _pid = fork();
        if (_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        EXPECT_GT(_pid, 0);
    }
    ~ServerProcess() { Kill(); }
    void Kill()
    {
        if (_pid <= 0)
            return;
        ::kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

private:
    pid_t _pid = -1;
};

// Opens the stream once the server listens.
bool OpenWhenListening(Client& client, std::uint16_t port, DeviceType type)
{
    const std::string id = RemoteId("127.0.0.1", port, 0);
    return WaitFor([&] { return client.Open(id, static_cast<std::int32_t>(type)) == OpenResult::NoFailure; }, 60s);
}

template <typename Call> std::chrono::milliseconds Timed(Call call)
{
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

} // namespace

TEST(ServerKilledMidStream, IsReportedOnceNoCallWaitsForItAndANewServerStreamsAgain)
{
    for (const DeviceType type :
         {DeviceType::NetworkIqDevice, DeviceType::NetworkChannelIqDevice, DeviceType::NetworkAudioDevice}) {
        SCOPED_TRACE(static_cast<int>(type));
        QTemporaryDir config;
        const std::uint16_t port = loopback::FreePort(SOCK_STREAM);
        auto server = std::make_unique<ServerProcess>(port, config.path());
        Client client;
        ASSERT_TRUE(OpenWhenListening(client, port, type));
        client.Start(StrongAmStation());
        Reports& got = client.Got();
        ASSERT_TRUE(WaitFor([&] { return got.mainRows >= 5 && got.audioBlocks >= 5; }));

        server->Kill();
        EXPECT_TRUE(WaitFor([&] { return got.disconnections > 0; }, 10s)) << "the broken stream is reported";
        EXPECT_EQ(got.reason.load(), 0u);
        // The device still answers at once, and changes nothing it cannot send.
        Device* device = client.Device();
        ASSERT_NE(device, nullptr);
        EXPECT_LT(Timed([&] { device->SetCenterFrequency(14'200'000); }), 2s);
        EXPECT_LT(
            Timed([&] { device->UpdateReceiver(client.ReceiverId(), [](ReceiverSettings& s) { s.volume = 50; }); }),
            2s);
        // What was on its way arrives, however slowly; then nothing follows it.
        const auto quiet = [&] {
            const int rows = got.mainRows;
            std::this_thread::sleep_for(500ms);
            return got.mainRows.load() == rows;
        };
        EXPECT_TRUE(WaitFor(quiet)) << "the rows on their way arrive";
        EXPECT_TRUE(quiet()) << "no rows after the end";
        EXPECT_LT(Timed([&] { client.Close(); }), 5s);
        EXPECT_EQ(got.disconnections.load(), 1) << "reported once";

        // The server comes back: the same client engine opens it and streams again.
        server = std::make_unique<ServerProcess>(port, config.path());
        ASSERT_TRUE(OpenWhenListening(client, port, type));
        const int before = got.mainRows, audio = got.audioBlocks;
        client.Start(StrongAmStation());
        EXPECT_TRUE(WaitFor([&] { return got.mainRows >= before + 5 && got.audioBlocks >= audio + 5; }));
        EXPECT_EQ(got.disconnections.load(), 1);
    }
}
