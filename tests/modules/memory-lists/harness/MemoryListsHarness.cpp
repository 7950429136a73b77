// The memory-list pane in the real program on the engine's Test Signal Receiver, for pictures. The
// settings live in a fresh folder unless --settings names one, so nothing the user stored is read or changed.
//
//   MemoryListsHarness [--settings folder] [--store n] [--unlock] [--edit] [--menu] [--import file.qvbk]
//                      [--screenshot out.png] [--pane-only] [--delay ms]
//
// The receiver starts; --store stores n tunings (a few kHz apart, with descriptions long, short and odd);
// --unlock unlocks the fields, --edit opens the description editor of the first row, --menu opens the
// cell menu of the first row, --import imports a memory-bank file. With --screenshot the main window
// (or with --pane-only the pane) is grabbed after the delay (default 1500 ms) and the program quits.

#include "Themes/ToggleButton.h"
#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "modules/memory-lists/StoredFrequenciesView.h"
#include "modules/memory-lists/StoredFrequenciesViewModel.h"
#include "tests/support/HarnessGestures.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace HarnessGestures;

void Quit(App& app)
{
    for (QAction* action : app.Window()->ApplicationMenuView()->actions()) {
        if (action->text() == QLatin1StringView("Quit")) {
            action->trigger();
            return;
        }
    }
    app.OnCloseClicked();
}

const char* const Descriptions[] = {"40 m net", "Evening broadcast with a description far longer than its column",
                                    "<b>x</b><img src=x>", "tab\there", ""};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));
    std::vector<char*> arguments(argv, argv + argc);
    QString settingsFolder, screenshot, importFile;
    int store = 0, delay = 1500;
    bool unlock = false, edit = false, menu = false, paneOnly = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const auto next = [&] { return i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString(); };
        if (a == "--settings")
            settingsFolder = next();
        else if (a == "--store")
            store = next().toInt();
        else if (a == "--unlock")
            unlock = true;
        else if (a == "--edit")
            unlock = edit = true;
        else if (a == "--menu")
            menu = true;
        else if (a == "--import")
            importFile = next();
        else if (a == "--screenshot")
            screenshot = next();
        else if (a == "--pane-only")
            paneOnly = true;
        else if (a == "--delay")
            delay = next().toInt();
    }
    QTemporaryDir fresh;
    setenv("XDG_CONFIG_HOME", (settingsFolder.isEmpty() ? fresh.path() : settingsFolder).toUtf8().constData(), 1);

    int fakeArgc = 1;
    return Program::Main(fakeArgc, argv, [&](App& app) {
        MainWindow& window = *app.Window();
        MainRadioView* panel = nullptr;
        StoredFrequenciesView* pane = nullptr;
        WaitFor(
            [&] {
                panel = window.findChild<MainRadioView*>();
                pane = window.findChild<StoredFrequenciesView*>();
                return window.isVisible() && panel && pane;
            },
            20000);
        if (!panel || !pane) {
            std::fprintf(stderr, "The window has no receiver panel or no memory lists\n");
            return Quit(app);
        }
        QComboBox* devices = panel->ToolBar()->DeviceList();
        WaitFor([&] { return devices->findText(QStringLiteral("Test Signal Receiver")) >= 0; }, 20000);
        devices->setCurrentIndex(devices->findText(QStringLiteral("Test Signal Receiver")));
        panel->ToolBar()->StartButton()->click();
        WaitFor([&] { return panel->ViewModel()->Started(); }, 10000);
        StoredFrequenciesViewModel* lists = pane->ViewModel();
        for (int i = 0; i < store; ++i) {
            panel->ViewModel()->SetDeviceTunedFrequency(7000000 + static_cast<std::uint64_t>(i) * 5000);
            pane->StoreCurrentFrequencyButton()->click();
            lists->SelectedFrequency()->Description = QString::fromLatin1(Descriptions[i % 5]);
        }
        if (store > 0)
            lists->SaveStoredFrequencies();
        if (!importFile.isEmpty())
            pane->ImportFile(importFile);
        if (unlock)
            pane->FieldEditEnabledButton()->click();
        QTableView* table = pane->DataGridStoredFrequencies();
        if (edit && table->model()->rowCount() > 0) {
            table->selectRow(0);
            table->edit(table->model()->index(0, 1));
        }
        if (menu && table->model()->rowCount() > 0) {
            const QRect cell = table->visualRect(table->model()->index(0, 0));
            emit table->customContextMenuRequested(cell.center());
        }
        std::printf("entries: %zu, rows shown: %d, file: %s\n", lists->StoredFrequencies().size(),
                    table->model()->rowCount(), qPrintable(lists->FilePath()));
        std::fflush(stdout);
        if (screenshot.isEmpty())
            return;
        WaitFor([] { return false; }, delay);
        QWidget* grabbed = paneOnly ? static_cast<QWidget*>(pane) : static_cast<QWidget*>(&window);
        QPixmap picture = grabbed->grab();
        if (menu && pane->CellContextMenu()->isVisible()) {
            // The menu is a window of its own: drawn over the picture where it opened.
            QPainter painter(&picture);
            painter.drawPixmap(grabbed->mapFromGlobal(pane->CellContextMenu()->pos()), pane->CellContextMenu()->grab());
        }
        if (!picture.save(screenshot))
            std::fprintf(stderr, "Could not write %s\n", qPrintable(screenshot));
        lists->WaitForSaves();
        Quit(app);
    });
}
