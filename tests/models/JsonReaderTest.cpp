#include "models/JsonReader.h"
#include "models/JsonWriter.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string Nested(int depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

} // namespace

TEST(JsonReader, RejectsAnythingButStrictJson)
{
    const char* texts[] = {
        "",
        "   ",
        "{",
        "{\"a\": 1,}",
        "[1,]",
        "{\"a\": 1} // note",
        "/* note */ {}",
        "{\"a\": 1} {}",
        "{'a': 1}",
        "{a: 1}",
        "[01]",
        "[1.]",
        "[.5]",
        "[+1]",
        "[NaN]",
        "[Infinity]",
        "[\"tab\there\"]",
        "[\"\\x41\"]",
        "[\"\\ud800\"]",
        "[\"\xff\"]",
        "nul",
        "True",
    };
    for (const char* text : texts) {
        std::string error;
        EXPECT_FALSE(JsonReader::Parse(std::string_view(text), &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    QString error;
    EXPECT_FALSE(JsonReader::Parse(QString(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(JsonReader, NestsUpToSixtyFourLevels)
{
    EXPECT_TRUE(JsonReader::Parse(Nested(JsonReader::MaxDepth)));
    std::string error;
    EXPECT_FALSE(JsonReader::Parse(Nested(JsonReader::MaxDepth + 1), &error));
    EXPECT_NE(error.find("64"), std::string::npos) << error;
    EXPECT_FALSE(JsonReader::Parse(std::string(100000, '[')));
    EXPECT_FALSE(JsonReader::Parse(std::string(40, '[') + "{\"a\":" + Nested(30) + "}" + std::string(40, ']')));
}

TEST(JsonReader, KeepsMembersInOrderWithDuplicatesAndNumbersAsWritten)
{
    const auto value = JsonReader::Parse(std::string_view(" {\"b\": 1.50, \"a\": [true, null, -0], \"b\": 2e3}\n"));
    ASSERT_TRUE(value && value->IsObject());
    const auto& members = value->ObjectMembers();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].first, "b");
    EXPECT_EQ(members[0].second.NumberText(), "1.50");
    EXPECT_FALSE(members[0].second.IsIntegerNumber());
    EXPECT_EQ(members[1].second.ArrayItems().size(), 3u);
    EXPECT_TRUE(members[1].second.ArrayItems()[2].IsIntegerNumber());
    EXPECT_EQ(value->Find("b")->NumberText(), "2e3");

    JsonWriter writer;
    writer.Value(*value);
    EXPECT_EQ(writer.TakeText(), "{\n  \"b\": 1.50,\n  \"a\": [\n    true,\n    null,\n    -0\n  ],\n  \"b\": 2e3\n}");
}

TEST(JsonReader, DecodesFileTextByItsByteOrderMark)
{
    EXPECT_EQ(JsonReader::DecodeFileText(QByteArray("\xEF\xBB\xBF{}")), QStringLiteral("{}"));
    EXPECT_EQ(JsonReader::DecodeFileText(QByteArray("\xFF\xFE{\0}\0", 6)), QStringLiteral("{}"));
    EXPECT_EQ(JsonReader::DecodeFileText(QByteArray("\xFE\xFF\0{\0}", 6)), QStringLiteral("{}"));
    EXPECT_EQ(JsonReader::DecodeFileText(QByteArray("\xFF\xFE\0\0{\0\0\0", 8)), QStringLiteral("{"));
    EXPECT_EQ(JsonReader::DecodeFileText(QByteArray("{\"a\":\"\xC3\xA9\"}")), QStringLiteral("{\"a\":\"\u00e9\"}"));
    EXPECT_FALSE(JsonReader::DecodeFileText(QByteArray()).isNull());
    EXPECT_FALSE(JsonReader::ToQString(std::string()).isNull());
}
