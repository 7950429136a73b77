#include "EndToEndFixture.h"

using namespace EndToEndFixture;

// No sound server to reach and, on a machine without a sound card, no audio output at all.
TEST_F(EndToEnd, WithoutAnAudioOutputTheReceiversPlayOnSilentlyAndTheProgramQuitsAsUsual)
{
    QProcessEnvironment environment = display.Environment(settings.ConfigPath());
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + settings.ConfigPath() + "/no-server");
    environment.remove(QStringLiteral("PULSE_CLIENTCONFIG"));
    QProcess driver;
    driver.setProcessEnvironment(environment);
    driver.start(Program("OrvantaDriver"), {"no-audio", QStringLiteral(ORVANTA_E2E_SCREENSHOTS "/no-audio")});
    const Ended played = Finish(driver);
    EXPECT_TRUE(played.normally);
    EXPECT_EQ(played.code, 0) << played.output.constData();
    EXPECT_TRUE(played.output.contains("audio outputs: ")) << played.output.constData();
    for (const char* document : Documents)
        EXPECT_TRUE(settings.Read(document).startsWith("{")) << document << " is stored";
}
