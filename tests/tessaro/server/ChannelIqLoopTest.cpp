#include "LoopbackSupport.h"

#include "../remote/HostileServer.h"

#include <QFile>
#include <random>

using namespace loopback;
using namespace tessaro;

namespace {

constexpr double FileRate = 96'000.0;
constexpr int FileSeconds = 20;
constexpr double AudioRate = 48'000.0;
constexpr std::uint64_t Centre = 7'100'000;

// An AM carrier at the centre whose programme is noise-like and repeats every 20 s exactly (its
// tones are whole multiples of 1/20 Hz), so that the file loops without a seam of its own.
void WriteLoopingRecording(const std::string& path)
{
    std::mt19937 random(35);
    struct Tone
    {
        double frequency, phase;
    };
    std::vector<Tone> tones;
    for (int i = 0; i < 40; ++i)
        tones.push_back(
            {(6000 + random() % 50000) / static_cast<double>(FileSeconds), 2.0 * M_PI * (random() % 1000) / 1000.0});
    const auto frames = static_cast<std::uint32_t>(FileRate * FileSeconds);
    std::vector<std::int16_t> samples(2 * static_cast<std::size_t>(frames));
    for (std::uint32_t n = 0; n < frames; ++n) {
        const double t = n / FileRate;
        double programme = 0.0;
        for (const Tone& tone : tones)
            programme += std::sin(2.0 * M_PI * tone.frequency * t + tone.phase);
        samples[2 * n] = static_cast<std::int16_t>(std::lrint(8000.0 * (1.0 + 0.08 * programme)));
        samples[2 * n + 1] = 0;
    }
    auto le = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>(value >> (8 * i)));
    };
    std::string header = "RIFF";
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    le(header, 36 + data, 4);
    header += "WAVEfmt ";
    le(header, 16, 4);
    le(header, 1, 2);
    le(header, 2, 2);
    le(header, static_cast<std::uint32_t>(FileRate), 4);
    le(header, static_cast<std::uint32_t>(FileRate) * 4, 4);
    le(header, 4, 2);
    le(header, 16, 2);
    header += "data";
    le(header, data, 4);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(header.data(), static_cast<qint64>(header.size()));
    file.write(reinterpret_cast<const char*>(samples.data()), static_cast<qint64>(data));
}

// The left channel of every audio block a receiver delivers.
struct Captured
{
    std::mutex mutex;
    std::vector<float> left;
};

void OnCapturedAudio(void* c, std::uint64_t, const float* samples, std::uint32_t floats, std::int32_t)
{
    auto* captured = static_cast<Captured*>(c);
    std::lock_guard lock(captured->mutex);
    for (std::uint32_t i = 0; i + 1 < floats; i += 2)
        captured->left.push_back(samples[i]);
}

std::shared_ptr<AudioPeer> Capture(Client& client, Captured& captured)
{
    auto peer = std::make_shared<AudioPeer>();
    peer->Connect(reinterpret_cast<void*>(&OnCapturedAudio), &captured);
    client.Device()->FindReceiver(client.ReceiverId())->Callbacks().audio.Set(peer);
    // No AGC: both chains run at one fixed gain from the start.
    client.Device()->UpdateReceiver(client.ReceiverId(), [](ReceiverSettings& s) { s.agcEnable = false; });
    return peer;
}

// The offset `d` for which `a[i]` best matches `b[i + d]` over `length` samples from `at`, within
// `range`, searched every `step` samples.
long BestOffset(const std::vector<float>& a, const std::vector<float>& b, std::size_t at, std::size_t length, long from,
                long to, long step)
{
    long best = from;
    double bestError = INFINITY;
    for (long d = from; d <= to; d += step) {
        if (static_cast<long>(at) + d < 0 || at + length + static_cast<std::size_t>(std::max(d, 0L)) > b.size())
            continue;
        double error = 0.0;
        for (std::size_t i = at; i < at + length && error<bestError; i += step> 1 ? 4 : 1) {
            const double e = a[i] - b[static_cast<std::size_t>(static_cast<long>(i) + d)];
            error += e * e;
        }
        if (error < bestError) {
            bestError = error;
            best = d;
        }
    }
    return best;
}

} // namespace

