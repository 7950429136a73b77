/*
 * Checks the stored window geometry: its exact text, its return through FromJson, and the kinds of
 * value that are refused. A coordinate that the document does not give is NaN in the record.
 */
#include "models/WindowConfigModel.h"
#include "ModelTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using ModelTestSupport::Fixture;

TEST(WindowConfigModel, WritesTheGeometryInOrderAndLeavesUnsetValuesOut)
{
    EXPECT_EQ(WindowConfigModel::ToJson(WindowConfigModel()), Fixture("window-config-default.json"));

    WindowConfigModel model;
    model.X = 100;
    model.Y = 50;
    model.Width = 1280;
    model.Height = 800.5;
    model.WindowState = WindowConfigModel::State::Maximized;
    const auto json = WindowConfigModel::ToJson(model);
    // Whole numbers are written without a decimal point, and the state as its number, 2 for
    // Maximized.
    EXPECT_EQ(json, QStringLiteral("{\n  \"X\": 100,\n  \"Y\": 50,\n  \"Width\": 1280,\n  \"Height\": 800.5,\n"
                                   "  \"WindowState\": 2\n}"));
    const auto read = WindowConfigModel::FromJson(*json);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Height, 800.5);
    EXPECT_EQ(read->WindowState, WindowConfigModel::State::Maximized);
}

TEST(WindowConfigModel, ReadsWhatTheDocumentHoldsAndRefusesOtherKinds)
{
    const auto read = WindowConfigModel::FromJson(QStringLiteral("{\"Width\": 640, \"Height\": 480, \"x\": 3}"));
    ASSERT_TRUE(read);
    // The lower-case "x" is not the member X, so X stays unset. NaN is unequal even to itself,
    // hence isnan.
    EXPECT_TRUE(std::isnan(read->X));
    EXPECT_TRUE(std::isnan(read->Y));
    EXPECT_EQ(read->Width, 640.0);
    EXPECT_EQ(read->WindowState, WindowConfigModel::State::Normal);

    QString error;
    EXPECT_FALSE(WindowConfigModel::FromJson(QStringLiteral("null"), &error));
    EXPECT_TRUE(error.isEmpty());
    // A null coordinate is refused: an unset one must be absent.
    for (const char* text : {"[]", "{\"X\": \"1\"}", "{\"WindowState\": 1.5}", "{\"X\": null}", "{"})
        EXPECT_FALSE(WindowConfigModel::FromJson(QString::fromUtf8(text))) << text;
}
