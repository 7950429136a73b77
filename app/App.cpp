/*
 * Starts, shows and ends the windowed program, and opens the dialogs that the menu and the view
 * models ask for. Initialize registers the views and makes the menu,
 * OnFrameworkInitializationCompleted builds the view model and the window and restores the
 * geometry, and ShowMainWindow shows the result. On the way out Quit closes the window, whose
 * Closing signal runs OnClosing; that stores the geometry and the arrangement and then ends the
 * event loop. Messages gathered while starting or closing wait in two lists until a message box
 * can show them.
 */
#include "app/App.h"

#include "Controls/LoginBoxView.h"
#include "Controls/MessageBox.h"
#include "Controls/MessageBoxView.h"
#include "Styles/Theme.h"
#include "Views/MainRadioView.h"
#include "app/ApplicationMenu.h"
#include "app/DesktopLayoutProvider.h"
#include "app/DockHost.h"
#include "app/EmptyPaneView.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "controllers/GlobalSettingsProviderSingleton.h"
#include "controllers/WindowConfigController.h"
#include "engine/Command.h"
#include "engine/ITessaroBackend.h"
#include "engine/TessaroBackendSingleton.h"
#include "models/JsonReader.h"
#include "models/WindowConfigModel.h"
#include "modules/memory-lists/StoredFrequenciesView.h"
#include "modules/memory-lists/StoredFrequenciesViewModel.h"
#include "modules/profiles/AudioAgcProfilesView.h"
#include "modules/profiles/ProfilesView.h"
#include "modules/profiles/ProfilesViewModel.h"
#include "modules/recording/IqPlaybackView.h"
#include "modules/recording/IqPlaybackViewModel.h"
#include "modules/recording/RecordingView.h"
#include "modules/recording/RecordingViewModel.h"
#include "modules/recording/ScheduledEventsViewModel.h"
#include "modules/tool-panels/AudioSpectrumView.h"
#include "modules/tool-panels/AuxSpectrumView.h"
#include "modules/tool-panels/DiversityView.h"
#include "modules/tool-panels/MpxSpectrumView.h"
#include "modules/tool-panels/RdsView.h"
#include "viewmodels/GlobalSettingsViewModel.h"
#include "viewmodels/MainRadioViewModel.h"
#include "viewmodels/ServerListEditorViewModel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFutureWatcher>
#include <QScreen>
#include <QThreadPool>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

// How long the end waits for background work of the controllers (a device-list rescan).
constexpr int RescanWaitMs = 20000;

// The application font, from the system's fonts; without it the default family stays.
constexpr const char* ApplicationFontFamily = "Inter";

// Makes a factory that casts the data to one view model type and builds the matching view on it.
// It returns null when the data is null or of another type, since qobject_cast gives null for
// both.
template <typename View, typename ViewModel> ViewLocator::Factory ViewOf()
{
    return [](QObject* data, QWidget* parent) -> QWidget* {
        auto* viewModel = qobject_cast<ViewModel*>(data);
        return viewModel ? new View(viewModel, parent) : nullptr;
    };
}

// Ignores the data. RegisterViews uses it for ScheduledEventsViewModel, whose real view opens in a
// window of its own.
QWidget* EmptyPane(QObject*, QWidget* parent)
{
    return new EmptyPaneView(parent);
}

} // namespace

App::App(ITessaroBackend* backend, QObject* parent) : App(backend, Services(), parent) {}

App::App(ITessaroBackend* backend, const Services& services, QObject* parent)
    : QObject(parent), _backend(backend), _services(services)
{
    // Wraps one of the handlers as a command owned by this object. The argument a command is run
    // with is dropped, because the handlers take none.
    const auto command = [this](void (App::*handler)()) {
        return new Command([this, handler](const QVariant&) { (this->*handler)(); }, {}, this);
    };
    _aboutCommand = command(&App::OnAboutClicked);
    _serverListEditorCommand = command(&App::OnServerListEditorClicked);
    _globalSettingsCommand = command(&App::OnGlobalSettingsClicked);
    _quitCommand = command(&App::OnCloseClicked);
}

