/*
 * Checks the receiver's stored record: its defaults, its exact JSON text, and what its reader
 * takes or refuses. Most tests pass a record through ToJson and FromJson, or feed FromJson a
 * hand-written text, and compare the outcome with a new record, since members absent from a
 * document keep their defaults. Failure is an empty optional with a message in the error string;
 * the text null also gives an empty optional, but no message. The exact text matters, because a
 * golden file and a byte-for-byte second writing are compared with it.
 */
#include "models/RadioDeviceModel.h"
#include "ModelTestSupport.h"
#include "models/JsonFields.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using Demodulator = ITessaroBackend::Demodulator;
using ModelTestSupport::Fixture;

namespace {

// Places the member under test behind a valid one, so that the text around it is well formed and a
// refusal can only come from that member.
QString WithMember(const char* member)
{
    return QStringLiteral("{\"TouchControlsEnabled\": true, %1}").arg(QLatin1StringView(member));
}

} // namespace

TEST(RadioDeviceModel, NewRecordHoldsTheDefaults)
{
    const RadioDeviceModel model;
    EXPECT_EQ(model.FilterBandwidth, 192000u);
    EXPECT_EQ(model.SelectionFilterLower, -96000);
    EXPECT_EQ(model.SelectionFilterUpper, 96000);
    EXPECT_EQ(model.DeviceSampleRate, 2000000.0);
    EXPECT_EQ(model.VirtualSampleRate, model.DeviceSampleRate);
    EXPECT_EQ(model.DisplaySpectrumViewHeight, 0.0);
    EXPECT_EQ(model.AuxDisplaySpectrumViewHeight, 0.0);
    // A new record owns an empty map. The pointer is unset only when a document gives null for it,
    // so code using the map must allow for both.
    ASSERT_TRUE(model.CustomFilterBandwidths);
    EXPECT_TRUE(model.CustomFilterBandwidths->IsEmpty());
    EXPECT_EQ(model.WaterfallPaletteKey, QStringLiteral("SpecExt"));
    EXPECT_EQ(model.SpectrumGradientKey, QStringLiteral("Default"));
    // Comparing the bits demands exactly the float nearest to 0.00001, not merely one close to it.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(model.DiversityPhaseStep), 0x3727C5ACu);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(model.DiversityAmplitudeStep), 0x3727C5ACu);
    EXPECT_EQ(model.ViewScale, 1.0f);
    EXPECT_EQ(model.DemodSampleRate, 250000.0);
    EXPECT_EQ(model.DisplayFftRateMin, 1u);
    EXPECT_EQ(model.DisplayFftRateMax, 60u);
    for (bool capability :
         {model.SupportsPpmCorrection, model.SupportsWidebandNoiseBlanker, model.SupportsZeroIfMode,
          model.CanSetDisplayFftSize, model.SupportsMultipleVrx, model.HasMultipleAntennas, model.HasBiasT,
          model.SupportsStreamSeeking, model.HasRfNotch, model.HasDabNotch, model.SupportsFullIQ, model.HasRefClkOutput,
          model.SupportsDiversity, model.SupportsHdrMode})
        EXPECT_FALSE(capability);
}

TEST(RadioDeviceModel, StoresValuesUncheckedAndKeepsItsBounds)
{
    RadioDeviceModel model;
    // 70 lies above the maximum of 59 and is stored all the same. The bounds are information for
    // the callers; assigning to a field does not clamp.
    model.IfGr = 70;
    EXPECT_EQ(model.IfGr, 70u);
    EXPECT_EQ(model.IfGainReductionMax(), 59u);
    // These bounds are constant expressions, so a changed value stops the build instead of failing
    // at run time.
    static_assert(
        RadioDeviceModel::IfGainReductionMin() == 20 && RadioDeviceModel::IfAgcAttackMax() == 1000 &&
        RadioDeviceModel::IfAgcDecayThresholdMax() == 20 && RadioDeviceModel::AgcRefLevelMin() == 20.0f &&
        RadioDeviceModel::AgcRefLevelMax() == 120.0f && RadioDeviceModel::DisplayTopLevelMin() == -80 &&
        RadioDeviceModel::DisplayBottomLevelMin() == -160 && RadioDeviceModel::DisplayBottomLevelMax() == -80 &&
        RadioDeviceModel::AuxDisplayTopLevelMin() == -100 && RadioDeviceModel::AuxDisplayBottomLevelMax() == -100);
}

