/*
 * Checks the frequencies document in both directions and the small converters that turn stored
 * indices into names. A golden fixture is read and written back, then altered piece by piece to
 * show what the reader refuses. The converter tests pin the order of the demodulator indices that
 * the document stores. The lists of antenna and demodulator names are static state, so the test
 * that sets them clears them before and after.
 */
#include "modules/memory-lists/JsonFrequencyModel.h"
#include "modules/memory-lists/DemodulatorConverters.h"
#include "modules/memory-lists/IndexToAntennaConverter.h"
#include "modules/memory-lists/IndexToDemodulatorConverter.h"
#include "modules/memory-lists/MemoryListNames.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// An unreadable fixture gives empty bytes; the tests catch that by asserting on the content before
// they use it.
QByteArray Golden()
{
    QFile file(QStringLiteral(ORVANTA_TEST_FIXTURES "/memory-lists/frequencies-golden.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An empty result has two meanings: with an error text the document was refused, without one it
// was the JSON value null.
std::optional<JsonFrequencyModel> Read(const QByteArray& text, QString* error = nullptr)
{
    return JsonFrequencyModel::FromFileBytes(text, error);
}

QByteArray Write(const JsonFrequencyModel& model)
{
    return QByteArray::fromStdString(JsonFrequencyModel::ToJson(model));
}

} // namespace

// Equality byte for byte fixes the member order, indentation and escapes of the writer. A change
// to any of them fails here even if the new text would read back to the same values.
TEST(FrequenciesFile, TheGoldenFileReadsAndWritesBackByteForByte)
{
    const QByteArray golden = Golden();
    ASSERT_FALSE(golden.isEmpty());
    QString error;
    const auto model = Read(golden, &error);
    ASSERT_TRUE(model) << error.toStdString();
    EXPECT_EQ(model->Version, 3u);
    // Both collections are optional, so they have to be present before they are dereferenced
    // below.
    ASSERT_TRUE(model->Lists && model->StoredFrequencies);
    ASSERT_EQ(model->Lists->size(), 3u);
    const ListModel& first = *model->Lists->at(0);
    EXPECT_EQ(first.Id, QUuid(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")));
    EXPECT_EQ(first.Title, QStringLiteral("Broadcast & Utility `x`"));
    EXPECT_TRUE(first.IsCloseable);
    // A null title stays null and is not turned into an empty text; otherwise the written file
    // would differ from the golden one.
    EXPECT_TRUE(model->Lists->at(1)->Title.isNull());
    EXPECT_TRUE(model->Lists->at(2)->IsAdder);
    EXPECT_EQ(model->Lists->at(2)->Title, QStringLiteral("+"));
    ASSERT_EQ(model->StoredFrequencies->size(), 2u);
    const StoredFrequencyModel& entry = *model->StoredFrequencies->at(0);
    EXPECT_EQ(entry.FrequencyHz, 7100000u);
    EXPECT_EQ(entry.Description, QString::fromUtf8("It's <b> caf\u00e9 \U0001F4FB\n\t\\ \"q\" >\a"));
    EXPECT_EQ(entry.DemodulatorIndex, 2);
    EXPECT_EQ(entry.FilterBandwidthLower, -3000);
    EXPECT_EQ(entry.AntennaIndex, 1);
    const StoredFrequencyModel& extreme = *model->StoredFrequencies->at(1);
    // This value needs all 64 bits. A reader that went through a double would round it, since a
    // double holds whole numbers exactly only up to 2^53.
    EXPECT_EQ(extreme.FrequencyHz, UINT64_MAX);
    EXPECT_TRUE(extreme.Description.isNull());
    EXPECT_EQ(extreme.FilterBandwidthLower, INT32_MIN);

    EXPECT_EQ(Write(*model), golden);
}

TEST(FrequenciesFile, EmptyCollectionsAndAbsentMembers)
{
    const ListPtr list = std::make_shared<ListModel>(QUuid(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")),
                                                     QStringLiteral("A"), true, false);
    const QByteArray written =
        Write(JsonFrequencyModel(0, std::vector<ListPtr>{list, list}, std::vector<StoredFrequencyPtr>{}));
    // An empty collection is written as [] on the member's own line, and the text ends at the
    // closing brace with no line end after it.
    EXPECT_TRUE(written.contains("\n  \"StoredFrequencies\": []\n}"));
    EXPECT_TRUE(written.endsWith('}'));
    EXPECT_TRUE(written.contains("\"Id\": \"0f8fad5b-d9cb-469f-a165-70867728950e\""));

    // Absent or null members leave the defaults; [] is an empty collection; names match with their case.
    const auto model = Read(R"({"version": 7, "Lists": [], "StoredFrequencies": null, "Other": {"x": [1]}})");
    ASSERT_TRUE(model);
    // The member in the text is "version" in lower case, so its 7 is ignored as unknown and the
    // version stays 0.
    EXPECT_EQ(model->Version, 0u);
    // An empty array gives a collection that is present with no elements, while null below gives
    // no collection at all. Code that uses the model has to test for presence first.
    ASSERT_TRUE(model->Lists);
    EXPECT_TRUE(model->Lists->empty());
    EXPECT_FALSE(model->StoredFrequencies);
    // A null element keeps its place in the array, so the size is 2.
    const auto entry = Read(R"({"StoredFrequencies": [{"FrequencyHz": 5}, null]})");
    ASSERT_TRUE(entry && entry->StoredFrequencies && entry->StoredFrequencies->size() == 2);
    // Qt compares a null string as equal to an empty one, so the isNull check that follows is what
    // tells the two apart.
    EXPECT_EQ(entry->StoredFrequencies->at(0)->Description, QStringLiteral(""));
    EXPECT_FALSE(entry->StoredFrequencies->at(0)->Description.isNull());
    EXPECT_TRUE(entry->StoredFrequencies->at(0)->ListId.isNull());

    // The document null is no record and no failure.
    QString error = QStringLiteral("x");
    // The error starts out as "x", so finding it empty afterwards shows that the reader cleared
    // it.
    EXPECT_FALSE(Read("null", &error));
    EXPECT_TRUE(error.isEmpty());
    // A byte-order mark is honoured.
    EXPECT_TRUE(Read("\xEF\xBB\xBF{\"Version\": 1}"));
    EXPECT_TRUE(JsonFrequencyModel::FromJson(QStringLiteral("{\"Version\": 1}")));
}

// Each case changes one piece of a valid document, so the refusal can only come from that piece.
TEST(FrequenciesFile, TheReaderRejectsTheWholeDocumentOnAnyViolation)
{
    const QByteArray golden = Golden();
    // Numbers are judged by their notation as well as their value: 71E5 equals 7100000 and 1.0
    // equals 1, yet both are refused. 4294967296 is 2^32, one more than an unsigned 32-bit field
    // holds. The last case moves the original array under the name "x", which keeps the text
    // well-formed and leaves the wrong type of "Lists" as the single fault.
    const struct
    {
        const char* what;
        const char* from;
        const char* to;
    } cases[] = {
        {"an exponent", "\"FrequencyHz\": 7100000", "\"FrequencyHz\": 71E5"},
        {"a quoted number", "\"FrequencyHz\": 7100000", "\"FrequencyHz\": \"7100000\""},
        {"-1 in an unsigned field", "\"FrequencyHz\": 7100000", "\"FrequencyHz\": -1"},
        {"-0 in an unsigned field", "\"Version\": 3", "\"Version\": -0"},
        {"a version beyond 32 bits", "\"Version\": 3", "\"Version\": 4294967296"},
        {"a fraction", "\"AntennaIndex\": 1", "\"AntennaIndex\": 1.0"},
        {"an edge beyond 32 bits", "\"FilterBandwidthUpper\": 2147483647", "\"FilterBandwidthUpper\": 2147483648"},
        {"a trailing comma", "\"AntennaIndex\": 1", "\"AntennaIndex\": 1,"},
        {"a comment", "\"Version\": 3,", "\"Version\": 3, // three"},
        {"a 35-character GUID", "\"ListId\": \"0f8fad5b-d9cb-469f-a165-70867728950e\"",
         "\"ListId\": \"0f8fad5b-d9cb-469f-a165-70867728950\""},
        {"a GUID in braces", "\"Id\": \"0f8fad5b-d9cb-469f-a165-70867728950e\"",
         "\"Id\": \"{0f8fad5b-d9cb-469f-a165-70867728950e}\""},
        {"a GUID without hyphens", "\"Id\": \"7c9e6679-7425-40de-944b-e07fc1f90ae7\"",
         "\"Id\": \"7c9e6679x742540dex944bxe07fc1f90ae7\""},
        {"a quoted truth value", "\"IsAdder\": true", "\"IsAdder\": \"true\""},
        {"a number for a truth value", "\"IsAdder\": true", "\"IsAdder\": 1"},
        {"a number for a text", "\"Title\": null", "\"Title\": 5"},
        {"an object for the lists", "\"Lists\": [", "\"Lists\": {\"a\": 1}, \"x\": ["},
    };
    for (const auto& c : cases) {
        QByteArray text = golden;
        // If the fixture changes and a piece is no longer found, the replacement would do nothing
        // and the document would be read as valid; this stops the test with the case's name
        // instead.
        ASSERT_TRUE(text.contains(c.from)) << c.what;
        text.replace(c.from, c.to);
        QString error;
        EXPECT_FALSE(Read(text, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // These are an empty text, two roots that are not objects, a second value after the document
    // and a list element that is no object.
    for (const char* text : {"", "[]", "42", "{\"Version\": 1} {}", "{\"Lists\": [1]}"}) {
        QString error;
        EXPECT_FALSE(Read(text, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    // Upper-case hexadecimal digits are a GUID as well.
    QByteArray upper = golden;
    // The replacement covers every occurrence, so the list's id and the entry's reference to it
    // both change to upper case.
    upper.replace("0f8fad5b-d9cb-469f-a165-70867728950e", "0F8FAD5B-D9CB-469F-A165-70867728950E");
    const auto model = Read(upper);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->StoredFrequencies->at(0)->ListId, model->Lists->at(0)->Id);
}

// The indices are what the file stores, so moving a row would give entries already saved another
// demodulator. Each row is checked in both directions.
TEST(DemodulatorConverters, MapDemodulatorsIndicesAndNames)
{
    using namespace DemodulatorConverters;
    using D = Demodulator;
    const struct
    {
        D demodulator;
        int index;
        const char* name;
    } table[] = {{D::AM, 0, "AM"},   {D::USB, 1, "USB"}, {D::LSB, 2, "LSB"}, {D::NFM, 3, "NFM"},
                 {D::WFM, 4, "WFM"}, {D::CW, 5, "CW"},   {D::SAM, 6, "SAM"}};
    for (const auto& row : table) {
        EXPECT_EQ(DemodulatorToIndex(row.demodulator), row.index);
        EXPECT_EQ(IndexToDemodulator(row.index), row.demodulator);
        EXPECT_EQ(DemodulatorToString(row.demodulator), row.name);
        EXPECT_EQ(StringToDemodulator(QString::fromLatin1(row.name)), row.demodulator);
    }
    // RAW has no place: it is stored as AM.
    EXPECT_EQ(DemodulatorToIndex(D::RAW), 0);
    // Storing RAW loses it: it becomes index 0, and index 0 reads back as AM.
    EXPECT_EQ(DemodulatorToString(D::RAW), "AM");
    // An index just past the table, a negative one and both 32-bit extremes fall back to AM.
    for (int index : {7, -1, INT32_MIN, INT32_MAX})
        EXPECT_EQ(IndexToDemodulator(index), D::AM) << index;
    // Names match only in their exact case, so "usb" gives AM and not USB.
    for (const char* text : {"usb", "Sam", "", "RAW"})
        EXPECT_EQ(StringToDemodulator(QString::fromLatin1(text)), D::AM) << text;
    EXPECT_EQ(StringToDemodulator(QString()), D::AM);
}

TEST(IndexConverters, NamesWithinTheListsAndTheirFallbacksOutside)
{
    // Without any lists, an antenna index is shown as its number but a demodulator index as an
    // empty text. Clearing them first keeps the result independent of tests that ran before.
    MemoryListNames::SetAvailableAntennas(std::nullopt);
    MemoryListNames::SetAvailableDemodulators(std::nullopt);
    EXPECT_EQ(IndexToAntennaConverter::Convert(1), "1");
    EXPECT_EQ(IndexToDemodulatorConverter::Convert(1), "");

    MemoryListNames::SetAvailableAntennas(QStringList{"Antenna A", "Antenna B", "Hi-Z"});
    MemoryListNames::SetAvailableDemodulators(QStringList{"AM", "USB", "LSB", "NFM", "WFM", "CW", "SAM", "X"});
    EXPECT_EQ(IndexToAntennaConverter::Convert(2), "Hi-Z");
    EXPECT_EQ(IndexToAntennaConverter::Convert(3), "3");
    EXPECT_EQ(IndexToAntennaConverter::Convert(-1), "-1");
    // A value that is already text is passed through unchanged.
    EXPECT_EQ(IndexToAntennaConverter::Convert(QStringLiteral("text")), "text");
    EXPECT_EQ(IndexToDemodulatorConverter::Convert(5), "CW");
    // Index 7 is no demodulator, but the cell shows the name at that place when there is one.
    EXPECT_EQ(IndexToDemodulatorConverter::Convert(7), "X");
    EXPECT_EQ(IndexToDemodulatorConverter::Convert(8), "");
    EXPECT_EQ(IndexToDemodulatorConverter::Convert(-1), "");
    // The value has to be an integer: 2 would be within the list, but the floating-point 2.0 gives
    // an empty text.
    EXPECT_EQ(IndexToDemodulatorConverter::Convert(2.0), "");
    // The conversion runs one way; asking for the reverse throws.
    EXPECT_THROW(IndexToAntennaConverter::ConvertBack("A"), std::logic_error);
    EXPECT_THROW(IndexToDemodulatorConverter::ConvertBack("AM"), std::logic_error);
    // The names outlive this test, so they are cleared again for the ones that follow.
    MemoryListNames::SetAvailableAntennas(std::nullopt);
    MemoryListNames::SetAvailableDemodulators(std::nullopt);
}