App::~App()
{
    // A device-list rescan still running on the pool calls the engine: let it end first.
    QThreadPool::globalInstance()->waitForDone(RescanWaitMs);
    // The window and its views go before the view models they show.
    delete _mainWindow;
    // The view model holds a plain pointer to the layout provider. _ownLayoutProvider is declared
    // before _viewModel, so even without this reset it would be destroyed after it; keep that
    // order of members.
    _viewModel.reset();
}

void App::Initialize(QApplication* application)
{
    QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));
    if (application) {
        Theme::Apply(*application);
        // Checked first because Qt would replace a missing family with one of its own choosing,
        // and not with the default font.
        if (QFontDatabase::families().contains(QLatin1StringView(ApplicationFontFamily))) {
            QFont font = QApplication::font();
            font.setFamily(QString::fromLatin1(ApplicationFontFamily));
            QApplication::setFont(font);
        }
    }
    RegisterViews();
    // The guard keeps a second call from making another menu. A set _menu is also how
    // OnFrameworkInitializationCompleted knows that this method has run.
    if (!_menu)
        _menu =
            new ApplicationMenu(_aboutCommand, _serverListEditorCommand, _globalSettingsCommand, _quitCommand, this);
}

// Each kind of pane that DesktopLayoutProvider makes has its entry here, next to the main radio
// view and the two boxes. A kind added to that provider's table belongs here too.
void App::RegisterViews()
{
    _views.Register<MainRadioViewModel>(ViewOf<MainRadioView, MainRadioViewModel>());
    _views.Register<AuxSpectrumViewModel>(ViewOf<AuxSpectrumView, AuxSpectrumViewModel>());
    _views.Register<AudioSpectrumViewModel>(ViewOf<AudioSpectrumView, AudioSpectrumViewModel>());
    _views.Register<MpxSpectrumViewModel>(ViewOf<MpxSpectrumView, MpxSpectrumViewModel>());
    _views.Register<RdsViewModel>(ViewOf<RdsView, RdsViewModel>());
    _views.Register<DiversityViewModel>(ViewOf<DiversityView, DiversityViewModel>());
    _views.Register<StoredFrequenciesViewModel>(ViewOf<StoredFrequenciesView, StoredFrequenciesViewModel>());
    _views.Register(QString::fromLatin1(ScheduledEventsViewModel::staticMetaObject.className()), EmptyPane);
    _views.Register<RecordingViewModel>(ViewOf<RecordingView, RecordingViewModel>());
    _views.Register<IqPlaybackViewModel>(ViewOf<IqPlaybackView, IqPlaybackViewModel>());
    _views.Register<ProfilesViewModel>(ViewOf<ProfilesView, ProfilesViewModel>());
    _views.Register<AudioAgcProfilesViewModel>(ViewOf<AudioAgcProfilesView, AudioAgcProfilesViewModel>());
    _views.Register<MessageBoxViewModel>(ViewOf<MessageBoxView, MessageBoxViewModel>());
    _views.Register<LoginBoxViewModel>(ViewOf<LoginBoxView, LoginBoxViewModel>());
}

void App::OnFrameworkInitializationCompleted()
{
    if (!_menu)
        Initialize(nullptr);
    // A provider passed in through the services stays its owner's; only the default one is owned
    // here.
    ILayoutProvider* layoutProvider = _services.layoutProvider;
    if (!layoutProvider) {
        _ownLayoutProvider = std::make_unique<DesktopLayoutProvider>();
        layoutProvider = _ownLayoutProvider.get();
    }
    // From here on the view model can call back into this object as its shell. SetNativeMenu drops
    // its items while _menu is null, so the menu has to be made before this line.
    _viewModel = std::make_unique<MainWindowViewModel>(_backend, layoutProvider, this, _services.window);
    _mainWindow = new MainWindow(_viewModel.get(), _menu, _views);
    // The server list and settings handlers do nothing while the dialogs have no owner.
    _dialogs.SetOwner(_mainWindow);
    // A std::exception out of this block only costs the stored placement, and the program starts
    // maximised. Errors from the steps outside it pass to the caller.
    try {
        const QString folder = _backend->GetSettingsPath();
        // Without a settings folder the path stays empty. Joining anyway would give
        // "/ApplicationWindow.json", a file in the root of the file system.
        _windowDocument =
            StoredDocument(folder.isEmpty() ? QString() : folder + QStringLiteral("/ApplicationWindow.json"));
        const auto model = _windowDocument.ReadText(
            _backend->GetApplicationWindowConfig(), [](const QByteArray& bytes, QString* error, JsonRepairs* repairs) {
                return WindowConfigModel::FromJson(JsonReader::DecodeFileText(bytes, repairs), error, repairs);
            });
        if (model)
            WindowConfigController::Load(_mainWindow, *model);
        // Read by ShowMainWindow to choose between the stored placement and a maximised start.
        _geometryRestored = model.has_value();
        // Told once: the next start finds what was read.
        _windowDocument.StoreAsRead([&] {
            QString why;
            const auto document = WindowConfigModel::ToJson(*model, &why);
            if (!document)
                throw std::runtime_error(why.toStdString());
            _backend->SetApplicationWindowConfig(*document);
        });
        ReportStartNotice(_windowDocument.Notice(QStringLiteral("The window opens maximised")));
    } catch (const std::exception&) {
        _geometryRestored = false; // an unreadable geometry is no geometry
    }
    connect(_mainWindow, &MainWindow::Closing, this, &App::OnClosing);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &App::OnExit);
    _backend->RegisterMainWindow(_mainWindow);
}

