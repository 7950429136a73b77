/*
 * Tests the import of comma-separated frequency banks at two levels. The first tests pass raw
 * bytes through decoding and parsing and compare the entries, the line counts and the reasons for
 * a refusal. The last two write a bank to disk and import it through the view model, so they also
 * cover the device's maximum frequency, the selected list, the saved JSON file and the report
 * text. In those two the primary device has to be started before an entry can pass.
 */
#include "MemoryListTestSupport.h"

#include "modules/memory-lists/ImportVelmiraModels.h"
#include "modules/memory-lists/JsonFrequencyModel.h"

#include <QRandomGenerator>

namespace {

// A file that cannot be opened gives empty bytes, so a missing fixture shows up as failed
// expectations on the entries and not as an open error.
QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(ORVANTA_TEST_FIXTURES "/memory-lists/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The list id is random on each call, which is why the expected rows carry none. The default
// maximum of 2 GHz lies above every frequency in the modes fixture, whose highest is 446 MHz.
ImportVelmiraModels::Result Import(const QByteArray& bytes, std::uint64_t maxFreq = 2000000000)
{
    return ImportVelmiraModels::FromCSV(ImportVelmiraModels::DecodeText(bytes), QUuid::createUuid(), maxFreq);
}

struct Expected
{
    std::uint64_t frequency;
    const char* description;
    int demodulator, lower, upper, antenna;
};

// The ASSERT macros leave only this helper, so the calling test still runs its own checks
// afterwards. The size has to match before the loop, because both vectors are read by the same
// index.
void ExpectEntries(const ImportVelmiraModels::Result& result, const std::vector<Expected>& expected)
{
    ASSERT_FALSE(result.Failed) << result.Why.toStdString();
    ASSERT_EQ(result.Entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const StoredFrequencyModel& entry = *result.Entries[i];
        const Expected& e = expected[i];
        EXPECT_EQ(entry.FrequencyHz, e.frequency) << i;
        EXPECT_EQ(entry.Description, QString::fromUtf8(e.description)) << i;
        EXPECT_EQ(entry.DemodulatorIndex, e.demodulator) << e.frequency;
        EXPECT_EQ(entry.FilterBandwidthLower, e.lower) << e.frequency;
        EXPECT_EQ(entry.FilterBandwidthUpper, e.upper) << e.frequency;
        EXPECT_EQ(entry.AntennaIndex, e.antenna) << e.frequency;
    }
}

} // namespace

// The expected edges show how a bandwidth is laid out by mode: LSB lies below the carrier with an
// upper edge of 0, USB above it with a lower edge of 0, and AM or FM is split evenly, so 12500 Hz
// gives -6250 to 6250. CW is centred on 600 Hz, so 500 Hz gives 350 to 850.
TEST(ImportVelmira, ModesBandwidthsAndPortsOfEachLine)
{
    const auto result = Import(Fixture("modes.qvbk"));
    ExpectEntries(result, {
                              {7100000, "40m net", 2, -6000, 0, 0}, // 2.7K is 2.7000, no whole number
                              {14200000, "20m", 1, 0, 3000, 1},
                              {3500000, "CW 80m", 5, 350, 850, 2},
                              {9500000, "Broadcast", 0, -5000, 5000, 2},
                              {98000000, "FM station", 4, -125000, 125000, 0},
                              {145500000, "2m calling", 3, -6000, 6000, 1},
                              {446000000, "PMR", 3, -6250, 6250, 0},
                              {5000000, "WWV", 6, 0, 6000, 0},
                              {5000001, "WWV lower", 6, -6000, 0, 0},
                              {10000000, "WWV both", 6, -1350, 1350, 0}, // "Upper" is no sub-mode; odd halves
                              {7074000, "FT8", 0, -1500, 1500, 0},
                              {7000000, "X", 0, -3000, 3000, 0}, // 6k: lower-case k
                          });
    // A bandwidth that cannot be read does not cost the line its entry: the "40m net" line is
    // taken with 6000 Hz, and all twelve lines count as taken.
    EXPECT_EQ(result.Lines, 12);
    EXPECT_EQ(result.Skipped, 0);
}

// The maximum is 30 MHz here, so the entry at exactly 30000000 shows that the limit is inclusive.
// Quotation marks and markup stay in the description as plain characters. The CW row shows the 600
// Hz centre again, with 6000 Hz reaching from -2400 to 3600.
TEST(ImportVelmira, FrequenciesQuotesAndHostileFields)
{
    const auto result = Import(Fixture("edges.qvbk"), 30000000);
    ExpectEntries(result, {
                              {6000000, "leading space", 0, -3000, 3000, 0}, // 251K is too wide
                              {6100000, "plus sign", 0, -3000, 3000, 0},     // a lone K is 0
                              {30000000, "the maximum", 0, -3000, 3000, 0},
                              {7100000, "\"Net, evening\"", 1, 0, 3000, 1},
                              // Three commas: the fields behind the description stay shifted.
                              {7200000, "\"a", 1, 0, 6000, 0},
                              {7300000, "<b>x</b><img src=x>", 5, -2400, 3600, 2},
                          });
    // Header and blank lines count as lines too: six entries taken and eight lines skipped make
    // fourteen.
    EXPECT_EQ(result.Lines, 14);
    EXPECT_EQ(result.Skipped, 8); // header, blank, exponent, minus, 0, above the maximum, overflow, short above
}

TEST(ImportVelmira, TextEncodings)
{
    ExpectEntries(Import(Fixture("utf16.qvbk")), {{7100000, "UTF-16 caf\u00e9", 2, -3000, 0, 1}});
    // Bytes that are not valid UTF-8 become U+FFFD inside the description, and the line is still
    // imported.
    const auto invalid = Import(Fixture("invalid-utf8.qvbk"));
    ASSERT_EQ(invalid.Entries.size(), 1u);
    EXPECT_TRUE(invalid.Entries[0]->Description.startsWith(QString::fromUtf8("caf\u00e9 \uFFFD")));
    // Lines end at LF, CR or CR LF.
    EXPECT_EQ(Import("1000,Y,AM,a,0,,6K,AntA,0\r2000,Y,AM,b,0,,6K,AntA,0\n3000,Y,AM,c,0,,6K,AntA,0").Entries.size(),
              3u);
}

// The import is all or nothing: one malformed line drops the entries read before it as well. This
// differs from a frequency that is refused, which skips just its own line.
TEST(ImportVelmira, ALineItCannotReadEndsTheImportWithNothingTaken)
{
    const char* good = "7100000,Y,USB,ok,0000,,3K,AntA,-100\n";
    // A comma inside a quoted description splits it into two pieces and moves the later fields
    // along by one. That is why the quoted case needs nine fields where a plain line needs eight.
    const struct
    {
        const char* line;
        const char* why;
    } cases[] = {
        {"7100000,Y,USB", "fewer than four fields"},
        {"abc", "fewer than four fields"},
        {"7100000,Y,USB,\"open", "a quoted description without its end"},
        {"7100000,Y,USB,\"a,b\",0", "fewer than nine fields"},
        {"7100000,Y,USB,desc,0000,,3K", "fewer than eight fields"},
    };
    for (const auto& c : cases) {
        // The bad line stands between two good ones, so an empty result proves that the first was
        // discarded, and a failed line of 2 proves that counting starts at 1.
        const auto result = Import(QByteArray(good) + c.line + "\n" + good);
        EXPECT_TRUE(result.Failed) << c.line;
        EXPECT_TRUE(result.Entries.empty()) << c.line;
        EXPECT_EQ(result.FailedLine, 2) << c.line;
        EXPECT_TRUE(result.Why.contains(QLatin1String(c.why))) << c.line << ": " << result.Why.toStdString();
    }
    // A refused frequency comes before the field count; a blank line is skipped.
    EXPECT_FALSE(Import(QByteArray(good) + "0,Y,AM,short\n\n   \n" + good).Failed);
}

TEST(ImportVelmira, ParsesNumbersWholeWithoutExceptions)
{
    // Surrounding blanks and a leading plus are accepted, but the rest must be digits to the end.
    // The largest 64-bit value passes, and one more gives no value where a careless parser would
    // wrap to 0.
    const struct
    {
        const char* text;
        std::optional<std::uint64_t> value;
    } frequencies[] = {
        {"7100000", 7100000},
        {" 7100000 ", 7100000},
        {"+7100000", 7100000},
        {"-0", 0},
        {"-1", std::nullopt},
        {"7.1E6", std::nullopt},
        {"7,1", std::nullopt},
        {"7100000x", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"0x10", std::nullopt},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},
        {"\xd9\xa3", std::nullopt},
    };
    for (const auto& f : frequencies)
        EXPECT_EQ(ImportVelmiraModels::ParseFrequency(QString::fromUtf8(f.text)), f.value) << f.text;
    EXPECT_EQ(ImportVelmiraModels::ParseInteger("-5"), -5);
    // One past the 32-bit maximum is refused, not wrapped, while the lowest 32-bit value still
    // parses.
    EXPECT_EQ(ImportVelmiraModels::ParseInteger("2147483648"), std::nullopt);
    EXPECT_EQ(ImportVelmiraModels::ParseInteger("-2147483648"), INT32_MIN);
}

