/*
 * Opens modal dialogs over one owner widget and remembers each through a guarded pointer, so the
 * open ones can be listed or closed together. A dialog deletes itself on closing, and its entry in
 * the list then turns null.
 */
#include "app/DialogOpener.h"

#include "app/AboutDialogView.h"
#include "app/GlobalSettingsView.h"
#include "app/ServerListEditorView.h"

#include <QFileDialog>

DialogWindow* DialogOpener::Show(DialogWindow* window)
{
    // Windows closed since the last call left null entries behind; dropping them here keeps the
    // list from growing.
    _open.removeAll(nullptr);
    _open.append(window);
    window->Open();
    return window;
}

DialogWindow* DialogOpener::OpenAbout()
{
    if (!_owner)
        return nullptr;
    return Show(new AboutDialogView(new AboutDialogViewModel(), _owner));
}

DialogWindow* DialogOpener::OpenGlobalSettings(std::unique_ptr<GlobalSettingsViewModel> viewModel)
{
    if (!_owner || !viewModel)
        return nullptr;
    // Released only past the check above: on the early return the unique_ptr still frees the view
    // model.
    return Show(new GlobalSettingsView(viewModel.release(), _owner));
}

DialogWindow* DialogOpener::OpenServerList(std::unique_ptr<ServerListEditorViewModel> viewModel)
{
    if (!_owner || !viewModel)
        return nullptr;
    return Show(new ServerListEditorView(viewModel.release(), _owner));
}

QString DialogOpener::OpenIqFile(const QString& folder)
{
    return QFileDialog::getOpenFileName(_owner, QStringLiteral("Select IQ File"), folder,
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
        // A window may already be gone, deleted by its own closing.
        if (window)
            window->close();
    }
    _open.clear();
}
