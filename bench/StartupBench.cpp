// Start-up and idle cost of the whole program on a display of its own (Xvfb, 1920 × 1080), five runs
// of a fresh program each: the time from the start of the process to the first drawn frame of the
// started Test Signal Receiver, and the program's processor use (one core = 100 %) while its receiver
// is stopped and while it plays the benchmarks' fixture (two WFM stereo stations with radio data over
// noise, the stronger at the centre, 2.4 MS/s, 16-bit WAV, made by the engine's generator when this
// runs) with WFM at 25 display
// rows a second. The program runs under the end-to-end driver, which is the program itself playing
// the user (pick, start, stop, open the file). No sound server is started: the receiver's output
// device plays silently at the audio clock. `--write-fixture <path>` writes the fixture alone, for
// profiling the program by hand on it (OrvantaDriver bench <folder> <path> <ms a phase>).
#include "BenchFixture.h"
#include "HeadlineReporter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double SampleRate = 2'400'000.0;
constexpr int PhaseMs = 6000;
constexpr int Runs = 5;

// User plus system time of a process in clock ticks.
double ProcessorTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toDouble() + fields.at(12).toDouble() : 0;
}

// The process's processor use over `ms`, in % of one core.
double ProcessorUse(qint64 pid, int ms)
{
    const double before = ProcessorTicks(pid);
    QElapsedTimer elapsed;
    elapsed.start();
    QThread::msleep(static_cast<unsigned long>(ms));
    const double ticks = ProcessorTicks(pid) - before;
    return 100.0 * ticks / static_cast<double>(::sysconf(_SC_CLK_TCK)) / (elapsed.nsecsElapsed() / 1e9);
}

// Waits for the line `line` from the process; false on its end or after `ms`.
bool WaitForLine(QProcess& process, const QByteArray& line, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        while (process.canReadLine()) {
            const QByteArray read = process.readLine().trimmed();
            if (read == line)
                return true;
            std::fprintf(stderr, "%s\n", read.constData()); // a failed check of the driver
        }
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(20);
    }
    return false;
}

// Starts the driver's bench scenario on `display` with the settings folder `config`, `phaseMs` a phase.
void StartDriver(QProcess& program, const QString& display, const QString& config, const QString& iqFile, int phaseMs)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/OrvantaDriver"),
                  {"bench", config, iqFile, QString::number(phaseMs)});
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
    if (WaitForLine(program, "first-frame", 120000))
        firstFrame = static_cast<double>(sinceStart.elapsed());
    else
        finished = false;
    if (finished && WaitForLine(program, "stopped", 60000)) {
        QThread::msleep(1000);
        stopped = ProcessorUse(program.processId(), PhaseMs - 2000);
    } else {
        finished = false;
    }
    if (finished && WaitForLine(program, "playing", 60000)) {
        QThread::msleep(1000);
        playing = ProcessorUse(program.processId(), PhaseMs - 2000);
    } else {
        finished = false;
    }
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
    }
    if (!finished)
        std::fprintf(stderr, "the driver did not finish its phases:\n%s\n",
                     program.readAllStandardOutput().constData());
    return finished;
}

// One start of the program with the discovery of network receivers switched off in its settings, to
// the first frame only (ms); false when the driver did not say so.
bool FirstFrameWithoutDiscovery(const QString& display, const QString& iqFile, double& firstFrame)
{
    QTemporaryDir config;
    QDir().mkpath(config.path() + QStringLiteral("/Orvanta"));
    QFile settings(config.path() + QStringLiteral("/Orvanta/GlobalSettings.json"));
    if (!settings.open(QIODevice::WriteOnly) || settings.write("{\"DeviceDiscoveryEnabled\": false}\n") < 0)
        return false;
    settings.close();
    QProcess program;
    QElapsedTimer sinceStart;
    sinceStart.start();
    StartDriver(program, display, config.path(), iqFile, 0);
    const bool drawn = WaitForLine(program, "first-frame", 120000);
    if (drawn)
        firstFrame = static_cast<double>(sinceStart.elapsed());
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
    }
    return drawn;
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
    server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
    QByteArray number;
    QDeadlineTimer deadline(60000);
    while (!number.contains('\n') && !deadline.hasExpired()) {
        server.waitForReadyRead(100);
        number += server.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        std::fprintf(stderr, "no X server (Xvfb)\n");
        return 1;
    }
    const QString display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

    std::vector<double> firstFrames, stoppedUse, playingUse;
    int failed = 0;
    for (int run = 0; run < Runs; ++run) {
        double firstFrame = 0, stopped = 0, playing = 0;
        if (!RunOnce(display, iqFile, firstFrame, stopped, playing)) {
            ++failed;
            continue;
        }
        firstFrames.push_back(firstFrame);
        stoppedUse.push_back(stopped);
        playingUse.push_back(playing);
    }
    std::vector<double> withoutDiscovery;
    for (int run = 0; run < Runs; ++run) {
        double firstFrame = 0;
        if (FirstFrameWithoutDiscovery(display, iqFile, firstFrame))
            withoutDiscovery.push_back(firstFrame);
        else
            ++failed;
    }
    PrintSpread("startup_to_first_frame", firstFrames, "ms", "at most 300 ms",
                "from the start of the process to the first drawn spectrum row of the started Test Signal Receiver", 0);
    PrintSpread("startup_to_first_frame_without_discovery", withoutDiscovery, "ms", "at most 300 ms",
                "the same with the discovery of network receivers switched off, whose listening window the device "
                "list otherwise waits for before it offers the Test Signal Receiver",
                0);
    PrintSpread("cpu_receiver_stopped", stoppedUse, "% of one core", "0.00 %, as before the first start",
                "the whole program over 4 s after its receiver stopped", 2);
    PrintSpread("cpu_playing_wfm_iq_2400ksps_25rows", playingUse, "% of one core",
                "at most 14.4 % (a tenth of the 144 % measured for Gqrx on this work)",
                "the whole program over 4 s playing the fixture with WFM stereo at 25 rows a second: engine, "
                "spectrum and waterfall painting, meters",
                1);
    std::fflush(stdout);
    server.terminate();
    server.waitForFinished();
    return failed ? 1 : 0;
}
