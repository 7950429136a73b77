#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Writes one recording: interleaved 16-bit PCM in a WAV file with an 80-byte header, whose "JUNK" chunk
// keeps the room for the RF64 form that the file takes once its sizes no longer fit 32 bits (beyond
// 4 GiB less 72 bytes of data). The sizes are rewritten after every block, in the ds64 chunk once the
// file is RF64, so the file reads back to its last whole block at any moment. Made, used and closed by
// one thread; takes no locks.
class WavFileWriter
{
public:
    static constexpr std::uint32_t ChunkSize = 16;
    static constexpr std::uint16_t Int16Format = 1;
    static constexpr std::uint64_t MaximumRiffSize = 0xFFFFFFFF;
    static constexpr std::uint32_t HeaderSize = 80;
    static constexpr std::size_t WriteBufferSize = 4096;

    WavFileWriter(QString fileName, std::uint16_t channels, std::uint32_t sampleRate);
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Creates the file and writes its header. A file of that name is never replaced: the writer takes
    // the first free name with a suffix ("name-1.wav", "name-2.wav", ...), which FileName then gives.
    // False, with ErrorString, when no file could be created or the header not written.
    bool Open();
    // Appends the first `length` values of `samples` (all of them for 0). False when the writer is not
    // open or the block or the sizes could not be written; a block written in part is taken back, so
    // the file keeps only whole blocks.
    bool Write(std::span<const float> samples, std::size_t length = 0);
    // Finishes the sizes (RF64 when they no longer fit 32 bits) and closes the file. False when any of
    // it failed; the file is closed all the same. Does nothing on a closed writer.
    bool Close();

    // Sample values written, counted over all channels.
    std::uint64_t Length() const { return _totalLength; }
    QString FileName() const { return _fileName; }
    // Why the last operation failed.
    QString ErrorString() const { return _errorString; }

    // Whether a data chunk of `dataBytes` needs the RF64 form at close.
    static constexpr bool NeedsRf64(std::uint64_t dataBytes) { return dataBytes + 72 > MaximumRiffSize; }

private:
    friend struct WavFileWriterSeam;

    bool CreateFile();
    bool WriteHeader();
    bool UpdateLengthHeader();
    bool MakeRf64Headers();
    void WriteText(const char (&text)[5]);
    void WriteUint16(std::uint16_t value);
    void WriteUint32(std::uint32_t value);
    bool WriteBytes(const unsigned char* data, std::size_t size);
    bool WriteAll(const unsigned char* data, std::size_t size, std::int64_t offset = -1);
    bool FlushBuffer();
    bool FileStillPresent();
    void TakeBackPartialBlock();
    bool Fail(const QString& reason);
    bool FailWithErrno();

    QString _fileName;
    std::uint16_t _channels;
    std::uint32_t _sampleRate;
    std::uint16_t _bitDepth = 16;
    std::int64_t _fsOffset = 4;
    std::int64_t _dsOffset = 76;
    std::uint64_t _totalLength = 0;
    bool _opened = false;
    bool _rf64 = false;
    std::vector<std::int16_t> _conversionBuffer;
    int _outputFile = -1;
    std::array<unsigned char, WriteBufferSize> _writeBuffer{};
    std::size_t _writeBufferUsed = 0;
    QString _errorString;
};
