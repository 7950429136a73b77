#include "app/Program.h"

#include "app/App.h"
#include "app/QuitSignals.h"
#include "engine/ITessaroBackend.h"
#include "engine/TessaroBackendSingleton.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <exception>

namespace {

int Failed(const std::exception& error)
{
    std::fprintf(stderr, "orvanta: %s\n", error.what());
    return 1;
}

int RunServer(ITessaroBackend& backend, int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    try {
        backend.ExecuteServer(arguments);
    } catch (const std::exception& error) {
        return Failed(error);
    }
    return 0;
}

int RunWindowed(ITessaroBackend& backend, int argc, char** argv, const std::function<void(App&)>& started)
{
    // Read while the window is being built, for the device pane: the audio outputs and the devices.
    backend.PrefetchAudioDeviceList();
    backend.PrefetchDeviceList();
    QApplication application(argc, argv);
    App app(&backend);
    try {
        app.Initialize(&application);
        app.OnFrameworkInitializationCompleted();
    } catch (const std::exception& error) {
        return Failed(error);
    }
    // A log-out's SIGTERM, Ctrl+C and a closed terminal quit as the menu's Quit does.
    QuitSignals quitSignals([&app] { app.QuitQuietly(); });
    app.ShowMainWindow();
    if (started)
        QTimer::singleShot(0, &app, [&app, &started] { started(app); });
    return QApplication::exec();
}

} // namespace

int Program::Main(int argc, char** argv)
{
    return Main(argc, argv, {});
}

int Program::Main(int argc, char** argv, const std::function<void(App&)>& started)
{
    ITessaroBackend* backend = nullptr;
    try {
        backend = TessaroBackendSingleton::Instance();
        backend->Start();
    } catch (const std::exception& error) {
        // No engine: nothing can run, in either mode.
        return Failed(error);
    }
    if (argc > 1 && argv[1] && QByteArray(argv[1]) == "--server")
        return RunServer(*backend, argc, argv);
    return RunWindowed(*backend, argc, argv, started);
}