// A recording served in channel-IQ mode loops as a local open of it does: the server's channel
// chain carries its state across the start over, so there is no click at 20, 40 and 60 s.
TEST(ChannelIqLoop, AServedRecordingLoopsAsCleanlyAsALocalOpenOfIt)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/loop_" + std::to_string(Centre) + "HZ.wav";
    WriteLoopingRecording(path);
    ServerOptions options = QuietOptions();
    options.iqFiles = {path};
    RunningServer server(options);
    hostile::LogCapture log;

    Client network, local;
    ASSERT_EQ(network.Open(server.Id(1), static_cast<std::int32_t>(DeviceType::NetworkChannelIqDevice)),
              OpenResult::NoFailure);
    ASSERT_EQ(local.OpenFile(path), OpenResult::NoFailure);
    Captured fromNetwork, fromLocal;
    std::vector<std::shared_ptr<AudioPeer>> peers;
    for (Client* client : {&network, &local}) {
        client->Device()->UpdateState([](DeviceState& s) { s.repeat = true; });
        client->Start(static_cast<std::int64_t>(Centre));
        peers.push_back(Capture(*client, client == &network ? fromNetwork : fromLocal));
    }
    const auto enough = static_cast<std::size_t>(65 * AudioRate);
    const bool whole = WaitFor(
        [&] {
            std::lock_guard a(fromNetwork.mutex), b(fromLocal.mutex);
            return fromNetwork.left.size() > enough && fromLocal.left.size() > enough;
        },
        120s);
    // A machine so loaded that the stream fell more than a second behind has dropped some of it, as
    // it should: then there is no whole stream to compare.
    const char* const overloaded = "the stream fell more than a second behind on this machine and dropped back to live";
    if (!whole && log.Has("dropping back to live"))
        GTEST_SKIP() << overloaded;
    EXPECT_TRUE(whole);
    network.Close();
    local.Close();
    std::vector<float> a, b;
    {
        std::lock_guard lockA(fromNetwork.mutex), lockB(fromLocal.mutex);
        a = fromNetwork.left;
        b = fromLocal.left;
    }
    ASSERT_GT(a.size(), enough);
    ASSERT_GT(b.size(), enough);

    // Lined up on the first pass, a few seconds in (the two started within a few seconds of each other).
    const auto rate = static_cast<long>(AudioRate);
    const std::size_t at = static_cast<std::size_t>(8 * rate);
    const long coarse = BestOffset(a, b, at, 16384, -4 * rate, 4 * rate, 4);
    const long offset = BestOffset(a, b, at, 16384, coarse - 8, coarse + 8, 1);

    // Every sample from then on, loops included, as the local open's within -80 dBFS.
    double worst = 0.0;
    std::size_t worstAt = 0, compared = 0;
    for (std::size_t i = at; i < a.size(); ++i) {
        const long j = static_cast<long>(i) + offset;
        if (j < 0 || static_cast<std::size_t>(j) >= b.size())
            continue;
        ++compared;
        const double difference = std::fabs(a[i] - b[static_cast<std::size_t>(j)]);
        if (difference > worst) {
            worst = difference;
            worstAt = i;
        }
    }
    EXPECT_GT(compared, static_cast<std::size_t>(50 * rate));
    std::printf("largest difference over %.1f s: %.1f dBFS at %.3f s\n", static_cast<double>(compared) / AudioRate,
                20.0 * std::log10(std::max(worst, 1e-12)), static_cast<double>(worstAt) / AudioRate);
    if (worst > 1e-4 && log.Has("dropping back to live"))
        GTEST_SKIP() << overloaded;
    EXPECT_LT(20.0 * std::log10(std::max(worst, 1e-12)), -80.0)
        << "worst at " << static_cast<double>(worstAt) / AudioRate << " s of the network's audio";
}
