/*
 * Builds the recording pane as a scrolling panel and ties its widgets to a RecordingViewModel. The
 * constructor runs BuildStatus and BuildToolBar, which create the widgets and store their
 * pointers, and then Bind, which connects them by property name. User input goes through the
 * bindings to the view model's setters or its command; changes come back as notifications that
 * make the bindings read the getters again. The view keeps no recording state of its own, so what
 * it shows is what the view model last reported.
 */
#include "modules/recording/RecordingView.h"

#include "Controls/StyleClass.h"
#include "Themes/Popup.h"
#include "Themes/Separator.h"
#include "Themes/ThemeRegistry.h"
#include "Themes/ToggleButton.h"
#include "Themes/ToggleSwitch.h"
#include "Views/PanelParts.h"
#include "Views/ToolBarFrame.h"
#include "engine/Command.h"
#include "modules/recording/RecordingPropertyNames.h"
#include "modules/recording/RecordingViewModel.h"
#include "modules/recording/TrimmedLabel.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace P = RecordingProperty;
using VM = RecordingViewModel;

namespace {

// Shared by the record and stop glyphs, so the button's picture keeps its size when one replaces
// the other.
constexpr int IconSize = 18;

// A rounded dark box inside `parent`, added to `cell`, with its content (a plain widget, returned) 10 px
// inside.
QWidget* Box(QWidget* parent, QVBoxLayout* cell)
{
    auto* box = new QFrame(parent);
    // The style sheet below selects by this name. A Qt style sheet also reaches child widgets, so
    // without the selector the labels and meters inside would get the dark background and the
    // rounded corners too.
    box->setObjectName(QStringLiteral("RecordingBox"));
    box->setStyleSheet(QStringLiteral("#RecordingBox { background-color: #333333; border-radius: 6px; }"));
    cell->addWidget(box);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* content = new QWidget(box);
    layout->addWidget(content);
    return content;
}

QProgressBar* Meter(QWidget* parent)
{
    auto* meter = new QProgressBar(parent);
    // The scale is in whole dB, the unit MeterValue returns. Starting at the lower end shows an
    // empty bar until a level arrives.
    meter->setRange(-70, 0);
    meter->setValue(-70);
    meter->setTextVisible(false);
    meter->setFixedHeight(20);
    // The accent colour is read once, while the meter is being built, and written into the bar's
    // own style sheet.
    const QColor accent = ThemeRegistry::Instance().ColourOr("Brush/Accent", QColor(0x1E, 0x90, 0xFF));
    meter->setStyleSheet(QStringLiteral("QProgressBar { background-color: #1E1E1E; border: none; border-radius: 3px; }"
                                        "QProgressBar::chunk { background-color: %1; border-radius: 3px; }")
                             .arg(accent.name(QColor::HexArgb)));
    return meter;
}

// Below the meter's range it shows empty; the value is a whole number of dB.
int MeterValue(float db)
{
    // Clamping comes before rounding, so the result stays within the range set in Meter: -100.0
    // gives -70, -12.4 gives -12 and 3.0 gives 0.
    return static_cast<int>(std::lround(std::clamp(db, -70.0f, 0.0f)));
}

} // namespace

RecordingView::RecordingView(RecordingViewModel* viewModel, QWidget* parent) : QWidget(parent), _viewModel(viewModel)
{
    StyleClass::Add(*this, StyleClass::Session_Control_Main);
    PanelParts::FillWith(*this, "Brush/WorkingArea.Background");
    // Built from the top down, each part made in its place: a part polished against the style sheet and
    // moved afterwards would be polished again.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The panel follows the width of the viewport, which suits the horizontal scroll bar being
    // switched off; only height can overflow and scroll.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    // The tool bar and the status area share one cell: the status area keeps 60 px clear at the top.
    auto* panel = new QWidget();
    panel->setAutoFillBackground(false);
    scroll->setWidget(panel);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    // The order matters: Qt stacks a later sibling above an earlier one. With the tool bar made
    // second it lies on top of the status area and gets the mouse clicks in the shared cell.
    grid->addWidget(BuildStatus(panel), 0, 0);
    grid->addWidget(BuildToolBar(panel), 0, 0, Qt::AlignTop);
    // Must come last, since it uses the widget pointers and the details rows that the two builders
    // fill in.
    Bind();
}

