/*
 * Checks how the palette controller joins its built-in waterfall palettes and spectrum gradients
 * with the user's palettes.json and gradients.json from the settings folder. A test writes the
 * files first and then calls Load, which builds new settings and a new controller; the results are
 * read back through the two ordered lists and LoadErrors. Between them the tests fix the order of
 * the entries, the colour formats, and what a bad entry or a bad file costs.
 */
#include "controllers/ColourPaletteController.h"

#include "Controls/WaterfallPalette.h"
#include "controllers/GlobalSettingsProvider.h"
#include "support/RecordingTessaroBackend.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using PaletteType = IRadioDeviceController::WaterfallPaletteType;
using Stop = SpectrumGradient::SpectrumGradientStop;

namespace {

// Keeps the order of the container, so comparing the result with a list checks the order as well
// as the names.
template <typename Map> QStringList Keys(const Map& map)
{
    QStringList keys;
    for (const auto& entry : map)
        keys.append(entry.first);
    return keys;
}

// Gives null for an unknown key. The pointer leads into the container passed in, so it is good
// only while that container lives unchanged.
template <typename Map> const auto* Value(const Map& map, const char* key)
{
    for (const auto& entry : map) {
        if (entry.first == QLatin1StringView(key))
            return &entry.second;
    }
    // The cast gives this return the same type as the one above, which a deduced return type
    // requires. decltype does not evaluate first(), so an empty map does no harm here.
    return static_cast<decltype(&map.first().second)>(nullptr);
}

// The order counts twice: it is the expected order of the list, and the position of a name is also
// its PaletteType number in the loop of the first test.
const QStringList BuiltInPalettes{"Spectran", "Cinder", "SpecExt", "Winrad", "RGB", "BlackWhite", "Specticle"};
const QStringList BuiltInGradients{"Default", "Green", "Red", "Blue", "Orange"};

// A palette controller over a settings folder of the test's own.
class Palettes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        backend.SettingsPath = folder.path();
    }

    // Replaces a file of the same name, since WriteOnly truncates it. The file is closed when the
    // function returns, so a following Load sees all the bytes.
    void Write(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The fixture keeps the settings that the returned controller was built on, and the next Load
    // replaces them, so do not go on using an earlier controller after that.
    std::unique_ptr<ColourPaletteController> Load()
    {
        settings = std::make_unique<GlobalSettingsProvider>(&backend);
        return std::make_unique<ColourPaletteController>(settings.get());
    }

    QTemporaryDir folder;
    RecordingTessaroBackend backend;
    std::unique_ptr<GlobalSettingsProvider> settings;
};

} // namespace

TEST_F(Palettes, WithoutUserFilesTheBuiltInsAreListedInOrder)
{
    const auto palettes = Load();
    EXPECT_EQ(Keys(palettes->WaterfallPalettes()), BuiltInPalettes);
    EXPECT_EQ(Keys(palettes->SpectrumGradients()), BuiltInGradients);
    EXPECT_TRUE(palettes->LoadErrors().isEmpty());
    EXPECT_EQ(palettes->DefaultWaterfallPaletteKey(), "SpecExt");
    EXPECT_EQ(palettes->DefaultSpectrumGradientKey(), "Default");

    // Compares by position, so moving a palette in the list without moving its enum value fails
    // here.
    for (int type = 0; type < BuiltInPalettes.size(); ++type)
        EXPECT_EQ(palettes->WaterfallPalettes().at(type).second,
                  WaterfallPalette::GetPalette(static_cast<PaletteType>(type)))
            << type;

    const SpectrumGradient* standard = Value(palettes->SpectrumGradients(), "Default");
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->Stops,
              QList<Stop>({Stop(255, 124, 101, 169, 0), Stop(200, 124, 101, 169, 0.2), Stop(180, 124, 101, 169, 0.3),
                           Stop(160, 124, 101, 169, 0.4), Stop(140, 124, 101, 169, 0.85), Stop(128, 0, 0, 0, 1.0)}));
    EXPECT_EQ(standard->OutlineColour, 0x9370DBFFu);
    const SpectrumGradient* orange = Value(palettes->SpectrumGradients(), "Orange");
    ASSERT_NE(orange, nullptr);
    EXPECT_EQ(orange->Stops, QList<Stop>({Stop(255, 255, 164, 72, 0), Stop(16, 230, 115, 0, 1.0)}));
    EXPECT_EQ(orange->OutlineColour, 0xFFA000C0u);
    EXPECT_EQ(Value(palettes->SpectrumGradients(), "Green")->OutlineColour, 0x00FF00C0u);
}

