// The receiver panel under a window manager, with the X server's own pointer: what the wheel and the
// light-dismissing pop-ups do is only seen there whole.

#include "EndToEndFixture.h"

using namespace EndToEndFixture;

namespace {

class ReceiverPanelEndToEnd : public ::testing::Test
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

TEST_F(ReceiverPanelEndToEnd, TheWheelOverTheSidebarScrollsItWhileTheDisplaysTune)
{
    Play("panel-wheel");
}

TEST_F(ReceiverPanelEndToEnd, OnePressOutsideClosesBothSettingsPopupsAndReachesTheSpectrum)
{
    Play("panel-popups");
}
