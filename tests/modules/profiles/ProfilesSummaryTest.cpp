/*
 * Checks the text that ProfilesViewModel::GenerateSummary makes of a device profile, first as
 * whole summaries against golden files, then line by line for empty, disabled and odd values. Each
 * profile is built in memory and handed straight to the static calls, so no controller or device
 * takes part. The numbers follow the default QLocale, a setting of the whole process, so the first
 * two tests pin it with a scope guard that puts the old one back.
 */
#include "modules/profiles/ProfilesViewModel.h"

#include "modules/profiles/LocaleNumber.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

using Demod = ITessaroBackend::Demodulator;

// The path is joined at compile time, so ORVANTA_TEST_FIXTURES has to be a string literal. A file
// that can't be opened is reported by name and read as an empty string, so the comparison in the
// caller then fails as well.
QString Fixture(const char* name)
{
    QFile file(QStringLiteral(ORVANTA_TEST_FIXTURES "/profiles/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// The user's locale for one test.
class InLocale
{
public:
    // The member initialiser runs before the body, so `_before` holds the old default by the time
    // the new one is set.
    explicit InLocale(QLocale::Language language) : _before(QLocale()) { QLocale::setDefault(QLocale(language)); }
    ~InLocale() { QLocale::setDefault(_before); }

private:
    QLocale _before;
};

// Diversity, no band frame, one antenna, a snapped step, AGC off, squelch on.
ProfilesModel Diversity()
{
    ProfilesModel p;
    p.Id = QStringLiteral("test-signal-0");
    p.Type = ITessaroBackend::DeviceType::IqDevice;
    p.Diversity = true;
    p.SampleRate = 2000000.0;
    // The two frequencies are 250000 Hz apart, so a summary that mixed them up would read
    // differently.
    p.LOFrequency = 100000000;
    p.VFOFrequency = 100250000;
    p.Demodulator = Demod::WFM;
    p.FilterBandwidth = 200000;
    p.TuningStep = 1000.0;
    p.TuningStepEnabled = true;
    p.TuningStepSnapEnabled = true;
    p.AgcRefLevel = -30.5f;
    p.SquelchEnabled = true;
    p.SquelchThreshold = -87.3f;
    return p;
}

} // namespace

TEST(ProfilesSummary, ReadsLineByLineAsTheGoldenFiles)
{
    {
        // The inner block ends the English locale before the German one is set further down.
        const InLocale english(QLocale::English);
        EXPECT_EQ(ProfilesViewModel::GenerateSummary(Diversity()).toStdString(),
                  Fixture("summary-diversity.txt").toStdString());
    }

    ProfilesModel band;
    band.Id = QStringLiteral("net:1234");
    band.Type = ITessaroBackend::DeviceType::NetworkIqDevice;
    band.Source = QStringLiteral("Primary SP-VRX0");
    band.Band = true;
    band.BandLabel = QStringLiteral("20m");
    band.SampleRate = 2000000.0;
    band.VFOFrequency = 14074000;
    band.MultipleAntennaSupport = true;
    band.AntennaName = QStringLiteral("Antenna B");
    band.Demodulator = Demod::USB;
    band.FilterBandwidth = 2700;
    band.TuningStep = 12.5;
    band.TuningStepEnabled = true;
    band.AgcEnabled = true;
    band.AgcRefLevel = -30.5f;
    // This guard lasts to the end of the test, so the diversity profile compared in English above
    // is written in German below.
    const InLocale german(QLocale::German);
    EXPECT_EQ(ProfilesViewModel::GenerateSummary(band).toStdString(), Fixture("summary-band-de.txt").toStdString());
    // Numbers in the user's locale, never grouped.
    const QString diversity = ProfilesViewModel::GenerateSummary(Diversity());
    // German would group this number as 2.000.000, so finding the plain digits shows that grouping
    // is off. The next check shows that the locale still counts: -87.3 gets a decimal comma.
    EXPECT_TRUE(diversity.contains("Sample Rate: 2000000 Hz\n")) << diversity.toStdString();
    EXPECT_TRUE(diversity.contains("Squelch Threshold: -87,3 dBm\n")) << diversity.toStdString();
}

TEST(ProfilesSummary, EmptyDisabledAndUnnamedValues)
{
    EXPECT_EQ(ProfilesViewModel::GenerateSummary(nullptr), "");
    const InLocale english(QLocale::English);
    const QString empty = ProfilesViewModel::GenerateSummary(ProfilesModel());
    // A default profile still gives a full frame: the type as the number 0, the source as "Primary
    // SP" and the demodulator as AM. The step, AGC and squelch parts are left out altogether, not
    // shown as zero.
    EXPECT_EQ(empty.toStdString(), "Device Profile Summary\n\nDevice Id: \nDevice Type: 0\nSource: Primary SP\n"
                                   "Sample Rate: 0 Hz\nCenter Frequency: 0 Hz\nVFO Frequency: 0 Hz\n\n"
                                   "Demodulator: AM\nFilter Bandwidth: 0 Hz\n");
    // A step is shown only when it is set and enabled.
    ProfilesModel step = Diversity();
    // The step itself is still 1000 here, so the flag alone hides the line. Below, the flag is on
    // again and a step of 0 hides it.
    step.TuningStepEnabled = false;
    EXPECT_FALSE(ProfilesViewModel::GenerateSummary(step).contains("Step Size"));
    step.TuningStepEnabled = true;
    step.TuningStep = 0.0;
    EXPECT_FALSE(ProfilesViewModel::GenerateSummary(step).contains("Step Size"));
    // A very small step is not rounded to 0: 0.00001 appears in exponent form with a two-digit
    // exponent.
    step.TuningStep = 0.00001;
    step.TuningStepSnapEnabled = false;
    EXPECT_TRUE(ProfilesViewModel::GenerateSummary(step).contains("Step Size: 1E-05 Hz\n"));

    // The values 1 to 8 have names of their own. 0 and 99 stand for numbers below and above that
    // range, and both fall back to "AM".
    const struct
    {
        int value;
        const char* text;
    } demodulators[] = {{1, "AM"}, {2, "USB"}, {3, "LSB"}, {4, "NFM"}, {5, "WFM"},
                        {6, "CW"}, {7, "SAM"}, {8, "RAW"}, {0, "AM"},  {99, "AM"}};
    for (const auto& d : demodulators)
        EXPECT_EQ(ProfilesViewModel::DemodulatorToString(static_cast<Demod>(d.value)), d.text) << d.value;
}

TEST(ProfilesSummary, NamesWithMarkupOrControlCharactersAreCarriedAsTheyAre)
{
    ProfilesModel p;
    // The name holds a tag, an entity and a control character, so escaping, stripping or decoding
    // any of them would change the line that is searched for.
    p.Id = QStringLiteral("<b>id</b>&amp;\x01");
    p.Source = QStringLiteral("Primary SP");
    EXPECT_TRUE(ProfilesViewModel::GenerateSummary(p).contains(QStringLiteral("Device Id: <b>id</b>&amp;\x01\n")));
    EXPECT_EQ(LocaleNumber::Single(std::numeric_limits<float>::quiet_NaN()), "NaN");
}
