/*
 * Carries the main window's state from start to shutdown: it restores the dock layout, holds the
 * mute and overlay state, and on closing takes the panes down and stores the layout and settings.
 * Two flags steer the storing: a reset clears _saveLayout, so that an empty layout is written, and
 * _keepStoredLayout stops SaveLayout from replacing a layout that could not be kept aside.
 * CloseLayout does the shutdown once, with each save guarded separately. Messages go to the shell
 * or, without one, to stderr.
 */
#include "viewmodels/MainWindowViewModel.h"

#include "controllers/GlobalSettingsProviderSingleton.h"
#include "controllers/ITessaroBackendSingleton.h"
#include "controllers/ModuleControllerSingleton.h"
#include "engine/IGlobalSettingsProvider.h"
#include "engine/ITessaroBackend.h"
#include "models/AtomicFile.h"
#include "viewmodels/IApplicationShell.h"
#include "viewmodels/MainWindowPropertyNames.h"

#include <cstdio>
#include <exception>

// With empty Services, the other constructor falls back to the shared singletons.
MainWindowViewModel::MainWindowViewModel(ITessaroBackend* backend, ILayoutProvider* layoutProvider,
                                         IApplicationShell* shell, QObject* parent)
    : MainWindowViewModel(backend, layoutProvider, shell, Services(), parent)
{}

MainWindowViewModel::MainWindowViewModel(ITessaroBackend* backend, ILayoutProvider* layoutProvider,
                                         IApplicationShell* shell, const Services& services, QObject* parent)
    : ViewModelBase(parent), _backend(backend), _shell(shell)
{
    ITessaroBackendSingleton::Initialise(backend);
    // A provider passed in by the caller wins over the singleton; the object is used here but not
    // owned.
    _globalSettings = services.globalSettings ? services.globalSettings : &GlobalSettingsProviderSingleton::Instance();
    connect(_globalSettings, &IGlobalSettingsProvider::OnRequestRequestDockLayout, this,
            &MainWindowViewModel::ResetDockLayout);
    _saveLayout = true;
    ReportStartNotice(_globalSettings->LoadNotice());
    ReportStartNotice(_backend->StoreConfigServerListAsRead());
    _dockFactory = new DeviceDockFactory(this, layoutProvider, services.factory, this);
    RestoreLayout();
    // The modules have read their files while the layout was made.
    ModuleController* modules = services.factory.panes.moduleController ? services.factory.panes.moduleController
                                                                        : &ModuleControllerSingleton::Instance();
    for (const QString& notice : modules->TakeDocumentNotices())
        ReportStartNotice(notice);
    _toggleMuteCommand = new Command([this](const QVariant&) { ToggleMute(); }, {}, this);
}

// Deleting the factory here runs while the members of this class still exist. Left to the QObject
// base, its children would go after those members.
MainWindowViewModel::~MainWindowViewModel()
{
    // The tree and its panes go before the overlay they may point at.
    delete _dockFactory;
    _dockFactory = nullptr;
}

::RootDock* MainWindowViewModel::Layout() const
{
    return _dockFactory->Root();
}

void MainWindowViewModel::SetLayout(::RootDock* value)
{
    _dockFactory->SetRoot(value);
    RaisePropertyChanged(MainWindowProperty::Layout);
}

QString MainWindowViewModel::OrvantaTitle() const
{
    return QStringLiteral("Orvanta (") + _backend->GetBuildHash() + QLatin1Char(')');
}

void MainWindowViewModel::SetIsMuted(bool value)
{
    if (value == _isMuted)
        return;
    // The backend goes first: if it throws, the field and the view keep the old state.
    _backend->SetAudioMasterMute(value);
    _isMuted = value;
    RaisePropertyChanged(MainWindowProperty::IsMuted);
}

int MainWindowViewModel::MuteColumn() const
{
#ifdef Q_OS_WIN
    return 3;
#else
    return 4;
#endif
}

bool MainWindowViewModel::CustomTitleBarIsVisible() const
{
#ifdef Q_OS_LINUX
    return false;
#else
    return true;
#endif
}

void MainWindowViewModel::SetOverlayViewModel(ViewModelBase* value)
{
    if (value == _overlayViewModel)
        return;
    ViewModelBase* previous = _overlayViewModel;
    _overlayViewModel = value;
    // The overlay now belongs to this object; a null value just removes the current one.
    if (value)
        value->setParent(this);
    if (previous) {
        // Cutting its connections stops the old overlay from signalling while it waits for
        // deletion. The deletion is deferred because this call may come from one of its own
        // signals.
        QObject::disconnect(previous, nullptr, nullptr, nullptr);
        previous->deleteLater();
    }
    RaisePropertyChanged(MainWindowProperty::OverlayViewModel);
}

void MainWindowViewModel::SetOverlayViewModelVisible(bool value)
{
    SetField(_overlayViewModelVisible, value, MainWindowProperty::OverlayViewModelVisible);
}

void MainWindowViewModel::ToggleMute()
{
    SetIsMuted(!IsMuted());
}

