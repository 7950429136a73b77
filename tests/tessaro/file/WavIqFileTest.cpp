/*
 * Builds WAV files byte by byte, or has sox write them, and checks which ones WavIqFile opens and
 * what it reads from them. The helpers assemble RIFF and RF64 headers, and several tests then
 * patch bytes at fixed offsets in the result, so a change to a helper's layout must be carried
 * over to those offsets. Headers that make no sense must be refused with no file object returned,
 * while recordings that were merely cut short must open with the whole frames they still have.
 */
#include "tessaro/file/WavIqFile.h"

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using tessaro::WavIqFile;
using Status = WavIqFile::OpenStatus;

namespace {

// Low byte first, as RIFF files store numbers: 0x1234 becomes 34 12. The wider helpers build on
// this one, low half first.
void Put16(std::string& s, std::uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& s, std::uint32_t v)
{
    Put16(s, static_cast<std::uint16_t>(v & 0xffff));
    Put16(s, static_cast<std::uint16_t>(v >> 16));
}

void Put64(std::string& s, std::uint64_t v)
{
    Put32(s, static_cast<std::uint32_t>(v));
    Put32(s, static_cast<std::uint32_t>(v >> 32));
}

// Gives a chunk of 24 bytes: name, size and a body of 16. Tag 1 is PCM and 3 is float.
std::string Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    std::string fmt = "fmt ";
    Put32(fmt, 16);
    Put16(fmt, tag);
    Put16(fmt, channels);
    Put32(fmt, rate);
    // Bytes per frame, from which the byte rate follows: 2 channels of 16 bits give 4, and at
    // 48000 Hz that is 192000. A reader can check these fields against each other.
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    Put32(fmt, rate * align);
    Put16(fmt, align);
    Put16(fmt, bits);
    return fmt;
}

// A float RF64 recording: I = cos, Q = sin of a tone at `tone` Hz.
std::string Rf64Float(std::uint32_t rate, std::uint64_t frames, double tone)
{
    std::string data;
    for (std::uint64_t n = 0; n < frames; ++n) {
        const float i = static_cast<float>(0.5 * std::cos(2 * M_PI * tone * n / rate));
        const float q = static_cast<float>(0.5 * std::sin(2 * M_PI * tone * n / rate));
        // The bytes go in as the host holds them, which matches the file format on a little-endian
        // machine.
        data.append(reinterpret_cast<const char*>(&i), 4);
        data.append(reinterpret_cast<const char*>(&q), 4);
    }
    std::string file = "RF64";
    // RF64 marks its 32-bit sizes with all ones and keeps the real 64-bit values in the ds64
    // chunk.
    Put32(file, 0xFFFFFFFFu);
    file += "WAVE";
    file += "ds64";
    // Three 64-bit numbers and a 32-bit table length: 3 * 8 + 4. The data size lands at bytes 28
    // to 35 of the file, which a later test overwrites.
    Put32(file, 28);
    Put64(file, 0); // RIFF size: not used
    Put64(file, data.size());
    Put64(file, frames);
    Put32(file, 0);
    file += Fmt(3, 2, rate, 32);
    file += "data";
    Put32(file, 0xFFFFFFFFu);
    return file + data;
}

// A claimed size of 0 means the true size is written. To put a real 0 in the header, a test has to
// patch the bytes afterwards.
std::string Riff16(std::uint32_t rate, std::uint32_t frames, std::uint32_t claimedDataSize = 0)
{
    std::string file = "RIFF";
    // The RIFF size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36. The samples therefore start at byte 44.
    Put32(file, 36 + frames * 4);
    file += "WAVE";
    file += Fmt(1, 2, rate, 16);
    file += "data";
    Put32(file, claimedDataSize ? claimedDataSize : frames * 4);
    file.append(frames * 4, '\x01');
    return file;
}

} // namespace

class WavIqFileTest : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& contents)
    {
        const std::string path = _dir.path().toStdString() + "/" + name;
        // The stream is a temporary, so it is flushed and closed by the end of this statement and
        // the file is complete when its path is returned.
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }
    // For tests that check only the status; the reason text is dropped.
    Status Open(const std::string& path, std::unique_ptr<WavIqFile>& file)
    {
        std::string why;
        return WavIqFile::Open(path, file, why);
    }
    QTemporaryDir _dir;
};

