#pragma once

#include "engine/Command.h"
#include "engine/ViewModelBase.h"
#include "viewmodels/DeviceDockFactory.h"

#include <QPointer>
#include <QString>

class IApplicationShell;
class IGlobalSettingsProvider;
class ILayoutProvider;
class ITessaroBackend;
class RootDock;

// The main window: installs the engine interface for the user-interface side, owns the docking
// factory and so the layout, restores it at start-up and stores or resets it at shutdown (closing
// the receivers and storing their state on the way), and carries the title, the master mute and
// the in-window overlay of the receiver panes' notices. At the start it tells the user once, through
// the shell, what was found of the stored documents (the global settings, the layout, the modules'
// files). Names: MainWindowPropertyNames.h.
class MainWindowViewModel : public ViewModelBase
{
    Q_OBJECT

public:
    struct Services
    {
        // Null: the global settings single instance.
        IGlobalSettingsProvider* globalSettings = nullptr;
        DeviceDockFactory::Services factory;
    };

    MainWindowViewModel(ITessaroBackend* backend, ILayoutProvider* layoutProvider, IApplicationShell* shell,
                        QObject* parent = nullptr);
    MainWindowViewModel(ITessaroBackend* backend, ILayoutProvider* layoutProvider, IApplicationShell* shell,
                        const Services& services, QObject* parent = nullptr);
    ~MainWindowViewModel() override;

    DeviceDockFactory* DockFactory() const { return _dockFactory; }
    IApplicationShell* Shell() const { return _shell; }

    ::RootDock* Layout() const;
    // Raised also when unchanged.
    void SetLayout(::RootDock* value);
    // "Orvanta (" + the engine's build hash + ")".
    QString OrvantaTitle() const;
    Command* ToggleMuteCommand() const { return _toggleMuteCommand; }
    // The engine's master mute of every output device.
    bool IsMuted() const { return _isMuted; }
    void SetIsMuted(bool value);
    // The grid column of the mute button in a custom title bar.
    int MuteColumn() const;
    bool CustomTitleBarIsVisible() const;
    // The notice shown in the window (a message or a sign-in), owned by this view model.
    ViewModelBase* OverlayViewModel() const { return _overlayViewModel; }
    // The previous notice is dropped, without its close action.
    void SetOverlayViewModel(ViewModelBase* value);
    bool OverlayViewModelVisible() const { return _overlayViewModelVisible; }
    void SetOverlayViewModelVisible(bool value);

    // The engine's document of the layout, in the settings folder.
    static constexpr const char* StoredLayoutFile = "DockWindow.json";

    void ToggleMute();
    // Restores the stored layout or builds the default one. A stored layout given up, or restored
    // without what did not read, is kept aside beside the engine's document (as an unreadable
    // document is) and the user is told through the shell; when it cannot be kept aside it is not
    // stored over.
    void RestoreLayout();
    void SaveLayout();
    // The shutdown: session panes out, the layout stored (or "null" after a reset), the receivers
    // closed with their state stored, the global settings last. A store that fails is reported to
    // the shell and does not stop the others; a second run stores nothing.
    void CloseLayout();
    // The next shutdown stores no layout; asks the shell to quit.
    void ResetDockLayout();
    void CloseAllVRXs();
    void CloseSecondarySP();
    void SetWindowsToTop(::RootDock* root);
    void CloseAllMainRadioViews(DockBase* dock);

private:
    // Runs one store of the shutdown; an engine error ends that store only and is reported as a
    // failed save of `document`.
    template <typename Store> void Attempt(const char* document, Store store);
    // To the shell, or on standard error without one; nothing for an empty text.
    void ReportStartNotice(const QString& message);

    ITessaroBackend* _backend;
    IApplicationShell* _shell;
    IGlobalSettingsProvider* _globalSettings;
    DeviceDockFactory* _dockFactory = nullptr;
    bool _saveLayout = true;
    bool _keepStoredLayout = false;
    bool _closed = false;
    bool _isMuted = false;
    QPointer<ViewModelBase> _overlayViewModel;
    bool _overlayViewModelVisible = false;
    Command* _toggleMuteCommand = nullptr;
};
