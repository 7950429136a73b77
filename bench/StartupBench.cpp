// Start-up and idle cost of the whole program on a display of its own (Xvfb, 1920 × 1080): the time
// from the start of the process to the first drawn frame of the started Test Signal Receiver, and
// the program's processor use (one core = 100 %) while it plays a 2.4 MS/s WFM stereo IQ file at
// 25 display rows a second, and while its receiver is stopped. The program runs under the end-to-end
// driver, which is the program itself playing the user (pick, start, stop, open the file).

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <unistd.h>

namespace {

constexpr int SampleRate = 2400000;
constexpr int PhaseMs = 7000;

// A WAV file of 16-bit I/Q: one FM stereo station (1 kHz left, 1.5 kHz right, 19 kHz pilot, 75 kHz
// deviation) at the centre, over a little noise.
bool WriteStation(const QString& path, int seconds)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const quint32 samples = static_cast<quint32>(SampleRate) * static_cast<quint32>(seconds);
    const quint32 dataBytes = samples * 4;
    const auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    QByteArray header = "RIFF" + u32(36 + dataBytes) + "WAVEfmt " + u32(16) + u16(1) + u16(2) + u32(SampleRate) +
                        u32(SampleRate * 4) + u16(4) + u16(16) + "data" + u32(dataBytes);
    file.write(header);
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 300.0);
    constexpr double twoPi = 2 * std::numbers::pi;
    double phase = 0;
    std::vector<qint16> block;
    block.reserve(2 * 65536);
    for (quint32 n = 0; n < samples; ++n) {
        const double t = static_cast<double>(n) / SampleRate;
        const double left = std::sin(twoPi * 1000 * t), right = std::sin(twoPi * 1500 * t);
        const double pilot = twoPi * 19000 * t;
        const double mpx = 0.45 * (left + right) + 0.45 * (left - right) * std::cos(2 * pilot) + 0.1 * std::cos(pilot);
        phase += twoPi * 75000.0 * mpx / SampleRate;
        block.push_back(static_cast<qint16>(12000 * std::cos(phase) + noise(random)));
        block.push_back(static_cast<qint16>(12000 * std::sin(phase) + noise(random)));
        if (block.size() == block.capacity() || n + 1 == samples) {
            file.write(reinterpret_cast<const char*>(block.data()), static_cast<qint64>(block.size() * 2));
            block.clear();
        }
    }
    return file.error() == QFile::NoError;
}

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir work;
    const QString iqFile = work.path() + QStringLiteral("/station.wav");
    if (!WriteStation(iqFile, 10)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(iqFile));
        return 1;
    }

    QProcess server;
    server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
    QByteArray display;
    QDeadlineTimer deadline(60000);
    while (!display.contains('\n') && !deadline.hasExpired()) {
        server.waitForReadyRead(100);
        display += server.readAllStandardOutput();
    }
    if (!display.contains('\n')) {
        std::fprintf(stderr, "no X server (Xvfb)\n");
        return 1;
    }

    QProcess program;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(display.trimmed()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), work.path());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer sinceStart;
    sinceStart.start();
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/OrvantaDriver"),
                  {"bench", work.path(), iqFile, QString::number(PhaseMs)});
    int failed = 0;
    if (WaitForLine(program, "first-frame", 120000))
        std::printf("startup_to_first_frame: %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
    else
        ++failed;
    if (WaitForLine(program, "stopped", 60000)) {
        QThread::msleep(1000);
        std::printf("cpu_receiver_stopped: %.2f %%\n", ProcessorUse(program.processId(), PhaseMs - 2000));
    } else {
        ++failed;
    }
    if (WaitForLine(program, "playing", 60000)) {
        QThread::msleep(1000);
        std::printf("cpu_playing_wfm_iq_2400ksps_25rows: %.1f %%\n", ProcessorUse(program.processId(), PhaseMs - 2000));
    } else {
        ++failed;
    }
    std::fflush(stdout);
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
    }
    server.terminate();
    server.waitForFinished();
    if (failed)
        std::fprintf(stderr, "the driver did not finish its phases:\n%s\n",
                     program.readAllStandardOutput().constData());
    return failed ? 1 : 0;
}
