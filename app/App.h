#pragma once

#include "app/DialogOpener.h"
#include "app/ViewLocator.h"
#include "viewmodels/IApplicationShell.h"
#include "viewmodels/MainWindowViewModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class ApplicationMenu;
class Command;
class ILayoutProvider;
class ITessaroBackend;
#include "app/MainWindow.h"
class QApplication;

// The application object: the application's name, look, view lookup and initial menu; the
// windowed program it builds (layout provider, main-window view model, main window with its stored
// geometry, the shutdown that stores geometry, layout and settings); and the shell the view models
// ask for windows, the native menu and quitting.
class App : public QObject, public IApplicationShell
{
    Q_OBJECT

public:
    struct Services
    {
        // Null: a DesktopLayoutProvider.
        ILayoutProvider* layoutProvider = nullptr;
        MainWindowViewModel::Services window;
    };

    explicit App(ITessaroBackend* backend, QObject* parent = nullptr);
    App(ITessaroBackend* backend, const Services& services, QObject* parent = nullptr);
    ~App() override;

    // The application layout: its name, the dark look (with a null application: left as it is), the
    // application font, the view lookup and the initial menu. Once, before any window exists.
    void Initialize(QApplication* application);
    // Builds the windowed program; the main window is registered with the engine last. Engine errors
    // pass to the caller.
    void OnFrameworkInitializationCompleted();
    // Shows the main window (maximised and centred unless a stored geometry placed it), then what
    // the start found of the stored documents, in one message box.
    void ShowMainWindow();

    ViewLocator& Views() { return _views; }
    ApplicationMenu* Menu() const { return _menu; }
    MainWindow* Window() const { return _mainWindow; }
    MainWindowViewModel* WindowViewModel() const { return _viewModel.get(); }
    DialogOpener& Dialogs() { return _dialogs; }

    // The initial menu's handlers.
    void OnAboutClicked();
    void OnServerListEditorClicked();
    void OnGlobalSettingsClicked();
    void OnCloseClicked();
    // Quits as OnCloseClicked does, telling failed saves on standard error only (a signal asked).
    void QuitQuietly();

    // IApplicationShell
    void OpenAboutDialog() override;
    void OpenGlobalSettingsDialog(std::unique_ptr<GlobalSettingsViewModel> viewModel) override;
    void OpenServerListDialog(std::unique_ptr<ServerListEditorViewModel> viewModel) override;
    QString OpenIqFileDialog() override;
    void SetNativeMenu(const QList<MenuItemViewModel*>& items) override;
    void Quit() override;
    // On standard error at once; in a message box at the window's closing (not after a quit signal).
    void ReportSaveFailure(const QString& document, const QString& error) override;
    // On standard error at once; in a message box over the main window once it shows.
    void ReportStartNotice(const QString& message) override;

    // The main window's closing: the geometry, then the layout and the settings; once.
    void OnClosing();
    // The application's exit: the layout and the settings again (stored only once).
    void OnExit();

private:
    void RegisterViews();

    ITessaroBackend* _backend;
    Services _services;
    std::unique_ptr<ILayoutProvider> _ownLayoutProvider;
    ViewLocator _views;
    DialogOpener _dialogs;
    Command* _aboutCommand = nullptr;
    Command* _serverListEditorCommand = nullptr;
    Command* _globalSettingsCommand = nullptr;
    Command* _quitCommand = nullptr;
    ApplicationMenu* _menu = nullptr;
    std::unique_ptr<MainWindowViewModel> _viewModel;
    QPointer<MainWindow> _mainWindow;
    bool _geometryRestored = false;
    bool _closed = false;
    bool _quietClose = false;
    // The failed saves of the closing, as the message box tells them.
    QStringList _saveFailures;
    // What the start found of the stored documents, for the user.
    QStringList _startNotices;
};
