// Shows the "Profiles" or the "AGC" pane on the real engine's Test Signal Receiver, in a settings folder
// of its own, for a look or a screenshot:
//     ProfilesHarness profiles|agc [--stopped] [--screenshot file.png] [--delay ms]
// The receiver runs unless --stopped; the profiles pane starts with two stored profiles, the second
// selected.

#include "Controls/IconFont.h"
#include "Styles/Theme.h"
#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ITessaroBackendSingleton.h"
#include "controllers/ModuleController.h"
#include "controllers/RadioDeviceController.h"
#include "engine/TessaroBackendSingleton.h"
#include "modules/profiles/AudioAgcProfilesView.h"
#include "modules/profiles/ProfilesView.h"
#include "modules/profiles/ProfilesViewModel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

// Builds the controllers, selects the test receiver, puts one pane on top and runs the event loop.
// The controllers are plain locals that hold pointers to those declared before them, so the order
// of declaration also sets a fitting order of destruction. The exit code is 2 for a missing or
// unknown pane name, otherwise that of the event loop.
int main(int argc, char** argv)
{
    QTemporaryDir settings;
    // Has to come before the backend starts, so that the configuration folder is already the
    // temporary one when the engine looks for it.
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    ITessaroBackend* backend = TessaroBackendSingleton::Instance();
    backend->Start();
    ITessaroBackendSingleton::Initialise(backend);
    QApplication application(argc, argv);
    Theme::Apply(application);
    IconFont::Load();

    QCommandLineParser parser;
    parser.addPositionalArgument("pane", "profiles or agc");
    const QCommandLineOption stopped("stopped", "Leave the receiver stopped.");
    const QCommandLineOption screenshot("screenshot", "Save a picture of the pane and end.", "file");
    const QCommandLineOption delay("delay", "Milliseconds before the picture.", "ms", "500");
    parser.addOptions({stopped, screenshot, delay});
    parser.addHelpOption();
    parser.process(application);
    // Without an argument value(0) gives an empty string, which matches neither pane and so leads
    // to the help text.
    const QString which = parser.positionalArguments().value(0);
    if (which != QLatin1String("profiles") && which != QLatin1String("agc")) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }

    GlobalSettingsProvider globalSettings(backend);
    DisplayRouterController router;
    AudioAgcProfilesController agc(&globalSettings);
    ModuleController modules(backend, &globalSettings, &router, &agc);
    RadioDeviceController receiver(backend, nullptr, &router, &modules, &agc);
    receiver.RefreshDeviceList();
    QElapsedTimer waited;
    waited.start();
    // The device list is filled while events are processed, so the loop keeps them running in
    // slices of up to 20 ms. After 20 seconds it goes on with whatever has been found.
    while (!receiver.RefreshDevicesComplete() && waited.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Stays -1 if no device in the list has the name.
    std::int32_t test = -1;
    const QList<AvailableDeviceModel> devices = receiver.Devices();
    for (qsizetype i = 0; i < devices.size(); ++i) {
        if (devices.at(i).DisplayName == QLatin1String("Test Signal Receiver"))
            test = static_cast<std::int32_t>(i);
    }
    receiver.SetSelectedDeviceIndex(test);

    std::unique_ptr<QWidget> view;
    std::unique_ptr<ProfilesViewModel> profiles;
    std::unique_ptr<AudioAgcProfilesViewModel> editor;
    if (which == QLatin1String("profiles")) {
        profiles = std::make_unique<ProfilesViewModel>();
        profiles->SetModuleController(&modules);
        // Started even with --stopped, because the profiles below are captured from the receiver.
        // It is stopped again once they are stored.
        receiver.Start(test);
        for (const auto& [name, demodulator] : {std::pair("Broadcast FM", ITessaroBackend::Demodulator::WFM),
                                                std::pair("40m <LSB> & CW", ITessaroBackend::Demodulator::LSB)}) {
            // Set before AddProfile(), which captures the receiver's current state, so each
            // profile gets its own demodulator. The name then takes the path of the pane: a new
            // row, the typed text, the commit. The second name has "<", ">" and "&" in it to show
            // that names appear as plain text.
            receiver.SetDemodulator(demodulator);
            profiles->AddProfile();
            profiles->SetNameField(QString::fromUtf8(name));
            profiles->CommitNameEdit(QString::fromUtf8(name));
        }
        if (parser.isSet(stopped))
            receiver.Stop();
        view = std::make_unique<ProfilesView>(profiles.get());
        view->resize(640, 420);
    } else {
        editor = std::make_unique<AudioAgcProfilesViewModel>();
        editor->SetModuleController(&modules);
        // This pane needs no captured profiles, so with --stopped the receiver is never started.
        if (!parser.isSet(stopped))
            receiver.Start(test);
        view = std::make_unique<AudioAgcProfilesView>(editor.get());
        view->resize(420, 560);
    }
    view->setWindowTitle(which);
    view->show();
    if (parser.isSet(screenshot)) {
        // The view is the timer's context object, so nothing fires once it is gone. The lambda may
        // capture by reference because main's locals outlive exec(). A delay that is not a number
        // counts as 0.
        QTimer::singleShot(parser.value(delay).toInt(), view.get(), [&] {
            view->grab().save(parser.value(screenshot));
            QApplication::quit();
        });
    }
    const int code = QApplication::exec();
    // The view goes before the view model it points to, and both go before the receiver closes.
    // For the pane that was not chosen, the pointer is null and reset() does nothing.
    view.reset();
    profiles.reset();
    editor.reset();
    receiver.Close();
    return code;
}
