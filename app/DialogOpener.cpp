#include "app/DialogOpener.h"

#include "app/DialogWindow.h"
#include "viewmodels/GlobalSettingsViewModel.h"
#include "viewmodels/ServerListEditorViewModel.h"

#include <QFileDialog>

DialogWindow* DialogOpener::Show(DialogWindow* window)
{
    _open.removeAll(nullptr);
    _open.append(window);
    window->Open();
    return window;
}

DialogWindow* DialogOpener::OpenAbout()
{
    if (!_owner)
        return nullptr;
    return Show(new DialogWindow(QStringLiteral("About Orvanta"), 600, _owner));
}

DialogWindow* DialogOpener::OpenGlobalSettings(std::unique_ptr<GlobalSettingsViewModel> viewModel)
{
    if (!_owner || !viewModel)
        return nullptr;
    auto* window = new DialogWindow(QStringLiteral("Preferences"), 600, _owner);
    viewModel.release()->setParent(window);
    return Show(window);
}

DialogWindow* DialogOpener::OpenServerList(std::unique_ptr<ServerListEditorViewModel> viewModel)
{
    if (!_owner || !viewModel)
        return nullptr;
    auto* window = new DialogWindow(QStringLiteral("Remote Devices"), 640, _owner);
    viewModel.release()->setParent(window);
    return Show(window);
}

QString DialogOpener::OpenIqFile()
{
    return QFileDialog::getOpenFileName(_owner, QStringLiteral("Select IQ File"), QString(),
                                        QStringLiteral("Wav Files (*.wav)"));
}

QList<DialogWindow*> DialogOpener::Open() const
{
    QList<DialogWindow*> open;
    for (const QPointer<DialogWindow>& window : _open) {
        if (window && window->isVisible())
            open.append(window);
    }
    return open;
}

void DialogOpener::CloseAll()
{
    for (const QPointer<DialogWindow>& window : std::as_const(_open)) {
        if (window)
            window->close();
    }
    _open.clear();
}
