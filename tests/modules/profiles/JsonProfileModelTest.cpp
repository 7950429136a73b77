/*
 * Pins down the JSON form of the stored profiles in both directions: the exact text that is
 * written, and which texts are read or refused. A golden file and generated texts go through
 * FromJson, and records go through ToJson, often followed by a second read to show that nothing is
 * lost. Reading is strict, since one bad value refuses the whole text, but lenient about members
 * that are missing or unknown. No profile list, an empty list and the literal null are kept apart.
 */
#include "modules/profiles/JsonProfileModel.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The folder is fixed when the test is built. A file that does not open is reported but does not
// stop the test here; the caller then gets an empty text, which FromJson refuses.
QString Fixture(const char* name)
{
    QFile file(QStringLiteral(ORVANTA_TEST_FIXTURES "/profiles/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// One profile inside a whole file; `members` replace or add to the name.
QString File(const QString& members, const QString& root = QString())
{
    // The added members follow the ones already there, so "Name": 5 or a second "Version" makes a
    // duplicate, and the bad duplicate has to be refused too. Both places are filled in one pass,
    // so a percent sign inside the members would not be taken for a placeholder.
    return QStringLiteral("{\"Version\": 1,%1 \"StoredProfiles\": [{\"Name\": \"A\"%2}]}")
        .arg(root, members.isEmpty() ? QString() : QStringLiteral(", ") + members);
}

} // namespace

TEST(JsonProfileModel, TheGoldenFileReadsAndIsWrittenBackByteForByte)
{
    const QString golden = Fixture("profiles-golden.json");
    QString error;
    const auto read = JsonProfileModel::FromJson(golden, &error);
    // The checks below dereference the result, so a failed read has to end the test here, with the
    // reader's reason.
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->Version, 3);
    ASSERT_TRUE(read->StoredProfiles);
    ASSERT_EQ(read->StoredProfiles->size(), 2);

    const ProfilesModel& first = read->StoredProfiles->at(0);
    EXPECT_EQ(first.Name, QStringLiteral("Local FM <Rädio> & \"Q\""));
    EXPECT_EQ(first.Type, ITessaroBackend::DeviceType::IqDevice);
    EXPECT_EQ(first.SampleRate, 2000000.0);
    EXPECT_EQ(first.IfAgcSetPoint, -30);
    EXPECT_EQ(first.AgcRefLevel, -30.5f);
    // Single precision: the nearest float to -87.3, written as its own shortest text.
    EXPECT_EQ(first.SquelchThreshold, -87.3f);
    EXPECT_EQ(first.Demodulator, ITessaroBackend::Demodulator::WFM);
    EXPECT_EQ(first.WfmDeemphasisMode, ITessaroBackend::WfmDeemphasisTimeConstant::TimeConstant50us);
    EXPECT_EQ(first.TuningStep, 100000.0);
    EXPECT_TRUE(first.TuningStepSnapEnabled);

    const ProfilesModel& second = read->StoredProfiles->at(1);
    EXPECT_EQ(second.Name, QStringLiteral("Ω night\tband"));
    EXPECT_TRUE(second.DisplayName.isNull()) << "null is an absent text";
    EXPECT_EQ(second.Source, "Primary SP-VRX0");
    // The half shows that a sample rate is not cut to a whole number.
    EXPECT_EQ(second.SampleRate, 6000000.5);
    EXPECT_TRUE(second.Band);
    EXPECT_EQ(second.BandLabel, "20m");
    EXPECT_EQ(second.TuningStep, 12.5);

    const auto written = JsonProfileModel::ToJson(*read);
    ASSERT_TRUE(written);
    // Comparing the texts also covers what comparing records would miss, such as member order,
    // indentation, escaping and the spelling of numbers.
    EXPECT_EQ(written->toStdString(), golden.toStdString());
    // Reading the written text again must give an equal record, including the null text, which
    // differs from an empty one.
    EXPECT_EQ(JsonProfileModel::FromJson(*written), read);
}

TEST(JsonProfileModel, ANewRecordHasTheDefaultsAndWritesAllMembersInOrder)
{
    const ProfilesModel empty;
    EXPECT_EQ(empty.Source, "Primary SP");
    // The default texts are empty but not null. The difference matters because a null text stands
    // for a JSON null in the file.
    for (const QString* text : {&empty.Name, &empty.DisplayName, &empty.Id, &empty.AntennaName, &empty.BandLabel})
        EXPECT_TRUE(!text->isNull() && text->isEmpty());
    EXPECT_EQ(static_cast<int>(empty.Type), 0);
    EXPECT_EQ(static_cast<int>(empty.Demodulator), 0);

    const auto text = JsonProfileModel::ToJson(JsonProfileModel(0, QList<ProfilesModel>{empty}));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->startsWith("{\n  \"Version\": 0,\n  \"StoredProfiles\": [\n    {\n      \"Name\": \"\",\n"));
    EXPECT_TRUE(text->contains("\"Source\": \"Primary SP\",\n      \"LOFrequency\": 0,"));
    EXPECT_TRUE(text->endsWith("      \"TuningStepSnapEnabled\": false\n    }\n  ]\n}"));
    // A line that begins with six spaces and a quote is a member of a profile, so one profile has
    // 42 members. "Version" and "StoredProfiles" are indented by two and are not counted.
    EXPECT_EQ(text->count(QStringLiteral("\n      \"")), 42);

    // An empty list stays on one line as [], with no line break between the brackets.
    EXPECT_EQ(JsonProfileModel::ToJson(JsonProfileModel(0, QList<ProfilesModel>{})),
              "{\n  \"Version\": 0,\n  \"StoredProfiles\": []\n}");
}

