/*
 * Pulls blocks of complex samples from the test signal source, converts them to 16-bit pairs and
 * writes them behind a plain PCM WAV header.
 */
#pragma once

// An IQ recording of the engine's Test Signal Receiver, as a receiver of the program would make it:
// 16-bit interleaved I and Q in a WAV file, centred on a station of the band.

#include "tessaro/device/TestSignalSource.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace StationIqFile {

inline bool Write(const QString& path, std::uint64_t centerFrequency, double sampleRate, double seconds)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    tessaro::TestSignalSource source;
    tessaro::DeviceState state = source.InitialState();
    state.centerFrequency = centerFrequency;
    state.sampleRate = sampleRate;
    const auto rate = static_cast<quint32>(sampleRate);
    const auto samples = static_cast<quint32>(sampleRate * seconds);
    const quint32 dataBytes = samples * 4;
    const auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    // The header is 44 bytes long and is written once, with its final sizes, as the length is
    // known beforehand; 36 is what follows the RIFF size field before the data.
    file.write("RIFF" + u32(36 + dataBytes) + "WAVEfmt " + u32(16) + u16(1) + u16(2) + u32(rate) + u32(rate * 4) +
               u16(4) + u16(16) + "data" + u32(dataBytes));
    std::vector<std::complex<float>> block(65536);
    std::vector<qint16> pcm(2 * block.size());
    for (quint32 written = 0; written < samples;) {
        // The last block may be short: 100000 samples are read as 65536 and then 34464.
        const std::size_t n = std::min<std::size_t>(block.size(), samples - written);
        source.Read(block.data(), n, state);
        for (std::size_t i = 0; i < n; ++i) {
            // Full scale 1.0 becomes 32767; the clamp keeps louder samples from wrapping round to
            // the opposite sign.
            pcm[2 * i] = static_cast<qint16>(std::clamp(std::lround(block[i].real() * 32767.0f), -32768L, 32767L));
            pcm[2 * i + 1] = static_cast<qint16>(std::clamp(std::lround(block[i].imag() * 32767.0f), -32768L, 32767L));
        }
        file.write(reinterpret_cast<const char*>(pcm.data()), static_cast<qint64>(n * 4));
        written += static_cast<quint32>(n);
    }
    return file.error() == QFile::NoError;
}

} // namespace StationIqFile