TEST(ImportVelmira, BinaryAndOversizedInputIsHandledSafely)
{
    QByteArray binary(64 * 1024, '\0');
    // The fixed seed makes the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (char& byte : binary)
        byte = static_cast<char>(random.bounded(256));
    const auto result = Import(binary);
    // Random bytes have no predictable outcome, so only the bound is checked: a refusal, or no
    // more entries than lines.
    EXPECT_TRUE(result.Failed || result.Entries.size() <= static_cast<std::size_t>(result.Lines));

    QByteArray many;
    // The loop runs to MaxLines inclusive and so writes one line too many. Each line has frequency
    // 0, which alone would just be skipped, so the failure can only come from the line count.
    for (int i = 0; i <= ImportVelmiraModels::MaxLines; ++i)
        many += "0,Y,AM,x,0,,6K,AntA,0\n";
    const auto tooMany = Import(many);
    EXPECT_TRUE(tooMany.Failed);
    EXPECT_TRUE(tooMany.Why.contains("100000 lines"));
}

TEST_F(MemoryLists, ImportingAFileAppendsItsEntriesToTheSelectedListAndSaves)
{
    const QString path = folder.filePath("bank.qvbk");
    QFile bank(path);
    ASSERT_TRUE(bank.open(QIODevice::WriteOnly));
    bank.write(Fixture("modes.qvbk"));
    bank.close();
    StoredFrequenciesViewModel& lists = Connect();
    // This puts one entry into the list first, so the totals below are 1, then 13, then 25.
    lists.StoreCurrentFrequency();

    // Before the primary device has started once, no frequency passes; the file is written all the same.
    QStringList& names = Follow();
    auto report = lists.ImportVelmiraFile(path);
    EXPECT_TRUE(report.Imported);
    EXPECT_EQ(report.Taken, 0);
    EXPECT_EQ(report.Skipped, 12);
    EXPECT_TRUE(report.Text.contains("Start the receiver once")) << report.Text.toStdString();
    EXPECT_EQ(lists.StoredFrequencies().size(), 1u);
    // The notification arrives even though no entry was taken.
    EXPECT_TRUE(names.contains("CanDelete"));

    // The maximum equals the highest frequency in the fixture, so all twelve lines pass, the last
    // of them just at the limit.
    StartPrimary(446000000);
    report = lists.ImportVelmiraFile(path);
    EXPECT_EQ(report.Taken, 12);
    EXPECT_TRUE(report.Text.startsWith("12 of 12 lines")) << report.Text.toStdString();
    ASSERT_EQ(lists.StoredFrequencies().size(), 13u);
    // Index 0 is the entry stored before the import; the imported ones follow in file order.
    EXPECT_EQ(lists.StoredFrequencies().at(1)->FrequencyHz, 7100000u);
    EXPECT_EQ(lists.StoredFrequencies().at(1)->ListId, lists.SelectedList()->Id);
    EXPECT_EQ(lists.StoredFrequenciesFiltered()->rowCount(), 13);
    const auto model = JsonFrequencyModel::FromFileBytes(FileText());
    ASSERT_TRUE(model && model->StoredFrequencies);
    EXPECT_EQ(model->StoredFrequencies->size(), 13u);
    // The same file again adds the same entries again.
    EXPECT_EQ(lists.ImportVelmiraFile(path).Taken, 12);
    EXPECT_EQ(lists.StoredFrequencies().size(), 25u);

    // A failing line, a missing file or one too large adds nothing and writes nothing.
    const std::uint64_t saves = lists.SavesStarted();
    ASSERT_TRUE(bank.open(QIODevice::WriteOnly));
    // The first line is good and the second has two fields, so the unchanged count also shows that
    // the good line was not kept.
    bank.write("7100000,Y,USB,a,0,,3K,AntA,0\n7100000,Y\n");
    bank.close();
    report = lists.ImportVelmiraFile(path);
    EXPECT_FALSE(report.Imported);
    EXPECT_TRUE(report.Text.contains("line 2")) << report.Text.toStdString();
    EXPECT_FALSE(lists.ImportVelmiraFile(folder.filePath("none.qvbk")).Imported);
    ASSERT_TRUE(bank.open(QIODevice::WriteOnly));
    // One byte past the limit is enough to be refused, and the report has to give the size as the
    // reason.
    bank.write(QByteArray(ImportVelmiraModels::MaxFileBytes + 1, '\n'));
    bank.close();
    report = lists.ImportVelmiraFile(path);
    EXPECT_FALSE(report.Imported);
    EXPECT_TRUE(report.Text.contains("larger than")) << report.Text.toStdString();
    EXPECT_EQ(lists.StoredFrequencies().size(), 25u);
    EXPECT_EQ(lists.SavesStarted(), saves);
}