TEST_F(WavIqFileTest, ReadsASixteenBitFileWrittenBySox)
{
    const std::string path = _dir.path().toStdString() + "/sdr_20240101_120000Z_7100000HZ.wav";
    const std::string command = "sox -q -n -r 48000 -c 2 -b 16 -e signed-integer '" + path + "' synth 1.5 sine 1000";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::unique_ptr<WavIqFile> file;
    ASSERT_EQ(Open(path, file), Status::Ok);
    EXPECT_EQ(file->Format(), WavIqFile::SampleFormat::Pcm16);
    EXPECT_EQ(file->SampleRate(), 48000.0);
    EXPECT_EQ(file->Frames(), 72000u);
    EXPECT_EQ(WavIqFile::CenterFrequencyFromName(path), 7'100'000u);
    // At 48 kHz, 100 samples cover two full periods of the 1 kHz tone, so its peak is among them.
    // The bounds on it show that 16-bit values are scaled to at most 1.
    std::vector<std::complex<float>> samples(100);
    ASSERT_EQ(file->Read(0, samples.data(), samples.size()), 100u);
    float peak = 0;
    for (auto s : samples)
        peak = std::max(peak, std::abs(s.real()));
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, 1.0f);
    // Only 10 of the 72000 frames are left from 71990, so the read comes back short instead of
    // failing.
    EXPECT_EQ(file->Read(71990, samples.data(), samples.size()), 10u);
}

TEST_F(WavIqFileTest, ReadsAFloatRf64File)
{
    const std::string path = Write("capture_145500000HZ_x.wav", Rf64Float(96000, 9600, 1000.0));
    std::unique_ptr<WavIqFile> file;
    ASSERT_EQ(Open(path, file), Status::Ok);
    EXPECT_EQ(file->Format(), WavIqFile::SampleFormat::Float32);
    EXPECT_EQ(file->SampleRate(), 96000.0);
    EXPECT_EQ(file->Frames(), 9600u);
    EXPECT_EQ(WavIqFile::CenterFrequencyFromName(path), 145'500'000u);
    std::complex<float> sample;
    ASSERT_EQ(file->Read(0, &sample, 1), 1u);
    EXPECT_FLOAT_EQ(sample.real(), 0.5f);
    EXPECT_FLOAT_EQ(sample.imag(), 0.0f);
}

