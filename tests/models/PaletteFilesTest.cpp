/*
 * Checks how palette and gradient documents are read from JSON, and how a colour text becomes a
 * 32-bit number. The two readers match member names exactly, skip unknown ones and refuse a value
 * of the wrong kind. Colours stay text in the records, and ColourText::Parse is exercised
 * separately as the step that turns such text into a number.
 */
#include "models/ColourText.h"
#include "models/SpectrumGradientModel.h"
#include "models/WaterfallPaletteModel.h"

#include <gtest/gtest.h>

TEST(WaterfallPaletteModel, ReadsPalettesByTheirExactNames)
{
    const auto model = WaterfallPaletteModel::FromJson(QStringLiteral(R"({
        "Palettes": [
            {"Name": "Mine", "Colours": ["#000000", " #00FF80 ", "8000FF80"], "Note": {"x": 1}},
            {"Name": "Lower", "colours": ["#FFFFFF"]},
            null
        ], "Palettes2": 1})"));
    ASSERT_TRUE(model && model->Palettes);
    ASSERT_EQ(model->Palettes->size(), 3);
    const auto& mine = model->Palettes->at(0);
    EXPECT_EQ(mine.Name, QStringLiteral("Mine"));
    ASSERT_TRUE(mine.Colours);
    EXPECT_EQ(mine.Colours->size(), 3);
    // The second palette spells the member in lower case, so its list stays unset, which is not
    // the same as an empty list.
    EXPECT_FALSE(model->Palettes->at(1).Colours);
    // A null element becomes a default item and keeps its place, so the list still has three
    // entries.
    EXPECT_EQ(model->Palettes->at(2), WaterfallPaletteItemModel());

    const auto empty = WaterfallPaletteModel::FromJson(QStringLiteral("{}"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->Palettes);
    // The text null gives no model, while an empty object gives a model without a list.
    EXPECT_FALSE(WaterfallPaletteModel::FromJson(QStringLiteral("null")));
    for (const char* text : {R"({"Palettes": {}})", R"({"Palettes": [{"Colours": "#000000"}]})",
                             R"({"Palettes": [{"Colours": [0]}]})", R"({"Palettes": [],})", ""})
        EXPECT_FALSE(WaterfallPaletteModel::FromJson(QString::fromUtf8(text))) << text;
}

TEST(SpectrumGradientModel, ReadsGradientsAndRefusesStopsThatAreNoNumbers)
{
    const auto model = SpectrumGradientModel::FromJson(QStringLiteral(R"({"SpectrumGradients": [
        {"Name": "Mine", "OutlineColour": "#FF000080", "GradientColours": ["FF000080", "00FF00FF"],
         "GradientStops": [0, 1.0], "Unknown": true}]})"));
    ASSERT_TRUE(model && model->SpectrumGradients);
    const auto& item = model->SpectrumGradients->at(0);
    // The hash is still there: reading does not normalise the colour.
    EXPECT_EQ(item.OutlineColour, QStringLiteral("#FF000080"));
    EXPECT_EQ(item.GradientStops, (QList<double>{0.0, 1.0}));
    EXPECT_EQ(item.GradientColours->size(), 2);

    QString error;
    EXPECT_FALSE(SpectrumGradientModel::FromJson(
        QStringLiteral(R"({"SpectrumGradients": [{"GradientStops": ["0.5"]}]})"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(
        SpectrumGradientModel::FromJson(QStringLiteral(R"({"SpectrumGradients": [{"GradientStops": [null]}]})")));
}

TEST(ColourText, ReadsHexadecimalColoursWithHashesAndSpaces)
{
    // Hashes are dropped wherever they stand, but white space only at the ends, so "12 34" is
    // refused. The limit is on the value, not on the length: "0000000000FF" has twelve digits and
    // gives 0xFF, while "123456789" needs more than 32 bits and gives nothing.
    const struct
    {
        const char* text;
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"#00FF80", 0x00FF80u},
        {"  #00ff80 ", 0x00FF80u},
        {"8000FF80", 0x8000FF80u},
        {"FF000080", 0xFF000080u},
        {"##FF#00#0080", 0xFF000080u},
        {"0000000000FF", 0xFFu},
        {"\t1\n", 0x1u},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"123456789", std::nullopt},
        {"0x12", std::nullopt},
        {"-1", std::nullopt},
        {"12 34", std::nullopt},
        {"GG", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColourText::Parse(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(ColourText::Parse(QString()), std::nullopt);
}
