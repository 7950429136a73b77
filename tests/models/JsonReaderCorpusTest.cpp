/*
 * Stress-tests the JSON reader and the records with generated input. Seed documents are damaged at
 * random, or replaced now and then by deep nesting, and each result goes first through the parser
 * and then through the records. What the parser accepts must survive a write and a second parse;
 * what a record accepts must write the same text twice. One random engine is passed through all
 * the helpers, so adding or removing a draw changes the documents that follow.
 */
#include "ModelTestSupport.h"
#include "models/DockWindowConfigModel.h"
#include "models/GlobalSettingsModel.h"
#include "models/HardwareSettingsModel.h"
#include "models/JsonReader.h"
#include "models/JsonWriter.h"
#include "models/ModuleSettingsModel.h"
#include "models/RadioDeviceModel.h"
#include "models/SpectrumGradientModel.h"
#include "models/WaterfallPaletteModel.h"
#include "models/WindowConfigModel.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using ModelTestSupport::Fixture;

namespace {

// Starts from the stored default documents and adds short hand-written ones for shapes such as
// null list slots, a number given as text, surrogate escapes, exponents and member names that are
// digits.
std::vector<std::string> Seeds()
{
    std::vector<std::string> seeds;
    for (const char* name :
         {"application-state-default.json", "global-settings-default.json", "hardware-settings-default.json",
          "module-settings-default.json", "window-config-default.json"})
        seeds.push_back(Fixture(name).toStdString());
    seeds.push_back(R"({"ModuleSettings": [{"Key": "A.B", "Value": "1"}, null], "Version": 3})");
    seeds.push_back(R"({"Version": "0", "Layout": {"$type": "RootDock", "Items": [1.5e3, -0, "\u00e9\ud83d\ude00"]}})");
    seeds.push_back(R"({"Palettes": [{"Name": "P", "Colours": ["#00FF80", "#102030"]}]})");
    seeds.push_back(R"({"SpectrumGradients": [{"Name": "G", "GradientStops": [0, 0.5, 1e0]}]})");
    seeds.push_back(R"({"CustomFilterBandwidths": {"wfm": 1, "5": 2}, "AgcRefLevel": 10.1, "X": 1E-05})");
    return seeds;
}

// One random change of the kind that breaks a document: a byte, a cut, a copy or a splice.
std::string Mutate(std::string text, const std::vector<std::string>& seeds, std::mt19937& random)
{
    // Structural characters, pieces of numbers and literals, control bytes and fragments of UTF-8
    // make it likely that a change hits a rule of the grammar or the encoding.
    static const std::string alphabet = "{}[]:,\"\\ -+.eE0123456789tfnulrsa\n\t\x01\x7f\xc3\xa9\xff\xed";
    // Gives an index from 0 to n - 1. With n at 0 it returns 0 without drawing, since the
    // distribution's upper bound would wrap around.
    const auto pick = [&](std::size_t n) {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    // Between one and four changes, each applied to the result of the one before, so the text may
    // already be empty when a case runs.
    const int changes = 1 + static_cast<int>(pick(4));
    for (int i = 0; i < changes; ++i) {
        switch (pick(6)) {
        case 0:
            // An empty text has no byte to replace; the erase and copy cases need the same guard.
            if (!text.empty())
                text[pick(text.size())] = alphabet[pick(alphabet.size())];
            break;
        case 1:
            // Adding 1 to the size allows insertion at the very end, and also into an empty text.
            text.insert(pick(text.size() + 1), 1, alphabet[pick(alphabet.size())]);
            break;
        case 2:
            if (!text.empty()) {
                const auto at = pick(text.size());
                // Removes 1 to 16 bytes; erase stops at the end of the text when fewer remain.
                text.erase(at, pick(16) + 1);
            }
            break;
        case 3:
            if (!text.empty()) {
                const auto at = pick(text.size());
                // Copies a run of up to 32 bytes to another place, which can produce repeated
                // members or unbalanced brackets.
                text.insert(pick(text.size() + 1), text.substr(at, pick(32) + 1));
            }
            break;
        case 4:
            text.resize(pick(text.size() + 1));
            break;
        default: {
            // Joins a beginning of this text to an ending of a seed; either part may be empty.
            const auto& other = seeds[pick(seeds.size())];
            text = text.substr(0, pick(text.size() + 1)) + other.substr(pick(other.size() + 1));
            break;
        }
        }
    }
    return text;
}

std::string Nesting(std::mt19937& random)
{
    // The range lies on both sides of the reader's limit of 64 levels, so some of these documents
    // are accepted and some refused.
    const int depth = std::uniform_int_distribution<int>(50, 80)(random);
    std::string open;
    std::string close;
    for (int i = 0; i < depth; ++i) {
        const bool object = random() % 2;
        open += object ? "{\"a\":" : "[";
        // Closers go in at the front because the level opened last must close first: opening with
        // an array and then an object gives "[{"a":1}]".
        close.insert(close.begin(), object ? '}' : ']');
    }
    return open + "1" + close;
}

// Returns whether the text read as a record.
template <typename Record> bool ReadsBackWhatItWrites(const QString& text)
{
    const auto record = Record::FromJson(text);
    if (!record)
        return false;
    // A record that could be read must also be writable, so a missing text here is a failure and
    // not a rejection.
    const auto json = Record::ToJson(*record);
    EXPECT_TRUE(json) << text.toStdString();
    const auto again = json ? Record::FromJson(*json) : std::nullopt;
    EXPECT_TRUE(again) << (json ? json->toStdString() : std::string());
    if (again) {
        // Compares the two written texts, not the records, so the first write may normalise the
        // input but the second must change nothing.
        EXPECT_EQ(Record::ToJson(*again), json);
    }
    return true;
}

} // namespace

// A few thousand broken and unusual documents go through the reader and every record's FromJson:
// none may crash, and whatever reads must write and read back the same.
TEST(JsonReaderCorpus, SurvivesMutatedDocumentsAndRoundTripsWhatItAccepts)
{
    // The global settings take their default recording folder from the environment, and a fixed
    // value keeps the run independent of the machine.
    ModelTestSupport::ScopedEnvironment environment;
    environment.Set("XDG_DOCUMENTS_DIR", QStringLiteral("/home/listener/Documents"));
    const auto seeds = Seeds();
    // A fixed seed lets a failing run be repeated with the same build.
    std::mt19937 random(20240611);
    int accepted = 0;
    int records = 0;
    for (int i = 0; i < 4000; ++i) {
        // Every fortieth round tests nesting, 100 of the 4000; the other rounds go through the
        // seeds in turn.
        const std::string input = i % 40 == 0 ? Nesting(random) : Mutate(seeds[i % seeds.size()], seeds, random);
        const auto value = JsonReader::Parse(std::string_view(input));
        if (value) {
            ++accepted;
            JsonWriter writer;
            writer.Value(*value);
            const auto again = JsonReader::Parse(writer.TakeText());
            ASSERT_TRUE(again) << input;
            // The parsed values are compared rather than the texts, because the writer lays the
            // document out anew.
            EXPECT_EQ(*again, *value) << input;
        }
        // The conversion replaces invalid UTF-8, so a record may accept a text whose raw bytes the
        // parser has just refused.
        const QString text = QString::fromUtf8(input);
        // Each call adds 1 when the text was read as that record, so one document can count up to
        // five times.
        records += ReadsBackWhatItWrites<RadioDeviceModel>(text);
        records += ReadsBackWhatItWrites<GlobalSettingsModel>(text);
        records += ReadsBackWhatItWrites<HardwareSettingsModel>(text);
        records += ReadsBackWhatItWrites<ModuleSettingsModel>(text);
        records += ReadsBackWhatItWrites<WindowConfigModel>(text);
        (void)DockWindowConfigModel::FromJson(text);
        (void)WaterfallPaletteModel::FromJson(text);
        (void)SpectrumGradientModel::FromJson(text);
        if (HasFatalFailure())
            return;
    }
    // The corpus must reach past the parser often enough to test the records too.
    EXPECT_GT(accepted, 200);
    EXPECT_GT(records, 100);
}