// The number must stand between an underscore and "HZ", in either case, and in the file name
// itself, not in a folder's. With two matches the last one counts, so "a_1HZ_b_2HZ" gives 2. No
// digits, no underscore or a number too large for 64 bits all give 0.
TEST_F(WavIqFileTest, CentreFrequencyComesOnlyFromTheNamePattern)
{
    const struct
    {
        const char* name;
        std::uint64_t frequency;
    } cases[] = {
        {"/a/b/rec_7100000HZ.wav", 7'100'000},
        {"rec_100hz_more.wav", 100},
        {"rec7100000HZ.wav", 0},
        {"rec_HZ.wav", 0},
        {"/x_5HZ/rec.wav", 0},
        {"a_1HZ_b_2HZ.wav", 2},
        {"rec_99999999999999999999999HZ.wav", 0},
        {"plain.wav", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WavIqFile::CenterFrequencyFromName(c.name), c.frequency) << c.name;
}

TEST_F(WavIqFileTest, RefusesTruncatedLyingAndHostileHeaders)
{
    std::string good = Riff16(48000, 100);
    std::string wrongChannels = good;
    // The format body starts at byte 20 with the 2-byte tag, so the channel count is at 22.
    wrongChannels[22] = 1; // mono
    std::string lyingRate = good;
    // The low byte of the byte rate at 28. 192000 is 0x2EE00, so the byte was 0 and the field no
    // longer equals rate times frame size.
    lyingRate[28] = 0x7f; // byte rate no longer matches
    // Its rate and frame size agree with each other, so the sample width alone is reason to refuse
    // it.
    std::string eightBit = "RIFF";
    Put32(eightBit, 0);
    eightBit += "WAVE" + Fmt(1, 2, 48000, 8) + "data";
    Put32(eightBit, 4);
    eightBit += "abcd";
    std::string hugeChunk = "RIFF";
    Put32(hugeChunk, 0);
    hugeChunk += "WAVEJUNK";
    // The chunk's body starts at byte 20. Adding this size gives 4294967300, which in 32 bits
    // would wrap to 4 and send a reader back into the header.
    Put32(hugeChunk, 0xFFFFFFF0u);
    std::string manyChunks = "RIFF";
    Put32(manyChunks, 0);
    manyChunks += "WAVE";
    // 300 empty chunks with neither format nor data among them. The zeros need the explicit length
    // 4, as a plain C string would end at the first one.
    for (int i = 0; i < 300; ++i)
        manyChunks += std::string("JUNK") + std::string("\0\0\0\0", 4);
    // Its data size says to look in ds64, but there is no such chunk and no samples follow.
    std::string rf64WithoutDs64 = "RF64";
    Put32(rf64WithoutDs64, 0xFFFFFFFFu);
    rf64WithoutDs64 += "WAVE" + Fmt(3, 2, 48000, 32) + "data";
    Put32(rf64WithoutDs64, 0xFFFFFFFFu);

    const struct
    {
        const char* name;
        std::string contents;
    } cases[] = {
        {"empty", ""},
        {"text", "hello, this is not a recording\n"},
        {"header only", good.substr(0, 12)},
        {"cut in fmt", good.substr(0, 30)},
        {"no samples", Riff16(48000, 0)},
        {"less than a frame", good.substr(0, good.size() - 100 * 4 + 3)},
        {"mono", wrongChannels},
        {"byte rate", lyingRate},
        {"8 bit", eightBit},
        {"huge chunk", hugeChunk},
        {"many chunks", manyChunks},
        {"rf64 without ds64", rf64WithoutDs64},
    };
    for (const auto& c : cases) {
        std::unique_ptr<WavIqFile> file;
        EXPECT_EQ(Open(Write("case.wav", c.contents), file), Status::FormatError) << c.name;
        // A refusal must also leave the caller without a file object.
        EXPECT_EQ(file, nullptr) << c.name;
    }
    std::unique_ptr<WavIqFile> file;
    // A path that cannot be read as a file is an IoError, unlike readable contents that are not a
    // recording.
    EXPECT_EQ(Open(_dir.path().toStdString() + "/missing.wav", file), Status::IoError);
    EXPECT_EQ(Open(_dir.path().toStdString(), file), Status::IoError); // a folder
}

// The pipe has no writer, so a blocking open would never return, and /dev/zero, reached here
// through a link with a .wav name, never ends. The refusal has to come from the kind of file,
// before any attempt to read it through.
TEST_F(WavIqFileTest, AFifoOrADeviceIsRefusedWithoutWaiting)
{
    const std::string fifo = _dir.path().toStdString() + "/pipe_7100000HZ.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = _dir.path().toStdString() + "/zero.wav";
    ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
    for (const std::string& path : {fifo, link, std::string("/dev/null")}) {
        std::unique_ptr<WavIqFile> file;
        EXPECT_EQ(Open(path, file), Status::FormatError) << path;
        EXPECT_EQ(file, nullptr) << path;
    }
}

TEST_F(WavIqFileTest, ARecordingCutShortPlaysToItsLastWholeFrame)
{
    // Sizes as a writer killed at any moment leaves them: none yet, "unknown", or those of an earlier update.
    const auto withSizes = [](std::string file, std::uint32_t riff, std::uint32_t data) {
        // Patches the RIFF size at bytes 4 to 7 and the data size at 40 to 43, low byte first.
        // These offsets fit only what Riff16 builds. The file is passed by value, so the original
        // stays as it was for the other cases.
        for (int i = 0; i < 4; ++i) {
            file[4 + i] = static_cast<char>(riff >> (8 * i));
            file[40 + i] = static_cast<char>(data >> (8 * i));
        }
        return file;
    };
    const std::string full = Riff16(48000, 100);
    std::string rf64Beyond = Rf64Float(48000, 10, 1.0);
    // Changes the low byte of the size from 80 to 127, while only 10 frames of 8 bytes follow.
    rf64Beyond[28] = 0x7f; // ds64 data size far beyond the file
    std::string rf64Zero = Rf64Float(48000, 10, 1.0);
    // Clears all 8 bytes of the ds64 data size. A size of 0 with samples behind it counts as not
    // yet written, so the data runs to the end of the file.
    std::fill(rf64Zero.begin() + 28, rf64Zero.begin() + 36, '\0');
    // The added chunk is 12 bytes long. Were it taken for samples, the count would be 103 frames
    // and not 100.
    std::string trailingChunk = Riff16(48000, 100) + "LIST";
    Put32(trailingChunk, 4);
    trailingChunk += "INFO";
    const struct
    {
        const char* name;
        std::string contents;
        // A size of 0 or one past the end gives way to what is there: 390 bytes left of 400 hold
        // 97 whole frames. A size that fits is believed, so 40 bytes give 10 frames although more
        // data follows.
        std::uint64_t frames;
    } cases[] = {
        {"sizes 0", withSizes(full, 0, 0), 100},
        {"sizes unknown", withSizes(full, 0xFFFFFFFFu, 0xFFFFFFFFu), 100},
        {"data size past the end", Riff16(48000, 100, 0x7FFFFFFF), 100},
        {"cut inside a frame", full.substr(0, full.size() - 10), 97},
        {"an earlier update's sizes", withSizes(full, 36 + 40, 40) + std::string(6, '\x02'), 10},
        {"rf64 ds64 past the end", rf64Beyond, 10},
        {"rf64 ds64 0", rf64Zero, 10},
        {"a chunk after the data", trailingChunk, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<WavIqFile> file;
        std::string why;
        ASSERT_EQ(WavIqFile::Open(Write("cut.wav", c.contents), file, why), Status::Ok) << why;
        EXPECT_EQ(file->Frames(), c.frames);
        // Larger than any case's frame count, so the read has to stop at the end of the data and
        // not at the end of the buffer.
        std::vector<std::complex<float>> samples(200);
        EXPECT_EQ(file->Read(0, samples.data(), samples.size()), c.frames);
        // Reading exactly at the end gives 0 frames and is not an error.
        EXPECT_EQ(file->Read(c.frames, samples.data(), 1), 0u);
    }
}

// Each file is a valid WAV written by sox, so what is under test is the wording of the reason
// handed back along with the refusal.
TEST_F(WavIqFileTest, SamplesOfAnotherKindAreRefusedWithAReasonForTheUser)
{
    const struct
    {
        const char* name;
        const char* soxOptions;
        const char* reason;
    } cases[] = {
        {"24 bit", "-b 24 -e signed-integer", "its samples are 24-bit PCM; only 16-bit PCM and 32-bit float"},
        {"8 bit", "-b 8 -e unsigned-integer", "its samples are 8-bit PCM"},
        {"32 bit PCM", "-b 32 -e signed-integer", "its samples are 32-bit PCM"},
        {"64 bit float", "-b 64 -e floating-point", "its samples are 64-bit float"},
        {"a-law", "-b 8 -e a-law", "its samples are neither PCM nor float (format 6)"},
        {"mono", "-c 1 -b 16 -e signed-integer", "it has 1 channel where an IQ file has two (I and Q)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = _dir.path().toStdString() + "/kind.wav";
        // The mono case brings its own channel option. The others get two channels, so that only
        // their sample format can be the cause of the refusal.
        const std::string channels = std::string(c.soxOptions).find("-c ") == std::string::npos ? "-c 2 " : "";
        const std::string command =
            std::string("sox -V0 -n -r 48000 ") + channels + c.soxOptions + " '" + path + "' synth 0.1 sine 1000";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::unique_ptr<WavIqFile> file;
        std::string why;
        EXPECT_EQ(WavIqFile::Open(path, file, why), Status::FormatError);
        EXPECT_EQ(file, nullptr);
        // Looks for the text anywhere in the reason, so the rest of the sentence can change
        // without breaking the test.
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}