TEST(JsonProfileModel, MissingMembersKeepTheirDefaultsAndUnknownOnesAreIgnored)
{
    // One text covers several cases: "name" in lower case is an unknown member and leaves Name
    // empty, "Extra" is skipped with its nested content, and the null after the profile adds no
    // entry.
    const auto read =
        JsonProfileModel::FromJson(QStringLiteral("{\"StoredProfiles\": [{\"name\": \"lower\", \"Extra\": [1, {}], "
                                                  "\"SampleRate\": 2000000.0, \"Demodulator\": 99}, null]}"));
    ASSERT_TRUE(read && read->StoredProfiles);
    EXPECT_EQ(read->Version, 0);
    ASSERT_EQ(read->StoredProfiles->size(), 1) << "a null slot holds no profile";
    const ProfilesModel& profile = read->StoredProfiles->at(0);
    EXPECT_EQ(profile.Name, "");
    EXPECT_EQ(profile.Source, "Primary SP");
    EXPECT_EQ(profile.SampleRate, 2000000.0);
    EXPECT_EQ(static_cast<int>(profile.Demodulator), 99) << "any 32-bit value of an enumeration reads";

    const auto written = JsonProfileModel::ToJson(*read);
    ASSERT_TRUE(written);
    // The rate was read as 2000000.0 and is written without the fraction, so a file in the longer
    // spelling changes its text but not its value when saved.
    EXPECT_TRUE(written->contains("\"SampleRate\": 2000000,"));
}

