#include "models/StoredDocument.h"
#include "models/GlobalSettingsModel.h"
#include "models/HardwareSettingsModel.h"
#include "models/JsonReader.h"
#include "models/ModuleSettingsModel.h"
#include "models/RadioDeviceModel.h"
#include "models/WindowConfigModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using State = StoredDocument::State;

std::optional<GlobalSettingsModel> ReadSettings(const QByteArray& bytes, QString* error, JsonRepairs* repairs)
{
    return GlobalSettingsModel::FromJson(JsonReader::DecodeFileText(bytes, repairs), error, repairs);
}

class StoredDocumentTest : public ::testing::Test
{
protected:
    QString Path() const { return dir.filePath(QStringLiteral("GlobalSettings.json")); }
    void Write(const QByteArray& bytes) const
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QStringList Aside() const { return QDir(dir.path()).entryList({"GlobalSettings.json.corrupt-*"}, QDir::Files); }
    QByteArray Read(const QString& name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// Reads the bytes as `Model` with repairs and gives the record as its own writer stores it.
template <typename Model> std::optional<QString> ReadAs(const QByteArray& bytes, QString* error, JsonRepairs* repairs)
{
    const auto record = Model::FromJson(JsonReader::DecodeFileText(bytes, repairs), error, repairs);
    return record ? Model::ToJson(*record) : std::nullopt;
}

} // namespace

// One rule in every reader: what follows the document (a NUL byte and what an older, longer text left,
// a second document, any other byte) is left out, the value read is used, and the original is kept.
TEST_F(StoredDocumentTest, TrailingGarbageIsLeftOutInEveryReaderAndTheOriginalIsKept)
{
    using Reader = std::optional<QString> (*)(const QByteArray&, QString*, JsonRepairs*);
    const struct
    {
        const char* what;
        Reader read;
        QByteArray text;
    } readers[] = {
        {"global settings", &ReadAs<GlobalSettingsModel>, "{\"IARURegion\": 2, \"RecordingFolder\": \"/r\"}"},
        {"module settings", &ReadAs<ModuleSettingsModel>,
         "{\"Version\": 1, \"ModuleSettings\": [{\"Key\": \"A\", \"Value\": \"B\"}]}"},
        {"application state", &ReadAs<RadioDeviceModel>, "{\"DeviceCenterFrequency\": 7100000}"},
        {"device state", &ReadAs<HardwareSettingsModel>, "{\"DeviceSampleRate\": 2000000}"},
        {"window", &ReadAs<WindowConfigModel>, "{\"Width\": 800, \"Height\": 600}"},
    };
    const QByteArray garbage[] = {QByteArray("\0", 1), QByteArray("\n\0\0\0 \"Old\": 1}", 12), "x", "{}", "\n}\n"};
    for (const auto& reader : readers) {
        QString error;
        JsonRepairs none;
        const auto clean = reader.read(reader.text, &error, &none);
        ASSERT_TRUE(clean) << reader.what << ": " << error.toStdString();
        ASSERT_TRUE(none.IsEmpty()) << reader.what;
        for (const QByteArray& tail : garbage) {
            const QByteArray bytes = reader.text + tail;
            const std::string trace = std::string(reader.what) + " + " + tail.toHex().toStdString();
            for (const QString& name : Aside())
                QFile::remove(dir.filePath(name));
            Write(bytes);
            StoredDocument document(Path());
            EXPECT_EQ(document.ReadFile(1024, reader.read), clean) << trace;
            EXPECT_EQ(document.GetState(), State::Repaired) << trace;
            EXPECT_TRUE(document.Notice(QString()).contains(QStringLiteral("after the end of the document")))
                << trace << document.Notice(QString()).toStdString();
            // As the engine hands the text over: up to a NUL byte.
            const qsizetype nul = bytes.indexOf('\0');
            StoredDocument engine(Path());
            EXPECT_EQ(engine.ReadText(QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul)), reader.read), clean)
                << trace;
            EXPECT_EQ(engine.GetState(), State::Repaired) << trace;
            ASSERT_TRUE(engine.KeepOriginal()) << trace;
            ASSERT_EQ(Aside().size(), 1) << trace;
            EXPECT_EQ(Read(Aside().first()), bytes) << trace;
        }
    }
}

TEST_F(StoredDocumentTest, AFileIsAbsentReadRepairedOrUnreadable)
{
    const struct
    {
        const char* what;
        const char* bytes; // none: no file
        State state;
        bool record;
    } cases[] = {
        {"no file", nullptr, State::Absent, false},
        {"the text null", "null", State::Absent, false},
        {"a document", "{\"IARURegion\": 2}", State::Read, true},
        {"a wrong value", "{\"IARURegion\": \"2\", \"RdsStandardIsRbds\": true}", State::Repaired, true},
        {"no JSON", "{\"IARURegion\": 2", State::Unreadable, false},
        {"no object", "[1]", State::Unreadable, false},
    };
    for (const auto& c : cases) {
        QFile::remove(Path());
        if (c.bytes)
            Write(c.bytes);
        StoredDocument document(Path());
        const auto record = document.ReadFile(1024, ReadSettings);
        EXPECT_EQ(document.GetState(), c.state) << c.what;
        EXPECT_EQ(record.has_value(), c.record) << c.what;
        EXPECT_EQ(document.Notice(QStringLiteral("Defaults")).isEmpty(),
                  c.state == State::Absent || c.state == State::Read)
            << c.what;
        EXPECT_EQ(document.IsUnreadable(), !document.Why().isEmpty()) << c.what;
    }
    // A folder in the file's place, or a file larger than the limit, cannot be read.
    QFile::remove(Path());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("GlobalSettings.json")));
    StoredDocument folder(Path());
    folder.ReadFile(1024, ReadSettings);
    EXPECT_EQ(folder.Why(), "not a regular file");
    EXPECT_EQ(folder.Notice(QStringLiteral("Defaults are used")),
              "\"GlobalSettings.json\" could not be read (not a regular file). Defaults are used; the file is kept as "
              "\"GlobalSettings.json.corrupt-<time>\" beside it when it is next saved.");
}

