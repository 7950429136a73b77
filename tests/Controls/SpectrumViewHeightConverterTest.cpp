/*
 * Checks the conversion between a height in pixels and a GridLength, in typed and QVariant form. A
 * height of 0 does not survive a round trip: it becomes one star, which converts back to 1.
 */
#include "Controls/SpectrumViewHeightConverter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeinfo>

namespace {

TEST(SpectrumViewHeightConverter, ZeroIsOneStarAndOtherHeightsArePixels)
{
    const auto& converter = SpectrumViewHeightConverter::Instance();
    EXPECT_EQ(converter.Convert(0.0), GridLength::Stars(1.0));
    EXPECT_EQ(converter.Convert(200.0), GridLength::Pixels(200.0));
    EXPECT_EQ(converter.ConvertBack(GridLength::Pixels(200.0)), 200.0);
    EXPECT_EQ(converter.ConvertBack(GridLength::Stars(1.0)), 1.0);

    const QVariant converted = converter.Convert(QVariant(0.0));
    EXPECT_EQ(converted.value<GridLength>(), GridLength::Stars(1.0));
    EXPECT_EQ(converter.ConvertBack(converted).toDouble(), 1.0);
}

// The variant must hold exactly the expected type: an int 200 is refused although it could become
// a double. A negative height has the right type but fails as an invalid argument.
TEST(SpectrumViewHeightConverter, WrongValuesFail)
{
    const auto& converter = SpectrumViewHeightConverter::Instance();
    EXPECT_THROW(converter.Convert(QVariant(200)), std::bad_cast);
    EXPECT_THROW(converter.ConvertBack(QVariant(200.0)), std::bad_cast);
    EXPECT_THROW(converter.Convert(-1.0), std::invalid_argument);
}

} // namespace
