#pragma once

// The fixture of the end-to-end tests: an X server and a settings folder of each test's own, the real
// program and the driver that plays a user on it (tests/e2e/driver/).

#include "VirtualDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace EndToEndFixture {

inline constexpr int Generous = 180000; // ms: a start under the sanitizers on a loaded machine

inline QString Program(const char* name)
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
    // Stores `contents` as the document, the folder made as needed.
    void Write(const char* name, const QByteArray& contents) const
    {
        QDir().mkpath(_config.path() + QStringLiteral("/Orvanta"));
        QFile file(Document(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(contents);
    }
    // The names of the copies kept aside of the document.
    QStringList Aside(const char* name) const
    {
        return QDir(_config.path() + QStringLiteral("/Orvanta"))
            .entryList({QLatin1String(name) + QStringLiteral(".corrupt-*")}, QDir::Files);
    }

private:
    QTemporaryDir _config;
};

inline constexpr const char* Documents[] = {"ApplicationWindow.json", "DockWindow.json", "ApplicationState.json",
                                            "ModuleSettings.json", "GlobalSettings.json"};

struct Ended
{
    bool normally = false;
    int code = -1;
    QByteArray output;
};

inline Ended Finish(QProcess& process, int milliseconds = Generous)
{
    Ended ended;
    if (!process.waitForFinished(milliseconds)) {
        process.kill();
        process.waitForFinished();
        ended.output = "(killed after " + QByteArray::number(milliseconds) + " ms)\n" +
                       process.readAllStandardOutput() + process.readAllStandardError();
        return ended;
    }
    ended.normally = process.exitStatus() == QProcess::NormalExit;
    ended.code = process.exitCode();
    ended.output = process.readAllStandardOutput() + process.readAllStandardError();
    return ended;
}

// Each test on an X server and in a settings folder of its own; `manager` is the window manager the
// display runs, if any (pop-ups, menus and floated panes want one).
template <VirtualDisplay::Manager manager = VirtualDisplay::Manager::None> class EndToEndOn : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(display.IsRunning()) << display.Error().toStdString(); }

    // Plays `scenario` of the driver to its end, which must be a clean one, and returns what it
    // printed; its screenshots go to a folder of the same name.
    QByteArray Play(const char* scenario, const QStringList& arguments = {})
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
        return played.output;
    }

    VirtualDisplay display{manager};
    Settings settings;
};

using EndToEnd = EndToEndOn<>;
using EndToEndManaged = EndToEndOn<VirtualDisplay::Manager::Openbox>;

} // namespace EndToEndFixture
