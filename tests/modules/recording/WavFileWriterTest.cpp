/*
 * Writes recordings with WavFileWriter, then checks them by reading raw bytes at fixed offsets and
 * by asking the soxi tool, which must be installed. The files have an 80-byte header followed by
 * 16-bit samples. A 28-byte JUNK chunk in that header holds the room for a ds64 chunk, into which
 * it turns when the sizes outgrow 32 bits. Several tests read the file while the writer is still
 * open, because the header has to be right after each block and not just after Close().
 */
#include "modules/recording/WavFileWriter.h"

#include "WavFileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

using namespace WavFileBytes;

// Lets a test stand a writer at a length it never wrote: the file grows by a hole of zeros.
struct WavFileWriterSeam
{
    // Here `samples` counts single values of two bytes, not frames. The writer must be open. The
    // header is left as it was, so it shows the new length only after the next Write().
    static bool Skip(WavFileWriter& writer, std::uint64_t samples)
    {
        const off_t end = static_cast<off_t>(WavFileWriter::HeaderSize + 2 * (writer._totalLength + samples));
        // ftruncate() lengthens the file but does not move the write position. Without the lseek()
        // the next block would land at the start of the hole instead of behind it.
        if (::ftruncate(writer._outputFile, end) != 0 || ::lseek(writer._outputFile, end, SEEK_SET) != end)
            return false;
        // Counted only once both calls have worked, so a failed skip leaves the writer's length
        // unchanged.
        writer._totalLength += samples;
        return true;
    }
};

namespace {

class WavFileWriterTest : public ::testing::Test
{
protected:
    QString PathOf(const QString& name) const { return dir.filePath(name); }