TEST_F(StoredDocumentTest, TheOriginalOfARepairedOrUnreadableFileIsKeptAsideOnceAndByteForByte)
{
    for (const QByteArray& original :
         {QByteArray("{\"IARURegion\": [], \"RecordingFolder\": \"/r\xE9\"}"), QByteArray("{\"IARURegion\": }")}) {
        for (const QString& name : Aside())
            QFile::remove(dir.filePath(name));
        Write(original);
        StoredDocument document(Path());
        document.ReadFile(1024, ReadSettings);
        ASSERT_TRUE(document.KeepOriginal());
        ASSERT_EQ(Aside().size(), 1) << original.constData();
        EXPECT_EQ(dir.filePath(Aside().first()), document.Aside());
        EXPECT_EQ(Read(Aside().first()), original);
        EXPECT_FALSE(QFile::exists(Path()));
        Write("{}");
        ASSERT_TRUE(document.KeepOriginal());
        EXPECT_EQ(Aside().size(), 1) << "once";
        EXPECT_EQ(Read(QStringLiteral("GlobalSettings.json")), "{}");
    }
    // A document read as it stands stays where it is.
    Write("{}");
    StoredDocument plain(Path());
    plain.ReadFile(1024, ReadSettings);
    ASSERT_TRUE(plain.KeepOriginal());
    EXPECT_TRUE(QFile::exists(Path()));
    EXPECT_TRUE(plain.Aside().isEmpty());
}

TEST_F(StoredDocumentTest, AnEngineDocumentIsReadFromItsOwnBytesWhenTheyAreWhatTheEngineHandedOver)
{
    const QByteArray latin1 = "{\"RecordingFolder\": \"/r\xE9\"}";
    Write(latin1);
    StoredDocument document(Path());
    const auto record = document.ReadText(QString::fromUtf8(latin1), ReadSettings);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->RecordingFolder, QStringLiteral("/r\uFFFD"));
    EXPECT_EQ(document.GetState(), State::Repaired);

    // The engine hands over the text before a NUL byte; the file goes on after it.
    const QByteArray nul("{\"IARURegion\": 2}\0{\"IARURegion\": 3}", 35);
    Write(nul);
    StoredDocument truncated(Path());
    const auto before = truncated.ReadText(QStringLiteral("{\"IARURegion\": 2}"), ReadSettings);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->IARURegion, IARU::Region(2));
    EXPECT_EQ(truncated.GetState(), State::Repaired);
    EXPECT_TRUE(truncated.Notice(QString()).contains("line 1: 18 bytes after the end of the document were left out."))
        << truncated.Notice(QString()).toStdString();
    ASSERT_TRUE(truncated.KeepOriginal());
    EXPECT_EQ(Read(Aside().first()), nul);

    // Another text (no such file of the engine's): the text itself.
    StoredDocument other(Path());
    EXPECT_TRUE(other.ReadText(QStringLiteral("{\"IARURegion\": 3}"), ReadSettings));
    EXPECT_EQ(other.GetState(), State::Read);
    // A file the engine could not read reaches the program as null: unreadable.
    QFile::remove(Path());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("GlobalSettings.json")));
    StoredDocument folder(Path());
    EXPECT_FALSE(folder.ReadText(QStringLiteral("null"), ReadSettings));
    EXPECT_TRUE(folder.IsUnreadable());
    // Without a path nothing is read from a file, and nothing set aside.
    StoredDocument nowhere;
    EXPECT_FALSE(nowhere.ReadText(QStringLiteral("{]"), ReadSettings));
    EXPECT_TRUE(nowhere.IsUnreadable());
    EXPECT_TRUE(nowhere.KeepOriginal());
}

TEST_F(StoredDocumentTest, ANoticeNamesTenRepairsAndCountsTheRest)
{
    QByteArray text = "{";
    for (int i = 0; i < 12; ++i)
        text += "\n\"IARURegion\": " + QByteArray::number(i) + ",";
    text += "\n\"IARURegion\": 0}";
    Write(text);
    StoredDocument document(Path());
    document.ReadFile(4096, ReadSettings);
    const QStringList lines = document.Notice(QString()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines.first(), "\"GlobalSettings.json\" was read with 12 repairs:");
    EXPECT_EQ(lines.at(1), "line 3: \"IARURegion\" is given twice; the later one is used.");
    EXPECT_EQ(lines.at(11), "and 2 more.");
    EXPECT_EQ(lines.last(), "Everything else was read as it stands. The file as it was is kept as "
                            "\"GlobalSettings.json.corrupt-<time>\" beside it when it is next saved.");
}
