// Runs Orvanta as the program does (engine first, the application object, the main window) and
// then plays one scenario on it as a user would, before quitting through the application menu.
// Usage: OrvantaDriver <scenario> <folder for screenshots> [arguments of the scenario]. Prints
// "check: ..." for each failed check and ends with the number of failed checks (0 when all held).
// Each scenario file registers its own scenarios (see DriverSupport.h).

#include "DriverSupport.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "app/Program.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <cstdio>

using namespace Driver;

namespace {

void QuitThroughTheMenu(App& app)
{
    for (QAction* action : app.Window()->ApplicationMenuView()->actions()) {
        if (action->text() == QLatin1StringView("Quit")) {
            action->trigger();
            return;
        }
    }
    Check(false, QStringLiteral("the application menu has Quit"));
    app.OnCloseClicked();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: OrvantaDriver <scenario> <screenshot folder> [arguments]\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    Scenario::Arguments arguments;
    arguments.folder = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i)
        arguments.extras << QString::fromLocal8Bit(argv[i]);
    QDir().mkpath(arguments.folder);
    const Scenario* scenario = Scenario::Find(name);
    // The program itself sees no arguments of the driver's.
    const int code = Program::Main(1, argv, [&](App& app) {
        if (scenario)
            scenario->Run()(app, arguments);
        else
            Check(false, "a known scenario: " + name);
        QuitThroughTheMenu(app);
    });
    Check(code == 0, QStringLiteral("the program ends with 0, not %1").arg(code));
    return Failures();
}