    // Each test gets a fresh folder, deleted with its contents when the fixture goes.
    QTemporaryDir dir;
};

TEST_F(WavFileWriterTest, HeaderCarriesTheSizesAfterEveryBlockAndAtClose)
{
    struct Case
    {
        std::vector<float> block;
        qint64 fileSize;
        std::uint32_t riffSize;
        std::uint32_t dataSize;
        const char* frames;
    };
    // Eight values take 16 bytes of data, so the file has 80 + 16 = 96 bytes. The RIFF size leaves
    // out its own first 8 bytes and is 88. Two channels make 4 frames of the 8 values.
    const Case cases[] = {
        {{}, 80, 72, 0, "0"},
        {{0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f, 0.4f, -0.4f}, 96, 88, 16, "4"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        const QString path = PathOf(QStringLiteral("header%1.wav").arg(index++));
        WavFileWriter writer(path, 2, 48000);
        ASSERT_TRUE(writer.Open());
        if (!c.block.empty()) {
            ASSERT_TRUE(writer.Write(c.block));
            // Read before Close(), so these sizes must have been written along with the block.
            const QByteArray open = Read(path);
            EXPECT_EQ(U32(open, 4), c.riffSize);
            EXPECT_EQ(U32(open, 76), c.dataSize);
        }
        EXPECT_EQ(writer.Length(), c.block.size());
        EXPECT_TRUE(writer.Close());

        const QByteArray bytes = Read(path);
        ASSERT_EQ(bytes.size(), c.fileSize);
        EXPECT_EQ(Tag(bytes, 0), "RIFF");
        EXPECT_EQ(U32(bytes, 4), c.riffSize);
        EXPECT_EQ(Tag(bytes, 8), "WAVE");
        EXPECT_EQ(Tag(bytes, 12), "JUNK");
        // The chunk's 28 bytes fill offsets 20 to 47, which puts the "fmt " chunk at 48.
        EXPECT_EQ(U32(bytes, 16), 28u);
        EXPECT_EQ(bytes.mid(20, 28), QByteArray(28, '\0'));
        EXPECT_EQ(Tag(bytes, 48), "fmt ");
        EXPECT_EQ(U32(bytes, 52), 16u);
        EXPECT_EQ(U16(bytes, 56), 1u);
        EXPECT_EQ(U16(bytes, 58), 2u);
        EXPECT_EQ(U32(bytes, 60), 48000u);
        // Bytes per second: 48000 frames of 2 channels with 2 bytes each. The 4 below is the size
        // of one such frame.
        EXPECT_EQ(U32(bytes, 64), 192000u);
        EXPECT_EQ(U16(bytes, 68), 4u);
        EXPECT_EQ(U16(bytes, 70), 16u);
        EXPECT_EQ(Tag(bytes, 72), "data");
        EXPECT_EQ(U32(bytes, 76), c.dataSize);
        EXPECT_EQ(Soxi(path, QStringLiteral("-s")), QString::fromLatin1(c.frames));
    }
}

TEST_F(WavFileWriterTest, SamplesAreTruncatedAndSaturateWithTheirSign)
{
    struct Case
    {
        float sample;
        std::int16_t written;
    };
    // Values are scaled by 32768 and cut towards zero: -32767.9 becomes -32767, where rounding
    // would give -32768. Full scale 1.0 would be 32768, one more than 16 bits hold, and stops at
    // 32767. Infinities saturate by sign and NaN becomes 0.
    const Case cases[] = {
        {0.5f, 16384},
        {-0.5f, -16384},
        {-1.0f, -32768},
        {1.0f / 65536.0f, 0},
        {-0.99999f, -32767},
        {0.7f / 32768.0f, 0},
        {-32767.9f / 32768.0f, -32767},
        {1.0f, 32767},
        {1.5f, 32767},
        {-1.5f, -32768},
        {std::numeric_limits<float>::infinity(), 32767},
        {-std::numeric_limits<float>::infinity(), -32768},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // Leading and trailing fill puts every value once in a full run of 16 and once in the tail.
    for (const std::size_t lead : {0, 16}) {
        SCOPED_TRACE(lead);
        std::vector<float> block(lead, 0.0f);
        for (const Case& c : cases)
            block.push_back(c.sample);
        // The 14 cases are filled up with two zeros, which makes blocks of 16 and 32 values, whole
        // frames for two channels.
        block.resize(lead + 16, 0.0f);
        const QString path = PathOf(QStringLiteral("conversion%1.wav").arg(lead));
        WavFileWriter writer(path, 2, 48000);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write(block));
        writer.Close();

        const QByteArray bytes = Read(path);
        // Checks the byte order without the help of Samples(): 16384 is 0x4000, stored as 00 40.
        // The length 6 is given because the literal contains zero bytes, which would otherwise end
        // it.
        EXPECT_EQ(bytes.mid(80 + 2 * static_cast<qsizetype>(lead), 6), QByteArray("\x00\x40\x00\xC0\x00\x80", 6));
        const std::vector<std::int16_t> samples = Samples(bytes);
        // Must stop the test on a mismatch, since the loop below indexes up to lead + 13.
        ASSERT_EQ(samples.size(), block.size());
        for (std::size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(samples[lead + i], cases[i].written) << "sample " << cases[i].sample;
    }
}

TEST_F(WavFileWriterTest, LengthTakesTheLeadingValues)
{
    struct Case
    {
        std::size_t length;
        std::size_t written;
    };
    // A length of 0 stands for the whole block, and 12 is cut to the 10 values there are. The 3
    // shows that values are counted, not frames: it ends halfway through the second frame.
    const Case cases[] = {{0, 10}, {3, 3}, {10, 10}, {12, 10}};
    std::vector<float> block;
    // Each value is a whole number of steps, so it comes back exactly as i and its position can be
    // read from the sample.
    for (int i = 1; i <= 10; ++i)
        block.push_back(static_cast<float>(i) / 32768.0f);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const QString path = PathOf(QStringLiteral("length%1.wav").arg(index++));
        WavFileWriter writer(path, 2, 48000);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write(block, c.length));
        EXPECT_EQ(writer.Length(), c.written);
        writer.Close();
        const std::vector<std::int16_t> samples = Samples(Read(path));
        ASSERT_EQ(samples.size(), c.written);
        for (std::size_t i = 0; i < c.written; ++i)
            EXPECT_EQ(samples[i], static_cast<std::int16_t>(i + 1));
    }
}

TEST_F(WavFileWriterTest, AFileThatCannotBeMadeLeavesTheWriterClosed)
{
    // A path that runs through an ordinary file fails for another reason than one through a
    // missing folder, so both are tried.
    QFile plainFile(PathOf(QStringLiteral("plain")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    struct Case
    {
        QString path;
        std::uint16_t channels;
        std::uint32_t sampleRate;
    };
    // The last two paths could be created; only the zero channel count and the zero rate refuse
    // them.
    const Case cases[] = {
        {PathOf(QStringLiteral("missing/take.wav")), 2, 48000},
        {PathOf(QStringLiteral("plain/take.wav")), 2, 48000},
        {QString(), 2, 48000},
        {PathOf(QStringLiteral("no-channels.wav")), 0, 48000},
        {PathOf(QStringLiteral("no-rate.wav")), 2, 0},
    };
    const std::vector<float> block(8, 0.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        WavFileWriter writer(c.path, c.channels, c.sampleRate);
        EXPECT_FALSE(writer.Open());
        EXPECT_FALSE(writer.ErrorString().isEmpty());
        EXPECT_FALSE(writer.Write(block));
        EXPECT_TRUE(writer.Close());
    }
    // No refused Open() may leave an empty file behind, so the file made above is the only entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{QStringLiteral("plain")});

    const QString path = PathOf(QStringLiteral("closed.wav"));
    WavFileWriter writer(path, 2, 48000);
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write(block));
    EXPECT_TRUE(writer.Close());
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(writer.Write(block));
    // 80 + 8 * 2 bytes: the block refused after Close() added nothing.
    EXPECT_EQ(Read(path).size(), 96);
}

TEST_F(WavFileWriterTest, ATakenNameIsNeverReplaced)
{
    const std::vector<float> block(4, 0.5f);
    struct Case
    {
        QString requested;
        QString taken;
    };
    // The order matters: the second case gets "-2" because the first has just made take-1.wav. The
    // number goes before the last dot only, so "take.v2.wav" keeps its ".v2", and a name without a
    // dot gets it at the end.
    const Case cases[] = {
        {QStringLiteral("take.wav"), QStringLiteral("take-1.wav")},
        {QStringLiteral("take.wav"), QStringLiteral("take-2.wav")},
        {QStringLiteral("take.v2.wav"), QStringLiteral("take.v2-1.wav")},
        {QStringLiteral("take"), QStringLiteral("take-1")},
    };
    for (const char* existing : {"take.wav", "take.v2.wav", "take"}) {
        QFile file(PathOf(QString::fromLatin1(existing)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken.toStdString());
        WavFileWriter writer(PathOf(c.requested), 2, 48000);
        ASSERT_TRUE(writer.Open());
        EXPECT_EQ(writer.FileName(), PathOf(c.taken));
        ASSERT_TRUE(writer.Write(block));
        writer.Close();
        EXPECT_EQ(Read(PathOf(c.taken)).size(), 88);
    }
    for (const char* existing : {"take.wav", "take.v2.wav", "take"})
        EXPECT_EQ(Read(PathOf(QString::fromLatin1(existing))), QByteArray("keep"));
}

TEST_F(WavFileWriterTest, DataBeyondAPlainRiffSizeTurnsTheFileIntoRf64)
{
    // The RIFF size is the data plus 72 bytes. 4294967223 + 72 is 4294967295, the largest 32-bit
    // number; one byte more no longer fits.
    EXPECT_FALSE(WavFileWriter::NeedsRf64(4294967223ull));
    EXPECT_TRUE(WavFileWriter::NeedsRf64(4294967224ull));

    // Sparse files: the data is a hole but for the last, real block of 4 values.
    struct Case
    {
        std::uint64_t dataBytes;
        bool rf64;
    };
    // Samples take two bytes, so 4294967222 is the largest real data size that still fits. It ends
    // in half a frame, which the division by 4 further down drops.
    const Case cases[] = {{4294967222ull, false}, {4294967224ull, true}};
    const std::vector<float> last = {0.5f, -0.5f, 0.25f, -0.25f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataBytes);
        const QString path = PathOf(QStringLiteral("big%1.wav").arg(c.dataBytes));
        {
            WavFileWriter writer(path, 2, 48000);
            ASSERT_TRUE(writer.Open());
            // Stops 4 values short of the target, so the real block written next ends exactly on
            // it.
            ASSERT_TRUE(WavFileWriterSeam::Skip(writer, c.dataBytes / 2 - last.size()));
            ASSERT_TRUE(writer.Write(last));
            EXPECT_EQ(writer.Length(), c.dataBytes / 2);
            ASSERT_TRUE(writer.Close());
        }
        EXPECT_EQ(QFileInfo(path).size(), static_cast<qint64>(80 + c.dataBytes));
        const QByteArray bytes = Read(path, 80);
        if (c.rf64) {
            EXPECT_EQ(Tag(bytes, 0), "RF64");
            EXPECT_EQ(U32(bytes, 4), 0xFFFFFFFFu);
            EXPECT_EQ(Tag(bytes, 12), "ds64");
            EXPECT_EQ(U32(bytes, 16), 28u);
            // The ds64 chunk holds 64-bit values: the RIFF size at 20, the data size at 28 and the
            // frame count at 36. The 32-bit size fields are set to 0xFFFFFFFF, which sends a
            // reader here.
            EXPECT_EQ(Unsigned(bytes, 20, 8), c.dataBytes + 72);
            EXPECT_EQ(Unsigned(bytes, 28, 8), c.dataBytes);
            EXPECT_EQ(Unsigned(bytes, 36, 8), c.dataBytes / 4);
            EXPECT_EQ(U32(bytes, 44), 0u);
            EXPECT_EQ(U32(bytes, 76), 0xFFFFFFFFu);
        } else {
            EXPECT_EQ(Tag(bytes, 0), "RIFF");
            EXPECT_EQ(U32(bytes, 4), c.dataBytes + 72);
            EXPECT_EQ(Tag(bytes, 12), "JUNK");
            EXPECT_EQ(bytes.mid(20, 28), QByteArray(28, '\0'));
            EXPECT_EQ(U32(bytes, 76), c.dataBytes);
        }
        EXPECT_EQ(Tag(bytes, 48), "fmt ");
        EXPECT_EQ(Tag(bytes, 72), "data");

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_TRUE(file.seek(static_cast<qint64>(80 + c.dataBytes - 8)));
        // The real block must sit at the very end: 0.25 is 8192 or 0x2000, stored as 00 20, and
        // -0.25 is 0xE000, stored as 00 E0.
        EXPECT_EQ(file.read(8), QByteArray("\x00\x40\x00\xC0\x00\x20\x00\xE0", 8));

        const std::uint64_t frames = c.dataBytes / 4;
        EXPECT_EQ(Soxi(path, QStringLiteral("-s")).toULongLong(), frames);
        EXPECT_NEAR(Soxi(path, QStringLiteral("-D")).toDouble(), static_cast<double>(frames) / 48000.0, 1e-3);
        EXPECT_EQ(Soxi(path, QStringLiteral("-c")), QStringLiteral("2"));
        EXPECT_EQ(Soxi(path, QStringLiteral("-r")), QStringLiteral("48000"));
        QFile::remove(path);
    }
}

TEST_F(WavFileWriterTest, AFileCutShortBeyondFourGibibytesReadsBackToItsLastBlock)
{
    // The killed recording's figures: 4 336 910 256 bytes on disk must not read back as 39 845 888.
    const QString path = PathOf(QStringLiteral("killed.wav"));
    const std::vector<float> block(4096, 0.25f);
    WavFileWriter writer(path, 2, 10000000);
    ASSERT_TRUE(writer.Open());
    // Whole frames up to the last block whose sizes still fit 32 bits.
    ASSERT_TRUE(WavFileWriterSeam::Skip(writer, (4294967220ull - 2 * block.size()) / 2));
    ASSERT_TRUE(writer.Write(block));
    EXPECT_EQ(Tag(Read(path, 80), 0), "RIFF");
    EXPECT_EQ(U32(Read(path, 80), 4), 4294967292u);

    // The first pass turns the header into RF64; the second shows that a header already turned
    // keeps following the length.
    for (int blocks = 1; blocks <= 2; ++blocks) {
        SCOPED_TRACE(blocks);
        ASSERT_TRUE(writer.Write(block));
        // What a copy taken now holds, the writer never closed.
        const std::uint64_t dataBytes = 2 * writer.Length();
        const QByteArray bytes = Read(path, 80);
        EXPECT_EQ(QFileInfo(path).size(), static_cast<qint64>(80 + dataBytes));
        EXPECT_EQ(Tag(bytes, 0), "RF64");
        EXPECT_EQ(U32(bytes, 4), 0xFFFFFFFFu);
        EXPECT_EQ(Tag(bytes, 12), "ds64");
        EXPECT_EQ(Unsigned(bytes, 20, 8), dataBytes + 72);
        EXPECT_EQ(Unsigned(bytes, 28, 8), dataBytes);
        EXPECT_EQ(Unsigned(bytes, 36, 8), dataBytes / 4);
        EXPECT_EQ(U32(bytes, 60), 10000000u);
        EXPECT_EQ(Tag(bytes, 72), "data");
        EXPECT_EQ(U32(bytes, 76), 0xFFFFFFFFu);
    }
    const QByteArray open = Read(path, 80);
    ASSERT_TRUE(writer.Close());
    // Close() has nothing left to correct, so a file whose writer was not closed has the same
    // header.
    EXPECT_EQ(Read(path, 80), open);
    QFile::remove(path);
}

TEST_F(WavFileWriterTest, AFileRemovedWhileOpenFailsTheNextBlock)
{
    const std::vector<float> block(8, 0.25f);
    for (const bool removeFolder : {false, true}) {
        SCOPED_TRACE(removeFolder);
        // Made anew in each pass, since the folder is removed at the end of the one before.
        QDir(dir.path()).mkdir(QStringLiteral("folder"));
        const QString path = PathOf(QStringLiteral("folder/take.wav"));
        WavFileWriter writer(path, 2, 48000);
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write(block));
        if (removeFolder)
            ASSERT_TRUE(QDir(PathOf(QStringLiteral("folder"))).removeRecursively());
        else
            ASSERT_TRUE(QFile::remove(path));
        // On POSIX systems a descriptor stays writable after its file is deleted, so the write
        // call alone would report success. The writer has to notice that the name is gone.
        EXPECT_FALSE(writer.Write(block));
        EXPECT_TRUE(writer.ErrorString().contains(QStringLiteral("removed")));
        writer.Close();
        QDir(PathOf(QStringLiteral("folder"))).removeRecursively();
    }
}

} // namespace
