/*
 * Tests how numbers become text and back, and how the writer builds a document from a sequence of
 * calls. Number formatting aims at the shortest text that still reads back to the same bits, and
 * parsing refuses what is too large but lets what is too small become zero. The writer keeps track
 * of where it stands: inside an object a name must come before each value, and the text can be
 * taken only once the document is complete. Misuse and numbers without a JSON form raise
 * JsonWriteError.
 */
#include "models/JsonWriter.h"
#include "models/JsonNumber.h"
#include "models/JsonReader.h"
#include "models/WindowConfigModel.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

TEST(JsonNumber, WritesSinglesInTheShortestFormWithTheExponentAsAgreed)
{
    // Whether an exponent is used depends on size and on the digits needed: 12345678 needs all
    // eight and stays plain, while 10000000 needs only one and becomes 1E+07. The exponent has a
    // sign and at least two digits. 123456789 cannot be held exactly by a float, and nine digits
    // would add nothing to 1.2345679E+08.
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {100.0f, "100"},
        {-100.0f, "-100"},
        {0.00001f, "1E-05"},
        {10.1f, "10.1"},
        {0.1f, "0.1"},
        {1.5f, "1.5"},
        {0.0001f, "0.0001"},
        {0.00012345f, "0.00012345"},
        {-0.00001f, "-1E-05"},
        {2000000.0f, "2000000"},
        {12345678.0f, "12345678"},
        {16777216.0f, "16777216"},
        {10000000.0f, "1E+07"},
        {123456789.0f, "1.2345679E+08"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::min(), "1.1754944E-38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonNumber::FormatSingle(c.value), c.text) << c.text;
}

TEST(JsonNumber, WritesDoublesInTheShortestFormWithTheExponentAsAgreed)
{
    // The same rule with a higher threshold: 1e14 is written out and 1e15 is not, yet
    // 1234567890123456 stays plain because its sixteen digits are all needed.
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {2000000.0, "2000000"},
        {50000.0, "50000"},
        {100.5, "100.5"},
        {0.1, "0.1"},
        {1e-5, "1E-05"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {1234567890123456.0, "1234567890123456"},
        {123456789012345680.0, "1.2345678901234568E+17"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {std::numeric_limits<double>::denorm_min(), "5E-324"},
        {-1.25e-100, "-1.25E-100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonNumber::FormatDouble(c.value), c.text) << c.text;
}

TEST(JsonNumber, ReadsNumbersAtTheirOwnPrecision)
{
    EXPECT_EQ(JsonNumber::ParseSingle("10.1"), 10.1f);
    EXPECT_EQ(JsonNumber::ParseSingle("1E-05"), 0.00001f);
    // 16777217 is 2^24 + 1, halfway between two floats, and rounds to the even neighbour.
    EXPECT_EQ(JsonNumber::ParseSingle("16777217"), 16777216.0f);
    EXPECT_EQ(JsonNumber::ParseDouble("10.1"), 10.1);
    // Too small for a float reads as zero, and the next line shows that the sign survives this.
    EXPECT_EQ(JsonNumber::ParseSingle("1e-50"), 0.0f);
    EXPECT_TRUE(std::signbit(*JsonNumber::ParseDouble("-1e-400")));
    // Too large gives no value rather than infinity, which could not be written again.
    EXPECT_EQ(JsonNumber::ParseSingle("1e39"), std::nullopt);
    EXPECT_EQ(JsonNumber::ParseDouble("1e400"), std::nullopt);
    // The range is judged by the final value, not by the digits or the exponent alone: this long
    // number comes to 1e36 and is fine, whereas the next one comes to 1e390 and is refused.
    EXPECT_EQ(JsonNumber::ParseDouble("100000000000000000000000000000000000000000e-5"), 1e36);
    EXPECT_EQ(JsonNumber::ParseDouble("1" + std::string(400, '0') + "e-10"), std::nullopt);
    EXPECT_EQ(JsonNumber::ParseDouble("0.000001e-400"), 0.0);
    // The largest 32-bit value is accepted and the next one refused, without wrapping to 0.
    EXPECT_EQ(JsonNumber::ParseInteger<std::uint32_t>("4294967295"), 4294967295u);
    EXPECT_EQ(JsonNumber::ParseInteger<std::uint32_t>("4294967296"), std::nullopt);
    EXPECT_EQ(JsonNumber::ParseInteger<std::uint32_t>("-1"), std::nullopt);
    EXPECT_EQ(JsonNumber::ParseInteger<std::int32_t>("-2147483648"), std::numeric_limits<std::int32_t>::min());
}

TEST(JsonNumber, ExponentsBeyondEveryRangeAreRefusedOrReadAsZero)
{
    // These exponents lie at or beyond the end of the signed 64-bit range. With 0.001 the three
    // decimal places must still be taken into account, and subtracting 3 from -9223372036854775807
    // would overflow. A zero stays zero under any exponent.
    const struct
    {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0.001e-9223372036854775807", 0.0},
        {"1e-9223372036854775808", 0.0},
        {"5e-99999999999999999999999", 0.0},
        {"-12.5e-9223372036854775807", -0.0},
        {"1e9223372036854775807", std::nullopt},
        {"-1e9223372036854775807", std::nullopt},
        {"0.001e9223372036854775807", std::nullopt},
        {"1e99999999999999999999999", std::nullopt},
        {"0e9223372036854775807", 0.0},
    };
    for (const auto& c : cases) {
        const auto single = JsonNumber::ParseSingle(c.text);
        const auto value = JsonNumber::ParseDouble(c.text);
        // Must stop the test on a mismatch, because the values are dereferenced below.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text;
        ASSERT_EQ(single.has_value(), c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_EQ(*value, *c.value) << c.text;
            // The equality above treats -0.0 and 0.0 as the same, so the sign needs its own check.
            EXPECT_EQ(std::signbit(*value), std::signbit(*c.value)) << c.text;
            EXPECT_EQ(*single, static_cast<float>(*c.value)) << c.text;
        }
    }
    // One such number does not cost the whole document.
    const auto window =
        WindowConfigModel::FromJson(QStringLiteral(R"({"X": 0.001e-9223372036854775807, "Width": 800})"));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->X, 0.0);
    EXPECT_EQ(window->Width, 800.0);
}

TEST(JsonNumber, EveryFiniteValueReadsBackToTheSameBits)
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bits reach both signs, very small numbers and every order of magnitude, which
        // evenly drawn values would hardly do. Infinities and NaN turn up too and are skipped.
        const auto single = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(single)) {
            const auto text = JsonNumber::FormatSingle(single);
            // Compared as bits so that a lost minus on zero would count as a difference.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(*JsonNumber::ParseSingle(text)),
                      std::bit_cast<std::uint32_t>(single))
                << text;
        }
        const auto value = std::bit_cast<double>(random());
        if (std::isfinite(value)) {
            const auto text = JsonNumber::FormatDouble(value);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(*JsonNumber::ParseDouble(text)), std::bit_cast<std::uint64_t>(value))
                << text;
        }
    }
}

