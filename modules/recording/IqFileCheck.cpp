/*
 * Walks the chunk list of a WAV file from byte 12, keeping the fields of the fmt chunk until the
 * data chunk turns up, and judges them there. The walk ends at the first fault, with a sentence
 * for the user, or at a playable data chunk, with nothing. Reads go by absolute offset through one
 * helper that turns a short read into an empty array, so a cut file shows as a missing piece and
 * not as wrong numbers. The samples themselves are not read.
 */
#include "modules/recording/IqFileCheck.h"

#include <QFile>
#include <QFileInfo>
#include <cstdint>

namespace {

// Bounds the walk: a file of empty chunks would otherwise be stepped through 8 bytes at a time to
// its end.
constexpr int MaxChunks = 256;
// A fmt chunk is read whole into memory, so its claimed size is limited before the read.
constexpr std::uint32_t MaxFmtSize = 4096;
constexpr std::uint32_t MinSampleRate = 1000;
constexpr std::uint32_t MaxSampleRate = 100'000'000;
const QString OnlyPlayable = QStringLiteral("; only 16-bit PCM and 32-bit float IQ files can be played.");

std::uint16_t U16(const QByteArray& bytes, qsizetype at)
{
    // Little-endian, low byte first: 44 AC gives 0xAC44, which is 44100. The casts to unsigned
    // char keep a byte of 0x80 or more from being sign-extended where char is signed.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                      (static_cast<unsigned char>(bytes.at(at + 1)) << 8));
}

std::uint32_t U32(const QByteArray& bytes, qsizetype at)
{
    return static_cast<std::uint32_t>(U16(bytes, at)) | (static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16);
}

std::uint64_t U64(const QByteArray& bytes, qsizetype at)
{
    return static_cast<std::uint64_t>(U32(bytes, at)) | (static_cast<std::uint64_t>(U32(bytes, at + 4)) << 32);
}

// Exactly `size` bytes at `offset`, or an empty array.
QByteArray ReadAt(QFile& file, std::uint64_t offset, qint64 size)
{
    if (!file.seek(static_cast<qint64>(offset)))
        return {};
    const QByteArray bytes = file.read(size);
    return bytes.size() == size ? bytes : QByteArray();
}

// Judges the sample format before the channel count, so a file wrong in both is refused for its
// format. A pass leaves blockAlign at 4 (16-bit) or 8 (float) and not 0, which matters because the
// caller divides by it.
std::optional<QString> SampleProblem(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits,
                                     std::uint16_t blockAlign)
{
    if (tag == 1 && bits != 16)
        return QStringLiteral("It holds %1-bit PCM samples").arg(bits) + OnlyPlayable;
    if (tag == 3 && bits != 32)
        return QStringLiteral("It holds %1-bit float samples").arg(bits) + OnlyPlayable;
    if (tag != 1 && tag != 3)
        return QStringLiteral("Its samples are neither PCM nor float (format %1)").arg(tag) + OnlyPlayable;
    if (channels != 2)
        return QStringLiteral("It has %1 %2 where an IQ file has two (I and Q).")
            .arg(channels)
            .arg(channels == 1 ? QStringLiteral("channel") : QStringLiteral("channels"));
    if (blockAlign != channels * bits / 8)
        return QStringLiteral("Its block align does not match its samples.");
    return std::nullopt;
}

} // namespace

