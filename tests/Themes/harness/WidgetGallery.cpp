// Every control the theme styles, in its states, on one window: buttons, toggle and repeat buttons, a tool
// bar, text and number fields, combo boxes, switches, sliders, lists, trees and tabs with thin scroll bars,
// expanders, the band buttons, keypad keys and label, dialog headers, text and the dialog button strip, a
// menu, and a settings pop-up open below its tool-bar toggle.
//
//   WidgetGallery [--plain] [--screenshot out.png]
//
// --plain leaves the theme out. With --screenshot the window is grabbed to the file once it is laid out and
// the program ends.

#include "Controls/ButtonControl.h"
#include "Controls/IconFont.h"
#include "Controls/LabelControl.h"
#include "Controls/PushButtonControl.h"
#include "Controls/StackPanel.h"
#include "Controls/StyleClass.h"
#include "Styles/Theme.h"
#include "Themes/Expander.h"
#include "Themes/Popup.h"
#include "Themes/RepeatButton.h"
#include "Themes/SelectableTextBlock.h"
#include "Themes/Separator.h"
#include "Themes/ThinScrollBar.h"
#include "Themes/ToggleButton.h"
#include "Themes/ToggleSwitch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Returns the pointer with its own type, so calls can be nested inside addWidget and the result
// still has the methods of its class. The widget gets the class before it has a parent.
template <typename T> T* Classed(T* widget, const char* styleClass)
{
    StyleClass::Add(*widget, QString::fromLatin1(styleClass));
    return widget;
}

// Like Classed, passes its argument through with the type kept. It is wrapped around the finished
// widget, after any glyph or checked state has been set.
template <typename T> T* Disabled(T* widget)
{
    widget->setEnabled(false);
    return widget;
}

// Adds one titled line to the column and returns its layout for the caller to fill. The column
// takes over the row at addLayout, so the returned pointer is not the caller's to delete.
QHBoxLayout* Row(QVBoxLayout* column, const QString& title)
{
    auto* label = new QLabel(title);
    // The same least width for each title lines up the first controls of the rows, as long as no
    // title needs more than 90 px.
    label->setMinimumWidth(90);
    auto* row = new QHBoxLayout();
    row->addWidget(label);
    column->addLayout(row);
    return row;
}

// Looks the icon up by name and sets it as text in the glyph's own font, here at size 16. Font and
// text belong together: the character needs the font it was found in. The result is typed as the
// base QPushButton, which is enough for the checked and enabled states set on it afterwards.
QPushButton* Glyph(QPushButton* button, const char* icon)
{
    const IconFont::Glyph glyph = IconFont::Find(QString::fromLatin1(icon));
    button->setFont(glyph.Font(16));
    button->setText(glyph.Text());
    return button;
}

// Builds the bar and, apart from it, the settings pop-up that one of its toggles opens. The pop-up
// is handed back through the reference because main opens it later, once the window is shown; it
// is not placed in the bar's layout.
QWidget* ToolBar(Popup*& popupOut)
{
    auto* bar = Classed(new QFrame(), StyleClass::ToolBar);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Glyph(Classed(new QPushButton(), StyleClass::ToolBar_Button), "fa-solid fa-play"));
    row->addWidget(Disabled(Glyph(Classed(new QPushButton(), StyleClass::ToolBar_Button), "fa-solid fa-stop")));
    row->addWidget(Classed(new Separator(), StyleClass::ToolBar_Separator));
    row->addWidget(Glyph(Classed(new ToggleButton(), StyleClass::ToolBar_ToggleButton), "fa-light fa-sliders"));
    auto* checked = Glyph(Classed(new ToggleButton(), StyleClass::ToolBar_ToggleButton), "fa-light fa-display");
    // Set from code, so the checked look shows without a click. The next toggle is checked in the
    // same way and then disabled, which gives the two states together.
    checked->setChecked(true);
    row->addWidget(checked);
    auto* disabledChecked = Glyph(Classed(new ToggleButton(), StyleClass::ToolBar_ToggleButton), "fa-light fa-wrench");
    disabledChecked->setChecked(true);
    row->addWidget(Disabled(disabledChecked));
    row->addWidget(Classed(new Separator(), StyleClass::ToolBar_Separator));
    row->addWidget(
        Glyph(Classed(new RepeatButton(), StyleClass::ToolBar_RepeatButton), "fa-thin fa-magnifying-glass-plus"));
    // The tool-bar button class on a toggle button changes nothing.
    row->addWidget(Classed(new ToggleButton(QStringLiteral("Toggle")), StyleClass::ToolBar_Button));
    auto* filter = Glyph(Classed(new ToggleButton(), StyleClass::ToolBar_ToggleButton), "fa-light fa-filter");
    row->addWidget(filter);
    // Takes up the width left over, so the buttons stay packed at the left.
    row->addStretch();

    // The same style class goes on three nested parts of different types: the pop-up, the frame
    // inside it and the stack panel inside that. Dropping it from one would leave that part
    // without the rules written for its type.
    auto* popup = Classed(new Popup(), StyleClass::SessionControl_FilterParamsPopup);
    auto* border = Classed(new QFrame(), StyleClass::SessionControl_FilterParamsPopup);
    auto* panel = Classed(new StackPanel(), StyleClass::SessionControl_FilterParamsPopup);
    auto* borderLayout = new QVBoxLayout(border);
    borderLayout->setContentsMargins(0, 0, 0, 0);
    borderLayout->addWidget(panel);
    panel->AddWidget(Classed(new QLabel(QStringLiteral("Filter")), StyleClass::Dialog_TextBlock));
    auto* width = new QSpinBox();
    // The range comes before the value. A new spin box runs from 0 to 99, so 2700 set first would
    // be cut to 99 and then raised to 100 by this range.
    width->setRange(100, 20000);
    width->setValue(2700);
    panel->AddWidget(width);
    panel->AddWidget(new ToggleSwitch(QStringLiteral("Notch")));
    popup->Layout()->addWidget(border);
    // Ties the pop-up to the filter toggle in the bar, so both must exist by this point.
    popup->BindToggle(filter);
    popupOut = popup;
    return bar;
}

