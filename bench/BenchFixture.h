#pragma once

// The benchmarks' fixture, made by the engine's own generator when they run: two WFM stereo stations
// with radio data (1 kHz left, 3 kHz right) over noise at -40 dB of full scale in all. Then what the
// benchmarks of the whole program measure it with: an X server of its own, the end-to-end driver and
// the processor use of its process.
#include "tessaro/dsp/RdsGroupEncoder.h"
#include "tessaro/dsp/SignalSynthesizer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace bench {

constexpr double kFixtureCentre = 98'000'000.0;
// The two stations: where they lie from the centre and their levels in dB of full scale.
constexpr double kStationOffsets[2] = {400'000.0, -300'000.0};
constexpr float kStationLevels[2] = {-12.0f, -20.0f};
constexpr float kNoiseDb = -40.0f;
// The same with the stronger station at the centre, for a program that plays the file untuned.
constexpr double kCentredStationOffsets[2] = {0.0, -400'000.0};

// `stationOffsets`: where the two stations lie; a program that plays the file tunes to its centre.
inline tessaro::dsp::SignalSynthesizer FixtureSynthesizer(double sampleRate,
                                                          const double (&stationOffsets)[2] = kStationOffsets)
{
    using namespace tessaro::dsp;
    std::vector<SynthStation> stations;
    const char* names[2] = {"ORVANTA", "TESSARO"};
    for (int k = 0; k < 2; ++k) {
        SynthStation station;
        station.kind = StationKind::WFM;
        station.offsetHz = stationOffsets[k];
        station.levelDb = kStationLevels[k];
        station.toneHz = 1000.0;
        station.rightToneHz = 3000.0;
        station.stereo = true;
        RdsProgramme programme;
        programme.piCode = static_cast<std::uint16_t>(0xD3C2 + k);
        programme.programService = names[k];
        programme.radioTexts = {"Benchmark fixture"};
        station.rdsBits = std::make_shared<std::vector<std::uint8_t>>(RdsGroupEncoder::Round(programme));
        stations.push_back(station);
    }
    SignalSynthesizer synth;
    // Noise density such that the noise over the whole sample rate is kNoiseDb.
    synth.Configure(sampleRate, 1000.0, stations, kNoiseDb - static_cast<float>(10.0 * std::log10(sampleRate)));
    return synth;
}

inline std::vector<tessaro::dsp::Complex> FixtureIq(double sampleRate, double seconds)
{
    auto synth = FixtureSynthesizer(sampleRate);
    std::vector<tessaro::dsp::Complex> iq(static_cast<std::size_t>(sampleRate * seconds));
    synth.Generate(iq.data(), iq.size());
    return iq;
}

// The fixture as a 16-bit WAV recording of `seconds`; false when it cannot be written.
inline bool WriteFixtureWav(const std::string& path, double sampleRate, double seconds,
                            const double (&stationOffsets)[2] = kStationOffsets)
{
    auto synth = FixtureSynthesizer(sampleRate, stationOffsets);
    const auto frames = static_cast<std::uint32_t>(sampleRate * seconds);
    std::ofstream out(path, std::ios::binary);
    const auto u16 = [&out](std::uint16_t v) {
        const char bytes[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
        out.write(bytes, 2);
    };
    const auto u32 = [&u16](std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v & 0xffff));
        u16(static_cast<std::uint16_t>(v >> 16));
    };
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    out.write("RIFF", 4);
    u32(36 + 4 * frames);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(4 * frames);
    std::vector<tessaro::dsp::Complex> iq(65536);
    std::vector<std::int16_t> pcm(2 * iq.size());
    for (std::uint32_t done = 0; done < frames;) {
        const std::size_t n = std::min<std::size_t>(iq.size(), frames - done);
        synth.Generate(iq.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            pcm[2 * i] = static_cast<std::int16_t>(std::lround(std::clamp(iq[i].real(), -1.0f, 1.0f) * 32767.0f));
            pcm[2 * i + 1] = static_cast<std::int16_t>(std::lround(std::clamp(iq[i].imag(), -1.0f, 1.0f) * 32767.0f));
        }
        out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(4 * n));
        done += static_cast<std::uint32_t>(n);
    }
    return static_cast<bool>(out);
}

// User plus system time of a process in clock ticks.
inline double ProcessorTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toDouble() + fields.at(12).toDouble() : 0;
}

// The process's processor use over `ms`, in % of one core.
inline double ProcessorUse(qint64 pid, int ms)
{
    const double before = ProcessorTicks(pid);
    QElapsedTimer elapsed;
    elapsed.start();
    QThread::msleep(static_cast<unsigned long>(ms));
    const double ticks = ProcessorTicks(pid) - before;
    return 100.0 * ticks / static_cast<double>(::sysconf(_SC_CLK_TCK)) / (elapsed.nsecsElapsed() / 1e9);
}

// Waits for the line `line` from the process; false on its end or after `ms`.
inline bool WaitForLine(QProcess& process, const QByteArray& line, int ms)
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

// Starts an X server of its own (Xvfb, 1920 x 1080) in `server`; its display (":N"), or an empty string
// when it did not start.
inline QString StartXServer(QProcess& server)
{
    server.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
    QByteArray number;
    QDeadlineTimer deadline(60000);
    while (!number.contains('\n') && !deadline.hasExpired()) {
        server.waitForReadyRead(100);
        number += server.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        std::fprintf(stderr, "no X server (Xvfb)\n");
        return {};
    }
    return QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

// Starts the end-to-end driver beside the benchmark with `arguments` on `display`, with the settings
// folder `config`.
inline void StartDriver(QProcess& program, const QString& display, const QString& config, const QStringList& arguments)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/OrvantaDriver"), arguments);
}

// Waits a minute for the driver to end, then ends it.
inline void FinishDriver(QProcess& program)
{
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
    }
}

} // namespace bench
