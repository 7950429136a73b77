/*
 * Writes float samples as a 16-bit WAV file whose header is kept up to date while it grows. Open
 * creates a new file with a header for no data; each Write converts a block, puts it on disk and
 * then renews the sizes; Close renews them a last time. The header holds a JUNK chunk as a
 * reserve, which becomes the ds64 chunk of RF64 when the sizes outgrow 32 bits, so the samples
 * stay where they are. A failed write leaves its reason in _errorString.
 */
#include "modules/recording/WavFileWriter.h"

#include <QFile>
#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Enough for every recording started within one second under one name.
constexpr int MaxNameSuffix = 999;

// Low byte first whatever the machine's own order, as WAV requires: 0x1234 becomes 34 12.
void PutUint16(unsigned char* at, std::uint16_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void PutUint32(unsigned char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

void PutUint64(unsigned char* at, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Scaled in single precision and truncated toward zero; values beyond full scale saturate with their
// sign kept and NaN becomes 0, so no sample ever takes an undefined conversion.
inline std::int16_t ToInt16(float sample)
{
    float scaled = sample * 32768.0f;
    // NaN is the one value not equal to itself. It must be caught before the limits, where its
    // failed comparison would turn it into -32768.
    scaled = scaled == scaled ? scaled : 0.0f;
    scaled = scaled > -32768.0f ? scaled : -32768.0f;
    // A sample of 1.0 scales to 32768, one more than 16 bits hold, and becomes 32767; 0.5 gives
    // 16384.
    scaled = scaled < 32767.0f ? scaled : 32767.0f;
    return static_cast<std::int16_t>(static_cast<int>(scaled));
}

// Little-endian 16-bit samples. Fixed chunks of 16 let the compiler vectorise the loop at -O2.
void ConvertBlock(const float* __restrict samples, std::int16_t* __restrict out, std::size_t count)
{
    constexpr std::size_t Chunk = 16;
    std::size_t i = 0;
    for (; i + Chunk <= count; i += Chunk)
        for (std::size_t j = 0; j < Chunk; ++j)
            out[i + j] = ToInt16(samples[i + j]);
    for (; i < count; ++i)
        out[i] = ToInt16(samples[i]);
    // The file wants the low byte first, so a big-endian machine swaps each sample in place.
    if constexpr (std::endian::native == std::endian::big)
        for (i = 0; i < count; ++i) {
            const auto value = static_cast<std::uint16_t>(out[i]);
            out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>((value >> 8) | (value << 8)));
        }
}

// "folder/name.wav" with suffix 2 is "folder/name-2.wav"; a name without an extension gets the suffix
// at its end.
QString SuffixedName(const QString& fileName, int suffix)
{
    const qsizetype nameStart = fileName.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString tag = QStringLiteral("-%1").arg(suffix);
    // A point in the folder part or at the start of the name does not begin an extension:
    // "rec.d/take" with suffix 2 becomes "rec.d/take-2".
    if (dot <= nameStart)
        return fileName + tag;
    return fileName.left(dot) + tag + fileName.mid(dot);
}

} // namespace

WavFileWriter::WavFileWriter(QString fileName, std::uint16_t channels, std::uint32_t sampleRate)
    : _fileName(std::move(fileName)), _channels(channels), _sampleRate(sampleRate)
{}

// The result of Close is lost here; a caller who needs to know of a failure has to call Close
// first.
WavFileWriter::~WavFileWriter()
{
    Close();
}

// Opening an open file does nothing. After Close, opening again makes a further file, since the
// old name is then taken.
bool WavFileWriter::Open()
{
    if (_opened)
        return true;
    if (!CreateFile())
        return false;
    _totalLength = 0;
    _rf64 = false;
    _writeBufferUsed = 0;
    // A file without a full header is of no use, so it is closed and deleted again.
    if (!WriteHeader()) {
        ::close(_outputFile);
        ::unlink(QFile::encodeName(_fileName).constData());
        _outputFile = -1;
        return false;
    }
    _opened = true;
    return true;
}

bool WavFileWriter::Write(std::span<const float> samples, std::size_t length)
{
    if (!_opened)
        return Fail(QStringLiteral("The file is not open"));
    // A length of 0 means the whole span, and a longer one is cut to it. The count covers the
    // samples of all channels together.
    const std::size_t count = length == 0 ? samples.size() : std::min(length, samples.size());
    if (_conversionBuffer.size() < count)
        _conversionBuffer.resize(count);
    ConvertBlock(samples.data(), _conversionBuffer.data(), count);
    // The block is on disk before the sizes count it.
    if (!WriteBytes(reinterpret_cast<const unsigned char*>(_conversionBuffer.data()), 2 * count) || !FlushBuffer()) {
        TakeBackPartialBlock();
        return false;
    }
    _totalLength += count;
    return UpdateLengthHeader() && FileStillPresent();
}

bool WavFileWriter::Close()
{
    if (!_opened)
        return true;
    // Each later step stands to the left of "&& ok", so it runs even after a failure, and the
    // descriptor is closed in any case.
    bool ok = FlushBuffer();
    ok = UpdateLengthHeader() && ok;
    // The whole RF64 header once more, whatever an earlier update left.
    if (NeedsRf64(2 * _totalLength))
        ok = MakeRf64Headers() && ok;
    if (::close(_outputFile) != 0 && ok)
        ok = FailWithErrno();
    _outputFile = -1;
    _opened = false;
    return ok;
}

bool WavFileWriter::CreateFile()
{
    // Two bytes per sample make the block size at most 65534 for 0x7FFF channels, which fits its
    // 16-bit field; the bytes per second must fit 32 bits.
    if (_channels == 0 || _sampleRate == 0 || _channels > 0x7FFF ||
        static_cast<std::uint64_t>(_sampleRate) * _channels * 2 > 0xFFFFFFFF)
        return Fail(QStringLiteral("%1 channels at %2 Hz cannot be written").arg(_channels).arg(_sampleRate));
    const QString requested = _fileName;
    for (int suffix = 0; suffix <= MaxNameSuffix; ++suffix) {
        const QString candidate = suffix == 0 ? requested : SuffixedName(requested, suffix);
        // O_EXCL makes the test for an existing file and the creation one step, so an earlier
        // recording is not overwritten.
        const int file = ::open(QFile::encodeName(candidate).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file >= 0) {
            _outputFile = file;
            // From here on the name is that of the file really created, which Open needs if it has
            // to delete it.
            _fileName = candidate;
            return true;
        }
        // Only a taken name is worth another suffix; any other error would come back for the next
        // name too.
        if (errno != EEXIST)
            return FailWithErrno();
    }
    return FailWithErrno();
}

bool WavFileWriter::WriteHeader()
{
    const std::uint32_t blockAlign = _channels * 2u;
    WriteText("RIFF");
    WriteUint32(HeaderSize - 8);
    WriteText("WAVE");
    WriteText("JUNK");
    // The 28 bytes are the size of the ds64 content: three 64-bit numbers and a 32-bit table
    // length. MakeRf64Headers can so overwrite the chunk without moving what follows.
    WriteUint32(28);
    for (int i = 0; i < 7; ++i)
        WriteUint32(0);
    WriteText("fmt ");
    WriteUint32(ChunkSize);
    WriteUint16(Int16Format);
    WriteUint16(_channels);
    WriteUint32(_sampleRate);
    // Bytes per second: stereo at 48000 Hz has blocks of 4 bytes and gives 192000.
    WriteUint32(_sampleRate * blockAlign);
    WriteUint16(static_cast<std::uint16_t>(blockAlign));
    WriteUint16(_bitDepth);
    WriteText("data");
    WriteUint32(0);
    return FlushBuffer();
}

// Once the data no longer fit 32-bit sizes the file is RF64 while it is still being written, so that
// one cut short at any moment reads back to its last whole block: the switch rewrites the header in
// one write, and each later update rewrites the three sizes of the ds64 chunk in one write.
bool WavFileWriter::UpdateLengthHeader()
{
    if (_outputFile < 0)
        return false;
    const std::uint64_t dataBytes = 2 * _totalLength;
    if (NeedsRf64(dataBytes)) {
        if (!_rf64)
            return MakeRf64Headers();
        unsigned char sizes[24];
        PutUint64(sizes, dataBytes + 72);
        PutUint64(sizes + 8, dataBytes);
        PutUint64(sizes + 16, _totalLength / _channels);
        // Offset 20 skips the 12 bytes of the file header and the 8 of the chunk's name and size.
        return WriteAll(sizes, sizeof sizes, 20);
    }
    unsigned char field[4];
    PutUint32(field, static_cast<std::uint32_t>(dataBytes));
    if (!WriteAll(field, sizeof field, _dsOffset))
        return false;
    // The size leaves out the first 8 bytes of the file, so the header adds 72: 1000 samples are
    // 2000 data bytes and give 2072.
    PutUint32(field, static_cast<std::uint32_t>(dataBytes + 72));
    return WriteAll(field, sizeof field, _fsOffset);
}

bool WavFileWriter::MakeRf64Headers()
{
    if (_outputFile < 0)
        return false;
    const std::uint64_t dataBytes = 2 * _totalLength;
    const std::uint32_t blockAlign = _channels * 2u;
    unsigned char header[HeaderSize] = {'R', 'F', '6', '4', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 's', '6', '4'};
    // In RF64 this value says that the real size stands in the ds64 chunk; the data size below
    // does the same.
    PutUint32(header + 4, 0xFFFFFFFF);
    PutUint32(header + 16, 28);
    PutUint64(header + 20, dataBytes + 72);
    PutUint64(header + 28, dataBytes);
    // Counted per channel: 1000 samples in stereo are 500.
    PutUint64(header + 36, _totalLength / _channels);
    PutUint32(header + 44, 0);
    std::memcpy(header + 48, "fmt ", 4);
    PutUint32(header + 52, ChunkSize);
    PutUint16(header + 56, Int16Format);
    PutUint16(header + 58, _channels);
    PutUint32(header + 60, _sampleRate);
    PutUint32(header + 64, _sampleRate * blockAlign);
    PutUint16(header + 68, static_cast<std::uint16_t>(blockAlign));
    PutUint16(header + 70, _bitDepth);
    std::memcpy(header + 72, "data", 4);
    PutUint32(header + 76, 0xFFFFFFFF);
    if (!WriteAll(header, sizeof header, 0))
        return false;
    // Set after the write has succeeded, so a failed switch is tried again at the next update.
    _rf64 = true;
    return true;
}

// Takes a four-letter chunk name; the fifth character is the closing zero, which is not written.
void WavFileWriter::WriteText(const char (&text)[5])
{
    if (_outputFile >= 0)
        WriteBytes(reinterpret_cast<const unsigned char*>(text), 4);
}

void WavFileWriter::WriteUint16(std::uint16_t value)
{
    unsigned char bytes[2];
    PutUint16(bytes, value);
    if (_outputFile >= 0)
        WriteBytes(bytes, sizeof bytes);
}

void WavFileWriter::WriteUint32(std::uint32_t value)
{
    unsigned char bytes[4];
    PutUint32(bytes, value);
    if (_outputFile >= 0)
        WriteBytes(bytes, sizeof bytes);
}

bool WavFileWriter::WriteBytes(const unsigned char* data, std::size_t size)
{
    if (_writeBufferUsed + size > _writeBuffer.size()) {
        // What is already buffered goes out first, so the bytes reach the file in order. A piece
        // as large as the buffer then skips it.
        if (!FlushBuffer())
            return false;
        if (size >= _writeBuffer.size())
            return WriteAll(data, size);
    }
    std::memcpy(_writeBuffer.data() + _writeBufferUsed, data, size);
    _writeBufferUsed += size;
    return true;
}

bool WavFileWriter::FlushBuffer()
{
    if (!WriteAll(_writeBuffer.data(), _writeBufferUsed))
        return false;
    _writeBufferUsed = 0;
    return true;
}

// At `offset` for a header field, at the file position (and moving it) for an offset below 0.
bool WavFileWriter::WriteAll(const unsigned char* data, std::size_t size, std::int64_t offset)
{
    while (size != 0) {
        // pwrite leaves the file position alone, so after a header update the next samples still
        // go to the end.
        const ssize_t written =
            offset < 0 ? ::write(_outputFile, data, size) : ::pwrite(_outputFile, data, size, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return FailWithErrno();
        data += written;
        // The system may take fewer bytes than asked; the loop goes on with the rest.
        size -= static_cast<std::size_t>(written);
        if (offset >= 0)
            offset += written;
    }
    return true;
}

// Unlinked files take writes without complaint; a recording that nobody can find again has failed.
bool WavFileWriter::FileStillPresent()
{
    struct stat status = {};
    if (::fstat(_outputFile, &status) != 0)
        return FailWithErrno();
    if (status.st_nlink == 0)
        return Fail(QStringLiteral("The file was removed while it was being written"));
    return true;
}

// After a failed Write, cuts the file back to the samples already counted, so that the data match
// the header's sizes.
void WavFileWriter::TakeBackPartialBlock()
{
    _writeBufferUsed = 0;
    const off_t end = static_cast<off_t>(HeaderSize + 2 * _totalLength);
    // Cutting a file does not move its position; without the seek the next block would leave a gap
    // of zeros.
    if (::ftruncate(_outputFile, end) == 0)
        ::lseek(_outputFile, end, SEEK_SET);
}

// Returns false so that a caller can store the reason and leave in one statement.
bool WavFileWriter::Fail(const QString& reason)
{
    _errorString = reason;
    return false;
}

bool WavFileWriter::FailWithErrno()
{
    // With no error number set the reason becomes a general I/O error instead of a message that
    // tells of success.
    const int error = errno == 0 ? EIO : errno;
    return Fail(qt_error_string(error));
}