TEST(RadioDeviceModel, NewRecordWritesTheGoldenDocument)
{
    const auto json = RadioDeviceModel::ToJson(RadioDeviceModel());
    ASSERT_TRUE(json);
    const QString golden = Fixture("application-state-default.json");
    // Stops at an empty fixture, so that it is not reported as a difference in content.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(*json, golden);
    // A member added to or taken from the stored fields changes this count and the golden file
    // together.
    EXPECT_EQ(RadioDeviceModel::JsonFields().Size(), 81u);
    EXPECT_FALSE(json->contains(QLatin1Char('\r')));
    EXPECT_FALSE(json->endsWith(QLatin1Char('\n')));
    // Floats use a capital E and an exponent of at least two digits; a different number format
    // would break the comparison with the golden text.
    EXPECT_TRUE(json->contains(QStringLiteral("\"DiversityPhaseStep\": 1E-05,")));
}

TEST(RadioDeviceModel, ReadsItsOwnTextBackToTheSameBytes)
{
    // The values are picked for what a careless writer would lose: a float without an exact
    // decimal form, negative zero, the largest float, a small negative exponent, quotes and a
    // non-ASCII letter, a null string, and the largest unsigned 32-bit number.
    RadioDeviceModel model;
    model.AgcRefLevel = 10.1f;
    model.SquelchThreshold = -87.25f;
    model.DiversityPhase = 0.000123f;
    model.DiversityAmplitude = -0.0f;
    model.AgcHold = 3.4028235e38f;
    model.DevicePpmCorrection = -1.5e-7;
    model.TuningStep = 8333.333333333334;
    model.DisplaySpectrumViewHeight = 312.5;
    model.Demodulator = Demodulator::NFM;
    model.WaterfallPalette = RadioDeviceModel::WaterfallPaletteType::Specticle;
    model.WaterfallPaletteKey = QStringLiteral("My \"own\" palette \u00e9");
    model.SpectrumGradientKey = QString();
    model.SelectedBandGroupIndex = -2;
    model.AudioDeviceIndex = 4294967295u;
    model.CustomFilterBandwidths->Insert(Demodulator::WFM, 150000);
    model.CustomFilterBandwidths->Insert(Demodulator::AM, 6000);
    // 12 has no name in the enumeration, so its key is written as the number "12" and must be read
    // back from it.
    model.CustomFilterBandwidths->Insert(static_cast<Demodulator>(12), 7);

    const auto first = RadioDeviceModel::ToJson(model);
    ASSERT_TRUE(first);
    QString error;
    const auto read = RadioDeviceModel::FromJson(*first, &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(*read, model);
    // The model comparison alone would not show this, as QString treats a null and an empty string
    // as equal.
    EXPECT_TRUE(read->SpectrumGradientKey.isNull());
    // Negative zero equals zero, so only the sign bit shows that the minus sign survived.
    EXPECT_TRUE(std::signbit(read->DiversityAmplitude));
    EXPECT_EQ(RadioDeviceModel::ToJson(*read), first);
    // The expected text runs to the closing brace of the document, so it also fixes the map as the
    // last member.
    EXPECT_TRUE(
        first->contains(QStringLiteral("\"CustomFilterBandwidths\": {\n    \"WFM\": 150000,\n    \"AM\": 6000,\n"
                                       "    \"12\": 7\n  }\n}")));
}

TEST(RadioDeviceModel, LeavesOutTheMembersThatAreNotStored)
{
    // Each value set here differs from the default, so a default after reading proves that the
    // member was not stored. DisplayFftRate, for example, goes in as 50 and comes back as 25.
    RadioDeviceModel model;
    model.DisplayFftRate = 50;
    model.AuxDisplayViewZoom = 3;
    model.WidebandNoiseBlankerEnable = true;
    model.NarrowbandNoiseBlankerEnable = true;
    model.DiversityEnabled = true;
    model.AuxDisplayFftRate = 33;
    model.WidebandNoiseBlankerThreshold = 10;
    model.NarrowbandNoiseBlankerThreshold = 11;
    model.DiversityPhase = 0.5f;
    model.DiversityAmplitude = 0.25f;
    model.DiversityPhaseStep = 0.125f;
    model.DiversityAmplitudeStep = 2.0f;
    model.IfGr = 30;
    model.DeviceCenterFrequency = 100000000;
    const auto read = RadioDeviceModel::FromJson(*RadioDeviceModel::ToJson(model));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->DisplayFftRate, 25u);
    EXPECT_EQ(read->AuxDisplayViewZoom, 0u);
    EXPECT_FALSE(read->WidebandNoiseBlankerEnable);
    EXPECT_FALSE(read->NarrowbandNoiseBlankerEnable);
    EXPECT_FALSE(read->DiversityEnabled);
    EXPECT_EQ(read->IfGr, 59u);
    EXPECT_EQ(read->DeviceCenterFrequency, 0u);
    // From here on the members are stored, although some are named much like the ones above: a
    // noise blanker's threshold is kept, its enable flag is not.
    EXPECT_EQ(read->AuxDisplayFftRate, 33u);
    EXPECT_EQ(read->WidebandNoiseBlankerThreshold, 10u);
    EXPECT_EQ(read->NarrowbandNoiseBlankerThreshold, 11u);
    EXPECT_EQ(read->DiversityPhase, 0.5f);
    EXPECT_EQ(read->DiversityAmplitude, 0.25f);
    EXPECT_EQ(read->DiversityPhaseStep, 0.125f);
    EXPECT_EQ(read->DiversityAmplitudeStep, 2.0f);
}

