/*
 * Checks the hardware settings record: its default document, the copy it takes from a receiver
 * state, and the limits on the numbers it reads. The tuned frequency gets special treatment, since
 * it can be read from a text but is neither copied from the receiver state nor written with its
 * value. Each test builds its own record or text and shares no state with the others.
 */
#include "models/HardwareSettingsModel.h"
#include "ModelTestSupport.h"
#include "models/RadioDeviceModel.h"

#include <cmath>
#include <gtest/gtest.h>

using ModelTestSupport::Fixture;

TEST(HardwareSettingsModel, NewRecordWritesTheGoldenDocument)
{
    const auto json = HardwareSettingsModel::ToJson(HardwareSettingsModel());
    ASSERT_TRUE(json);
    EXPECT_EQ(*json, Fixture("hardware-settings-default.json"));
    EXPECT_EQ(*HardwareSettingsModel::FromJson(*json), HardwareSettingsModel());
    EXPECT_EQ(*HardwareSettingsModel::FromJson(QStringLiteral("{}")), HardwareSettingsModel());
}

TEST(HardwareSettingsModel, CopiesTheHardwareOfAReceiverStateAndReadsItBack)
{
    RadioDeviceModel state;
    state.DeviceTunedFrequency = 100100000;
    state.DeviceCenterFrequency = 100000000;
    state.SetPoint = -30;
    state.IfGr = 40;
    state.DevicePpmCorrection = 0.5;
    state.BiasTEnabled = true;
    const auto model = HardwareSettingsModel::FromReceiverState(state);
    // The state holds 100100000, yet the copy leaves this member at 0, and the text below shows
    // the same 0.
    EXPECT_EQ(model.DeviceTunedFrequency, 0u);
    const auto json = HardwareSettingsModel::ToJson(model);
    ASSERT_TRUE(json);
    EXPECT_TRUE(json->contains(QStringLiteral("\"DeviceTunedFrequency\": 0,")));
    EXPECT_TRUE(json->contains(QStringLiteral("\"DeviceSampleRate\": 2000000,")));
    // The closing brace in the expected text also proves that this is the last member, with no
    // comma after it.
    EXPECT_TRUE(json->contains(QStringLiteral("\"DevicePpmCorrection\": 0.5\n}")));
    const auto read = HardwareSettingsModel::FromJson(*json);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, model);
    EXPECT_EQ(read->SetPoint, -30);
    EXPECT_TRUE(read->DeviceAgcEnable);
    EXPECT_EQ(read->IfAgcDecayDelay, 200u);
}

TEST(HardwareSettingsModel, ReadsOnlyNumbersThatFitTheirMember)
{
    const auto single = HardwareSettingsModel::FromJson(QStringLiteral("{\"IfGr\": 40, \"DeviceTunedFrequency\": 7}"));
    ASSERT_TRUE(single);
    // The expected record starts from the defaults, so the comparison also proves that absent
    // members were left alone.
    HardwareSettingsModel expected;
    expected.IfGr = 40;
    expected.DeviceTunedFrequency = 7;
    EXPECT_EQ(*single, expected);
    EXPECT_TRUE(HardwareSettingsModel::ToJson(*single)->contains(QStringLiteral("\"DeviceTunedFrequency\": 0,")))
        << "written as 0 whatever the record holds";

    // This is the largest unsigned 64-bit value. A detour through double would round it to 2^64,
    // so integers have to be read from their own digits.
    const auto big =
        HardwareSettingsModel::FromJson(QStringLiteral("{\"DeviceCenterFrequency\": 18446744073709551615}"));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->DeviceCenterFrequency, 18446744073709551615ull);

    // The bounds are tested one step outside: 4294967296 is 2^32, one more than 32 bits hold, and
    // 18446744073709551616 is 2^64. Nothing is clamped, rounded or converted from text.
    for (const char* text : {R"({"IfGr": -1})", R"({"IfGr": 4294967296})", R"({"IfGr": 1.5})", R"({"IfGr": "40"})",
                             R"({"DeviceCenterFrequency": 18446744073709551616})", R"({"SetPoint": true})", ""}) {
        QString error;
        EXPECT_FALSE(HardwareSettingsModel::FromJson(QString::fromUtf8(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    EXPECT_FALSE(HardwareSettingsModel::FromJson(QStringLiteral("null")));
}

TEST(HardwareSettingsModel, ReadsMinusZeroAsZero)
{
    const auto read = HardwareSettingsModel::FromJson(QStringLiteral("{\"IfGr\": -0, \"DevicePpmCorrection\": -0}"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->IfGr, 0u);
    // Compares the sign bit because -0.0 == 0.0 holds, so an equality check could not show that
    // the double kept its minus.
    EXPECT_TRUE(std::signbit(read->DevicePpmCorrection));
}
