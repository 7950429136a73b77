#pragma once

// A private PulseAudio server for one test: a null sink at 48 kHz in a folder of its own, started,
// killed and started again by the test, with a recorder of the sink's monitor (parec). The
// process's own clients (PortAudio through ALSA's "pulse" device) are pointed at it.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <thread>
#include <vector>

namespace tessaro::testing {

// Seconds on the steady clock, the time base of every stamp the audio tests take.
inline double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Mono samples with the time at which the last of each delivered block arrived.
struct StampedAudio
{
    std::vector<float> samples;
    std::vector<std::pair<std::size_t, double>> ends; // (samples so far, arrival time)

    // When sample `i` arrived, counting back from the end of its block at 48 kHz.
    double TimeOf(std::size_t i) const
    {
        for (const auto& [end, time] : ends)
            if (end > i)
                return time - static_cast<double>(end - 1 - i) / 48000.0;
        return ends.empty() ? 0.0 : ends.back().second;
    }
};

// A child of the test dies with the thread that started it, so that a test that ends abruptly leaves
// no server or recorder behind, holding the test runner's output open.
inline void TiedToTest(QProcess& process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

class SoundServer
{
public:
    static constexpr const char* kSink = "orvanta_test";

    SoundServer()
    {
        _socket = _folder.path().toStdString() + "/native";
        std::ofstream(_folder.path().toStdString() + "/client.conf") << "autospawn = no\n";
    }
    ~SoundServer()
    {
        StopRecording();
        Kill();
    }
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Why the server cannot run here; empty when it runs.
    const std::string& Problem() const { return _problem; }
    // The server's process id; 0 when it does not run.
    qint64 ProcessId() const { return _server.processId(); }

    // Starts the server and waits until it answers; `suspendWhenIdle` lets its sink sleep after a
    // second without streams.
    bool Start(bool suspendWhenIdle = false)
    {
#if defined(__SANITIZE_THREAD__)
        // The thread sanitizer does not follow how QProcess starts a child: it misses every lock the
        // starting thread takes afterwards, and reports races that are none.
        _problem = "the thread sanitizer cannot follow QProcess";
        return false;
#endif
        for (const char* tool : {"pulseaudio", "parec", "pactl"})
            if (QStandardPaths::findExecutable(tool).isEmpty()) {
                _problem = std::string("no ") + tool + " (Debian packages pulseaudio and pulseaudio-utils)";
                return false;
            }
        QStringList arguments{
            "-n",
            "--daemonize=no",
            "--use-pid-file=no",
            "--exit-idle-time=-1",
            "--disable-shm=yes",
            "--realtime=no",
            "--high-priority=no",
            "--log-target=stderr",
            "--log-level=error",
            "-L",
            QString::fromStdString("module-native-protocol-unix auth-anonymous=1 socket=" + _socket),
            "-L",
            QString("module-null-sink sink_name=%1 rate=48000 channels=2 format=float32le").arg(kSink)};
        if (suspendWhenIdle)
            arguments << "-L"
                      << "module-suspend-on-idle timeout=1";
        _server.setProcessEnvironment(Environment());
        TiedToTest(_server);
        _server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _server.start("pulseaudio", arguments);
        if (!_server.waitForStarted(5000)) {
            _problem = "pulseaudio does not start";
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            if (Control({"info"}).has_value())
                return true;
            if (_server.state() != QProcess::Running)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        _problem = "pulseaudio does not answer";
        Kill();
        return false;
    }

    void Kill()
    {
        if (_server.state() != QProcess::NotRunning) {
            _server.kill();
            _server.waitForFinished(5000);
        }
    }

    bool WaitUntilSuspended()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            const auto sinks = Control({"list", "short", "sinks"});
            if (sinks && sinks->find("SUSPENDED") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // This process's sound clients use the server from now on.
    void UseFromThisProcess() const
    {
        setenv("PULSE_SERVER", ("unix:" + _socket).c_str(), 1);
        setenv("PULSE_CLIENTCONFIG", (_folder.path().toStdString() + "/client.conf").c_str(), 1);
    }

    void StartRecording()
    {
        StopRecording();
        {
            std::lock_guard lock(_mutex);
            _recording = {};
        }
        _recordingStop = false;
        _recorder = std::thread([this] { Record(); });
    }

    void StopRecording()
    {
        _recordingStop = true;
        if (_recorder.joinable())
            _recorder.join();
    }

    // The left channel of what the sink played so far.
    StampedAudio Recording() const
    {
        std::lock_guard lock(_mutex);
        return _recording;
    }

private:
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", _folder.path());
        environment.insert("XDG_RUNTIME_DIR", _folder.path());
        environment.insert("XDG_CONFIG_HOME", _folder.path());
        environment.insert("PULSE_SERVER", QString::fromStdString("unix:" + _socket));
        environment.insert("PULSE_CLIENTCONFIG", _folder.path() + "/client.conf");
        return environment;
    }

    std::optional<std::string> Control(const QStringList& arguments) const
    {
        QProcess pactl;
        pactl.setProcessEnvironment(Environment());
        TiedToTest(pactl);
        pactl.start("pactl", arguments);
        if (!pactl.waitForFinished(5000) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0)
            return std::nullopt;
        return pactl.readAllStandardOutput().toStdString();
    }

    void Record()
    {
        QProcess parec;
        parec.setProcessEnvironment(Environment());
        TiedToTest(parec);
        parec.start("parec", {"--raw", QString("--device=%1.monitor").arg(kSink), "--format=float32le", "--rate=48000",
                              "--channels=2", "--latency-msec=10"});
        if (!parec.waitForStarted(5000))
            return;
        QByteArray pending;
        while (!_recordingStop && parec.state() == QProcess::Running) {
            if (!parec.waitForReadyRead(20))
                continue;
            const double now = Now();
            pending += parec.readAllStandardOutput();
            const std::size_t frames = static_cast<std::size_t>(pending.size()) / (2 * sizeof(float));
            if (frames == 0)
                continue;
            std::vector<float> interleaved(2 * frames);
            std::memcpy(interleaved.data(), pending.constData(), interleaved.size() * sizeof(float));
            pending.remove(0, static_cast<qsizetype>(interleaved.size() * sizeof(float)));
            std::lock_guard lock(_mutex);
            for (std::size_t f = 0; f < frames; ++f)
                _recording.samples.push_back(interleaved[2 * f]);
            _recording.ends.emplace_back(_recording.samples.size(), now);
        }
        parec.kill();
        parec.waitForFinished(5000);
    }

    QTemporaryDir _folder;
    std::string _socket;
    std::string _problem;
    QProcess _server;
    mutable std::mutex _mutex;
    StampedAudio _recording;
    std::atomic<bool> _recordingStop{false};
    std::thread _recorder;
};

} // namespace tessaro::testing