// Deletes the pop-up by hand because it may no longer be a child of this view. The QPointer turns
// null if something else has already deleted the pop-up, and deleting null does nothing, so either
// order of destruction works.
RecordingView::~RecordingView()
{
    // The pop-up lives in the window once it has opened.
    delete _popup.data();
}

QWidget* RecordingView::BuildToolBar(QWidget* parent)
{
    // Filled in by ToolBarFrame::Build. The widget that carries this layout is the parent for the
    // buttons, while the frame that Build returns is what goes into the panel.
    QHBoxLayout* layout = nullptr;
    QFrame* border = ToolBarFrame::Build(layout, parent);
    QWidget* row = layout->parentWidget();

    _startStop = new QPushButton(row);
    _startStop->setObjectName(QStringLiteral("StartStopRecordingButton"));
    StyleClass::Add(*_startStop, StyleClass::ToolBar_Button);
    _startStop->setToolTip(QStringLiteral("Start/Stop Recording"));
    auto* icons = new QGridLayout(_startStop);
    icons->setContentsMargins(0, 0, 0, 0);
    _recordIcon = PanelParts::Glyph(QStringLiteral("fa-solid fa-circle"), IconSize, std::nullopt, _startStop);
    _stopIcon = PanelParts::Glyph(QStringLiteral("fa-solid fa-stop"), IconSize, std::nullopt, _startStop);
    // Both glyphs occupy the same cell. Bind shows them under opposite conditions of IsRecording,
    // so one is seen at a time.
    icons->addWidget(_recordIcon, 0, 0, Qt::AlignCenter);
    icons->addWidget(_stopIcon, 0, 0, Qt::AlignCenter);
    layout->addWidget(_startStop);

    auto* separator = new Separator(row);
    StyleClass::Add(*separator, StyleClass::ToolBar_Separator);
    layout->addWidget(separator);

    _settings =
        PanelParts::ToolBarToggle(QStringLiteral("RecordingSettingsButton"), QStringLiteral("Recording Settings"),
                                  QStringLiteral("fa-light fa-gears"), false, row);
    layout->addWidget(_settings);
    layout->addStretch(1);

    _popup = new Popup(_settings, _settings);
    _popup->setObjectName(QStringLiteral("RecordingPopup"));
    const PanelParts::PopupForm form =
        PanelParts::FillPopup(*_popup, _settings, QStringLiteral("RecordingSettingsPopupBorder"));
    _popup->SetPlacement(Popup::PlacementMode::Bottom);
    form.Grid->setColumnMinimumWidth(0, 100);
    form.Grid->setColumnMinimumWidth(1, 200);
    QWidget* popupBorder = form.Border;
    // Captures the form by reference, so it can only be used while this function runs.
    const auto addRow = [&form, popupBorder](int row, const char* label, QWidget* control) {
        form.Grid->addWidget(PanelParts::Label(QString::fromLatin1(label), popupBorder), row, 0);
        form.Grid->addWidget(control, row, 1, Qt::AlignVCenter);
    };
    const auto list = [popupBorder] {
        auto* combo = new QComboBox(popupBorder);
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        combo->setContentsMargins(5, 5, 5, 5);
        return combo;
    };
    // Each control is made before its label, as the rows were laid out before.
    _types = list();
    addRow(0, "Type", _types);
    _sources = list();
    addRow(1, "Source", _sources);
    // The argument is evaluated before addRow's body runs, so the switch is still created ahead of
    // its label, as with the two lists.
    addRow(2, "Pre-roll Audio", _preroll = new ToggleSwitch(QString(), popupBorder));
    addRow(3, "Use Squelch", _squelch = new ToggleSwitch(QString(), popupBorder));
    form.Grid->setVerticalSpacing(5);
    _popup->BindToggle(_settings);
    return border;
}

