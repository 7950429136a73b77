/*
 * Checks how a settings file becomes a record and how its original is kept when reading had to
 * repair or reject it. A StoredDocument is given a path, then ReadFile or ReadText runs the reader
 * passed to it and settles the state, from which the notice, the reason and the need to keep the
 * original follow. KeepOriginal comes after reading and before a new file is written, because it
 * moves the old one away.
 */
#include "models/StoredDocument.h"
#include "models/GlobalSettingsModel.h"
#include "models/JsonReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using State = StoredDocument::State;

// The reader handed to StoredDocument. Decoding and parsing share one list of repairs, so a
// replaced byte counts as a repair just as a wrong value does.
std::optional<GlobalSettingsModel> ReadSettings(const QByteArray& bytes, QString* error, JsonRepairs* repairs)
{
    return GlobalSettingsModel::FromJson(JsonReader::DecodeFileText(bytes, repairs), error, repairs);
}

// Every test gets its own temporary folder, which is deleted with the fixture, so files set aside
// in one test cannot be counted in another.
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
    // Finds the originals set aside; the end of their names varies, hence the wildcard.
    QStringList Aside() const { return QDir(dir.path()).entryList({"GlobalSettings.json.corrupt-*"}, QDir::Files); }
    QByteArray Read(const QString& name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(StoredDocumentTest, AFileIsAbsentReadRepairedOrUnreadable)
{
    // A wrong value costs only that member and still yields a record, while broken JSON or a text
    // that is no object yields none. The text null counts as absent, just like a missing file.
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
        // A notice exists only for a repaired or unreadable file; an absent one is no cause for a
        // message.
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
    // Reading alone moves nothing, so the notice speaks of the next save and shows a placeholder
    // for the time.
    EXPECT_EQ(folder.Notice(QStringLiteral("Defaults are used")),
              "\"GlobalSettings.json\" could not be read (not a regular file). Defaults are used; the file is kept as "
              "\"GlobalSettings.json.corrupt-<time>\" beside it when it is next saved.");
}

TEST_F(StoredDocumentTest, TheOriginalOfARepairedOrUnreadableFileIsKeptAsideOnceAndByteForByte)
{
    // The first original is repairable, with an array for a number and a byte that is not valid
    // UTF-8; the second is no JSON at all. Both must be kept unchanged, including that byte.
    for (const QByteArray& original :
         {QByteArray("{\"IARURegion\": [], \"RecordingFolder\": \"/r\xE9\"}"), QByteArray("{\"IARURegion\": }")}) {
        // Clears what the previous round set aside, so that the count of one below holds for this
        // round.
        for (const QString& name : Aside())
            QFile::remove(dir.filePath(name));
        Write(original);
        StoredDocument document(Path());
        document.ReadFile(1024, ReadSettings);
        ASSERT_TRUE(document.KeepOriginal());
        ASSERT_EQ(Aside().size(), 1) << original.constData();
        EXPECT_EQ(dir.filePath(Aside().first()), document.Aside());
        EXPECT_EQ(Read(Aside().first()), original);
        // The original was moved, not copied, which leaves the path free for the new file.
        EXPECT_FALSE(QFile::exists(Path()));
        // Plays the part of a save. The second call must leave this new file in place, or each
        // later save would set aside a good document.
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
    // The text handed over already has U+FFFD where the byte E9 was and no longer shows that
    // anything was replaced. The file's bytes decode to the same text, so they are read instead
    // and the replacement is counted as a repair.
    const auto record = document.ReadText(QString::fromUtf8(latin1), ReadSettings);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->RecordingFolder, QStringLiteral("/r\uFFFD"));
    EXPECT_EQ(document.GetState(), State::Repaired);

    // Another text (no such file of the engine's): the text itself.
    StoredDocument other(Path());
    // The file still holds the earlier bytes, which do not match this text, so its damage has no
    // effect on the state.
    EXPECT_TRUE(other.ReadText(QStringLiteral("{\"IARURegion\": 3}"), ReadSettings));
    EXPECT_EQ(other.GetState(), State::Read);
    // A file the engine could not read reaches the program as null: unreadable.
    QFile::remove(Path());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("GlobalSettings.json")));
    StoredDocument folder(Path());
    // The same text null means absent when there is no file; here something stands at the path
    // that cannot be read, and that decides the state.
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
    // One heading, ten repairs, the count of the remaining two and the closing sentence make
    // thirteen lines.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines.first(), "\"GlobalSettings.json\" was read with 12 repairs:");
    EXPECT_EQ(lines.at(1), "line 3: \"IARURegion\" is given twice; the later one is used.");
    EXPECT_EQ(lines.at(11), "and 2 more.");
    EXPECT_EQ(lines.last(), "Everything else was read as it stands. The file as it was is kept as "
                            "\"GlobalSettings.json.corrupt-<time>\" beside it when it is next saved.");
}
