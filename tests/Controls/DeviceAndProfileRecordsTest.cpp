/*
 * Checks two plain data holders: a device entry starts null, zero and false and takes an engine
 * record over unchanged through `FromDevice`, and an audio AGC profile keeps its constructor
 * arguments in their order.
 */
#include "engine/AudioAgcProfileModel.h"
#include "engine/AvailableDeviceModel.h"

#include <gtest/gtest.h>

TEST(AvailableDeviceModel, NewEntryAndCopyFromTheEngineRecord)
{
    const AvailableDeviceModel entry;
    // A QString set to "" is empty but not null, so even an empty default text would fail here.
    EXPECT_TRUE(entry.DisplayName.isNull());
    EXPECT_TRUE(entry.Id.isNull());
    EXPECT_TRUE(entry.Type.isNull());
    EXPECT_EQ(entry.Breadcrum, 0u);
    EXPECT_EQ(static_cast<int>(entry.DeviceType), 0);
    EXPECT_FALSE(entry.HasSecondaryReceiver || entry.AutoDiscovered || entry.NZeph);

    ITessaroBackend::Device device;
    device.type = "NETWORK-ZEPH";
    device.deviceType = ITessaroBackend::DeviceType::NetworkIqDevice;
    device.displayName = " Receiver 1 ";
    device.id = "192.0.2.1";
    // All 32 bits are set, so a narrower field would lose some of them.
    device.breadcrum = 0xFFFFFFFFu;
    device.hasSecondaryReceiver = true;
    device.autoDiscovered = true;
    device.nZeph = true;
    const AvailableDeviceModel copied = AvailableDeviceModel::FromDevice(device);
    // Copied without trimming or checking.
    EXPECT_EQ(copied.DisplayName, " Receiver 1 ");
    EXPECT_EQ(copied.Id, "192.0.2.1");
    EXPECT_EQ(copied.Type, "NETWORK-ZEPH");
    EXPECT_EQ(copied.Breadcrum, 0xFFFFFFFFu);
    EXPECT_EQ(copied.DeviceType, ITessaroBackend::DeviceType::NetworkIqDevice);
    EXPECT_TRUE(copied.HasSecondaryReceiver && copied.AutoDiscovered && copied.NZeph);
}

TEST(AudioAgcProfileModel, ArgumentsAreNameAttackHoldRelease)
{
    // Three different numbers, so that a swap of attack, hold and release shows.
    const AudioAgcProfileModel fast("Fast", 10.1f, 496, 603);
    EXPECT_EQ(fast.Name, "Fast");
    EXPECT_EQ(fast.Attack, 10.1f);
    EXPECT_EQ(fast.Hold, 496.0f);
    EXPECT_EQ(fast.Release, 603.0f);
}