// Puts a tab control and a tree side by side, both with more rows than they are likely to have
// room for, so that their scroll bars come into use. The list has 30 entries; the opened tree has
// 21 rows, three groups with six items each.
QWidget* Lists()
{
    auto* tabs = new QTabWidget();
    auto* list = new QListWidget();
    for (int i = 1; i <= 30; ++i)
        list->addItem(QStringLiteral("Memory %1").arg(i));
    // Counted from zero, so this selects "Memory 2".
    list->setCurrentRow(1);
    tabs->addTab(list, QStringLiteral("Lists"));
    tabs->addTab(new QWidget(), QStringLiteral("Unselected"));
    tabs->addTab(new QWidget(), QStringLiteral("Tabs"));

    auto* tree = new QTreeWidget();
    tree->setHeaderHidden(true);
    for (const char* group : {"Broadcast", "Amateur", "Utility"}) {
        // Constructing an item with a parent inserts it there and gives the parent ownership. That
        // is why the inner items below are created without keeping their pointers.
        auto* item = new QTreeWidgetItem(tree, {QString::fromLatin1(group)});
        for (int i = 0; i < 6; ++i)
            new QTreeWidgetItem(item, {QStringLiteral("%1 %2").arg(QString::fromLatin1(group)).arg(i + 1)});
        item->setExpanded(true);
    }
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs);
    layout->addWidget(tree);
    // Put off to the first turn of the event loop, after main has built and shown the window. With
    // the list as context, the call is dropped if the list is destroyed first. The cast gives null
    // for a scroll bar of another class, and then nothing is done.
    QTimer::singleShot(0, list, [list] {
        // One bar expanded, as under the pointer.
        if (auto* bar = qobject_cast<ThinScrollBar*>(list->verticalScrollBar()))
            bar->SetIsExpanded(true);
    });
    return row;
}

QWidget* Expanders()
{
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes one expander with its content in place before it is opened or closed. Being open and
    // being enabled are separate arguments, so a disabled one can be shown closed, as the third
    // below is.
    const auto make = [](const char* title, bool open, bool enabled) {
        auto* expander = Classed(new Expander(QString::fromLatin1(title)), StyleClass::Dialog_Expander);
        auto* content = new QLabel(QStringLiteral("Content of %1").arg(QString::fromLatin1(title)));
        expander->SetContent(content);
        expander->SetIsExpanded(open);
        expander->setEnabled(enabled);
        return expander;
    };
    // Equal stretch gives the three the same share of the width. Aligned to the top, each keeps
    // its own height, so the closed ones are not drawn out to the height of the open one.
    layout->addWidget(make("Collapsed", false, true), 1, Qt::AlignTop);
    layout->addWidget(make("Expanded", true, true), 1, Qt::AlignTop);
    layout->addWidget(make("Disabled", false, false), 1, Qt::AlignTop);
    return row;
}

