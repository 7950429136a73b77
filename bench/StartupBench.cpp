// Start-up and idle cost of the whole program on a display of its own (Xvfb, 1920 × 1080), a fresh
// program each run: the time from the start of the process to the first drawn frame of the started
// Test Signal Receiver (two sets of seven starts, with the discovery of network receivers on and off
// taking turns), and the program's processor use (one core = 100 %, two sets of five runs) while its
// receiver is stopped and while it plays the benchmarks' fixture (two WFM stereo stations with radio data over
// noise, the stronger at the centre, 2.4 MS/s, 16-bit WAV, made by the engine's generator when this
// runs) with WFM at 25 display
// rows a second. The program runs under the end-to-end driver, which is the program itself playing
// the user (pick, start, stop, open the file). No sound server is started: the receiver's output
// device plays silently at the audio clock. `--write-fixture <path>` writes the fixture alone, for
// profiling the program by hand on it (OrvantaDriver bench <folder> <path> <ms a phase>).
#include "BenchFixture.h"
#include "HeadlineReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double SampleRate = 2'400'000.0;
constexpr int PhaseMs = 6000;
constexpr int Runs = 5;

// Starts the driver's bench scenario on `display` with the settings folder `config`, `phaseMs` a phase.
void StartDriver(QProcess& program, const QString& display, const QString& config, const QString& iqFile, int phaseMs)
{
    bench::StartDriver(program, display, config, {"bench", config, iqFile, QString::number(phaseMs)});
}

} // namespace

// One run of the program: start to first frame (ms), stopped and playing processor use (%); false
// when the driver did not finish its phases.
bool RunOnce(const QString& display, const QString& iqFile, double& firstFrame, double& stopped, double& playing)
{
    QTemporaryDir config;
    QProcess program;
    QElapsedTimer sinceStart;
    sinceStart.start();
    StartDriver(program, display, config.path(), iqFile, PhaseMs);
    bool finished = true;
    if (bench::WaitForLine(program, "first-frame", 120000))
        firstFrame = static_cast<double>(sinceStart.elapsed());
    else
        finished = false;
    if (finished && bench::WaitForLine(program, "stopped", 60000)) {
        QThread::msleep(1000);
        stopped = bench::ProcessorUse(program.processId(), PhaseMs - 2000);
    } else {
        finished = false;
    }
    if (finished && bench::WaitForLine(program, "playing", 60000)) {
        QThread::msleep(1000);
        playing = bench::ProcessorUse(program.processId(), PhaseMs - 2000);
    } else {
        finished = false;
    }
    bench::FinishDriver(program);
    if (!finished)
        std::fprintf(stderr, "the driver did not finish its phases:\n%s\n",
                     program.readAllStandardOutput().constData());
    return finished;
}

// One start of the program to the first frame only (ms), with the discovery of network receivers on or
// switched off in its settings; false when the driver did not say so.
bool FirstFrameOnly(const QString& display, const QString& iqFile, bool discovery, double& firstFrame)
{
    QTemporaryDir config;
    if (!discovery) {
        QDir().mkpath(config.path() + QStringLiteral("/Orvanta"));
        QFile settings(config.path() + QStringLiteral("/Orvanta/GlobalSettings.json"));
        if (!settings.open(QIODevice::WriteOnly) || settings.write("{\"DeviceDiscoveryEnabled\": false}\n") < 0)
            return false;
        settings.close();
    }
    QProcess program;
    QElapsedTimer sinceStart;
    sinceStart.start();
    StartDriver(program, display, config.path(), iqFile, 0);
    const bool drawn = bench::WaitForLine(program, "first-frame", 120000);
    if (drawn)
        firstFrame = static_cast<double>(sinceStart.elapsed());
    bench::FinishDriver(program);
    return drawn;
}

