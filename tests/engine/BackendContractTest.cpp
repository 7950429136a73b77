/*
 * Pins down the texts, numbers and conversions that callers of the engine classes rely on. The
 * message tests run tables of raw codes through the static functions of ITessaroBackend, including
 * codes without a text of their own. The region and digest tests compare fixed inputs with fixed
 * results, and the enum numbers are checked while compiling, so a changed number stops the build
 * before a test can run.
 */
#include "engine/CryptoSha256.h"
#include "engine/IARU.h"
#include "engine/ITessaroBackend.h"
#include "engine/Identifiers.h"
#include "engine/SpectrumGradient.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using OpenResult = ITessaroBackend::OpenResult;

TEST(BackendContract, OpenFailureMessages)
{
    // The codes are plain integers so that the table can hold values such as -3 and 4242. A code
    // without its own text gives "Result " and its number; that includes 110, although the enum
    // has a name for it.
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "Result 0"},
        {1, "Result 1"},
        {2, "Full IQ mode is disabled by remote device"},
        {3, "IQ Lite mode is disabled by remote device"},
        {4, "Compact mode is disabled by remote device"},
        {5, "Result 5"},
        {101, "Result 101"},
        {102, "Result 102"},
        {103, "Invalid network address"},
        {104, "Remote server not responding"},
        {105, "Remote server protocol error"},
        {106, "File I/O error"},
        {107, "File format is invalid"},
        {108, "Result 108"},
        {109, "Incorrect user name or password"},
        {110, "Result 110"},
        {-3, "Result -3"},
        {4242, "Result 4242"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ITessaroBackend::GetOpenFailureMessage(static_cast<OpenResult>(c.code)).toStdString(), c.text)
            << c.code;
}

TEST(BackendContract, DisconnectReasonMessages)
{
    // Only 1 to 3 have their own text. Every other reason in the table falls back to the general
    // one, up to the largest 32-bit value.
    const struct {
        std::uint32_t reason;
        const char* text;
    } cases[] = {
        {0, "Device was disconnected"},
        {1, "Actively disconnected due to inactivity"},
        {2, "Actively disconnected due to session time limit exceeded"},
        {3, "Actively disconnected due to insufficient bandwidth"},
        {4, "Device was disconnected"},
        {5, "Device was disconnected"},
        {0xFFFFFFFFu, "Device was disconnected"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ITessaroBackend::GetDisconnectReasonMessage(c.reason).toStdString(), c.text) << c.reason;
}

TEST(CryptoSha256, DigestsUtf8BytesInLowerCaseHex)
{
    // A null string is digested like any other text and not refused.
    EXPECT_EQ(CryptoSha256::Sha256(QString()).toStdString(),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(CryptoSha256::Sha256(QStringLiteral("abc")).toStdString(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // "é" is the two UTF-8 bytes C3 A9, not the one UTF-16 unit 00E9.
    EXPECT_EQ(CryptoSha256::Sha256(QString::fromUtf8("\xC3\xA9")),
              QString::fromLatin1(QCryptographicHash::hash("\xC3\xA9", QCryptographicHash::Sha256).toHex()));
    // Here only the form is checked: 32 digest bytes make 64 hex digits, and lowering the case
    // must change nothing.
    const QString digest = CryptoSha256::Sha256(QStringLiteral("Passwort \u00fc\u20ac"));
    EXPECT_EQ(digest.size(), 64);
    EXPECT_EQ(digest, digest.toLower());
}

TEST(IARU, Conversions)
{
    using Region = IARU::Region;
    EXPECT_EQ(IARU::ToRegion(0), Region::None);
    EXPECT_EQ(IARU::ToRegion(1), Region::Africa);
    EXPECT_EQ(IARU::ToRegion(3), Region::Australia);
    // The first number past the regions, and the largest one, fall back to None instead of
    // becoming a region without a name.
    EXPECT_EQ(IARU::ToRegion(4), Region::None);
    EXPECT_EQ(IARU::ToRegion(0xFFFFFFFFu), Region::None);
    // The way back is guarded too: a value outside the enum becomes 0, which is the number of
    // None.
    EXPECT_EQ(IARU::ToUint(static_cast<Region>(7)), 0u);
    EXPECT_EQ(IARU::ToUint(static_cast<Region>(-1)), 0u);
    EXPECT_EQ(IARU::ToUint(Region::Americas), 2u);
    EXPECT_EQ(IARU::ToString(Region::None), QStringLiteral("None"));
    EXPECT_EQ(IARU::ToString(static_cast<Region>(-2)), QStringLiteral("None"));

    const QStringList all = IARU::AllRegions();
    // Must stop the test on failure, because the lines below index entries 0 to 3.
    ASSERT_EQ(all.size(), 4);
    // The list is ordered by region number, so an index into it can be turned straight into a
    // region.
    for (Region region : {Region::None, Region::Africa, Region::Americas, Region::Australia})
        EXPECT_EQ(all[static_cast<int>(IARU::ToUint(region))], IARU::ToString(region));
    EXPECT_EQ(all[1], QStringLiteral("Africa, Europe, Middle East, Northern Asia"));
    EXPECT_EQ(all[3], QStringLiteral("Australia, Southern Asia, Pacific Islands"));
}

TEST(SharedModels, NewGradientIsEmptyAndTransparent)
{
    SpectrumGradient gradient;
    EXPECT_TRUE(gradient.Stops.isEmpty());
    EXPECT_EQ(gradient.OutlineColour, 0u);
}

// The numbers are part of the stored documents and of the engine boundary.
static_assert(static_cast<int>(DeviceIdentifier::Secondary) == 3);
// The name is not the number: Eight is 256, or 1 << 8.
static_assert(static_cast<int>(VrxIdentifier::Eight) == 256);
static_assert(static_cast<int>(ITessaroBackend::Demodulator::RAW) == 8);
// This value is the time constant itself in microseconds, not a position in the enum.
static_assert(static_cast<int>(ITessaroBackend::WfmDeemphasisTimeConstant::TimeConstant75us) == 75);
static_assert(static_cast<int>(ITessaroBackend::OpenResult::SourceAuthenticationRequired) == 110);
static_assert(static_cast<int>(ITessaroBackend::DeviceParamsChangedType::HdrEnable) == 18);
static_assert(static_cast<int>(ITessaroBackend::FftWindowType::Blackman) == 4);
static_assert(static_cast<int>(ITessaroBackend::DeviceType::NetworkChannelIqDevice) == 4);
static_assert(static_cast<int>(ITessaroBackend::RdsUpdateType::Pty) == 4);
static_assert(static_cast<int>(ITessaroBackend::AudioRoutingMode::Right) == 2);
static_assert(static_cast<int>(ITessaroBackend::PowerMeasurementMode::Peak) == 2);
