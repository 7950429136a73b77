#include "VirtualDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

constexpr int Generous = 180000; // ms: a start under the sanitizers on a loaded machine

QString Program(const char* name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
}

// The folder of the program's settings documents inside a fresh configuration folder.
class Settings
{
public:
    QString ConfigPath() const { return _config.path(); }
    QString Document(const char* name) const { return _config.path() + QStringLiteral("/Orvanta/") + name; }
    QByteArray Read(const char* name) const
    {
        QFile file(Document(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir _config;
};

constexpr const char* Documents[] = {"ApplicationWindow.json", "DockWindow.json", "ApplicationState.json",
                                     "ModuleSettings.json", "GlobalSettings.json"};

struct Ended
{
    bool normally = false;
    int code = -1;
    QByteArray output;
};

Ended Finish(QProcess& process, int milliseconds = Generous)
{
    Ended ended;
    if (!process.waitForFinished(milliseconds)) {
        process.kill();
        process.waitForFinished();
        return ended;
    }
    ended.normally = process.exitStatus() == QProcess::NormalExit;
    ended.code = process.exitCode();
    ended.output = process.readAllStandardOutput() + process.readAllStandardError();
    return ended;
}

// Each test on an X server and in a settings folder of its own.
class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(display.IsRunning()) << display.Error().toStdString(); }

    // Plays `scenario` of the driver to its end, which must be a clean one; its screenshots go to a
    // folder of the same name.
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

    VirtualDisplay display;
    Settings settings;
};

} // namespace

TEST_F(EndToEnd, TheProgramOpensItsWindowAndClosingStoresEveryDocument)
{
    QProcess program;
    program.setProcessEnvironment(display.Environment(settings.ConfigPath()));
    program.start(Program("orvanta"), {});
    ASSERT_TRUE(program.waitForStarted(Generous));
    const auto window = display.WaitForWindow(QStringLiteral("Orvanta ("), Generous);
    ASSERT_TRUE(window) << "no main window";
    EXPECT_TRUE(window->Name.endsWith(QLatin1Char(')'))) << window->Name.toStdString();
    // Maximised on the first start; without a window manager it is made as large as the screen.
    EXPECT_EQ(window->Geometry.size(), QSize(1920, 1080));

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
    const auto window = display.WaitForWindow(QStringLiteral("Orvanta ("), Generous);
    const auto pane = display.WaitForWindow(QStringLiteral("Aux SP"), Generous);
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
