// A small window of the kit's controls: buttons, text fields, a list, tabs, a combo box, a tool bar and a
// settings pop-up panel, with the program's theme applied or not.
//
//   ThemeHarness [--theme] [--screenshot out.png]
//
// With --screenshot the window is grabbed to the file once it is laid out and the program ends.

#include "Controls/IconFont.h"
#include "Controls/StackPanel.h"
#include "Controls/StyleClass.h"
#include "Styles/Theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Builds a grid of three rows of three: push buttons, text fields, then one combo box, check box
// and label. The widgets start without a parent; the layout already belongs to the panel, so
// adding them hands them to it, and the caller receives one tree to place.
QWidget* Buttons()
{
    auto* panel = new QWidget();
    auto* grid = new QGridLayout(panel);
    auto* plain = new QPushButton(QStringLiteral("Button"));
    auto* checked = new QPushButton(QStringLiteral("Checked"));
    // Must come before setChecked, which Qt ignores on a button that is not checkable.
    checked->setCheckable(true);
    checked->setChecked(true);
    auto* disabled = new QPushButton(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    grid->addWidget(plain, 0, 0);
    grid->addWidget(checked, 0, 1);
    grid->addWidget(disabled, 0, 2);

    auto* field = new QLineEdit(QStringLiteral("Text field"));
    auto* hint = new QLineEdit();
    hint->setPlaceholderText(QStringLiteral("Placeholder"));
    auto* off = new QLineEdit(QStringLiteral("Disabled field"));
    off->setEnabled(false);
    grid->addWidget(field, 1, 0);
    grid->addWidget(hint, 1, 1);
    grid->addWidget(off, 1, 2);

    auto* combo = new QComboBox();
    combo->addItems({QStringLiteral("AM"), QStringLiteral("NFM"), QStringLiteral("WFM")});
    grid->addWidget(combo, 2, 0);
    auto* check = new QCheckBox(QStringLiteral("Check box"));
    check->setChecked(true);
    grid->addWidget(check, 2, 1);
    auto* label = new QLabel(QStringLiteral("Label"));
    grid->addWidget(label, 2, 2);
    return panel;
}

QWidget* Lists()
{
    auto* tabs = new QTabWidget();
    auto* list = new QListWidget();
    for (const char* band : {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m"})
        list->addItem(QString::fromLatin1(band));
    // Rows count from zero, so 2 selects "40m" and shows an item in its selected state.
    list->setCurrentRow(2);
    tabs->addTab(list, QStringLiteral("Bands"));
    tabs->addTab(new QWidget(), QStringLiteral("Stations"));
    tabs->addTab(new QWidget(), QStringLiteral("Notes"));
    return tabs;
}

// The pop-up here is a plain frame laid out in the window like its neighbours, so nothing has to
// open it. The frame and the stack panel inside it both take the same style class, since each is a
// different type for a style rule to match.
QWidget* Popup()
{
    auto* popup = new QFrame();
    StyleClass::Add(*popup, StyleClass::SessionControl_FilterParamsPopup);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new StackPanel(Qt::Vertical, popup);
    StyleClass::Add(*panel, StyleClass::SessionControl_FilterParamsPopup);
    panel->AddWidget(new QLabel(QStringLiteral("Filter parameters")));
    panel->AddWidget(new QCheckBox(QStringLiteral("Notch")));
    layout->addWidget(panel);
    return popup;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption theme("theme", "Apply the program's theme.");
    const QCommandLineOption screenshot("screenshot", "Grab the window to <file> and quit.", "file");
    parser.addOptions({theme, screenshot});
    // Ends the program itself on --help or an unknown option, so no window is built in those runs.
    parser.process(app);
    // Decided before any widget exists. Without the theme the icon font is loaded here, because
    // the tool bar below asks for icons in either run.
    if (parser.isSet(theme))
        Theme::Apply(app);
    else
        IconFont::Load();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Theme"));
    auto* toolBar = window.addToolBar(QStringLiteral("Tools"));
    // Read after the choice above, so the icons are drawn in the button text colour of the palette
    // then in force.
    const QColor glyph = window.palette().color(QPalette::ButtonText);
    for (const char* icon : {"fa-solid fa-play", "fa-solid fa-stop", "fa-light fa-gears", "fa-thin fa-plus"})
        toolBar->addAction(IconFont::Icon(QString::fromLatin1(icon), glyph, 16), QString::fromLatin1(icon));
    toolBar->addSeparator();
    toolBar->addAction(QStringLiteral("Text"));

    auto* central = new QWidget();
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(Buttons());
    // The stretch of 1 gives the lists the spare height; the other two panels have none.
    layout->addWidget(Lists(), 1);
    layout->addWidget(Popup());
    window.setCentralWidget(central);
    window.resize(560, 480);
    window.show();

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // Fires once exec() is running, and 500 ms leave time for the layout. The file name is
        // captured by value because its variable is gone by then; the window outlives exec(), so a
        // reference will do.
        QTimer::singleShot(500, &app, [&window, file] {
            if (!window.grab().save(file)) {
                std::fprintf(stderr, "ThemeHarness: could not write %s\n", qPrintable(file));
                // The code given here is what exec(), and so main, returns. The return after it
                // keeps quit() from following with a success code.
                QCoreApplication::exit(1);
                return;
            }
            QCoreApplication::quit();
        });
    }
    return QApplication::exec();
}