TEST_F(Palettes, UserEntriesReplaceBuiltInsInPlaceAndNewOnesFollow)
{
    // Three spellings that are all accepted: spaces around the text, eight digits without "#", and
    // lower case. In a palette the leading pair of eight digits is dropped, so "8000FF80" gives 0,
    // 255, 128. The unknown member is ignored.
    Write(QStringLiteral("palettes.json"), R"({"Palettes": [
        {"Name": "Winrad", "Colours": ["#000000", "#FFFFFF"]},
        {"Name": "Mine", "Colours": [" #00FF80 ", "8000FF80", "00ff00"], "Unknown": true}
    ]})");
    // "Plain" has neither colours nor an outline and is still accepted, with an outline of 0.
    Write(QStringLiteral("gradients.json"), R"({"SpectrumGradients": [
        {"Name": "Red", "OutlineColour": "#11223344", "GradientColours": ["FF000080", "#00FF00FF"],
         "GradientStops": [0.0, 1.5]},
        {"Name": "Plain", "GradientColours": [], "GradientStops": []}
    ]})");
    const auto palettes = Load();

    QStringList expected = BuiltInPalettes;
    expected.append(QStringLiteral("Mine"));
    EXPECT_EQ(Keys(palettes->WaterfallPalettes()), expected);
    // Winrad keeps index 3, its built-in place, though its colours now come from the file.
    EXPECT_EQ(palettes->WaterfallPalettes().at(3).second,
              WaterfallPalette::GenerateGradient({{0, 0, 0}, {255, 255, 255}}));
    EXPECT_EQ(*Value(palettes->WaterfallPalettes(), "Mine"),
              WaterfallPalette::GenerateGradient({{0, 255, 128}, {0, 255, 128}, {0, 255, 0}}));

    QStringList gradients = BuiltInGradients;
    gradients.append(QStringLiteral("Plain"));
    EXPECT_EQ(Keys(palettes->SpectrumGradients()), gradients);
    const SpectrumGradient* red = Value(palettes->SpectrumGradients(), "Red");
    // Gradient colours put alpha last, while Stop takes it first: "FF000080" becomes Stop(128,
    // 255, 0, 0), as hex 80 is 128. The stop at 1.5 is kept as written and not limited to 1.
    EXPECT_EQ(red->Stops, QList<Stop>({Stop(128, 255, 0, 0, 0.0), Stop(255, 0, 255, 0, 1.5)}));
    EXPECT_EQ(red->OutlineColour, 0x11223344u);
    const SpectrumGradient* plain = Value(palettes->SpectrumGradients(), "Plain");
    EXPECT_TRUE(plain->Stops.isEmpty());
    EXPECT_EQ(plain->OutlineColour, 0u);
    EXPECT_TRUE(palettes->LoadErrors().isEmpty());
}

TEST_F(Palettes, BadEntriesAreSkippedAndTheOthersStillRead)
{
    // Five entries fail: a digit that is not hex, a missing name, missing colours, nine digits and
    // a null. "NotHex" is dropped whole although its first colour is good, and "First" shows that
    // a single colour is enough.
    Write(QStringLiteral("palettes.json"), R"({"Palettes": [
        {"Name": "First", "Colours": ["#102030"]},
        {"Name": "NotHex", "Colours": ["#102030", "#12345G"]},
        {"Colours": ["#102030"]},
        {"Name": "NoColours"},
        {"Name": "TooLong", "Colours": ["#123456789"]},
        null,
        {"Name": "Last", "Colours": ["#FF0000"]}
    ]})");
    // Three entries fail: three colours against two stops, a missing outline beside a colour, and
    // a colour given by name. Compare "Plain" in the test above, where a missing outline passes
    // because there are no colours either.
    Write(QStringLiteral("gradients.json"), R"({"SpectrumGradients": [
        {"Name": "Counts", "OutlineColour": "#FFFFFFFF", "GradientColours": ["#FF0000FF", "#00FF00FF", "#0000FFFF"],
         "GradientStops": [0, 1]},
        {"Name": "NoOutline", "GradientColours": ["#FF0000FF"], "GradientStops": [0]},
        {"Name": "BadStop", "OutlineColour": "#FFFFFFFF", "GradientColours": ["red"], "GradientStops": [0]},
        {"Name": "Good", "OutlineColour": "FF00FF80", "GradientColours": ["#FF000080"], "GradientStops": [0.5]}
    ]})");
    const auto palettes = Load();

    QStringList expected = BuiltInPalettes;
    expected << QStringLiteral("First") << QStringLiteral("Last");
    EXPECT_EQ(Keys(palettes->WaterfallPalettes()), expected);
    EXPECT_EQ(*Value(palettes->WaterfallPalettes(), "Last"), WaterfallPalette::GenerateGradient({{255, 0, 0}}));
    QStringList gradients = BuiltInGradients;
    gradients.append(QStringLiteral("Good"));
    EXPECT_EQ(Keys(palettes->SpectrumGradients()), gradients);
    EXPECT_EQ(Value(palettes->SpectrumGradients(), "Good")->Stops, QList<Stop>({Stop(128, 255, 0, 0, 0.5)}));
    EXPECT_EQ(Value(palettes->SpectrumGradients(), "Good")->OutlineColour, 0xFF00FF80u);

    // One line for each entry left out, naming it.
    const QStringList errors = palettes->LoadErrors();
    EXPECT_EQ(errors.size(), 5 + 3) << errors.join(QLatin1Char('\n')).toStdString();
    // "First" is valid, so the first line must be about "NotHex". This also fixes that palette
    // errors come before gradient errors.
    EXPECT_TRUE(errors.first().contains(QStringLiteral("\"NotHex\""))) << errors.first().toStdString();
}

