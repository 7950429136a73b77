/*
 * Tests the list of module options and the text form of the values stored in it. The record keeps
 * keys and values as plain strings in file order, and ModuleOptionText converts those strings to
 * and from numbers and booleans independently of the user's locale. The list tests separate cases
 * that are easily confused: no list against an empty one, and null against empty text. The locale
 * test changes settings of the whole process and has to put them back at its end.
 */
#include "models/ModuleSettingsModel.h"
#include "ModelTestSupport.h"
#include "models/ModuleOptionText.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using ModelTestSupport::Fixture;

TEST(ModuleSettingsModel, NewRecordAndAnEmptyListWriteTheirDocuments)
{
    EXPECT_EQ(ModuleSettingsModel::ToJson(ModuleSettingsModel()), Fixture("module-settings-default.json"));
    ModuleSettingsModel empty;
    // Creates a list without entries, which is written as [] and is distinct from having no list.
    empty.ModuleSettings.emplace();
    EXPECT_EQ(ModuleSettingsModel::ToJson(empty), QStringLiteral("{\n  \"Version\": 0,\n  \"ModuleSettings\": []\n}"));
}

TEST(ModuleSettingsModel, KeepsOptionsInOrderWithDuplicatesAndDropsNullSlots)
{
    // Five slots are given and four remain, because the null one is dropped and the later entries
    // move up. The repeated key stays twice, in its place, and the unknown member "Other" is
    // ignored.
    const auto read = ModuleSettingsModel::FromJson(QStringLiteral(R"({
        "Version": 7, "ModuleSettings": [
            {"Key": "Recording.RecordType", "Value": "1"}, null, {"Key": "Profiles.LastSelectedIndex"},
            {"Key": "Recording.RecordType", "Value": "0", "Other": 1}, {"Key": null, "Value": "x"}
        ]})"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Version, 7u);
    ASSERT_TRUE(read->ModuleSettings);
    ASSERT_EQ(read->ModuleSettings->size(), 4);
    EXPECT_EQ(read->ModuleSettings->at(0).Value, QStringLiteral("1"));
    EXPECT_EQ(read->ModuleSettings->at(1).Key, QStringLiteral("Profiles.LastSelectedIndex"));
    // A missing Value is read as empty text and not as null, while a Key given as null stays null,
    // as the last entry shows.
    EXPECT_FALSE(read->ModuleSettings->at(1).Value.isNull());
    EXPECT_TRUE(read->ModuleSettings->at(1).Value.isEmpty());
    EXPECT_EQ(read->ModuleSettings->at(2).Key, QStringLiteral("Recording.RecordType"));
    EXPECT_TRUE(read->ModuleSettings->at(3).Key.isNull());

    ModuleSettingsModel written = *read;
    // The version read was 7; setting 0 here shows in the first line of the expected text, and the
    // copy leaves the record that was read untouched.
    written.Version = 0;
    const auto json = ModuleSettingsModel::ToJson(written);
    ASSERT_TRUE(json);
    EXPECT_TRUE(
        json->startsWith(QStringLiteral("{\n  \"Version\": 0,\n  \"ModuleSettings\": [\n    {\n"
                                        "      \"Key\": \"Recording.RecordType\",\n      \"Value\": \"1\"\n    },")));
    EXPECT_EQ(ModuleSettingsModel::FromJson(*json), written);

    const auto noList = ModuleSettingsModel::FromJson(QStringLiteral("{\"Version\": 1}"));
    ASSERT_TRUE(noList);
    // Without the member there is no list at all, so callers must check before using it.
    EXPECT_FALSE(noList->ModuleSettings);
}

TEST(ModuleSettingsModel, AnUnreadableTextGivesNoRecordAndNoError)
{
    // The two versions lie just outside an unsigned 32-bit number. One entry with a numeric key is
    // enough to refuse the whole document.
    for (const QString& text :
         {QString(), QStringLiteral(""), QStringLiteral("null"), QStringLiteral("{"),
          QStringLiteral("{\"Version\": -1}"), QStringLiteral("{\"Version\": 4294967296}"),
          QStringLiteral("{\"ModuleSettings\": [{\"Key\": 1}]}"), QStringLiteral("{\"ModuleSettings\": {}}")})
        EXPECT_FALSE(ModuleSettingsModel::FromJson(text)) << text.toStdString();
}

