// Shows one of the program's dialogs on the real engine, in a settings folder of its own, for a look
// or a screenshot: DialogsHarness about|preferences|remote [--screenshot file.png] [--delay ms].
// The Remote Devices window starts with two servers, the second selected.

#include "Styles/Theme.h"
#include "app/AboutDialogView.h"
#include "app/GlobalSettingsView.h"
#include "app/ServerListEditorView.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ITessaroBackendSingleton.h"
#include "engine/ITessaroBackend.h"
#include "engine/TessaroBackendSingleton.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    // Declared first so that it is destroyed last: the folder is removed only after the
    // application object and everything else in main has gone.
    QTemporaryDir settings;
    // Set before the engine is created and started, so that a lookup of the configuration folder
    // from then on finds the temporary one and the user's own settings stay untouched.
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    ITessaroBackend* backend = TessaroBackendSingleton::Instance();
    backend->Start();
    ITessaroBackendSingleton::Initialise(backend);
    QApplication application(argc, argv);
    Theme::Apply(application);
    // The program's own text font, as the application object sets it.
    if (QFontDatabase::families().contains(QStringLiteral("Inter"))) {
        // Starts from a copy of the current application font, so only the family changes and the
        // size and weight stay. The font database needs the application object, hence the place
        // after its construction.
        QFont font = QApplication::font();
        font.setFamily(QStringLiteral("Inter"));
        QApplication::setFont(font);
    }

    QCommandLineParser parser;
    parser.addPositionalArgument("dialog", "about, preferences or remote");
    const QCommandLineOption screenshot("screenshot", "Save a picture of the window and end.", "file");
    const QCommandLineOption delay("delay", "Milliseconds before the picture.", "ms", "500");
    parser.addOptions({screenshot, delay});
    parser.addHelpOption();
    // Ends the process itself for --help or an unknown option, so the code below sees only a
    // command line that parsed.
    parser.process(application);
    const QString which = parser.positionalArguments().value(0);

    // Lives on the stack of main, so it outlasts the event loop in which the preferences window
    // uses it.
    GlobalSettingsProvider globalSettings(backend);
    DialogWindow* window = nullptr;
    if (which == QLatin1String("about")) {
        window = new AboutDialogView(new AboutDialogViewModel(), nullptr);
    } else if (which == QLatin1String("preferences")) {
        window = new GlobalSettingsView(new GlobalSettingsViewModel(&globalSettings), nullptr);
    } else if (which == QLatin1String("remote")) {
        {
            // This model only fills the server list and saves it. The setters take no index, so
            // each group must follow the AddServer whose entry it fills. The model is gone at the
            // end of the block, before the window's own model is made over the same engine.
            ServerListEditorViewModel servers(backend);
            servers.AddServer();
            servers.SetDisplayName(QStringLiteral("Attic receiver"));
            servers.SetIpAddress(QStringLiteral("192.168.1.20"));
            servers.AddServer();
            servers.SetDisplayName(QStringLiteral("Club station"));
            servers.SetHostName(QStringLiteral("sdr.example.org"));
            servers.SetNZeph(true);
            servers.SetUserName(QStringLiteral("guest"));
            servers.SetPassword(QStringLiteral("secret"));
            servers.SaveConfigFile();
        }
        auto* editor = new ServerListEditorViewModel(backend);
        // Indexes count from 0, so 1 selects "Club station", the second server saved above.
        editor->SetSelectedServerIndex(1);
        window = new ServerListEditorView(editor, nullptr);
    } else {
        // Reached for an unknown name and also for a missing one, as value(0) of an empty list
        // gives an empty string. No window exists yet, so main returns before show().
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }
    window->show();
    if (parser.isSet(screenshot)) {
        // The lambda captures locals of main by reference, which holds because they live until
        // exec() returns. With the window as context the timer does nothing once the window is
        // destroyed. A delay that is not a number becomes 0, which takes the picture as soon as
        // the event loop runs.
        QTimer::singleShot(parser.value(delay).toInt(), window, [&] {
            window->grab().save(parser.value(screenshot));
            QApplication::quit();
        });
    }
    return QApplication::exec();
}