QWidget* RecordingView::BuildStatus(QWidget* parent)
{
    auto* status = new QWidget(parent);
    status->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(status);
    layout->setContentsMargins(10, 60, 10, 10);
    layout->setSpacing(0);

    auto* meterCell = new QVBoxLayout();
    meterCell->setContentsMargins(5, 5, 5, 5);
    layout->addLayout(meterCell);
    QWidget* meters = Box(status, meterCell);
    auto* meterLayout = new QVBoxLayout(meters);
    meterLayout->setContentsMargins(0, 0, 0, 0);
    meterLayout->setSpacing(10);
    meterLayout->addWidget(_left = Meter(meters));
    meterLayout->addWidget(_right = Meter(meters));
    _left->setObjectName(QStringLiteral("LeftPeakMeter"));
    _right->setObjectName(QStringLiteral("RightPeakMeter"));

    auto* detailsCell = new QVBoxLayout();
    detailsCell->setContentsMargins(5, 5, 5, 5);
    layout->addLayout(detailsCell);
    QWidget* details = Box(status, detailsCell);
    auto* grid = new QGridLayout(details);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 2);
    grid->setVerticalSpacing(6);
    // These texts are both the visible labels and the keys that Bind passes to Value. Changing one
    // here without changing it there makes the lookup return null.
    const char* rows[] = {"Source", "Type", "Folder", "File", "Duration", "Size", "Pre-roll Level", "Overflows"};
    int at = 0;
    for (const char* row : rows) {
        const QString name = QString::fromLatin1(row);
        QLabel* label = PanelParts::Label(name, details);
        QLabel* value = nullptr;
        // Paths and file names can be long. Cutting them in the middle keeps the start and the end
        // readable.
        if (name == QLatin1String("Folder") || name == QLatin1String("File")) {
            auto* trimmed = new TrimmedLabel(details);
            trimmed->SetElideMode(Qt::ElideMiddle);
            value = trimmed;
        } else {
            value = PanelParts::Label(QString(), details);
        }
        grid->addWidget(label, at, 0);
        grid->addWidget(value, at, 1);
        _values.append({name, value});
        // The row is created and entered in the list like the others, so Bind can still find its
        // value label, but neither half is shown.
        if (name == QLatin1String("Overflows")) {
            label->setVisible(false);
            value->setVisible(false);
        }
        ++at;
    }
    // Why the last recording ended early, when it did.
    _error = new QLabel(details);
    _error->setObjectName(QStringLiteral("RecordingError"));
    _error->setWordWrap(true);
    // A QLabel guesses the format by default, so a message containing something like a tag could
    // be shown as rich text. Plain text shows it literally.
    _error->setTextFormat(Qt::PlainText);
    _error->setStyleSheet(QStringLiteral("color: #FF6B6B;"));
    // After the eight rows `at` is 8, the first free grid row; the message spans both columns.
    grid->addWidget(_error, at, 0, 1, 2);
    layout->addStretch(1);
    return status;
}

QLabel* RecordingView::Value(const QString& row) const
{
    for (const auto& [name, value] : _values) {
        if (name == row)
            return value;
    }
    return nullptr;
}