TEST(ModuleOptionText, WritesAndReadsValuesInTheCLocaleWhateverTheUserLocale)
{
    const QLocale saved;
    // German writes a decimal comma, so any conversion that followed the user's locale would give
    // "1,5" and fail below. Both the Qt default and the C library's locale are changed, since they
    // are independent of each other.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* cLocale = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the text returned by setlocale may be overwritten by the next call.
    const std::string savedC = cLocale ? cLocale : "C";
    // Where this locale is not installed the call changes nothing, and only the Qt half of the
    // test is effective.
    std::setlocale(LC_ALL, "de_DE.UTF-8");

    EXPECT_EQ(ModuleOptionText::FromDouble(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(ModuleOptionText::FromDouble(1e-5), QStringLiteral("1E-05"));
    EXPECT_EQ(ModuleOptionText::FromDouble(-1234567.25), QStringLiteral("-1234567.25"));
    EXPECT_EQ(ModuleOptionText::FromInt(-42), QStringLiteral("-42"));
    EXPECT_EQ(ModuleOptionText::FromInt(1234567), QStringLiteral("1234567"));
    EXPECT_EQ(ModuleOptionText::FromBool(true), QStringLiteral("True"));
    EXPECT_EQ(ModuleOptionText::FromBool(false), QStringLiteral("False"));
    EXPECT_EQ(ModuleOptionText::ToDouble(QStringLiteral(" 1.5 ")), 1.5);
    // The comma is neither a decimal point nor a group separator, so the text is refused rather
    // than read as 1 or 15.
    EXPECT_EQ(ModuleOptionText::ToDouble(QStringLiteral("1,5")), std::nullopt);

    // Both settings belong to the process and would otherwise carry over into the tests that run
    // afterwards.
    std::setlocale(LC_ALL, savedC.c_str());
    QLocale::setDefault(saved);
}

TEST(ModuleOptionText, ParsesTheTextsItWritesAndRefusesOthers)
{
    // Spaces around the number and one leading sign are accepted; two signs, as in "+-1" below,
    // are not.
    EXPECT_EQ(ModuleOptionText::ToInt(QStringLiteral(" +12 ")), 12);
    EXPECT_EQ(ModuleOptionText::ToInt(QStringLiteral("-2147483648")), std::numeric_limits<std::int32_t>::min());
    // One more than the largest 32-bit integer, 2147483647, is refused and not wrapped to a
    // negative number.
    EXPECT_EQ(ModuleOptionText::ToInt(QStringLiteral("2147483648")), std::nullopt);
    EXPECT_EQ(ModuleOptionText::ToInt(QStringLiteral("1.0")), std::nullopt);
    EXPECT_EQ(ModuleOptionText::ToInt(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(ModuleOptionText::ToInt(QStringLiteral("+-1")), std::nullopt);
    EXPECT_EQ(ModuleOptionText::ToDouble(QStringLiteral("-2.5E+03")), -2500.0);
    // Infinity is read only in the spelling that FromDouble writes, as the next check shows; "inf"
    // is not that spelling.
    EXPECT_EQ(ModuleOptionText::ToDouble(QStringLiteral("inf")), std::nullopt);
    EXPECT_EQ(ModuleOptionText::ToDouble(ModuleOptionText::FromDouble(-std::numeric_limits<double>::infinity())),
              -std::numeric_limits<double>::infinity());
    // NaN is unequal even to itself, so equality could not confirm that it came back.
    EXPECT_TRUE(std::isnan(*ModuleOptionText::ToDouble(ModuleOptionText::FromDouble(std::nan("")))));
    // The sum is slightly more than 0.3 and needs 17 digits, so a shorter text would read back as
    // a different number.
    EXPECT_EQ(ModuleOptionText::ToDouble(ModuleOptionText::FromDouble(0.1 + 0.2)), 0.1 + 0.2);
    EXPECT_EQ(ModuleOptionText::ToBool(QStringLiteral(" TRUE ")), true);
    EXPECT_EQ(ModuleOptionText::ToBool(QStringLiteral("False")), false);
    // Upper and lower case do not matter for the two words, but other ways of saying yes give no
    // value instead of false.
    EXPECT_EQ(ModuleOptionText::ToBool(QStringLiteral("yes")), std::nullopt);
}
