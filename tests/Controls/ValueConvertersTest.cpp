/*
 * Checks value converters that cut a border or a corner set down to one side, work out the radii
 * inside a border, and pick a bandwidth step for a demodulator. The one-side and step converters
 * can be reached by two routes, with the plain type and with the value wrapped in a QVariant, and
 * both must agree. The inner-radius converters take a mixed list of values instead, so the V
 * helpers wrap its borders and radii. No state is carried from one test to the next.
 */
#include "Controls/CornerRadiusConverters.h"
#include "Controls/DemodulatorToBandwidthIncrementConverter.h"
#include "Controls/ThicknessConverters.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

QVariant V(const Thickness& value)
{
    return QVariant::fromValue(value);
}

QVariant V(const CornerRadius& value)
{
    return QVariant::fromValue(value);
}

} // namespace

TEST(ValueConverters, OneSideConvertersKeepOneSide)
{
    // Four different numbers, so a converter that takes the wrong side cannot pass by chance; they
    // stand for left, top, right and bottom.
    const Thickness border(1, 2, 3, 4);
    EXPECT_EQ(ThicknessConverters::Left.Convert(border), Thickness(1, 0, 0, 0));
    EXPECT_EQ(ThicknessConverters::Top.Convert(border), Thickness(0, 2, 0, 0));
    EXPECT_EQ(ThicknessConverters::Right.Convert(border), Thickness(0, 0, 3, 0));
    EXPECT_EQ(ThicknessConverters::Bottom.Convert(border), Thickness(0, 0, 0, 4));
    EXPECT_EQ(ThicknessConverters::Right.Convert(V(border)).value<Thickness>(), Thickness(0, 0, 3, 0));

    // The corners run clockwise from the top left, so Left keeps the first and last number, 1 and
    // 4, and Right the middle two.
    const CornerRadius radius(1, 2, 3, 4);
    EXPECT_EQ(CornerRadiusConverters::Top.Convert(radius), CornerRadius(1, 2, 0, 0));
    EXPECT_EQ(CornerRadiusConverters::Bottom.Convert(radius), CornerRadius(0, 0, 3, 4));
    EXPECT_EQ(CornerRadiusConverters::Left.Convert(radius), CornerRadius(1, 0, 0, 4));
    EXPECT_EQ(CornerRadiusConverters::Right.Convert(radius), CornerRadius(0, 2, 3, 0));
    EXPECT_EQ(CornerRadiusConverters::Left.Convert(V(radius)).value<CornerRadius>(), CornerRadius(1, 0, 0, 4));
    // Something else than the converter's type gives nothing.
    EXPECT_FALSE(CornerRadiusConverters::Left.Convert(QVariant(5)).isValid());
    // A CornerRadius also holds four numbers, but it must not be taken for a Thickness.
    EXPECT_FALSE(ThicknessConverters::Left.Convert(V(radius)).isValid());
}

TEST(ValueConverters, InnerRadiiOfAnElementInsideABorder)
{
    const struct
    {
        const char* Name;
        const InnerCornerRadiusConverter& Converter;
        QVariantList Values;
        // Each corner loses a quarter of the sum of the two sides that meet there, and stops at 0.
        // Radius 10 with top 4 and right 8 gives 10 - 12 / 4 = 7 at the top right; with right 8
        // and bottom 0 it gives 10 - 8 / 4 = 8 below.
        CornerRadius Expected;
    } cases[] = {
        {"left, radius 8, border 4",
         CornerRadiusConverters::InnerLeft,
         {V(CornerRadius(8)), V(Thickness(4))},
         {6, 0, 0, 6}},
        {"left, border 40", CornerRadiusConverters::InnerLeft, {V(CornerRadius(8)), V(Thickness(40))}, {0, 0, 0, 0}},
        {"right without a thickness", CornerRadiusConverters::InnerRight, {V(CornerRadius(1, 2, 3, 4))}, {0, 2, 3, 0}},
        {"right, uneven border",
         CornerRadiusConverters::InnerRight,
         {V(Thickness(0, 4, 8, 0)), V(CornerRadius(10))},
         {0, 7, 8, 0}},
        // Later values of a kind replace earlier ones; other values are skipped; nothing at all gives zeros.
        {"last of each kind",
         CornerRadiusConverters::InnerLeft,
         {V(Thickness(100)), QVariant(), QVariant(QStringLiteral("8")), V(CornerRadius(2)), V(Thickness(0)),
          V(CornerRadius(8))},
         {8, 0, 0, 8}},
        {"nothing", CornerRadiusConverters::InnerRight, {}, {0, 0, 0, 0}},
        // Exactly the border's quarter: 0, never negative zero.
        {"exactly used up", CornerRadiusConverters::InnerLeft, {V(CornerRadius(2)), V(Thickness(4))}, {0, 0, 0, 0}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        const CornerRadius result = test.Converter.Convert(test.Values);
        EXPECT_EQ(result, test.Expected);
        // -0.0 compares equal to 0.0, so the comparison above cannot see a negative zero; only the
        // sign bit shows it.
        EXPECT_FALSE(std::signbit(result.TopLeft) || std::signbit(result.BottomLeft) || std::signbit(result.TopRight) ||
                     std::signbit(result.BottomRight));
    }
    // NaN is unequal even to itself and so cannot stand in the table. It has to pass through the
    // stop at 0 unchanged.
    const CornerRadius nan =
        CornerRadiusConverters::InnerLeft.Convert({V(CornerRadius(std::nan(""))), V(Thickness(1))});
    EXPECT_TRUE(std::isnan(nan.TopLeft));
}

TEST(ValueConverters, BandwidthStepFollowsTheDemodulator)
{
    using Demodulator = DemodulatorToBandwidthIncrementConverter::Demodulator;
    const auto& converter = DemodulatorToBandwidthIncrementConverter::Instance();
    const std::pair<Demodulator, int> steps[] = {
        {Demodulator::AM, 100},   {Demodulator::USB, 100}, {Demodulator::LSB, 100}, {Demodulator::NFM, 100},
        {Demodulator::WFM, 1000}, {Demodulator::CW, 10},   {Demodulator::SAM, 100}, {Demodulator::RAW, 100},
    };
    for (const auto& [demodulator, step] : steps) {
        EXPECT_EQ(converter.Convert(demodulator), step);
        EXPECT_EQ(converter.Convert(QVariant::fromValue(demodulator)).toInt(), step);
    }
    EXPECT_EQ(converter.Convert(std::nullopt), 100);
    EXPECT_EQ(converter.Convert(QVariant()).toInt(), 100);
    // The way back is no inverse: 1000 belongs to WFM and 10 to CW above, yet both give AM.
    EXPECT_EQ(converter.ConvertBack(1000), Demodulator::AM);
    EXPECT_EQ(converter.ConvertBack(QVariant(10)).value<Demodulator>(), Demodulator::AM);
}
