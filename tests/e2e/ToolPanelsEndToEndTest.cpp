#include "EndToEndFixture.h"

#include "StationIqFile.h"

using namespace EndToEndFixture;

namespace {

// The tool panes' scenarios, on a display with a window manager, so that floated panes are placed.
class ToolPanelsEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(display.IsRunning()) << display.Error().toStdString(); }

    void Play(const char* scenario, const QStringList& arguments = {})
    {
        QProcess driver;
        driver.setProcessEnvironment(display.Environment(settings.ConfigPath()));
        driver.start(Program("OrvantaDriver"),
                     QStringList{QLatin1String(scenario),
                                 QStringLiteral(ORVANTA_E2E_SCREENSHOTS "/") + QLatin1String(scenario)} +
                         arguments);
        const Ended played = Finish(driver);
        EXPECT_TRUE(played.normally) << scenario;
        EXPECT_EQ(played.code, 0) << scenario << ": " << played.output.constData();
    }

    VirtualDisplay display{VirtualDisplay::Manager::Openbox};
    Settings settings;
};

} // namespace

TEST_F(ToolPanelsEndToEnd, TheSpectrumPanesShowThePassbandTheAudioAndTheMultiplex)
{
    Play("tool-panels-spectra");
}

TEST_F(ToolPanelsEndToEnd, TheRdsStationFillsTheRdsPaneAndDiversityIsSwitchedOnThroughItsPane)
{
    Play("tool-panels-rds-diversity");
}

TEST_F(ToolPanelsEndToEnd, AnIqFileOfTheRdsStationFillsTheRdsPane)
{
    QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/station.wav");
    ASSERT_TRUE(StationIqFile::Write(file, 106800000, 2000000.0, 6.0));
    Play("tool-panels-rds-file", {file});
}
