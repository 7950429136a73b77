/*
 * Opens a WAV recording of IQ samples and serves its frames as complex floats from any position.
 * Open walks the chunks up to the sample data, checks the layout, and records where the samples
 * start, how large a frame is and how many there are; Read relies on those values without checking
 * them again. Reads name their own file offset, so there is no current position to keep. The
 * 16-bit path does share one staging buffer per object, so calls to Read on the same object must
 * not overlap.
 */
#include "tessaro/file/WavIqFile.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaro {

namespace {

// Bounds the walk through a file made of many tiny chunks: the data chunk has to be among the
// first 256.
constexpr int MaxChunks = 256;
// Also the size of the stack buffer the fmt chunk is read into, so the size check must come before
// that read.
constexpr std::uint32_t MaxFmtSize = 4096;
constexpr double MinSampleRate = 1000.0;
constexpr double MaxSampleRate = 100'000'000.0;

// Assembled byte by byte, so the result does not depend on the host's byte order: 0x34 0x12 gives
// 0x1234.
std::uint16_t U16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const unsigned char* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t U64(const unsigned char* p)
{
    return static_cast<std::uint64_t>(U32(p)) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
}

// Up to `size` bytes from `offset`, less only at the end of the file or on an error.
std::size_t ReadUpTo(int fd, std::uint64_t offset, void* out, std::size_t size)
{
    auto* bytes = static_cast<unsigned char*>(out);
    std::size_t got = 0;
    while (got < size) {
        // pread may deliver less than was asked for, so the loop continues from what has arrived.
        // A signal that interrupts it is not treated as an error.
        const ssize_t n = pread(fd, bytes + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

bool ReadAt(int fd, std::uint64_t offset, void* out, std::size_t size)
{
    return ReadUpTo(fd, offset, out, size) == size;
}

// The tail shared by the sub-format GUIDs of WAVE_FORMAT_EXTENSIBLE.
constexpr unsigned char GuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Why samples of this layout cannot be played as IQ, or nothing when they can: two channels of 16-bit
// PCM or 32-bit float.
std::string SampleFormatProblem(std::uint16_t formatTag, std::uint16_t channels, std::uint16_t bits,
                                std::uint16_t blockAlign)
{
    const std::string only = "; only 16-bit PCM and 32-bit float IQ files can be played";
    if (formatTag == 1 && bits != 16)
        return "its samples are " + std::to_string(bits) + "-bit PCM" + only;
    if (formatTag == 3 && bits != 32)
        return "its samples are " + std::to_string(bits) + "-bit float" + only;
    if (formatTag != 1 && formatTag != 3)
        return "its samples are neither PCM nor float (format " + std::to_string(formatTag) + ")" + only;
    if (channels != 2)
        return "it has " + std::to_string(channels) + (channels == 1 ? " channel" : " channels") +
               " where an IQ file has two (I and Q)";
    // By now there are two channels of 16 or 32 bits, so the only values accepted are 4 and 8.
    // Open can therefore divide by blockAlign without meeting zero.
    if (blockAlign != channels * bits / 8)
        return "its block align does not match its samples";
    return {};
}

} // namespace

WavIqFile::~WavIqFile()
{
    if (_fd >= 0)
        close(_fd);
}

WavIqFile::OpenStatus WavIqFile::Open(const std::string& path, std::unique_ptr<WavIqFile>& file, std::string& why)
{
    // The constructor is private, which rules out make_unique. From here on each early return
    // closes the descriptor through the destructor.
    std::unique_ptr<WavIqFile> wav(new WavIqFile);
    // Non-blocking, so that a FIFO is refused at once instead of waiting for a writer.
    wav->_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (wav->_fd < 0) {
        why = std::string("cannot open the file: ") + std::strerror(errno);
        return OpenStatus::IoError;
    }
    struct stat info
    {
    };
    // Asks about the open descriptor, not the path, so the answer concerns the very file that will
    // be read.
    if (fstat(wav->_fd, &info) != 0) {
        why = std::string("cannot open the file: ") + std::strerror(errno);
        return OpenStatus::IoError;
    }
    if (S_ISDIR(info.st_mode)) {
        why = "a folder, not a file";
        return OpenStatus::IoError;
    }
    // A FIFO, a device or a socket holds no recording.
    if (!S_ISREG(info.st_mode)) {
        why = "not a regular file";
        return OpenStatus::FormatError;
    }
    const auto fileSize = static_cast<std::uint64_t>(info.st_size);
    auto fail = [&](const std::string& reason) {
        why = reason;
        return OpenStatus::FormatError;
    };

    unsigned char header[12];
    if (fileSize < sizeof header || !ReadAt(wav->_fd, 0, header, sizeof header))
        return fail("file too short for a WAV header");
    // Both of these forms can carry a data size beyond 32 bits, held in a ds64 chunk.
    const bool rf64 = std::memcmp(header, "RF64", 4) == 0 || std::memcmp(header, "BW64", 4) == 0;
    if ((!rf64 && std::memcmp(header, "RIFF", 4) != 0) || std::memcmp(header + 8, "WAVE", 4) != 0)
        return fail("not a WAV file");

    bool haveFmt = false;
    bool haveDs64 = false;
    std::uint64_t ds64DataSize = 0;
    std::uint16_t formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
    std::uint32_t sampleRate = 0, byteRate = 0;
    std::uint64_t pos = sizeof header;
    // pos is the start of the current chunk's header. The loop ends only at an accepted data chunk
    // or with a failure.
    for (int chunk = 0;; ++chunk) {
        if (chunk >= MaxChunks)
            return fail("too many chunks before the data");
        unsigned char ch[8];
        if (pos + 8 > fileSize || !ReadAt(wav->_fd, pos, ch, 8))
            return fail("no data chunk");
        std::uint64_t size = U32(ch + 4);
        if (std::memcmp(ch, "ds64", 4) == 0) {
            // ds64 counts only as the first chunk of an RF64 or BW64 file. It needs 24 bytes
            // because the data size sits at bytes 8 to 15 of its body.
            if (!rf64 || chunk != 0 || size < 24 || size > MaxFmtSize)
                return fail("misplaced or malformed ds64 chunk");
            unsigned char ds[24];
            if (pos + 8 + 24 > fileSize || !ReadAt(wav->_fd, pos + 8, ds, sizeof ds))
                return fail("truncated ds64 chunk");
            ds64DataSize = U64(ds + 8);
            haveDs64 = true;
        } else if (std::memcmp(ch, "fmt ", 4) == 0) {
            if (size < 16 || size > MaxFmtSize)
                return fail("malformed fmt chunk");
            unsigned char fmt[MaxFmtSize];
            if (pos + 8 + size > fileSize || !ReadAt(wav->_fd, pos + 8, fmt, static_cast<std::size_t>(size)))
                return fail("truncated fmt chunk");
            formatTag = U16(fmt);
            channels = U16(fmt + 2);
            sampleRate = U32(fmt + 4);
            byteRate = U32(fmt + 8);
            blockAlign = U16(fmt + 12);
            bits = U16(fmt + 14);
            // In the extensible form the real format tag is the first two bytes of a GUID at
            // offset 24. The 14 bytes after it must match the common tail, hence the minimum of 40
            // bytes. Replacing formatTag lets the later checks see a plain 1 or 3.
            if (formatTag == 0xFFFE) {
                if (size < 40 || std::memcmp(fmt + 26, GuidTail, sizeof GuidTail) != 0)
                    return fail("unknown extensible sub-format");
                formatTag = U16(fmt + 24);
            }
            haveFmt = true;
        } else if (std::memcmp(ch, "data", 4) == 0) {
            if (!haveFmt)
                return fail("data chunk before the fmt chunk");
            // The format is judged only here, so if several fmt chunks precede the data, the last
            // one counts.
            if (const std::string problem = SampleFormatProblem(formatTag, channels, bits, blockAlign);
                !problem.empty())
                return fail(problem);
            if (sampleRate < MinSampleRate || sampleRate > MaxSampleRate)
                return fail("its sample rate is out of range");
            // For 16-bit stereo at 48000 frames per second this must be 48000 * 4 = 192000.
            if (byteRate != static_cast<std::uint64_t>(sampleRate) * blockAlign)
                return fail("its byte rate does not match its sample rate");
            // In these files the all-ones size means that the real one is in ds64. In a plain RIFF
            // file it falls through to the cut-short case below.
            if (rf64 && size == 0xFFFFFFFFu) {
                if (!haveDs64)
                    return fail("RF64 data size without a ds64 chunk");
                size = ds64DataSize;
            }
            wav->_dataOffset = pos + 8;
            // A recording cut short (the writer killed, the machine off) keeps the sizes of its last
            // header update, or none: its samples run to the last whole frame in the file.
            const std::uint64_t available = fileSize - wav->_dataOffset;
            // If the header promises 4000 bytes but 1002 follow, size becomes 1002. With 4-byte
            // frames that gives 250 frames, and the last 2 bytes are ignored.
            if (size == 0 || size == 0xFFFFFFFFu || size > available)
                size = available;
            wav->_format = formatTag == 1 ? SampleFormat::Pcm16 : SampleFormat::Float32;
            wav->_frameBytes = blockAlign;
            wav->_frames = size / blockAlign;
            wav->_sampleRate = sampleRate;
            if (wav->_frames == 0)
                return fail("it holds no samples");
            break;
        }
        // Chunks are padded to an even length that their size does not include: a size of 5 moves
        // on by 8 + 5 + 1 = 14 bytes. Unknown chunks are skipped here too. The size is a 32-bit
        // value at this point, so the 64-bit sum cannot wrap.
        const std::uint64_t next = pos + 8 + size + (size & 1);
        if (next > fileSize)
            return fail("chunk extends beyond the file");
        pos = next;
    }
    // The caller's pointer is set only on success; a failed open leaves it as it was.
    file = std::move(wav);
    return OpenStatus::Ok;
}

namespace {

// Little-endian 16-bit samples to floats of full scale 1, in a loop the compiler vectorises; the
// scale is a power of two, so each value is exact.
void Pcm16ToFloat(const unsigned char* __restrict bytes, float* __restrict out, std::size_t values)
{
    // values counts single samples, two to a frame. -32768 becomes -1.0 and 16384 becomes 0.5,
    // while the largest input, 32767, stays just below 1.
    if constexpr (std::endian::native == std::endian::little) {
        for (std::size_t i = 0; i < values; ++i) {
            std::int16_t value;
            std::memcpy(&value, bytes + 2 * i, sizeof value);
            out[i] = static_cast<float>(value) * (1.0f / 32768.0f);
        }
    } else {
        for (std::size_t i = 0; i < values; ++i)
            out[i] = static_cast<float>(static_cast<std::int16_t>(U16(bytes + 2 * i))) * (1.0f / 32768.0f);
    }
}

} // namespace

std::size_t WavIqFile::Read(std::uint64_t frame, std::complex<float>* out, std::size_t count)
{
    if (frame >= _frames)
        return 0;
    // The check above ensures that the subtraction cannot go below zero.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, _frames - frame));
    const std::uint64_t offset = _dataOffset + frame * _frameBytes;
    if (_format == SampleFormat::Float32) // stored as the samples are held
        return ReadUpTo(_fd, offset, out, count * _frameBytes) / _frameBytes;
    // 16-bit samples pass through a small buffer that stays in the cache.
    if (!_staging)
        _staging.reset(new unsigned char[kStagingBytes]);
    std::size_t frames = 0;
    while (frames < count) {
        // A pass handles at most 32768 / 4 = 8192 frames, so a request for 10000 is read as 8192
        // and then 1808.
        const std::size_t bytes = std::min(count - frames, kStagingBytes / _frameBytes) * _frameBytes;
        const std::size_t got = ReadUpTo(_fd, offset + frames * _frameBytes, _staging.get(), bytes) / _frameBytes;
        Pcm16ToFloat(_staging.get(), reinterpret_cast<float*>(out + frames), 2 * got);
        frames += got;
        // A short read means the end of the file or an error; the frames converted so far are
        // still returned.
        if (got * _frameBytes < bytes)
            break;
    }
    return frames;
}

std::uint64_t WavIqFile::CenterFrequencyFromName(const std::string& path)
{
    // Folder names are left out, so a frequency in a directory's name has no effect.
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::uint64_t found = 0;
    // Each underscore may start a candidate, and the last valid one wins. In
    // "rec_12_7100000Hz.wav" the 12 is dropped because no "Hz" follows it, and the result is
    // 7100000.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '_')
            continue;
        std::size_t j = i + 1;
        std::uint64_t value = 0;
        bool overflow = false;
        while (j < name.size() && std::isdigit(static_cast<unsigned char>(name[j]))) {
            // Checked before multiplying, so that value * 10 + 9 still fits. The remaining digits
            // are consumed, but the candidate is then rejected.
            if (value > (UINT64_MAX - 9) / 10)
                overflow = true;
            value = value * 10 + static_cast<std::uint64_t>(name[j] - '0');
            ++j;
        }
        // Needs at least one digit and two more characters; without the length test, name[j + 1]
        // could lie past the end.
        if (j == i + 1 || overflow || j + 2 > name.size())
            continue;
        // Upper and lower case both match, but "kHz" does not, as the unit must follow the digits
        // directly.
        if (std::toupper(static_cast<unsigned char>(name[j])) == 'H' &&
            std::toupper(static_cast<unsigned char>(name[j + 1])) == 'Z')
            found = value;
    }
    return found;
}

} // namespace tessaro
