#include "EndToEndFixture.h"

using namespace EndToEndFixture;

namespace {

// The tool panes' scenarios, on a display with a window manager, so that floated panes are placed.
class ToolPanelsEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(display.IsRunning()) << display.Error().toStdString(); }

    void Play(const char* scenario)
    {
        QProcess driver;
        driver.setProcessEnvironment(display.Environment(settings.ConfigPath()));
        driver.start(Program("OrvantaDriver"),
                     {QLatin1String(scenario), QStringLiteral(ORVANTA_E2E_SCREENSHOTS "/") + QLatin1String(scenario)});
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
