// The receiver pane at its minimum width, as a user leaves it by dragging the column beside it over it
// in a window at its minimum size: "narrow-panel <folder>". The spectrum's level labels keep apart, the
// digits keep clear of them on either side, each band button shows its whole name and the sidebar's row
// labels are in one font; pictures of the pane, each band group and the sidebar scrolled through.

#include "DriverSupport.h"
#include "Pointer.h"
#include "ReceiverSteps.h"

#include "Controls/Spectrum.h"
#include "Controls/StackPanel.h"
#include "Views/BandControlView.h"
#include "Views/BandsKeypadSectionView.h"
#include "Views/MainRadioView.h"
#include "Views/SidebarForm.h"
#include "app/App.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"
#include "tests/support/ShownWidgets.h"
#include "viewmodels/BandControlViewModel.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

using namespace Driver;

namespace {

// The level labels keep apart, and the digits clear of them.
void CheckSpectrum(MainRadioView* panel, const QString& when)
{
    auto* spectrum = panel->findChild<Spectrum*>(QStringLiteral("Spectrum"));
    auto* digits = panel->findChild<QWidget*>(QStringLiteral("Digits"));
    if (!spectrum || !digits)
        return Check(false, QStringLiteral("the spectrum and the digits"));
    const QList<QRectF> labels = spectrum->LevelLabels();
    Check(labels.size() >= 4, QStringLiteral("%1: the spectrum has level labels on both sides").arg(when));
    const QRectF digitsRect(spectrum->mapFromGlobal(digits->mapToGlobal(QPoint())), digits->size());
    for (qsizetype i = 0; i < labels.size(); ++i) {
        Check(!labels[i].intersects(digitsRect), QStringLiteral("%1: the digits at %2..%3 keep clear of the level "
                                                                "label at %4,%5")
                                                     .arg(when)
                                                     .arg(digitsRect.left())
                                                     .arg(digitsRect.right())
                                                     .arg(labels[i].x())
                                                     .arg(labels[i].y()));
        for (qsizetype j = i + 1; j < labels.size(); ++j)
            Check(!labels[i].intersects(labels[j]), QStringLiteral("%1: level labels at %2 and %3 keep apart")
                                                        .arg(when)
                                                        .arg(labels[i].x())
                                                        .arg(labels[j].x()));
    }
}

bool Whole(const QLabel* label)
{
    if (label->wordWrap())
        return label->heightForWidth(label->width()) <= label->height();
    return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width() - 2 * label->margin();
}

void NarrowPanel(App& app, const QString& folder)
{
    MainRadioView* panel = StartTestReceiver(app);
    if (!panel)
        return;
    MainRadioViewModel* vm = panel->ViewModel();
    MainWindow& window = *app.Window();
    DockHost& host = *window.View()->Host();
    PaneDockWidget* dock = host.DockWidgetOf(QStringLiteral("MainSP"));
    if (!dock)
        return Check(false, QStringLiteral("the Primary SP pane"));
    // Restored by a double click on its title bar, as a user does.
    const QRect frame = window.frameGeometry();
    X({"mousemove", QString::number(frame.center().x()), QString::number((frame.top() + window.geometry().top()) / 2),
       "click", "--repeat", "2", "--delay", "80", "1"});
    Check(WaitFor([&] { return !window.isMaximized(); }, 10000), QStringLiteral("the window is restored"));
    window.resize(window.minimumSize());
    Check(WaitFor([&] { return window.size() == window.minimumSize(); }, 10000),
          QStringLiteral("the window takes its minimum size"));
    // As a user's drag of the column beside it, again until the window manager has done sizing the window
    // (each size it gives shares the window out afresh).
    Check(WaitFor(
              [&] {
                  host.resizeDocks({dock}, {1}, Qt::Horizontal);
                  return panel->width() <= panel->minimumSizeHint().width() + 8;
              },
              10000),
          QStringLiteral("the pane narrows to its minimum, %1 px, not %2")
              .arg(panel->minimumSizeHint().width())
              .arg(panel->width()));
    vm->SetControlExpanderOpen(true);
    vm->SetAgcExpanderOpen(true);
    vm->SetAudioExpanderOpen(true);
    vm->SetBandsExpanderOpen(true);
    vm->SetOptionsExpanderOpen(true);
    Wait(1500);
    Screenshot(folder, QStringLiteral("narrow"));
    Picture(panel).save(folder + QStringLiteral("/pane.png"));
    CheckSpectrum(panel, QStringLiteral("digits on the right"));
    vm->SetDigitsSwapped(true);
    Wait(1000);
    Picture(panel).save(folder + QStringLiteral("/pane-swapped.png"));
    CheckSpectrum(panel, QStringLiteral("digits on the left"));
    vm->SetDigitsSwapped(false);

    BandControlView* bands = panel->BandsKeypadSection()->Bands();
    for (int group = 0; group < BandControlView::GroupCount; ++group) {
        vm->BandControl()->SetSelectedBandGroupIndex(group);
        Wait(500);
        bands->grab().save(folder + QStringLiteral("/bands-%1.png").arg(group));
        for (const QLabel* label : bands->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty())
                Check(Whole(label), QStringLiteral("the band button shows \"%1\" whole").arg(label->text()));
    }

    // The sidebar's rows, scrolled through.
    QString rowFont;
    for (const QLabel* label : panel->SidebarSections()->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        Check(Whole(label), QStringLiteral("the sidebar shows \"%1\" whole").arg(label->text()));
        if (label->width() != SidebarForm::LabelWidth)
            continue;
        const QString face = ShownFace(label);
        if (rowFont.isEmpty())
            rowFont = face;
        Check(face == rowFont,
              QStringLiteral("\"%1\" is in %2 as the rows above, not %3").arg(label->text(), rowFont, face));
    }
    QScrollBar* scroll = panel->SidebarScrollViewer()->verticalScrollBar();
    for (int page = 0; scroll->value() < scroll->maximum() && page < 10; ++page) {
        scroll->setValue(scroll->value() + scroll->pageStep());
        Wait(300);
        Picture(panel).save(folder + QStringLiteral("/sidebar-%1.png").arg(page));
    }
}

} // namespace

const Scenario narrowPanel("narrow-panel",
                           [](App& app, const Scenario::Arguments& args) { NarrowPanel(app, args.folder); });