TEST_F(Palettes, AnUnreadableFileAddsNothingAndTheOtherFileIsStillRead)
{
    // A stop written as a text makes the whole gradient file unreadable.
    Write(QStringLiteral("gradients.json"), R"({"SpectrumGradients": [
        {"Name": "Good", "OutlineColour": "FF00FF80", "GradientColours": ["#FF000080"], "GradientStops": [0]},
        {"Name": "Text", "OutlineColour": "FF00FF80", "GradientColours": ["#FF000080"], "GradientStops": ["0.5"]}
    ]})");
    // UTF-16 with a byte-order mark.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    // The "ü" shows that the bytes were decoded as UTF-16; the name would not survive being read
    // as another encoding.
    Write(QStringLiteral("palettes.json"),
          utf16(QStringLiteral(R"({"Palettes": [{"Name": "Grün", "Colours": ["#00FF00"]}]})")));
    auto palettes = Load();
    EXPECT_EQ(Keys(palettes->SpectrumGradients()), BuiltInGradients);
    EXPECT_EQ(Keys(palettes->WaterfallPalettes()).last(), QString::fromUtf8("Grün"));
    // A single line stands for the whole gradient file, and its valid entry "Good" is lost with
    // it. The palette file adds no error.
    EXPECT_EQ(palettes->LoadErrors().size(), 1);

    // Broken JSON, a top level that is not an object, and an object without the expected list.
    // With "null" as the gradient file, each round must end with one error in all, which also
    // shows that errors do not carry over from one load to the next.
    for (const QByteArray& text : {QByteArray(R"({"Palettes": [)"), QByteArray("[]"), QByteArray("{}")}) {
        Write(QStringLiteral("palettes.json"), text);
        Write(QStringLiteral("gradients.json"), "null");
        palettes = Load();
        EXPECT_EQ(Keys(palettes->WaterfallPalettes()), BuiltInPalettes) << text.toStdString();
        EXPECT_EQ(palettes->LoadErrors().size(), 1) << text.toStdString();
    }
}

TEST_F(Palettes, TheSettingsFolderMayEndWithASlashOrBeEmpty)
{
    Write(QStringLiteral("palettes.json"), R"({"Palettes": [{"Name": "Mine", "Colours": ["#00FF00"]}]})");
    // Both spellings of the folder must lead to the same file, so the separator is added only
    // where it is needed.
    for (const QString& path : {folder.path(), folder.path() + QLatin1Char('/')}) {
        backend.SettingsPath = path;
        EXPECT_EQ(Keys(Load()->WaterfallPalettes()).last(), "Mine") << path.toStdString();
    }

    // An empty folder gives the bare file name.
    const QString previous = QDir::currentPath();
    // The current directory belongs to the whole process. The result is therefore taken into a
    // local and the old directory put back before the check, so a failure cannot affect later
    // tests.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    backend.SettingsPath = QString();
    const QString last = Keys(Load()->WaterfallPalettes()).last();
    QDir::setCurrent(previous);
    EXPECT_EQ(last, "Mine");
}
