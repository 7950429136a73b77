#pragma once

#include <QList>
#include <QString>
#include <memory>

class GlobalSettingsViewModel;
class MenuItemViewModel;
class ServerListEditorViewModel;

// What the view models ask of the application shell (app/): its windows, the IQ file picker, the
// application's native menu, quitting and telling the user of a failed save or of what the start
// found of the stored documents. Everything runs on the UI thread.
class IApplicationShell
{
public:
    virtual ~IApplicationShell() = default;

    // Each opens a new window over the main window; the window owns the view model it is given.
    virtual void OpenAboutDialog() = 0;
    virtual void OpenGlobalSettingsDialog(std::unique_ptr<GlobalSettingsViewModel> viewModel) = 0;
    virtual void OpenServerListDialog(std::unique_ptr<ServerListEditorViewModel> viewModel) = 0;
    // The picker "Select IQ File" for one "Wav Files" (*.wav) file: its local path, or an empty text
    // when the user cancels.
    virtual QString OpenIqFileDialog() = 0;
    // Replaces the items of the application's native menu; the items stay the caller's.
    virtual void SetNativeMenu(const QList<MenuItemViewModel*>& items) = 0;
    // Ends the application with exit code 0 (closing the main window first).
    virtual void Quit() = 0;
    // A document could not be stored: `document` names it ("the layout"), `error` says why. The
    // stored document stays as it was and the program still ends normally.
    virtual void ReportSaveFailure(const QString& document, const QString& error) = 0;
    // Tells the user `message` once the main window shows: what the start found of a stored
    // document (the layout could not be used whole, a document was read with repairs or could not
    // be read; what was kept aside, where).
    virtual void ReportStartNotice(const QString& message) = 0;
};
