#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class DialogWindow;
class GlobalSettingsViewModel;
#include <QWidget>
class ServerListEditorViewModel;

// Opens the About, Preferences and Remote Devices windows modally over the main window, each with
// the view model it is given (the window owns it), and the IQ file picker.
class DialogOpener
{
public:
    // `owner` is the main window; without one nothing opens.
    void SetOwner(QWidget* owner) { _owner = owner; }
    QWidget* Owner() const { return _owner; }

    // Each returns the window shown, null when there is no owner. They return at once.
    DialogWindow* OpenAbout();
    DialogWindow* OpenGlobalSettings(std::unique_ptr<GlobalSettingsViewModel> viewModel);
    DialogWindow* OpenServerList(std::unique_ptr<ServerListEditorViewModel> viewModel);
    // The picker "Select IQ File" for one WAV file, opening in `folder`: its local path, or an empty
    // text when cancelled.
    QString OpenIqFile(const QString& folder = QString());

    // The windows open now.
    QList<DialogWindow*> Open() const;
    // Closes every window it opened (before the application quits).
    void CloseAll();

private:
    DialogWindow* Show(DialogWindow* window);

    QPointer<QWidget> _owner;
    QList<QPointer<DialogWindow>> _open;
};
