/*
 * Tests the JSON reader from the raw file bytes to the parsed value. Plain parsing is strict and
 * reports the place of an error, while passing a JsonRepairs object makes the reader also note
 * what it tolerated, such as repeated members. Decoding and UTF-8 repair are separate steps that
 * work on bytes before any parsing. The writer appears only to show that order, duplicates and the
 * spelling of numbers survive.
 */
#include "models/JsonReader.h"
#include "models/JsonRepairs.h"
#include "models/JsonWriter.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The innermost pair is an empty array, so the depth equals the number of opening brackets.
std::string Nested(int depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

} // namespace

TEST(JsonReader, RejectsAnythingButStrictJson)
{
    // These are things that lenient readers often accept, such as comments, trailing commas,
    // single quotes and leading zeros, along with broken escapes, a lone surrogate, a raw tab and
    // a byte that is not UTF-8.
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
    // A null QString counts as empty input and has to report an error, too.
    EXPECT_FALSE(JsonReader::Parse(QString(), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(JsonReader, NestsUpToSixtyFourLevels)
{
    EXPECT_TRUE(JsonReader::Parse(Nested(JsonReader::MaxDepth)));
    std::string error;
    EXPECT_FALSE(JsonReader::Parse(Nested(JsonReader::MaxDepth + 1), &error));
    EXPECT_NE(error.find("64"), std::string::npos) << error;
    // Such an input must be refused at the limit; a reader that recursed through all 100000 levels
    // could exhaust the stack.
    EXPECT_FALSE(JsonReader::Parse(std::string(100000, '[')));
    // Arrays and objects share one count: 40 + 1 + 30 makes 71 levels, although neither run of
    // arrays passes 64 by itself.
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
    // Find gives the last of several members with one name, while the member list above still
    // holds both.
    EXPECT_EQ(value->Find("b")->NumberText(), "2e3");

    JsonWriter writer;
    writer.Value(*value);
    // Numbers are written with their original digits: 1.50 keeps its zero and 2e3 its exponent.
    EXPECT_EQ(writer.TakeText(), "{\n  \"b\": 1.50,\n  \"a\": [\n    true,\n    null,\n    -0\n  ],\n  \"b\": 2e3\n}");
}

TEST(JsonReader, DecodesFileTextByItsByteOrderMark)
{
    EXPECT_EQ(JsonReader::DecodeFileText(QByteArray("\xEF\xBB\xBF{}")), QStringLiteral("{}"));
    // The length is passed explicitly because the text contains zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(JsonReader::DecodeFileText(QByteArray("\xFF\xFE{\0}\0", 6)), QStringLiteral("{}"));
    EXPECT_EQ(JsonReader::DecodeFileText(QByteArray("\xFE\xFF\0{\0}", 6)), QStringLiteral("{}"));
    // The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer one has to be
    // recognised first.
    EXPECT_EQ(JsonReader::DecodeFileText(QByteArray("\xFF\xFE\0\0{\0\0\0", 8)), QStringLiteral("{"));
    EXPECT_EQ(JsonReader::DecodeFileText(QByteArray("{\"a\":\"\xC3\xA9\"}")), QStringLiteral("{\"a\":\"\u00e9\"}"));
    // Empty input gives an empty string that is not null, because null stands for something else
    // in the records.
    EXPECT_FALSE(JsonReader::DecodeFileText(QByteArray()).isNull());
    EXPECT_FALSE(JsonReader::ToQString(std::string()).isNull());
}

TEST(JsonReader, SaysWhatIsWrongAndWhereInTheWordsOfSomeoneWhoEditsTheFile)
{
    // The whole message is compared, since it is shown to whoever edits the file. In the second
    // case column 10 is the closing brace, the first character that cannot continue "tru".
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"{\n  \"a\": 1,\n}", "line 3, column 1: unexpected '}'; expected string literal"},
        {"{\"a\": tru}", "line 1, column 10: invalid literal; last read: '\"a\": tru}'"},
        {"", "line 1, column 1: unexpected end of input; expected '[', '{', or a literal"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(JsonReader::Parse(std::string_view(c.text), &error));
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    EXPECT_FALSE(JsonReader::Parse("\n\n" + Nested(JsonReader::MaxDepth + 1), &error));
    EXPECT_EQ(error, "line 3: nesting deeper than 64 levels");
}

TEST(JsonReader, EveryValueKnowsItsLineAndARepairingParseNotesMembersGivenTwice)
{
    const std::string text = "{\n  \"a\": 12,\n  \"b\": [\n    \"x\"\n  ],\n  \"a\": 3.5\n}";
    JsonRepairs repairs;
    const auto value = JsonReader::Parse(std::string_view(text), nullptr, &repairs);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->Line(), 1);
    EXPECT_EQ(value->ObjectMembers().at(0).second.Line(), 2); // a number, read one byte past its end
    EXPECT_EQ(value->ObjectMembers().at(1).second.ArrayItems().at(0).Line(), 4);
    EXPECT_EQ(value->Find("a")->Line(), 6);
    EXPECT_EQ(repairs.Texts(), QStringList{"line 6: \"a\" is given twice; the later one is used."});
    // Only a repairing parse notes them; equal values are equal wherever they stand.
    const auto again = JsonReader::Parse(std::string_view("{\"a\": 12, \"b\": [\"x\"], \"a\": 3.5}"));
    ASSERT_TRUE(again);
    // The second text stands on one line and was parsed without repairs, so equality must ignore
    // both line numbers and notes.
    EXPECT_EQ(*again, *value);
}

TEST(JsonReader, BytesThatAreNotUtf8AreReplacedLineByLineWhenRepairing)
{
    JsonRepairs repairs;
    const std::optional<QByteArray> repaired = JsonReader::RepairedUtf8(
        "{\"a\": \"Caf\xE9\",\n \"b\": \"\xC3\xA9t\xE9\xFF\",\n \"c\": \"\xE2\x82\xAC\"}", repairs);
    ASSERT_TRUE(repaired);
    EXPECT_EQ(
        *repaired,
        "{\"a\": \"Caf\xEF\xBF\xBD\",\n \"b\": \"\xC3\xA9t\xEF\xBF\xBD\xEF\xBF\xBD\",\n \"c\": \"\xE2\x82\xAC\"}");
    EXPECT_EQ(repairs.Texts(),
              QStringList({"line 1: 1 byte that is not UTF-8 (text saved in another encoding, such as Latin-1) was "
                           "replaced by \"\uFFFD\".",
                           "line 2: 2 bytes that are not UTF-8 (text saved in another encoding, such as Latin-1) were "
                           "replaced by \"\uFFFD\"."}));
    // UTF-8 as it should be, surrogates and overlong forms not.
    JsonRepairs none;
    // No value means that nothing had to be replaced, so the caller can go on using its own bytes.
    EXPECT_FALSE(JsonReader::RepairedUtf8("caf\xC3\xA9 \xF0\x9F\x93\xBB", none));
    EXPECT_TRUE(none.IsEmpty());
    // In turn: an encoded surrogate, an overlong form, a code point above U+10FFFF and a sequence
    // cut short. Notes are made per line, so even several bad bytes give one note here.
    for (const char* bad : {"\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80", "\xE2\x82"}) {
        JsonRepairs noted;
        EXPECT_TRUE(JsonReader::RepairedUtf8(bad, noted)) << bad;
        EXPECT_EQ(noted.Count(), 1u);
    }
    // The file text of a repairing read says so too; the plain one replaces them silently.
    JsonRepairs decoded;
    EXPECT_EQ(JsonReader::DecodeFileText("\xEF\xBB\xBF\"Caf\xE9\"", &decoded), QStringLiteral("\"Caf\uFFFD\""));
    EXPECT_EQ(decoded.Count(), 1u);
    EXPECT_EQ(JsonReader::DecodeFileText("\"Caf\xE9\""), QStringLiteral("\"Caf\uFFFD\""));
}