std::optional<QString> IqFileCheck::Problem(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QStringLiteral("The file does not exist.");
    if (info.isDir())
        return QStringLiteral("It is a folder, not a file.");
    // A pipe or a device holds no recording (and opening a pipe would wait for a writer).
    if (!info.isFile())
        return QStringLiteral("It is not a regular file.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("It cannot be opened: %1.").arg(file.errorString());
    const auto fileSize = static_cast<std::uint64_t>(file.size());
    const auto notWav = [] { return QStringLiteral("It is not a WAV file."); };
    const auto broken = [](const char* what) { return QStringLiteral("Its WAV header is broken (%1).").arg(what); };

    const QByteArray header = ReadAt(file, 0, 12);
    if (header.isEmpty())
        return notWav();
    const bool rf64 = header.startsWith("RF64") || header.startsWith("BW64");
    if ((!rf64 && !header.startsWith("RIFF")) || header.mid(8, 4) != "WAVE")
        return notWav();

    bool haveFmt = false;
    bool haveDs64 = false;
    std::uint64_t ds64DataSize = 0;
    std::uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t sampleRate = 0, byteRate = 0;
    std::uint64_t position = 12;
    for (int chunk = 0;; ++chunk) {
        if (chunk >= MaxChunks)
            return broken("too many chunks before the data");
        // Fewer than 8 bytes left cannot hold a chunk head: the list has ended without a data
        // chunk.
        const QByteArray head = position + 8 <= fileSize ? ReadAt(file, position, 8) : QByteArray();
        if (head.isEmpty())
            return QStringLiteral("It holds no data.");
        std::uint64_t size = U32(head, 4);
        const QByteArray id = head.left(4);
        if (id == "ds64") {
            // Taken only as the first chunk of an RF64 or BW64 file. The 24 bytes read hold three
            // 64-bit values, and the data size is the second, at offset 8.
            if (!rf64 || chunk != 0 || size < 24 || size > MaxFmtSize)
                return broken("a misplaced ds64 chunk");
            const QByteArray ds64 = ReadAt(file, position + 8, 24);
            if (ds64.isEmpty())
                return broken("a cut ds64 chunk");
            ds64DataSize = U64(ds64, 8);
            haveDs64 = true;
        } else if (id == "fmt ") {
            if (size < 16 || size > MaxFmtSize)
                return broken("a malformed fmt chunk");
            const QByteArray fmt = position + 8 + size <= fileSize ? ReadAt(file, position + 8, size) : QByteArray();
            if (fmt.isEmpty())
                return broken("a cut fmt chunk");
            tag = U16(fmt, 0);
            channels = U16(fmt, 2);
            sampleRate = U32(fmt, 4);
            byteRate = U32(fmt, 8);
            blockAlign = U16(fmt, 12);
            bits = U16(fmt, 14);
            // The extensible tag refers to a GUID at offset 24: its first two bytes are the real
            // tag, and the 14 after them must match the fixed tail. 24 + 2 + 14 is why 40 bytes
            // are needed.
            if (tag == 0xFFFE) {
                const QByteArray guidTail = QByteArray::fromHex("000000001000800000aa00389b71");
                if (size < 40 || fmt.mid(26, 14) != guidTail)
                    return QStringLiteral("Its samples are of an unknown extensible kind") + OnlyPlayable;
                tag = U16(fmt, 24);
            }
            haveFmt = true;
        } else if (id == "data") {
            if (!haveFmt)
                return broken("the data before the fmt chunk");
            if (const std::optional<QString> problem = SampleProblem(tag, channels, bits, blockAlign))
                return problem;
            if (sampleRate < MinSampleRate || sampleRate > MaxSampleRate)
                return QStringLiteral("Its sample rate of %1 Hz cannot be played.").arg(sampleRate);
            if (byteRate != static_cast<std::uint64_t>(sampleRate) * blockAlign)
                return broken("its byte rate does not match its sample rate");
            // In an RF64 file a 32-bit size of all ones means that the real size is the one kept
            // from ds64.
            if (rf64 && size == 0xFFFFFFFFu) {
                if (!haveDs64)
                    return broken("an RF64 file without a ds64 chunk");
                size = ds64DataSize;
            }
            // Cannot wrap below zero: the 8-byte head was read, so position + 8 lies within the
            // file.
            const std::uint64_t available = fileSize - (position + 8);
            if (size == 0 || size == 0xFFFFFFFFu || size > available)
                size = available;
            // Less than one whole frame, such as 3 bytes at a block align of 4, counts as empty.
            if (size / blockAlign == 0)
                return QStringLiteral("It holds no samples.");
            return std::nullopt;
        }
        // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1. The sum is 64-bit,
        // so a claimed size near 4 GB cannot wrap back to an earlier position.
        const std::uint64_t next = position + 8 + size + (size & 1);
        if (next > fileSize)
            return broken("a chunk that runs past the end of the file");
        position = next;
    }
}
