/*
 * Runs the program on damaged settings documents and checks what is on disk afterwards. The first
 * test writes six repairable documents, plays a scenario, then compares the copies set aside with
 * the original bytes and reads the rewritten documents strictly; a second start must add no
 * further copies. The second test uses a document that cannot be parsed, which has to be reported
 * and left untouched. Documents must be written before Play, because the program reads them when
 * it starts.
 */
#include "EndToEndFixture.h"

#include "models/JsonReader.h"
#include "models/JsonRepairs.h"

#include <QFileInfo>

using namespace EndToEndFixture;

namespace {

// A settings folder copied from another machine: a Latin-1 byte in a text of each document, and a
// wrongly typed value, a value out of range or a member given twice besides.
QByteArray GlobalSettings(const QString& recordings)
{
    // The folder path is inserted without escaping, so it must contain no quote or backslash. A
    // hex escape swallows all hex digits that follow it, so \xF6 works here only because the next
    // letter, w, is not one. 1e39 is valid JSON and fits a double, but is beyond the largest
    // float, about 3.4e38.
    return "{\n"
           "  \"IARURegion\": 2,\n"
           "  \"RecordingFolder\": \"" +
           recordings.toUtf8() +
           "\",\n"
           "  \"ShowSidebarDeviceControls\": true,\n"
           "  \"ShowSidebarDeviceControls\": false,\n"
           "  \"AudioAgcSlowProfile\": {\"Name\": \"Sl\xF6w\", \"Attack\": \"7\", \"Hold\": 0, \"Release\": 3000},\n"
           "  \"AudioAgcFastProfile\": {\"Name\": \"Fast\", \"Attack\": 10.1, \"Hold\": 496, \"Release\": 1e39}\n"
           "}";
}

// Both stored frequencies refer to the list "Mine" by its Id, so the three copies of that Id must
// stay equal. The second entry has a number written as text, and the test expects the entry to
// survive it.
const QByteArray Frequencies = "{\n"
                               "  \"Version\": 0,\n"
                               "  \"Lists\": [\n"
                               "    {\"Id\": \"16fd2706-8baf-433b-82eb-8c7fada847da\", \"Title\": \"Mine\", "
                               "\"IsCloseable\": true, \"IsAdder\": false},\n"
                               "    {\"Id\": \"26fd2706-8baf-433b-82eb-8c7fada847da\", \"Title\": \"+\", "
                               "\"IsCloseable\": false, \"IsAdder\": true}\n"
                               "  ],\n"
                               "  \"StoredFrequencies\": [\n"
                               "    {\"FrequencyHz\": 7100000, \"ListId\": \"16fd2706-8baf-433b-82eb-8c7fada847da\", "
                               "\"Description\": \"Caf\xE9\"},\n"
                               "    {\"FrequencyHz\": 9500000, \"ListId\": \"16fd2706-8baf-433b-82eb-8c7fada847da\", "
                               "\"DemodulatorIndex\": \"1\"}\n"
                               "  ]\n"
                               "}";

// The out-of-range number sits in the "Radio" entry, whose name must still be there after the
// repair.
const QByteArray Profiles = "{\n"
                            "  \"Version\": 0,\n"
                            "  \"StoredProfiles\": [\n"
                            "    {\"Name\": \"Caf\xE9\", \"Type\": \"IqDevice\"},\n"
                            "    {\"Name\": \"Radio\", \"LOFrequency\": 1e39}\n"
                            "  ]\n"
                            "}";

// The second event gives its title twice, and the later one, "Net 2", is expected to win. The
// start times lie far ahead so that neither event falls due during a run.
const QByteArray Events = "{\n"
                          "  \"Version\": 0,\n"
                          "  \"StoredEvents\": [\n"
                          "    {\"Title\": \"Caf\xE9\", \"StartDateTime\": \"2099-01-01T10:00:00\", \"Duration\": "
                          "\"00:05:00\", \"StartEvent\": \"RecordingIQ\"},\n"
                          "    {\"Title\": \"Net\", \"Title\": \"Net 2\", \"StartDateTime\": \"2099-01-02T10:00:00\", "
                          "\"Duration\": \"00:05:00\"}\n"
                          "  ]\n"
                          "}";

// The second entry has a bare number where the first has text; the first must come through
// unchanged.
const QByteArray ModuleSettings = "{\"Version\": 0, \"ModuleSettings\": [\n"
                                  "  {\"Key\": \"Frequency.ColumnVisibleEnable[4]\", \"Value\": \"False\"},\n"
                                  "  {\"Key\": \"Caf\xE9\", \"Value\": 7}\n"
                                  "]}";

// The port is written as text, and the address beside it must be kept.
const QByteArray Servers =
    "{\"Servers\": [\n"
    "  {\"DisplayName\": \"Caf\xE9\", \"HostName\": \"\", \"IpAddress\": \"10.0.0.7\", \"Port\": \"7000\", "
    "\"UserName\": \"\", \"Password\": \"\", \"NZeph\": false}\n"
    "]}";

// The document as stored now: strict JSON, all UTF-8.
std::optional<JsonValue> StrictlyRead(const QByteArray& bytes)
{
    JsonRepairs repairs;
    // A result here means the bytes needed mending, so they are refused before parsing. Parsing
    // alone would not show whether the failure lay in the encoding or in the JSON.
    if (JsonReader::RepairedUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), repairs))
        return std::nullopt;
    return JsonReader::Parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

