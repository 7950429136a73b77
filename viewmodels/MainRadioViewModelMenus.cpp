/*
 * Builds the in-window menu and the native menu as two lists of entries and keeps them in step
 * while modules add or remove theirs. Every change to the native list ends in UpdateNativeMenu,
 * which hands the whole list to the application shell again. The dialog and quit handlers reach
 * the shell through the main window and do nothing while either is unset. Module entries and a
 * module's request to quit are handled by the primary device pane alone.
 */
#include "viewmodels/MainRadioViewModel.h"

#include "controllers/ModuleController.h"
#include "viewmodels/GlobalSettingsViewModel.h"
#include "viewmodels/IApplicationShell.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/MainWindowViewModel.h"
#include "viewmodels/MenuItemViewModel.h"
#include "viewmodels/ServerListEditorViewModel.h"

#include <QMetaObject>
#include <memory>

namespace {

IApplicationShell* ShellOf(const ::MainWindowViewModel* mainWindow)
{
    return mainWindow ? mainWindow->Shell() : nullptr;
}

} // namespace

void MainRadioViewModel::BuildMenus()
{
    const auto item = [this](const char* header, Command* command, const QString& gesture = {}) {
        return new MenuItemViewModel(QString::fromLatin1(header), command, {}, gesture, this);
    };
    _mainRadioMenuItems = {item("Remote Devices", _serverListEditorCommand), item("-", nullptr),
                           item("Preferences", _globalSettingsCommand), item("-", nullptr),
                           item("About Orvanta", _aboutDialogCommand)};
    _nativeMenuItems = {item("About Orvanta", _aboutDialogCommand),
                        new MenuItemViewModel(this),
                        item("Remote Devices", _serverListEditorCommand),
                        new MenuItemViewModel(this),
                        item("Preferences", _globalSettingsCommand),
                        new MenuItemViewModel(this),
                        item("Quit", _onCloseCommand, QStringLiteral("Ctrl+Q"))};
    // Entries the modules registered before this pane was wired (a restored layout makes the tool
    // panes first).
    for (const QString& header : _services.moduleController->MenuHeaders())
        OnModuleMenuAdded(header);
    // Needed even after the loop: with no module headers, or in a pane that is not the primary
    // one, nothing has handed the list to the shell yet.
    UpdateNativeMenu();
}

void MainRadioViewModel::SetMainWindowViewModel(::MainWindowViewModel* value)
{
    if (value == _mainWindowViewModel)
        return;
    _mainWindowViewModel = value;
    // Before BuildMenus the list is empty and there is nothing to show. As BuildMenus pushes the
    // list itself, the two calls may come in either order.
    if (!_nativeMenuItems.isEmpty())
        UpdateNativeMenu();
}

void MainRadioViewModel::UpdateNativeMenu()
{
    if (IApplicationShell* shell = ShellOf(_mainWindowViewModel))
        shell->SetNativeMenu(_nativeMenuItems);
}

void MainRadioViewModel::OnModuleMenuAdded(const QString& header)
{
    // The primary pane carries the menus; the other panes leave them alone.
    if (!IsPrimaryDevicePane())
        return;
    // Counted from the end, so the fixed tail entries stay last and modules keep their order of
    // arrival. With 5 entries the first goes to 5 - ModuleMenuPosition, the next to 6 -
    // ModuleMenuPosition, right behind it. A list that is too short gives 0.
    const qsizetype position =
        _mainRadioMenuItems.isEmpty() ? 0 : std::max<qsizetype>(0, _mainRadioMenuItems.size() - ModuleMenuPosition);
    _mainRadioMenuItems.insert(position, new MenuItemViewModel(header, _moduleMenuCommand, header, {}, this));
    // The native list gets an item of its own, because removal deletes the items of each list
    // separately. The index comes from the other list and is capped to stay inside this one.
    _nativeMenuItems.insert(std::min(position, _nativeMenuItems.size()),
                            new MenuItemViewModel(header, _moduleMenuCommand, header, {}, this));
    RaisePropertyChanged(MainRadioProperty::MainRadioMenuItems);
    UpdateNativeMenu();
}

void MainRadioViewModel::OnModuleMenuRemoved(const QString& header)
{
    if (!IsPrimaryDevicePane())
        return;
    const auto removeFrom = [&header](QList<MenuItemViewModel*>& items) {
        // Runs backwards so that taking an item out does not shift those still to be checked;
        // repeated headers all go.
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            if (!items.at(i)->IsSeparator() && items.at(i)->Header() == header)
                items.takeAt(i)->deleteLater();
        }
    };
    removeFrom(_mainRadioMenuItems);
    removeFrom(_nativeMenuItems);
    RaisePropertyChanged(MainRadioProperty::MainRadioMenuItems);
    UpdateNativeMenu();
}

void MainRadioViewModel::OnModuleRequestToClose()
{
    // One quit for the application, not one per pane.
    if (!IsPrimaryDevicePane())
        return;
    // Queued, so the module's call returns to the event loop before the application starts to
    // quit.
    QMetaObject::invokeMethod(this, &MainRadioViewModel::OnCloseClick, Qt::QueuedConnection);
}

void MainRadioViewModel::OnCloseClick()
{
    if (IApplicationShell* shell = ShellOf(_mainWindowViewModel))
        shell->Quit();
}

void MainRadioViewModel::ModuleMenu(const QString& header)
{
    _services.moduleController->OpenMenu(header);
}

void MainRadioViewModel::OpenGlobalSettingsDialog()
{
    if (IApplicationShell* shell = ShellOf(_mainWindowViewModel))
        shell->OpenGlobalSettingsDialog(std::make_unique<GlobalSettingsViewModel>(_services.globalSettings));
}

void MainRadioViewModel::OpenAboutDialog()
{
    if (IApplicationShell* shell = ShellOf(_mainWindowViewModel))
        shell->OpenAboutDialog();
}

void MainRadioViewModel::OpenServerListDialog()
{
    if (IApplicationShell* shell = ShellOf(_mainWindowViewModel); shell && _backend)
        shell->OpenServerListDialog(std::make_unique<ServerListEditorViewModel>(_backend));
}
