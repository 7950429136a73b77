#include "app/Program.h"

#include "app/App.h"
#include "app/QuitSignals.h"
#include "engine/ITessaroBackend.h"
#include "engine/TessaroBackendSingleton.h"

#include <QApplication>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <cstdio>
#include <exception>
#include <fontconfig/fontconfig.h>
#include <future>
#include <thread>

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

ITessaroBackend& StartEngine()
{
    ITessaroBackend* backend = TessaroBackendSingleton::Instance();
    backend->Start();
    return *backend;
}

int RunWindowed(int argc, char** argv, const std::function<void(App&)>& started)
{
    // The engine loads while the application object connects to the display; then the device pane's
    // lists are read while the window is built: the audio outputs and the devices. The pool those
    // readings run on belongs to this thread.
    QThreadPool::globalInstance();
    // Fontconfig reads its configuration and font list meanwhile too, which the theme's fonts need
    // first on this thread; nothing here touches fontconfig before it is done.
    std::jthread fontConfiguration([] { FcInit(); });
    std::future<ITessaroBackend*> engine = std::async(std::launch::async, [] {
        ITessaroBackend& backend = StartEngine();
        backend.PrefetchAudioDeviceList();
        backend.PrefetchDeviceList();
        return &backend;
    });
    QApplication application(argc, argv);
    fontConfiguration.join();
    ITessaroBackend* backend = nullptr;
    try {
        backend = engine.get();
    } catch (const std::exception& error) {
        // No engine: nothing can run.
        return Failed(error);
    }
    App app(backend);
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
    if (argc <= 1 || !argv[1] || QByteArray(argv[1]) != "--server")
        return RunWindowed(argc, argv, started);
    ITessaroBackend* backend = nullptr;
    try {
        backend = &StartEngine();
    } catch (const std::exception& error) {
        // No engine: nothing can run.
        return Failed(error);
    }
    return RunServer(*backend, argc, argv);
}