TEST(RadioDeviceModel, RejectsWhatIsNotADocumentOfItsForm)
{
    // Several cases sit just past a limit: 4294967296 is one more than an unsigned 32-bit number
    // holds, 2147483648 one more than a signed one, and 1e39 is beyond the largest float. 1e3 is
    // refused although its value is whole, because an integer must be written without an exponent.
    // In the depth case the object and 64 arrays make 65 levels, and they count even though the
    // member is unknown.
    const struct
    {
        const char* name;
        QString text;
    } cases[] = {
        {"empty text", QStringLiteral("")},
        {"white space", QStringLiteral(" \n ")},
        {"null text", QString()},
        {"array", QStringLiteral("[]")},
        {"number", QStringLiteral("5")},
        {"string", QStringLiteral("\"x\"")},
        {"enum as string", WithMember("\"Demodulator\": \"WFM\"")},
        {"unsigned -1", WithMember("\"FilterBandwidth\": -1")},
        {"unsigned fraction", WithMember("\"FilterBandwidth\": 1.5")},
        {"unsigned exponent", WithMember("\"FilterBandwidth\": 1e3")},
        {"unsigned too large", WithMember("\"FilterBandwidth\": 4294967296")},
        {"signed too large", WithMember("\"DisplayTopLevel\": 2147483648")},
        {"enum too large", WithMember("\"Demodulator\": 2147483648")},
        {"flag null", WithMember("\"AgcEnabled\": null")},
        {"flag as number", WithMember("\"AgcEnabled\": 1")},
        {"float null", WithMember("\"AgcRefLevel\": null")},
        {"float as string", WithMember("\"AgcRefLevel\": \"100\"")},
        {"float overflow", WithMember("\"AgcRefLevel\": 1e39")},
        {"key as number", WithMember("\"WaterfallPaletteKey\": 5")},
        {"bad map key", WithMember("\"CustomFilterBandwidths\": {\"XFM\": 1}")},
        {"map key empty", WithMember("\"CustomFilterBandwidths\": {\"\": 1}")},
        {"map value negative", WithMember("\"CustomFilterBandwidths\": {\"AM\": -1}")},
        {"map as array", WithMember("\"CustomFilterBandwidths\": []")},
        {"depth 65",
         QStringLiteral("{\"Skipped\": %1}").arg(QString::fromStdString(std::string(64, '[') + std::string(64, ']')))},
        {"trailing comma", QStringLiteral("{\"AgcEnabled\": true,}")},
        {"comment", QStringLiteral("{\"AgcEnabled\": true /* on */}")},
        {"second value", QStringLiteral("{} {}")},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(RadioDeviceModel::FromJson(c.text, &error)) << c.name;
        // Each refusal must give its reason, since an empty message is how the text null is told
        // apart.
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(RadioDeviceModel, AcceptsWhatTheConventionsAllow)
{
    QString error;
    // Null means that there is no document, which is not an error.
    EXPECT_FALSE(RadioDeviceModel::FromJson(QStringLiteral("null"), &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(RadioDeviceModel::FromJson(QStringLiteral(" null\n")));

    const auto empty = RadioDeviceModel::FromJson(QStringLiteral("{}"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, RadioDeviceModel());

    // The object and 63 arrays make 64 levels, the deepest nesting that is accepted.
    const auto depth64 = RadioDeviceModel::FromJson(
        QStringLiteral("{\"Skipped\": %1}").arg(QString::fromStdString(std::string(63, '[') + std::string(63, ']'))));
    EXPECT_TRUE(depth64);

    // One text holds the lenient cases together: a repeated member, a name in the wrong case, an
    // unknown member with nested content, and map keys in several spellings.
    const auto read = RadioDeviceModel::FromJson(QStringLiteral(R"({
        "Demodulator": 2, "DeviceSampleRate": 1, "demodulator": 3, "Unknown": {"a": [1, {"b": null}]},
        "Demodulator": 99, "AgcRefLevel": 10.1, "FilterBandwidth": 0, "DisplayTopLevel": -2147483648,
        "WaterfallPaletteKey": null, "SpectrumGradientKey": "",
        "CustomFilterBandwidths": {"nfm": 1, "wfm": 2, "5": 3, "Am": 4, "-1": 5, "NFM": 6}
    })"));
    ASSERT_TRUE(read);
    // The later of the two Demodulator members wins, and the lower-case one is ignored. 99 has no
    // name in the enumeration but is kept, as only the integer range is checked.
    EXPECT_EQ(read->Demodulator, static_cast<Demodulator>(99));
    // The document says 1, but this member is not taken from it, so the default stays.
    EXPECT_EQ(read->DeviceSampleRate, 2000000.0);
    EXPECT_EQ(read->AgcRefLevel, 10.1f);
    EXPECT_EQ(read->FilterBandwidth, 0u);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so a
    // minus sign before it would give a wider type.
    EXPECT_EQ(read->DisplayTopLevel, -2147483647 - 1);
    // Null and "" remain distinct: the first gives a null string, the second an empty one that is
    // not null.
    EXPECT_TRUE(read->WaterfallPaletteKey.isNull());
    EXPECT_FALSE(read->SpectrumGradientKey.isNull());
    EXPECT_TRUE(read->SpectrumGradientKey.isEmpty());
    ASSERT_TRUE(read->CustomFilterBandwidths);
    const QList<CustomFilterBandwidthMap::Entry> entries(read->CustomFilterBandwidths->begin(),
                                                         read->CustomFilterBandwidths->end());
    // Map keys ignore case and may be numbers, so six members give four entries. "nfm" enters
    // first with 1 and "NFM" later replaces it with 6 in the same place; "5" is the number of WFM
    // and replaces its 2 with 3.
    const QList<CustomFilterBandwidthMap::Entry> expected{
        {Demodulator::NFM, 6}, {Demodulator::WFM, 3}, {Demodulator::AM, 4}, {static_cast<Demodulator>(-1), 5}};
    EXPECT_EQ(entries, expected);

    const auto floats = RadioDeviceModel::ToJson(*read);
    ASSERT_TRUE(floats);
    // The shortest text that reads back to the same float is expected, not the longer digits of
    // its value as a double.
    EXPECT_TRUE(floats->contains(QStringLiteral("\"AgcRefLevel\": 10.1,")));
    EXPECT_TRUE(floats->contains(QStringLiteral("\"WaterfallPaletteKey\": null,")));

    const auto noMap = RadioDeviceModel::FromJson(QStringLiteral("{\"CustomFilterBandwidths\": null}"));
    ASSERT_TRUE(noMap);
    // A null map stays unset and is written as null again, so it does not turn into an empty map.
    EXPECT_FALSE(noMap->CustomFilterBandwidths);
    EXPECT_TRUE(RadioDeviceModel::ToJson(*noMap)->endsWith(QStringLiteral("\"CustomFilterBandwidths\": null\n}")));
}

TEST(RadioDeviceModel, KeepsTheMapInTheOrderOfFirstInsertion)
{
    RadioDeviceModel model;
    model.CustomFilterBandwidths->Insert(Demodulator::WFM, 1);
    model.CustomFilterBandwidths->Insert(Demodulator::NFM, 2);
    // Inserting an existing key replaces its value but not its position, so WFM stays ahead of NFM
    // with the value 3.
    model.CustomFilterBandwidths->Insert(Demodulator::WFM, 3);
    const auto json = *RadioDeviceModel::ToJson(model);
    EXPECT_TRUE(json.contains(QStringLiteral("{\n    \"WFM\": 3,\n    \"NFM\": 2\n  }")));
    EXPECT_EQ(RadioDeviceModel::ToJson(*RadioDeviceModel::FromJson(json)), json);
    EXPECT_TRUE(model.CustomFilterBandwidths->Remove(Demodulator::WFM));
    EXPECT_FALSE(model.CustomFilterBandwidths->Contains(Demodulator::WFM));
    EXPECT_EQ(model.CustomFilterBandwidths->Value(Demodulator::NFM), 2u);
}

TEST(RadioDeviceModel, WritingFailsForANumberThatIsNotFinite)
{
    RadioDeviceModel model;
    // JSON has no form for infinity or NaN, so the whole writing fails instead of leaving the
    // member out.
    model.TuningStep = std::numeric_limits<double>::infinity();
    QString error;
    EXPECT_FALSE(RadioDeviceModel::ToJson(model, &error));
    EXPECT_FALSE(error.isEmpty());
    // Restores a finite value, so that the second failure can come only from the float member.
    model.TuningStep = 1.0;
    model.AgcHold = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(RadioDeviceModel::ToJson(model));
}