void App::ShowMainWindow()
{
    if (!_mainWindow)
        return;
    if (!_startNotices.isEmpty()) {
        const QString notices = _startNotices.join(QStringLiteral("\n\n"));
        // Cleared so that a second call does not tell the same notices again; the queued call
        // below works on its own copy.
        _startNotices.clear();
        // Queued, so the box opens from the event loop once the window has been shown further
        // down.
        QMetaObject::invokeMethod(
            this,
            [this, notices] {
                MessageBox::Show(_mainWindow, QStringLiteral("Orvanta"), notices, MessageBox::MessageBoxButtons::Ok,
                                 MessageBox::MessageBoxIcon::Warning);
            },
            Qt::QueuedConnection);
    }
    if (_geometryRestored) {
        if (_mainWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            _mainWindow->FitFrameOnceRestored();
        _mainWindow->show();
        return;
    }
    // Without a window manager the window stays as large as it is made here.
    if (QScreen* screen = _mainWindow->screen()) {
        const QRect available = screen->availableGeometry();
        // The larger value wins on each side: an available area of 1280 x 720 and a minimum size
        // of 1400 x 600 give a window of 1400 x 720.
        _mainWindow->resize(available.size().expandedTo(_mainWindow->minimumSize()));
        QRect frame(QPoint(), _mainWindow->size());
        // Centring also holds for a frame larger than the screen: 1400 pixels over an available
        // 1280 starting at 0 put the left edge at -60, so both sides stick out equally.
        frame.moveCenter(available.center());
        _mainWindow->move(frame.topLeft());
    }
    _mainWindow->FitFrameOnceRestored();
    _mainWindow->showMaximized();
}

void App::OnClosing()
{
    if (_closed || !_viewModel)
        return;
    // Set before the work starts, so a second Closing signal returns at once. Quit reads it too
    // and then no longer asks the window to close.
    _closed = true;
    // A failure here is reported and goes no further, so the layout below is still stored when the
    // geometry is not.
    try {
        if (const auto document = WindowConfigModel::ToJson(
                WindowConfigController::Save(_mainWindow, _mainWindow->NormalFrameOffset()))) {
            QString why;
            // This has to succeed before the new geometry is written. When it fails, the exception
            // skips the write and the reason joins the save failures.
            if (!_windowDocument.KeepOriginal(&why))
                throw std::runtime_error(why.toStdString());
            _backend->SetApplicationWindowConfig(*document);
        }
    } catch (const std::exception& error) {
        ReportSaveFailure(QStringLiteral("the window geometry"), QString::fromUtf8(error.what()));
    }
    // The arrangement is taken without the session's panes, which are never stored.
    _viewModel->CloseAllVRXs();
    _viewModel->CloseSecondarySP();
    if (_mainWindow)
        _mainWindow->View()->Host()->StoreState();
    _viewModel->CloseLayout();
    // Ends the program whatever other windows (floating panes) are open.
    const auto exit = [] { QCoreApplication::exit(0); };
    // Looked at only after the storing steps above, because each of them may add to the list
    // through ReportSaveFailure.
    if (_saveFailures.isEmpty() || _quietClose) {
        // Queued, so the window's close handling finishes before the event loop is told to stop.
        QMetaObject::invokeMethod(this, exit, Qt::QueuedConnection);
        return;
    }
    // The program ends once the user has read why.
    auto* watcher = new QFutureWatcher<MessageBox::MessageBoxResult>(this);
    // Connected before setFuture, so a future that finishes early is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, exit, Qt::QueuedConnection);
    // The box gets no owner, because the main window is closing at this point.
    watcher->setFuture(MessageBox::Show(nullptr, QStringLiteral("Orvanta"), _saveFailures.join(QLatin1Char('\n')),
                                        MessageBox::MessageBoxButtons::Ok, MessageBox::MessageBoxIcon::Error));
}

void App::ReportSaveFailure(const QString& document, const QString& error)
{
    const QString sentence = document + QStringLiteral(" could not be saved: ") + error;
    std::fprintf(stderr, "orvanta: %s\n", sentence.toUtf8().constData());
    // The box shows whole sentences, so "the window geometry" becomes "The window geometry could
    // not be saved: ...". The fixed words are always there, so front() has a character to read
    // even for an empty document name.
    _saveFailures.append(sentence.front().toUpper() + sentence.mid(1));
}

void App::ReportStartNotice(const QString& message)
{
    if (message.isEmpty())
        return;
    std::fprintf(stderr, "orvanta: %s\n", message.toUtf8().constData());
    _startNotices.append(message);
}

// Covers an end of the program that did not pass through the window's closing, such as a direct
// call to QCoreApplication::exit.
void App::OnExit()
{
    if (_viewModel)
        _viewModel->CloseLayout();
}

void App::OnAboutClicked()
{
    _dialogs.OpenAbout();
}

void App::OnServerListEditorClicked()
{
    if (!_dialogs.Owner())
        return;
    _dialogs.OpenServerList(std::make_unique<ServerListEditorViewModel>(TessaroBackendSingleton::Instance()));
}

void App::OnGlobalSettingsClicked()
{
    // The cast gives null without an owner as well as for an owner of another type, so one test
    // covers both.
    auto* window = qobject_cast<MainWindow*>(_dialogs.Owner());
    if (!window || !window->ViewModel())
        return;
    _dialogs.OpenGlobalSettings(std::make_unique<GlobalSettingsViewModel>());
}

void App::OnCloseClicked()
{
    Quit();
}

void App::QuitQuietly()
{
    // Set before Quit, whose work is queued: OnClosing reads the flag later and then ends the
    // program without waiting for someone to press OK.
    _quietClose = true;
    Quit();
}

void App::OpenAboutDialog()
{
    _dialogs.OpenAbout();
}

void App::OpenGlobalSettingsDialog(std::unique_ptr<GlobalSettingsViewModel> viewModel)
{
    _dialogs.OpenGlobalSettings(std::move(viewModel));
}

void App::OpenServerListDialog(std::unique_ptr<ServerListEditorViewModel> viewModel)
{
    _dialogs.OpenServerList(std::move(viewModel));
}

QString App::OpenIqFileDialog()
{
    // Recordings are what a user plays back: the picker opens where they are written.
    IGlobalSettingsProvider* settings = _services.window.globalSettings ? _services.window.globalSettings
                                                                        : &GlobalSettingsProviderSingleton::Instance();
    // A settings provider passed in through the services comes before the shared one.
    return _dialogs.OpenIqFile(settings->RecordingFolder());
}

void App::SetNativeMenu(const QList<MenuItemViewModel*>& items)
{
    if (_menu)
        _menu->SetItems(items);
}

void App::Quit()
{
    // Asked from inside a window's handler (a menu, a dialog's button): the windows close after it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            _dialogs.CloseAll();
            // There are three cases. An open window is closed, and OnClosing ends the program. A
            // window already closed needs nothing, as the exit is queued or waits for the failure
            // box. Without a window there is no closing to wait for, so the event loop is ended
            // directly.
            if (_mainWindow && !_closed)
                _mainWindow->close();
            else if (!_mainWindow)
                QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}
