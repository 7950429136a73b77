/*
 * Runs the built program or a driver scenario on a fresh display and settings folder, then judges
 * the result from outside, by window titles and geometry, the exit code and the JSON documents on
 * disk. Where one test runs both, they share the settings folder, so the scenario has to end
 * before the program starts and reads what was stored.
 */
#include "EndToEndFixture.h"

using namespace EndToEndFixture;

TEST_F(EndToEnd, TheProgramOpensItsWindowAndClosingStoresEveryDocument)
{
    QProcess program;
    program.setProcessEnvironment(display.Environment(settings.ConfigPath()));
    program.start(Program("orvanta"), {});
    ASSERT_TRUE(program.waitForStarted(Generous));
    const auto window = display.WaitForWindowAt(QStringLiteral("Orvanta ("), QRect(0, 0, 1920, 1080), Generous);
    ASSERT_TRUE(window) << "no main window";
    EXPECT_TRUE(window->Name.endsWith(QLatin1Char(')'))) << window->Name.toStdString();
    // Maximised on the first start; without a window manager it is made as large as the screen.
    EXPECT_EQ(window->Geometry.size(), QSize(1920, 1080));

    // SIGTERM on Unix: a program that merely died of it would leave `normally` false, so the
    // checks below ask for an orderly exit. The documents are looked for only once Finish has seen
    // the process end.
    program.terminate();
    const Ended ended = Finish(program);
    EXPECT_TRUE(ended.normally);
    EXPECT_EQ(ended.code, 0) << ended.output.constData();
    for (const char* document : Documents)
        EXPECT_TRUE(QFile::exists(settings.Document(document))) << document;
}

TEST_F(EndToEnd, AMovedPaneStaysMovedAfterARestart)
{
    Play("layout");
    for (const char* document : Documents)
        EXPECT_TRUE(QFile::exists(settings.Document(document))) << document;
    EXPECT_TRUE(settings.Read("DockWindow.json").contains("\"HostState\": \"AAAA"));

    // The real program restores the window and the floating pane where the user left them.
    QProcess program;
    program.setProcessEnvironment(display.Environment(settings.ConfigPath()));
    program.start(Program("orvanta"), {});
    ASSERT_TRUE(program.waitForStarted(Generous));
    const auto window = display.WaitForWindowAt(QStringLiteral("Orvanta ("), QRect(0, 0, 1920, 1080), Generous);
    const auto pane = display.WaitForWindowAt(QStringLiteral("Aux SP"), QRect(150, 120, 420, 300), Generous);
    // Both results are dereferenced below, so a window that never appeared has to end the test
    // here.
    ASSERT_TRUE(window && pane);
    EXPECT_EQ(window->Geometry.size(), QSize(1920, 1080));
    EXPECT_EQ(pane->Geometry, QRect(150, 120, 420, 300));
    program.terminate();
    const Ended ended = Finish(program);
    EXPECT_EQ(ended.code, 0) << ended.output.constData();
}

TEST_F(EndToEnd, TheTestSignalReceiverShowsALiveBandThatTunes)
{
    Play("live");
    // The receiver's state is stored with the rest.
    EXPECT_TRUE(settings.Read("ApplicationState.json").startsWith("{"));
}

TEST_F(EndToEnd, EachDialogOpensFromTheApplicationMenuAndFromThePanesMenu)
{
    Play("dialogs");
}
