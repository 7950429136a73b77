/*
 * Opens one device entry that stands for two tuners and checks that successive opens give tuner A,
 * tuner B and then a refusal, and that a close makes its tuner available again. The two tuners
 * must differ in frequency, antennas, LNA states and stations, and each must hold its own
 * receivers. An entry with one tuner is checked to open only once.
 */
#include "tessaro/engine/Engine.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace tessaro;

namespace {

class TwoTuners : public ::testing::Test
{
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", _config.path().toUtf8().constData(), 1); }

    OpenResult Open(const char* id, std::uint64_t& device)
    {
        // Cleared first, so that a 0 after a refused open shows that no id was handed out,
        // whatever the variable held before.
        device = 0;
        return engine.OpenDevice(TestDeviceType, 1, id, 0, device);
    }

    // Declared before the engine, so the folder is removed only after the engine is destroyed.
    QTemporaryDir _config;
    Engine engine;
};

} // namespace

TEST_F(TwoTuners, TheEntryOpensTunerAThenTunerBThenRefuses)
{
    const DeviceList* list = engine.GetDeviceList();
    bool listed = false;
    for (auto* node = list->First(); node; node = node->next) {
        const DeviceRecord& record = node->value;
        if (record.id == TestDualDeviceId) {
            listed = true;
            EXPECT_TRUE(record.hasSecondaryReceiver);
            EXPECT_EQ(record.type, TestDeviceType);
        } else {
            // Any other entry in the list must not claim a second receiver.
            EXPECT_FALSE(record.hasSecondaryReceiver);
        }
    }
    EXPECT_TRUE(listed);

    std::uint64_t a = 0, b = 0, third = 0;
    ASSERT_EQ(Open(TestDualDeviceId, a), OpenResult::NoFailure);
    ASSERT_EQ(Open(TestDualDeviceId, b), OpenResult::NoFailure);
    EXPECT_EQ(Open(TestDualDeviceId, third), OpenResult::SourceAlreadyOpen);
    EXPECT_EQ(third, 0u);

    Device* tunerA = engine.GetDevice(a);
    Device* tunerB = engine.GetDevice(b);
    ASSERT_TRUE(tunerA && tunerB);
    EXPECT_NE(tunerA->State().centerFrequency, tunerB->State().centerFrequency);
    EXPECT_EQ(tunerA->AntennaMax(100'000'000), 1);
    EXPECT_EQ(tunerB->AntennaMax(100'000'000), 0);
    EXPECT_NE(tunerA->LnaStateMax(100'000'000), tunerB->LnaStateMax(100'000'000));
    // Both calls use the same centre and span, so a different first station can only come from the
    // tuner.
    const auto stationsA = TestSignalSource::StationsIn(100'000'000, 10e6, TestSignalSource::Tuner::A);
    const auto stationsB = TestSignalSource::StationsIn(100'000'000, 10e6, TestSignalSource::Tuner::B);
    ASSERT_FALSE(stationsB.empty());
    EXPECT_NE(stationsA.front().frequency, stationsB.front().frequency);

    // Each tuner has receivers of its own.
    std::uint64_t receiverA = 0, receiverB = 0;
    EXPECT_TRUE(tunerA->AddReceiver(&receiverA));
    EXPECT_TRUE(tunerB->AddReceiver(&receiverB));
    EXPECT_EQ(tunerA->Receivers().size(), 1u);
    EXPECT_EQ(tunerB->Receivers().size(), 1u);

    // The tuner a close frees is the one the next open gets.
    EXPECT_TRUE(engine.CloseDevice(a));
    std::uint64_t again = 0;
    ASSERT_EQ(Open(TestDualDeviceId, again), OpenResult::NoFailure);
    // Tuner B is still open, so only A is free. The two start at different frequencies, as checked
    // above, and 7.1 MHz identifies A.
    EXPECT_EQ(engine.GetDevice(again)->State().centerFrequency, 7'100'000u);
}

TEST_F(TwoTuners, TheSingleEntryStillOpensOnce)
{
    std::uint64_t first = 0, second = 0;
    ASSERT_EQ(Open(TestDeviceId, first), OpenResult::NoFailure);
    // The first open is still in force, which is what makes the second a refusal.
    EXPECT_EQ(Open(TestDeviceId, second), OpenResult::SourceAlreadyOpen);
    EXPECT_EQ(second, 0u);
}