void RecordingView::Bind()
{
    Bindings& b = _bindings;
    // The lambdas below keep this bare pointer, and the view does not own the view model, so it
    // has to outlive the bindings.
    VM* vm = _viewModel;
    b.On(_startStop, &QPushButton::clicked, [vm] { vm->ToggleRecordingCommand()->Execute(); });
    b.Enabled(_startStop, vm, P::Started, &VM::Started);
    b.Visible(_recordIcon, vm, P::IsRecording, [vm] { return !vm->IsRecording(); });
    b.Visible(_stopIcon, vm, P::IsRecording, &VM::IsRecording);
    b.Enabled(_settings, vm, P::Started, &VM::Started);

    // Two names are given for a list: one for its entries, one for the chosen index. When the view
    // model refuses a choice it raises the index name again, which puts the selector back.
    b.SelectedIndex(_types, vm, P::RecordingTypes, &VM::RecordingTypes, P::SelectedTypeIndex, &VM::SelectedTypeIndex,
                    &VM::SetSelectedTypeIndex);
    b.SelectedIndex(_sources, vm, P::ActiveSources, &VM::ActiveSources, P::SelectedSourceIndex,
                    &VM::SelectedSourceIndex, &VM::SetSelectedSourceIndex);
    // Type and source are locked while a file is open; the view model's setters refuse such a
    // change as well.
    for (QWidget* list : {static_cast<QWidget*>(_types), static_cast<QWidget*>(_sources)})
        b.Enabled(list, vm, P::IsRecording, [vm] { return !vm->IsRecording(); });
    b.TwoWay(_preroll, vm, P::UseAudioPreroll, &VM::UseAudioPreroll, &VM::SetUseAudioPreroll);
    b.Enabled(_preroll, vm, P::Started, &VM::Started);
    b.TwoWay(_squelch, vm, P::UseSquelchEnabled, &VM::UseSquelchEnabled, &VM::SetUseSquelchEnabled);
    // The condition reads two properties, so both names are listed; with only one, a change of the
    // other would leave the switch in its old state.
    b.Enabled(_squelch, vm, {P::Started, P::UseSquelchAvailable},
              [vm] { return vm->Started() && vm->UseSquelchAvailable(); });

    b.OneWay(_left, &QProgressBar::setValue, vm, P::LeftPeak, [vm] { return MeterValue(vm->LeftPeak()); });
    b.OneWay(_right, &QProgressBar::setValue, vm, P::RightPeak, [vm] { return MeterValue(vm->RightPeak()); });

    // Binds a details row to a getter that returns text. A trimmed label is given the whole text
    // through SetFullText, so that it can do its own shortening; a plain one takes it through
    // setText.
    const auto text = [this, &b, vm](const char* row, QLatin1StringView name, QString (VM::*get)() const) {
        QLabel* value = Value(QString::fromLatin1(row));
        if (auto* trimmed = qobject_cast<TrimmedLabel*>(value))
            b.OneWay(trimmed, &TrimmedLabel::SetFullText, vm, name, [vm, get] { return (vm->*get)(); });
        else
            b.OneWay(value, &QLabel::setText, vm, name, [vm, get] { return (vm->*get)(); });
    };
    text("Source", P::SelectedSourceName, &VM::SelectedSourceName);
    text("Type", P::RecordingTypeName, &VM::RecordingTypeName);
    text("Folder", P::PathName, &VM::PathName);
    text("File", P::OutputFileName, &VM::OutputFileName);
    text("Duration", P::Duration, &VM::Duration);
    text("Size", P::OutputSize, &VM::OutputSize);
    text("Pre-roll Level", P::PrerollFillLevel, &VM::PrerollFillLevel);
    // Bound separately because the getter yields a number, while the helper above accepts only
    // getters that return a QString.
    b.OneWay(Value(QStringLiteral("Overflows")), &QLabel::setText, vm, P::Overflows,
             [vm] { return QString::number(vm->Overflows()); });
    b.OneWay(_error, &QLabel::setText, vm, P::ErrorMessage, &VM::ErrorMessage);
    // Text and visibility hang on the same notification, so clearing the message also hides the
    // label.
    b.Visible(_error, vm, P::ErrorMessage, [vm] { return !vm->ErrorMessage().isEmpty(); });
}