QWidget* TemplatedControls()
{
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        auto* band = new ButtonControl();
        // The index picks from 80, 40 and 20, giving "80m", "40m" and "20m". Index 1 is the odd
        // one out: "40m" is the checked button and carries "LSB", while its neighbours are
        // unchecked and carry "CW".
        band->SetButtonText(QStringLiteral("%1m").arg(QList<int>{80, 40, 20}[i]));
        band->SetAltButtonText(i == 1 ? QStringLiteral("LSB") : QStringLiteral("CW"));
        band->SetButtonChecked(i == 1);
        band->setFixedSize(70, 48);
        layout->addWidget(band);
    }
    for (const char* text : {"7", "Enter", "MHz"}) {
        auto* key = new PushButtonControl();
        key->SetButtonText(QString::fromLatin1(text));
        key->setFixedSize(64, 44);
        // Wrapped in a QByteArray so that the characters are compared and not the pointers. "7"
        // keeps the key's default background; "Enter" and "MHz" are given a green one.
        if (QByteArray(text) != "7")
            key->SetBackground(QColor(0x2E, 0x8B, 0x57));
        layout->addWidget(key);
    }
    auto* label = new LabelControl();
    label->setFixedWidth(90);
    layout->addWidget(label);
    layout->addStretch();
    return row;
}

// Stacks the content panel directly on the button strip, with no margin or spacing from the
// layouts, so any gaps seen come from the styled parts themselves.
QWidget* Dialog()
{
    auto* dialog = new QWidget();
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* content = Classed(new StackPanel(), StyleClass::Dialog_ContentPanel_WithHeader);
    // The header is a label inside a frame, both with the Header1 class: a rule for the frame can
    // then set the band behind the text, and one for the label the text itself.
    auto* header = Classed(new QFrame(), StyleClass::Dialog_TextBlock_Header1);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(
        Classed(new QLabel(QStringLiteral("Section header")), StyleClass::Dialog_TextBlock_Header1));
    content->AddWidget(header);
    content->AddWidget(Classed(new QLabel(QStringLiteral("Header two")), StyleClass::Dialog_TextBlock_Header2));
    content->AddWidget(Classed(new QLabel(QStringLiteral("Dialog text wraps when it is longer than the room it has "
                                                         "in its panel, which this sentence is.")),
                               StyleClass::Dialog_TextBlock));
    content->AddWidget(Classed(new Separator(), StyleClass::Dialog_Separator_Small));
    auto* selectable = new SelectableTextBlock(QStringLiteral("Selectable text: drag over it to select"));
    // Selects the first ten characters, the word "Selectable", so the selection colours show
    // without a drag.
    selectable->setSelection(0, 10);
    content->AddWidget(selectable);
    content->AddWidget(new Separator());
    column->addWidget(content);

    // Built like the header: an outer frame and an inner stack panel share one class, and the
    // buttons go into the inner one.
    auto* strip = Classed(new QFrame(), StyleClass::Dialog_ControlButtonsPanel);
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = Classed(new StackPanel(), StyleClass::Dialog_ControlButtonsPanel);
    buttons->AddWidget(Classed(new QPushButton(QStringLiteral("Save")), StyleClass::Dialog_ControlButton));
    buttons->AddWidget(Classed(new QPushButton(QStringLiteral("Cancel")), StyleClass::Dialog_ControlButton));
    stripLayout->addWidget(buttons);
    column->addWidget(strip);
    return dialog;
}

} // namespace

