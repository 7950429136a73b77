/*
 * Stands in for the windows and dialogs around the view models. No call opens anything: it is
 * counted, its text is recorded, or the view model passed in is kept, so that a test can inspect
 * it afterwards.
 */
#pragma once

#include "viewmodels/GlobalSettingsViewModel.h"
#include "viewmodels/IApplicationShell.h"
#include "viewmodels/MenuItemViewModel.h"
#include "viewmodels/ServerListEditorViewModel.h"

#include <QStringList>
#include <memory>

// The application shell of the tests: counts what it is asked and answers the IQ file picker with
// the next of IqFiles (an empty text once they are used up).
class TestShell : public IApplicationShell
{
public:
    void OpenAboutDialog() override { ++AboutDialogs; }
    void OpenGlobalSettingsDialog(std::unique_ptr<GlobalSettingsViewModel> viewModel) override
    {
        // The shell owns the view model from here on, so it stays alive as if its dialog were
        // open. A second call destroys the one before.
        Preferences = std::move(viewModel);
    }
    void OpenServerListDialog(std::unique_ptr<ServerListEditorViewModel> viewModel) override
    {
        RemoteDevices = std::move(viewModel);
    }
    QString OpenIqFileDialog() override
    {
        ++IqFilePickers;
        // Each answer is taken off the list, so a test queues its paths in the order of the
        // pickers it expects.
        return IqFiles.isEmpty() ? QStringLiteral("") : IqFiles.takeFirst();
    }
    void SetNativeMenu(const QList<MenuItemViewModel*>& items) override
    {
        // Holds the latest menu alone, as headers in order with "|" for a separator.
        NativeMenu.clear();
        for (const MenuItemViewModel* item : items)
            NativeMenu.append(item->IsSeparator() ? QStringLiteral("|") : item->Header());
    }
    void Quit() override { ++Quits; }
    void ReportSaveFailure(const QString& document, const QString& error) override
    {
        SaveFailures.append(document + QStringLiteral(": ") + error);
    }

    void ReportStartNotice(const QString& message) override { StartNotices.append(message); }

    int AboutDialogs = 0;
    int IqFilePickers = 0;
    int Quits = 0;
    QStringList IqFiles;
    QStringList NativeMenu;
    QStringList SaveFailures;
    QStringList StartNotices;
    std::unique_ptr<GlobalSettingsViewModel> Preferences;
    std::unique_ptr<ServerListEditorViewModel> RemoteDevices;
};