TEST(JsonWriter, LaysOutNestedValuesWithTwoSpacesAndNoFinalLineFeed)
{
    JsonWriter writer;
    writer.BeginObject();
    writer.Name("Empty");
    // Empty containers close on the same line; the line break is written only once there is
    // something inside.
    writer.BeginObject();
    writer.EndObject();
    writer.Name("None");
    writer.BeginArray();
    writer.EndArray();
    writer.Name("List");
    writer.BeginArray();
    writer.BeginObject();
    writer.Name("Key");
    writer.String(QStringLiteral("a"));
    writer.EndObject();
    writer.Integer(-3);
    writer.EndArray();
    writer.Name("Text");
    // A null QString is written as null, not as an empty string.
    writer.String(QString());
    writer.EndObject();
    EXPECT_EQ(writer.TakeText(), "{\n"
                                 "  \"Empty\": {},\n"
                                 "  \"None\": [],\n"
                                 "  \"List\": [\n"
                                 "    {\n"
                                 "      \"Key\": \"a\"\n"
                                 "    },\n"
                                 "    -3\n"
                                 "  ],\n"
                                 "  \"Text\": null\n"
                                 "}");
}

TEST(JsonWriter, EscapesEverythingButPrintableAsciiAndReplacesBrokenText)
{
    QString text = QStringLiteral("a\"b\\c\n\t<>&'+`\u00e9\x7f\x01 ~");
    text += QString::fromUcs4(U"\U0001F600");
    text += QChar(0xD800); // a lone surrogate
    JsonWriter writer;
    writer.String(text);
    EXPECT_EQ(writer.TakeText(),
              R"("a\u0022b\\c\n\t\u003C\u003E\u0026\u0027\u002B\u0060\u00E9\u007F\u0001 ~\uD83D\uDE00\uFFFD")");

    JsonWriter bytes;
    // FF and C3 are each replaced by one mark. The bracket after C3 is not part of the broken
    // sequence and is kept. The encoded surrogate ED A0 80 gives three marks, one for each byte.
    bytes.StringUtf8("ok\xFF\xC3(\xE2\x82\xAC\xF0\x9F\x98\x80\xED\xA0\x80");
    EXPECT_EQ(bytes.TakeText(), R"("ok\uFFFD\uFFFD(\u20AC\uD83D\uDE00\uFFFD\uFFFD\uFFFD")");
}

TEST(JsonWriter, WritesPlainAsciiAsItStandsOnlyWhenAskedAndWhenItIsPlain)
{
    JsonWriter writer;
    writer.BeginArray();
    writer.StringAsIs("2024-05-01T10:00:00.1234567+02:00");
    writer.StringAsIs("a\"b<\xC3\xA9");
    writer.EndArray();
    EXPECT_EQ(writer.TakeText(), "[\n  \"2024-05-01T10:00:00.1234567+02:00\",\n  \"a\\u0022b\\u003C\\u00E9\"\n]");
}

TEST(JsonWriter, EscapedTextReadsBackUnchanged)
{
    // Covers backslashes, markup characters, accents and an emoji in one text, to show that the
    // heavy escaping changes only the spelling and not the content.
    QString text = QStringLiteral("C:\\Users\\\u00e9l\u00e8ve <\"x\"> & 'y'+`z`\n");
    text += QString::fromUcs4(U"\U0001F600");
    JsonWriter writer;
    writer.String(text);
    const auto value = JsonReader::Parse(writer.TakeText());
    ASSERT_TRUE(value && value->IsString());
    EXPECT_EQ(JsonReader::ToQString(value->StringValue()), text);
}

TEST(JsonWriter, RefusesNumbersThatAreNotFiniteAndMisplacedValues)
{
    JsonWriter writer;
    writer.BeginObject();
    writer.Name("X");
    // The name has been written, so a value is allowed here and the refusal is due to the number
    // itself.
    EXPECT_THROW(writer.Double(std::numeric_limits<double>::quiet_NaN()), JsonWriteError);
    EXPECT_THROW(writer.Single(std::numeric_limits<float>::infinity()), JsonWriteError);
    // A number kept as text is checked as well: "1." lacks the digits after the point that JSON
    // requires.
    EXPECT_THROW(writer.Value(JsonValue::Number("1.")), JsonWriteError);

    JsonWriter unnamed;
    unnamed.BeginObject();
    EXPECT_THROW(unnamed.Bool(true), JsonWriteError);
    // The object is still open, so there is no complete document to hand out.
    EXPECT_THROW(unnamed.TakeText(), JsonWriteError);

    JsonWriter twice;
    twice.Null();
    // A document has exactly one outermost value; a second would make the text invalid.
    EXPECT_THROW(twice.Null(), JsonWriteError);
}
