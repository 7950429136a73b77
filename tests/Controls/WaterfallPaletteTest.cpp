/*
 * Checks how the 256-entry waterfall palettes are built, from fixed tables of red, green and blue
 * bytes or from a short list of colours spread evenly over the entries. MakePalette blanks entry 0
 * of a table and the built-in palettes have it blank too, while a gradient keeps its own first
 * colour. The tests therefore look at raw tables, finished palettes and gradients separately, and
 * compare a gradient with a built-in palette where the two should agree.
 */
#include "Controls/WaterfallPalette.h"
#include "Controls/WaterfallPaletteData.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Type = IRadioDeviceController::WaterfallPaletteType;

std::uint32_t Word(int red, int green, int blue)
{
    // Red sits in the lowest byte and alpha is full, so Word(10, 20, 30) is 0xFF1E140A.
    return 0xFF000000u | static_cast<std::uint32_t>(blue) << 16 | static_cast<std::uint32_t>(green) << 8 |
           static_cast<std::uint32_t>(red);
}

TEST(WaterfallPalette, MakePaletteForcesEntryZeroToNothing)
{
    WaterfallPaletteData::Table table{};
    for (auto& row : table)
        row = {10, 20, 30};
    const auto palette = WaterfallPalette::MakePalette(table);
    // Entry 0 is 0 in its alpha byte too, which Word(0, 0, 0) is not. All rows of the table are
    // alike, so the difference can only come from MakePalette.
    EXPECT_EQ(palette[0], 0u);
    EXPECT_EQ(palette[1], Word(10, 20, 30));
    EXPECT_EQ(palette[255], Word(10, 20, 30));

    for (const Type type :
         {Type::Spectran, Type::Cinder, Type::SpecExt, Type::Winrad, Type::Rgb, Type::BlackWhite, Type::Specticle})
        EXPECT_EQ(WaterfallPalette::GetPalette(type)[0], 0u) << "level 0 draws black in every built-in palette";
}

TEST(WaterfallPalette, UnknownKindsGiveTheSpectranPalette)
{
    const auto spectran = WaterfallPalette::GetPalette(Type::Spectran);
    EXPECT_EQ(WaterfallPalette::GetPalette(static_cast<Type>(7)), spectran);
    EXPECT_EQ(WaterfallPalette::GetPalette(static_cast<Type>(-1)), spectran);
    // Without this, a GetPalette that gave one palette for everything would pass.
    EXPECT_NE(WaterfallPalette::GetPalette(Type::Cinder), spectran);
}

TEST(WaterfallPalette, RgbPaletteRampsThroughItsColours)
{
    const auto palette = WaterfallPalette::GetPalette(Type::Rgb);
    // Six colours get 255 / 6 = 42.5 entries each, sampled at x + 0.5. Entry 1 is 1.5 / 42.5 of
    // the way from black to blue, 255 * 1.5 / 42.5 = 9; entry 127 is 127.5 / 42.5 = 3 steps along,
    // exactly on green.
    EXPECT_EQ(palette[1], Word(0, 0, 9));
    EXPECT_EQ(palette[42], Word(0, 0, 255));
    EXPECT_EQ(palette[43], Word(0, 6, 255));
    EXPECT_EQ(palette[127], Word(0, 255, 0));
    EXPECT_EQ(palette[128], Word(6, 255, 0));
    EXPECT_EQ(palette[212], Word(255, 0, 0));
    EXPECT_EQ(palette[255], Word(255, 0, 0));
}

TEST(WaterfallPalette, GeneratedTablesMatchTheirDescription)
{
    const auto& grey = WaterfallPaletteData::BlackAndWhitePaletteData();
    EXPECT_EQ(grey[0][0], 1);
    for (int row = 233; row < 256; ++row)
        EXPECT_EQ(grey[row][0], 255) << row;

    const auto& specticle = WaterfallPaletteData::SpecticlePaletteData();
    EXPECT_EQ(specticle[127][0], 151);
    const int rows[] = {142, 147, 152, 157, 162, 167};
    const int greens[] = {251, 230, 209, 188, 167, 146};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(specticle[rows[i]][1], greens[i]) << rows[i];
    for (int row = 227; row < 256; ++row)
        EXPECT_EQ(specticle[row], (std::array<std::uint8_t, 3>{255, 0, 124})) << row;
}

TEST(WaterfallPalette, RampTablesPassThroughTheirAnchors)
{
    struct Anchor
    {
        const WaterfallPaletteData::Table& table;
        int row;
        std::array<int, 3> colour;
    };
    const Anchor anchors[] = {
        {WaterfallPaletteData::LogPaletteData(), 107, {73, 83, 174}},
        {WaterfallPaletteData::LogPaletteData(), 255, {255, 255, 255}},
        {WaterfallPaletteData::CinderPaletteData(), 121, {14, 255, 254}},
        {WaterfallPaletteData::CinderPaletteData(), 255, {188, 48, 92}},
        {WaterfallPaletteData::FullDynPaletteData(), 136, {246, 37, 23}},
        {WaterfallPaletteData::FullDyn2PaletteData(), 0, {0, 4, 56}},
        {WaterfallPaletteData::FullDyn2PaletteData(), 130, {241, 55, 3}},
    };
    // A channel may be off by 2, so an anchor of 73 accepts 71 to 75; the anchors fix the shape of
    // a ramp, not its every byte.
    for (const Anchor& a : anchors)
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(std::abs(a.table[a.row][c] - a.colour[c]), 2) << a.row << " channel " << c;
}

TEST(WaterfallPalette, GenerateGradientSpreadsColoursOverTheEntries)
{
    // Two colours get 127.5 entries each, so the ramp gives 255 * (x + 0.5) / 127.5 = 2x + 1, and
    // from entry 127 on the last colour just holds.
    const auto blackWhite = WaterfallPalette::GenerateGradient({{0, 0, 0}, {255, 255, 255}});
    for (int x = 0; x <= 126; ++x)
        EXPECT_EQ(blackWhite[x], Word(2 * x + 1, 2 * x + 1, 2 * x + 1)) << x;
    for (int x = 127; x < 256; ++x)
        EXPECT_EQ(blackWhite[x], Word(255, 255, 255)) << x;

    const auto rgb = WaterfallPalette::GenerateGradient(
        {{0, 0, 0}, {0, 0, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0}});
    const auto builtIn = WaterfallPalette::GetPalette(Type::Rgb);
    // The built-in palette has 0 in this entry, so the comparison below starts at 1.
    EXPECT_EQ(rgb[0], Word(0, 0, 3));
    for (int x = 1; x < 256; ++x)
        EXPECT_EQ(rgb[x], builtIn[x]) << x;

    const auto single = WaterfallPalette::GenerateGradient({{1, 2, 3}});
    for (const std::uint32_t entry : single)
        EXPECT_EQ(entry, Word(1, 2, 3));
    // No colours at all give opaque black, not the 0 of a blank entry.
    EXPECT_EQ(WaterfallPalette::GenerateGradient({})[17], Word(0, 0, 0));
}

} // namespace