// The noun agrees with the total and each verb with its own count, hence "1 of 2 lines ... was
// imported" and "2 were skipped".
TEST_F(MemoryLists, TheImportReportsCountWordsThatAgreeWithTheirNumbers)
{
    const QByteArray taken = "7100000,Y,USB,a,0,,3K,AntA,0\n";
    // 999 MHz lies above the 446 MHz maximum set below, so this line is skipped and does not fail
    // the import.
    const QByteArray tooHigh = "999000000,Y,USB,b,0,,3K,AntA,0\n";
    const struct
    {
        QByteArray file;
        const char* report;
    } cases[] = {
        {taken, "1 of 1 line of \"%1\" was imported into \"New List\"."},
        {taken + taken, "2 of 2 lines of \"%1\" were imported into \"New List\"."},
        {taken + tooHigh, "1 of 2 lines of \"%1\" was imported into \"New List\". 1 was skipped: "},
        {taken + tooHigh + tooHigh, "1 of 3 lines of \"%1\" was imported into \"New List\". 2 were skipped: "},
    };
    const QString path = folder.filePath("bank.qvbk");
    // One view model serves all cases, so the list keeps growing, but each report counts only its
    // own file.
    StoredFrequenciesViewModel& lists = Connect();
    StartPrimary(446000000);
    for (const auto& c : cases) {
        QFile bank(path);
        ASSERT_TRUE(bank.open(QIODevice::WriteOnly));
        bank.write(c.file);
        bank.close();
        const QString report = lists.ImportVelmiraFile(path).Text;
        EXPECT_TRUE(report.startsWith(QString::fromLatin1(c.report).arg(path))) << report.toStdString();
    }
}