// Sets the theme or leaves it out, fills the window from top to bottom, shows it, and only then
// gives out focus and opens the pop-up. Timers do the steps that need a running event loop, at 0,
// 100 and 600 ms, and the screenshot comes last.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption plain("plain", "Leave the theme out.");
    const QCommandLineOption screenshot("screenshot", "Grab the window to <file> and quit.", "file");
    parser.addOptions({plain, screenshot});
    // Handles --help and unknown options by ending the program, before the theme or any window is
    // touched.
    parser.process(app);
    // Done before the first widget is made. The plain run loads the icon font by itself, since the
    // tool bar looks its icons up in both runs.
    if (parser.isSet(plain))
        IconFont::Load();
    else
        Theme::Apply(app);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Widget gallery"));
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("File"));
    menu->addAction(QStringLiteral("Open"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Quit"));
    window.menuBar()->addMenu(QStringLiteral("View"));

    auto* central = new QWidget();
    auto* column = new QVBoxLayout(central);
    // Filled in by ToolBar on the next line through its reference parameter, and used after the
    // window is shown.
    Popup* popup = nullptr;
    column->addWidget(ToolBar(popup));

    QHBoxLayout* buttons = Row(column, QStringLiteral("Buttons"));
    buttons->addWidget(new QPushButton(QStringLiteral("Button")));
    buttons->addWidget(Disabled(new QPushButton(QStringLiteral("Disabled"))));
    buttons->addWidget(new ToggleButton(QStringLiteral("Toggle")));
    auto* checked = new ToggleButton(QStringLiteral("Checked"));
    checked->setChecked(true);
    buttons->addWidget(checked);
    buttons->addWidget(new RepeatButton(QStringLiteral("Repeat")));
    buttons->addWidget(Classed(new QPushButton(QStringLiteral("Dialog")), StyleClass::Dialog_ControlButton));
    buttons->addStretch();

    QHBoxLayout* fields = Row(column, QStringLiteral("Fields"));
    fields->addWidget(new QLineEdit(QStringLiteral("Text")));
    auto* hint = new QLineEdit();
    hint->setPlaceholderText(QStringLiteral("Watermark"));
    fields->addWidget(hint);
    auto* focused = new QLineEdit(QStringLiteral("Focused"));
    fields->addWidget(focused);
    fields->addWidget(Disabled(new QLineEdit(QStringLiteral("Disabled"))));
    auto* number = new QSpinBox();
    // Widens the range first: with the default upper limit of 99, the value 100 would be stored as
    // 99.
    number->setRange(0, 1000);
    number->setValue(100);
    fields->addWidget(number);
    auto* time = new QTimeEdit(QTime(12, 30));
    fields->addWidget(time);

    QHBoxLayout* choices = Row(column, QStringLiteral("Choices"));
    auto* combo = Classed(new QComboBox(), StyleClass::Dialog_ComboBox);
    combo->addItems({QStringLiteral("AM"), QStringLiteral("NFM"), QStringLiteral("WFM")});
    choices->addWidget(combo);
    choices->addWidget(new ToggleSwitch());
    auto* on = new ToggleSwitch();
    on->setChecked(true);
    choices->addWidget(on);
    choices->addWidget(Disabled(new ToggleSwitch()));
    auto* check = new QCheckBox(QStringLiteral("Check"));
    check->setChecked(true);
    choices->addWidget(check);
    choices->addWidget(new QRadioButton(QStringLiteral("Radio")));
    auto* spin = new QDoubleSpinBox();
    spin->setEnabled(false);
    choices->addWidget(spin);

    // Sliders at rest, disabled, and one given the focus by Tab (its focus frame).
    QHBoxLayout* sliders = Row(column, QStringLiteral("Sliders"));
    // Set in the last pass of the loop, so it is no longer null when the timer further down
    // captures it.
    QSlider* tabbed = nullptr;
    for (int i = 0; i < 3; ++i) {
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 100);
        // The three passes give 30, 50 and 70, which puts the handles at different places. The
        // middle one, at 50, is the disabled one.
        slider->setValue(30 + 20 * i);
        slider->setEnabled(i != 1);
        sliders->addWidget(slider);
        if (i == 2)
            tabbed = slider;
    }
    auto* tabbedSwitch = new ToggleSwitch();
    sliders->addWidget(tabbedSwitch);
    sliders->addStretch();

    // The one part of the column with a stretch, so it takes the height the fixed rows leave.
    column->addWidget(Lists(), 1);
    column->addWidget(Expanders());
    column->addWidget(TemplatedControls());
    column->addWidget(Dialog());
    window.setCentralWidget(central);
    window.resize(1040, 960);
    window.show();
    // Keyboard focus takes effect in the active window, so the window is made active before the
    // field below asks for focus.
    QApplication::setActiveWindow(&window);
    focused->setFocus();
    // Opened after show(), when the toggle it belongs to has its place on the screen for the
    // pop-up to open below.
    popup->SetIsOpen(true);
    // Moves the focus from the text field to the last slider. The Tab reason matters: it tells the
    // widget that the keyboard brought the focus, which a style can use to draw a focus frame it
    // would leave out after a click.
    QTimer::singleShot(100, tabbed, [tabbed] { tabbed->setFocus(Qt::TabFocusReason); });

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // Later than the other timers, so the grab comes after the scroll bar has expanded and the
        // slider has been focused. The name is copied into the lambda because this block ends long
        // before it runs.
        QTimer::singleShot(600, &app, [&window, file] {
            if (!window.grab().save(file)) {
                std::fprintf(stderr, "WidgetGallery: could not write %s\n", qPrintable(file));
                // Sets the exit code that exec() hands to main; returning at once keeps quit()
                // from being called as well.
                QCoreApplication::exit(1);
                return;
            }
            QCoreApplication::quit();
        });
    }
    return QApplication::exec();
}