// The program starts on them: it says once what it repaired, shows what could be read, and every
// document as it was is kept aside, the new one readable, with the readable values kept; the next start
// says nothing and keeps nothing aside again.
TEST_F(EndToEndManaged, DocumentsReadWithRepairsAreToldOnceKeptAsideAndUsedAsRead)
{
    // Removed with its contents when it goes out of scope, so it has to outlive both starts that
    // use the path.
    QTemporaryDir recordings;
    const struct
    {
        const char* name;
        QByteArray contents;
    } documents[] = {
        {"GlobalSettings.json", GlobalSettings(recordings.path())},
        {"frequencies.json", Frequencies},
        {"profiles.json", Profiles},
        {"events.json", Events},
        {"ModuleSettings.json", ModuleSettings},
        {"Servers.json", Servers},
    };
    for (const auto& document : documents)
        settings.Write(document.name, document.contents);
    Play("hostile-documents", {recordings.path()});

    for (const auto& document : documents) {
        SCOPED_TRACE(document.name);
        const QStringList aside = settings.Aside(document.name);
        // Must stop the test on a mismatch, because first() on an empty list is invalid.
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(settings.Document(document.name)).dir().filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), document.contents) << "kept as it was";
        EXPECT_TRUE(StrictlyRead(settings.Read(document.name))) << settings.Read(document.name).constData();
        // Only the read bits of group and others are compared, and both must be off; the owner's
        // bits do not matter.
        EXPECT_EQ(QFileInfo(settings.Document(document.name)).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                  QFileDevice::Permissions());
    }
    const auto global = StrictlyRead(settings.Read("GlobalSettings.json"));
    // Checks the members before the lines below dereference what Find returns.
    ASSERT_TRUE(global && global->Find("RecordingFolder") && global->Find("IARURegion"));
    EXPECT_EQ(global->Find("RecordingFolder")->StringValue(), recordings.path().toStdString());
    // Compared as written, so a rewrite to 2.0 would fail.
    EXPECT_EQ(global->Find("IARURegion")->NumberText(), "2");
    const QByteArray lists = settings.Read("frequencies.json");
    // E9 would open a three-byte UTF-8 sequence, but a quote follows. Only that byte may be
    // replaced, or the text would lose its closing quote. The replacement character is stored as
    // an ASCII escape.
    EXPECT_TRUE(lists.contains("\"Description\": \"Caf\\uFFFD\"")) << lists.constData();
    EXPECT_TRUE(lists.contains("\"FrequencyHz\": 9500000"));
    EXPECT_TRUE(settings.Read("profiles.json").contains("\"Name\": \"Radio\""));
    EXPECT_TRUE(settings.Read("events.json").contains("\"Title\": \"Net 2\""));
    EXPECT_TRUE(settings.Read("ModuleSettings.json").contains("Frequency.ColumnVisibleEnable[4]"));
    EXPECT_TRUE(settings.Read("Servers.json").contains("\"IpAddress\": \"10.0.0.7\""));

    // This start reads the rewritten documents. A count of two afterwards would mean that a repair
    // had not lasted.
    Play("quiet-start");
    for (const auto& document : documents)
        EXPECT_EQ(settings.Aside(document.name).size(), 1) << document.name;
}

// A timed-recordings file that cannot be read: the main window says so at the start.
TEST_F(EndToEndManaged, AnUnreadableEventsFileIsToldAtTheStartInTheMainWindow)
{
    // After the last comma a member name must follow, but the closing brace comes, as the 67th
    // character counted from one. Any edit before it shifts the column expected in the message
    // below.
    const QByteArray unreadable = "{\"Version\": 1, \"StoredEvents\": [{\"Title\": \"Kept\", \"StartEvent\": 1,}]}";
    settings.Write("events.json", unreadable);
    Play("start-notice", {"\"events.json\" could not be read (line 1, column 67: unexpected '}'; expected string "
                          "literal). No timed recording will run"});
    // Unlike a repaired document, this one must stay in place byte for byte, as writing a new one
    // over it would lose the "Kept" entry.
    EXPECT_EQ(settings.Read("events.json"), unreadable);
}