TEST(JsonProfileModel, NoListDiffersFromAnEmptyOne)
{
    const auto none = JsonProfileModel::FromJson(QStringLiteral("{\"Version\": 7}"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Version, 7);
    // A missing list and a list given as null both leave StoredProfiles without a value, so
    // callers have to test it before use.
    EXPECT_FALSE(none->StoredProfiles);
    const auto nullList = JsonProfileModel::FromJson(QStringLiteral("{\"Version\": 7, \"StoredProfiles\": null}"));
    ASSERT_TRUE(nullList);
    EXPECT_FALSE(nullList->StoredProfiles);
    const auto empty = JsonProfileModel::FromJson(QStringLiteral("{\"Version\": 7, \"StoredProfiles\": []}"));
    ASSERT_TRUE(empty && empty->StoredProfiles);
    EXPECT_TRUE(empty->StoredProfiles->isEmpty());

    // The old text shows that the reader clears the error itself. A caller that gets no record
    // needs the error text to tell the literal null from an unreadable file.
    QString error = QStringLiteral("stale");
    EXPECT_FALSE(JsonProfileModel::FromJson(QStringLiteral("null"), &error));
    EXPECT_TRUE(error.isEmpty()) << "the literal null is no error";
}

TEST(JsonProfileModel, OneValueThatDoesNotFitMakesTheWholeTextUnreadable)
{
    // The numeric cases sit just past the limit or differ in form only: 2147483648 is one above
    // the largest signed 32-bit value, 4294967296 is one above the largest unsigned one, and 1e1
    // equals 10 but is still refused for an integer because of its exponent.
    const struct
    {
        const char* what;
        QString text;
    } cases[] = {
        {"an enumeration as a string", File("\"Type\": \"IqDevice\"")},
        {"-1 in an unsigned member", File("\"LOFrequency\": -1")},
        {"1.5 in an integer member", File("\"Antenna\": 1.5")},
        {"an exponent in an integer member", File("\"IfGr\": 1e1")},
        {"beyond a signed 32-bit member", File("\"IfAgcSetPoint\": 2147483648")},
        {"beyond an unsigned 32-bit member", File("\"FilterBandwidth\": 4294967296")},
        {"a number written as a string", File("\"SampleRate\": \"2000000\"")},
        {"a number for a flag", File("\"BiasT\": 1")},
        {"a number for a text", File("\"Name\": 5")},
        {"a fraction in the version", File("", " \"Version\": 1.5,")},
        {"a comment", QStringLiteral("{\"Version\": 1, // note\n \"StoredProfiles\": []}")},
        {"a trailing comma in an object", QStringLiteral("{\"Version\": 1, \"StoredProfiles\": [],}")},
        {"a trailing comma in the list", QStringLiteral("{\"StoredProfiles\": [{\"Name\": \"A\"},]}")},
        {"a list that is an object", QStringLiteral("{\"StoredProfiles\": {}}")},
        {"a profile that is a number", QStringLiteral("{\"StoredProfiles\": [{\"Name\": \"A\"}, 5]}")},
        {"a root that is a list", QStringLiteral("[]")},
        {"no text at all", QString()},
        {"a truncated file", QStringLiteral("{\"StoredProfiles\": [{\"Name\": \"A\"")},
    };
    // Each case must give both no record and a reason. That holds for an empty text as well,
    // unlike the literal null, which gives no reason.
    for (const auto& unreadable : cases) {
        QString error;
        EXPECT_FALSE(JsonProfileModel::FromJson(unreadable.text, &error)) << unreadable.what;
        EXPECT_FALSE(error.isEmpty()) << unreadable.what;
    }
    // The same file with the value in range reads.
    EXPECT_TRUE(
        JsonProfileModel::FromJson(File("\"LOFrequency\": 18446744073709551615, \"IfAgcSetPoint\": -2147483648")));
}

TEST(JsonProfileModel, AValueThatIsNotFiniteIsStoredAsZero)
{
    ProfilesModel profile;
    // JSON has no spelling for NaN or infinity, so writing either as it is would make a file that
    // the reader refuses.
    profile.SampleRate = std::numeric_limits<double>::quiet_NaN();
    profile.AgcRefLevel = -std::numeric_limits<float>::infinity();
    const auto text = JsonProfileModel::ToJson(JsonProfileModel(0, QList<ProfilesModel>{profile}));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains("\"SampleRate\": 0,"));
    EXPECT_TRUE(text->contains("\"AgcRefLevel\": 0,"));
    // The replaced values leave a text that still reads, so one bad number does not cost the user
    // the other profiles.
    EXPECT_TRUE(JsonProfileModel::FromJson(*text));
}
