#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

// A WAV file of 16-bit I/Q at 2.4 MS/s: one FM stereo station (1 kHz left, 1.5 kHz right, 19 kHz pilot,
// 75 kHz deviation) at the centre, over a little noise.
namespace WfmStationFile {

inline constexpr int SampleRate = 2400000;

inline bool Write(const QString& path, int seconds)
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
        // The 38 kHz subcarrier is taken from twice the pilot's phase, which keeps the two locked.
        // The audio part peaks at 0.9 and the pilot at 0.1, so mpx stays within -1..1.
        const double mpx = 0.45 * (left + right) + 0.45 * (left - right) * std::cos(2 * pilot) + 0.1 * std::cos(pilot);
        phase += twoPi * 75000.0 * mpx / SampleRate;
        block.push_back(static_cast<qint16>(12000 * std::cos(phase) + noise(random)));
        block.push_back(static_cast<qint16>(12000 * std::sin(phase) + noise(random)));
        // clear() keeps the capacity, so blocks fill to the same size again; the last sample
        // flushes a partly filled one.
        if (block.size() == block.capacity() || n + 1 == samples) {
            file.write(reinterpret_cast<const char*>(block.data()), static_cast<qint64>(block.size() * 2));
            block.clear();
        }
    }
    return file.error() == QFile::NoError;
}

} // namespace WfmStationFile
