#include "app/Program.h"

#include "app/QuitSignals.h"
#include "controllers/WindowConfigController.h"
#include "engine/ITessaroBackend.h"
#include "engine/TessaroBackendSingleton.h"
#include "models/WindowConfigModel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStringList>
#include <cstdio>
#include <exception>

namespace {

// Tells the user that a document could not be saved: on standard error until the program has its
// message box, which then takes this place.
void ReportSaveFailure(const char* document, const std::exception& error)
{
    std::fprintf(stderr, "orvanta: %s could not be saved: %s\n", document, error.what());
}

// Stores the window geometry when the main window closes; never cancels the close. A failed save
// is reported and leaves the stored document as it was: no error leaves this filter.
class GeometryKeeper : public QObject
{
public:
    GeometryKeeper(ITessaroBackend& backend, QObject* parent) : QObject(parent), _backend(backend) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        try {
            const auto document =
                WindowConfigModel::ToJson(WindowConfigController::Save(static_cast<QWidget*>(watched)));
            if (document)
                _backend.SetApplicationWindowConfig(*document);
        } catch (const std::exception& error) {
            ReportSaveFailure("the window geometry", error);
        }
        return false;
    }

private:
    ITessaroBackend& _backend;
};

} // namespace

int Program::Main(int argc, char** argv)
{
    ITessaroBackend* backend = TessaroBackendSingleton::Instance();
    backend->Start();

    if (argc > 1 && QByteArray(argv[1]) == "--server") {
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments.append(QString::fromLocal8Bit(argv[i]));
        try {
            backend->ExecuteServer(arguments);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "orvanta: %s\n", error.what());
            return 1;
        }
        return 0;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));

    QMainWindow window;
    // A log-out's SIGTERM, Ctrl+C and a closed terminal close the window as its close button does.
    QuitSignals quitSignals([&window] { window.close(); });
    window.setWindowTitle(QStringLiteral("Orvanta (%1)").arg(backend->GetBuildHash()));
    window.setCentralWidget(new QLabel(QStringLiteral("Orvanta"), &window));
    window.resize(1280, 800);
    WindowConfigController::Restore(&window, backend->GetApplicationWindowConfig());
    window.installEventFilter(new GeometryKeeper(*backend, &window));
    backend->RegisterMainWindow(&window);
    window.show();
    return QApplication::exec();
}
