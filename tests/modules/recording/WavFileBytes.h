#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

// Reads what a recording file holds, byte by byte, without trusting the writer's own code.
namespace WavFileBytes {

// The first `count` bytes of the file (all of it for -1).
inline QByteArray Read(const QString& path, qint64 count = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return count < 0 ? file.readAll() : file.read(count);
}

inline std::uint64_t Unsigned(const QByteArray& bytes, qsizetype at, int size)
{
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

inline std::uint32_t U32(const QByteArray& bytes, qsizetype at)
{
    return static_cast<std::uint32_t>(Unsigned(bytes, at, 4));
}

inline std::uint16_t U16(const QByteArray& bytes, qsizetype at)
{
    return static_cast<std::uint16_t>(Unsigned(bytes, at, 2));
}

inline std::string Tag(const QByteArray& bytes, qsizetype at)
{
    return bytes.mid(at, 4).toStdString();
}

// The signed 16-bit samples behind the 80-byte header.
inline std::vector<std::int16_t> Samples(const QByteArray& bytes)
{
    std::vector<std::int16_t> samples;
    for (qsizetype at = 80; at + 1 < bytes.size(); at += 2)
        samples.push_back(static_cast<std::int16_t>(U16(bytes, at)));
    return samples;
}

// What `soxi <option> <path>` prints, trimmed; empty when it fails.
inline QString Soxi(const QString& path, const QString& option)
{
    QProcess soxi;
    soxi.start(QStringLiteral("soxi"), {option, path});
    if (!soxi.waitForFinished(60000) || soxi.exitStatus() != QProcess::NormalExit || soxi.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(soxi.readAllStandardOutput()).trimmed();
}

} // namespace WavFileBytes