void MainWindowViewModel::RestoreLayout()
{
    // An empty text (a file of no bytes) is no layout, as "null" is: the default one is built.
    const QString text = _backend->GetDockWindowConfig();
    _dockFactory->DeserialiseLayout(text);
    // Raised whatever the outcome, since the default layout is a new tree as well.
    RaisePropertyChanged(MainWindowProperty::Layout);
    const QString error = _dockFactory->RestoreError();
    const QStringList dropped = _dockFactory->RestoreDropped();
    if (error.isEmpty() && dropped.isEmpty())
        return;

    // The user's layout is not stored again as it was: its text is kept aside first.
    QString message = error.isEmpty()
                          ? QStringLiteral("Part of the stored window layout could not be used and was left out: %1.")
                                .arg(dropped.join(QStringLiteral("; ")))
                          : QStringLiteral("The stored window layout could not be used (%1); the default layout is "
                                           "shown.")
                                .arg(error);
    const QString folder = _backend->GetSettingsPath();
    QString aside;
    // Stays as the reason when the folder is empty, because the condition below then never calls
    // WriteAside.
    QString why = QStringLiteral("the settings folder is not known");
    if (!folder.isEmpty() && AtomicFile::WriteAside(folder + QLatin1Char('/') + QLatin1String(StoredLayoutFile),
                                                    text.toUtf8(), &aside, &why)) {
        message += QStringLiteral("\nThe stored layout was kept in %1.").arg(aside);
    } else {
        // From now on SaveLayout leaves the stored text alone. A reset still overwrites it, as
        // CloseLayout writes "null" without going through SaveLayout.
        _keepStoredLayout = true;
        message += QStringLiteral("\nIts text could not be kept aside (%1), so it stays stored as it was.").arg(why);
    }
    ReportStartNotice(message);
}

void MainWindowViewModel::ReportStartNotice(const QString& message)
{
    if (message.isEmpty())
        return;
    if (_shell)
        _shell->ReportStartNotice(message);
    else
        std::fprintf(stderr, "orvanta: %s\n", message.toUtf8().constData());
}

void MainWindowViewModel::SaveLayout()
{
    if (!_dockFactory->Root() || _keepStoredLayout)
        return;
    const QString text = _dockFactory->SerialiseLayout();
    // An empty text is not stored, so the previous layout stays.
    if (!text.isEmpty())
        _backend->SetDockWindowConfig(text, QString::number(DeviceDockFactory::LayoutVersion));
}

// Turns an exception from one save into a message, so the later steps of the shutdown still run.
// Exceptions not derived from std::exception pass through.
template <typename Store> void MainWindowViewModel::Attempt(const char* document, Store store)
{
    try {
        store();
    } catch (const std::exception& error) {
        // The engine refused this document; the others are still stored.
        const QString why = QString::fromUtf8(error.what());
        if (_shell)
            _shell->ReportSaveFailure(QString::fromLatin1(document), why);
        else
            std::fprintf(stderr, "orvanta: %s could not be saved: %s\n", document, why.toUtf8().constData());
    }
}

void MainWindowViewModel::CloseLayout()
{
    if (_closed)
        return;
    _closed = true;
    if (::RootDock* root = _dockFactory->Root()) {
        // Virtual receivers and the secondary pane go before the layout is written, so they are
        // not part of what is stored.
        CloseAllVRXs();
        CloseSecondarySP();
        SetWindowsToTop(root);
        if (_saveLayout) {
            Attempt("the layout", [this] { SaveLayout(); });
        } else {
            // After a reset the text "null" is stored, which the next start reads as no layout and
            // answers with the default one.
            Attempt("the layout",
                    [this] { _backend->SetDockWindowConfig(QStringLiteral("null"), QStringLiteral("0")); });
            Attempt("the window geometry", [this] { _backend->SetApplicationWindowConfig(QStringLiteral("null")); });
        }
        // The remaining panes close after the layout is stored, as closing them changes their
        // receivers.
        CloseAllMainRadioViews(root);
    }
    // Outside the block above, so the settings are stored even when there is no layout.
    Attempt("the global settings", [this] { _globalSettings->SaveGlobalSettings(); });
}

void MainWindowViewModel::ResetDockLayout()
{
    // Just marks the reset; the stored layout is replaced later, when CloseLayout runs.
    _saveLayout = false;
    if (_shell)
        _shell->Quit();
}

void MainWindowViewModel::CloseAllVRXs()
{
    QList<IDockable*> panes;
    _dockFactory->FindDocksByPrefix(QString::fromLatin1(DeviceDockFactory::VirtualReceiverPrefix), panes);
    // The panes were collected into a separate list first, so removing them from the dock does not
    // disturb this loop.
    for (IDockable* pane : panes) {
        _dockFactory->RemoveDockable(pane);
        pane->deleteLater();
    }
}

void MainWindowViewModel::CloseSecondarySP()
{
    DockableLocator* locator = _dockFactory->GetDockableLocator();
    const QString id = QString::fromLatin1(DeviceDockFactory::SecondaryPaneId);
    if (!locator || !locator->Contains(id))
        return;
    if (MainRadioViewModel* primary = _dockFactory->MainPane())
        primary->RemoveSecondaryDevice();
    // Covers a pane the primary does not hold itself, for which RemoveSecondaryDevice returns
    // without doing anything.
    _dockFactory->RemoveDockableById(id);
}

void MainWindowViewModel::SetWindowsToTop(::RootDock* root)
{
    for (DockWindow* window : root->Windows())
        window->SetTopmost(true);
}

void MainWindowViewModel::CloseAllMainRadioViews(DockBase* dock)
{
    for (IDockable* dockable : dock->VisibleDockables()) {
        if (auto* child = qobject_cast<DockBase*>(dockable)) {
            CloseAllMainRadioViews(child);
        } else if (auto* pane = qobject_cast<MainRadioViewModel*>(dockable)) {
            // Each pane has its own Attempt, so a failure in one does not keep the others from
            // closing.
            Attempt("the receiver settings", [pane] { pane->Close(); });
        }
    }
}