// "<name>: every one of the n starts at most <goal> ms: yes/no (the starts in order)".
void PrintEveryStart(const char* headline, const std::vector<double>& first, const std::vector<double>& second,
                     double goal)
{
    std::vector<double> all = first;
    all.insert(all.end(), second.begin(), second.end());
    const bool met = !all.empty() && *std::max_element(all.begin(), all.end()) <= goal;
    std::string starts;
    for (const auto* set : {&first, &second}) {
        starts += starts.empty() ? "" : "; ";
        for (std::size_t i = 0; i < set->size(); ++i)
            starts += (i ? " " : "") + std::to_string(static_cast<int>(std::lround((*set)[i])));
    }
    std::printf("%s: %s, the slowest of %zu starts %.0f ms (goal every one at most %.0f ms; the starts of the two "
                "sets in order: %s ms)\n",
                headline, met ? "met" : "not met", all.size(),
                all.empty() ? 0.0 : *std::max_element(all.begin(), all.end()), goal, starts.c_str());
}

int main(int argc, char** argv)
{
    // "--write-fixture <path>": only writes the fixture, for profiling the program on it by hand.
    if (argc == 3 && std::string(argv[1]) == "--write-fixture")
        return bench::WriteFixtureWav(argv[2], SampleRate, 12.0, bench::kCentredStationOffsets) ? 0 : 1;
    QCoreApplication application(argc, argv);
    QTemporaryDir work;
    const QString iqFile = work.path() + QStringLiteral("/fixture.wav");
    if (!bench::WriteFixtureWav(iqFile.toStdString(), SampleRate, 12.0, bench::kCentredStationOffsets)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(iqFile));
        return 1;
    }

    QProcess server;
    const QString display = bench::StartXServer(server);
    if (display.isEmpty())
        return 1;

    PrintConditions(argc, argv, "the program's threads may run on all of them; pin the benchmark with taskset -c "
                                "<cores>, and the X server it starts runs there too");
    // Two sets of seven starts to the first frame, with and without discovery taking turns; then two
    // sets of five whole runs for the processor use when stopped and when playing.
    constexpr int Starts = 7;
    std::vector<double> firstFrames[2], withoutDiscovery[2], stoppedUse[2], playingUse[2];
    int failed = 0;
    for (int set = 0; set < 2; ++set)
        for (int start = 0; start < Starts; ++start)
            for (const bool discovery : {start % 2 == 0, start % 2 != 0}) {
                double firstFrame = 0;
                if (!FirstFrameOnly(display, iqFile, discovery, firstFrame)) {
                    ++failed;
                    continue;
                }
                (discovery ? firstFrames : withoutDiscovery)[set].push_back(firstFrame);
            }
    for (int set = 0; set < 2; ++set)
        for (int run = 0; run < Runs; ++run) {
            double firstFrame = 0, stopped = 0, playing = 0;
            if (!RunOnce(display, iqFile, firstFrame, stopped, playing)) {
                ++failed;
                continue;
            }
            stoppedUse[set].push_back(stopped);
            playingUse[set].push_back(playing);
        }
    std::printf("load_average: %s (1, 5, 15 min) at the end\n", LoadAverage().c_str());
    PrintRounds("startup_to_first_frame", firstFrames[0], firstFrames[1], "ms", "at most 300 ms in every start",
                "from the start of the process to the first drawn spectrum row of the started Test Signal Receiver", 0);
    PrintEveryStart("startup_to_first_frame_every_start", firstFrames[0], firstFrames[1], 300.0);
    PrintRounds("startup_to_first_frame_without_discovery", withoutDiscovery[0], withoutDiscovery[1], "ms",
                "at most 300 ms",
                "the same with the discovery of network receivers switched off, whose listening window the device "
                "list otherwise waits for before it offers the Test Signal Receiver",
                0);
    PrintEveryStart("startup_to_first_frame_without_discovery_every_start", withoutDiscovery[0], withoutDiscovery[1],
                    300.0);
    PrintRounds("cpu_receiver_stopped", stoppedUse[0], stoppedUse[1], "% of one core",
                "0.00 %, as before the first start", "the whole program over 4 s after its receiver stopped", 2);
    PrintRounds("cpu_playing_wfm_iq_2400ksps_25rows", playingUse[0], playingUse[1], "% of one core",
                "a tenth of Gqrx's on the same recording, measured by bench/gqrx_side_by_side.py",
                "the whole program over 4 s playing the fixture with WFM stereo at 25 rows a second: engine, "
                "spectrum and waterfall painting, meters; no sound server (the output plays silently)",
                1);
    std::fflush(stdout);
    server.terminate();
    server.waitForFinished();
    return failed ? 1 : 0;
}
