#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tessaro {

// A two-channel IQ recording in a WAV file (RIFF or RF64): 16-bit PCM or 32-bit float samples, I
// on the left channel and Q on the right. Every header value is checked against the file before it
// is used. A data size of 0, 0xFFFFFFFF or one past the end of the file (a recording cut short) is
// read as "up to the last whole frame in the file"; any other lie in the header is refused.
class WavIqFile
{
public:
    enum class SampleFormat { Pcm16, Float32 };
    enum class OpenStatus { Ok, IoError, FormatError };

    ~WavIqFile();
    WavIqFile(const WavIqFile&) = delete;
    WavIqFile& operator=(const WavIqFile&) = delete;

    // Opens and checks `path`; `why` says what was wrong when it fails, in words for the user
    // ("its samples are 24-bit PCM; only ...").
    static OpenStatus Open(const std::string& path, std::unique_ptr<WavIqFile>& file, std::string& why);

    SampleFormat Format() const { return _format; }
    double SampleRate() const { return _sampleRate; }
    std::uint64_t Frames() const { return _frames; }

    // Reads up to `count` frames from `frame` on; returns how many were read.
    std::size_t Read(std::uint64_t frame, std::complex<float>* out, std::size_t count);

    // The centre frequency in a file name of the form "…_<digits>HZ…", or 0.
    static std::uint64_t CenterFrequencyFromName(const std::string& path);

private:
    WavIqFile() = default;
    static constexpr std::size_t kStagingBytes = 32768;

    int _fd = -1;
    SampleFormat _format = SampleFormat::Pcm16;
    double _sampleRate = 0.0;
    std::uint64_t _dataOffset = 0;
    std::uint64_t _frames = 0;
    std::size_t _frameBytes = 4;
    std::unique_ptr<unsigned char[]> _staging;
};

} // namespace tessaro
