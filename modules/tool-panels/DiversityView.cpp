/*
 * Builds the diversity pane's widgets in code and ties them to a view model. The constructor lays
 * out a main layer, a shade and a message layer, and binds last, because Bind uses the widgets
 * made before it. Values travel both ways: the pad and the boxes call the view model's setters,
 * and the property changes it raises set the pad and the boxes again. Changing the view model
 * clears the old bindings before new ones are made, while the pad's two signals stay connected for
 * the life of the view.
 */
#include "modules/tool-panels/DiversityView.h"

#include "Controls/StyleClass.h"
#include "Themes/TemplateBorder.h"
#include "Themes/ToggleButton.h"
#include "Themes/ToggleSwitch.h"
#include "Views/PanelParts.h"
#include "Views/ToolBarFrame.h"
#include "modules/tool-panels/Diversity.h"
#include "modules/tool-panels/DiversityPropertyNames.h"
#include "modules/tool-panels/PaneLayers.h"
#include "modules/tool-panels/ToolPaneParts.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <limits>

namespace P = DiversityProperty;
using VM = DiversityViewModel;

namespace {

// Set by the pop-up alone; no view-model name follows it.
constexpr QLatin1StringView PopupState{"DiversityPopupIsOpen"};

// Hands the widget back so that the width can be set inside the call that adds it to a layout.
QWidget* Fixed(QWidget* widget, int width)
{
    widget->setFixedWidth(width);
    return widget;
}

// At least 150 px wide, and as wide as the widest value the pad gives shows whole in it: its range,
// every value a float holds, would make it far too wide.
class ValueSpinBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    // Only the height comes from the base class. The width is worked out from a sample text, as
    // the base class would measure the ends of the range, which are numbers of 39 digits before
    // the decimals.
    QSize sizeHint() const override
    {
        const QSize hint = QDoubleSpinBox::sizeHint();
        // With the five decimals ValueBox sets, this is a text like "-360.00000": sign, three
        // digits, separator and decimals, which leaves room for any angle of up to three digits.
        const QString widest = textFromValue(-360.0);
        const QSize text(fontMetrics().horizontalAdvance(widest) + 4, lineEdit()->sizeHint().height());
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        // The style adds its frame and the up and down buttons to the text size, so the result
        // follows the style in use. A text of 80 px whose style adds 30 gives 110, which the next
        // line raises to 150.
        const QSize wanted = style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this);
        return {std::max(150, wanted.width()), hint.height()};
    }
    // Equal to the size hint, so that a layout short of room does not squeeze the box until the
    // value is cut off.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// A value box that takes any value a float holds, to the step the pane chooses (0.00001 included):
// nothing is clamped or rounded away before it reaches the device.
QDoubleSpinBox* ValueBox(QWidget* parent)
{
    auto* box = new ValueSpinBox(parent);
    // Five decimals are what the smallest step, 0.00001, needs. With the default of two, one such
    // step would be rounded back to the old value.
    box->setDecimals(5);
    // A spin box starts with a range of 0 to 99.99, which would refuse negative phases and
    // anything larger.
    box->setRange(-static_cast<double>(std::numeric_limits<float>::max()),
                  static_cast<double>(std::numeric_limits<float>::max()));
    // A typed value counts once it is complete, not with every key.
    box->setKeyboardTracking(false);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

// A row of `card`'s grid at (`at`, `column`): `first` (made inside the row) and, 5 px above the row's
// bottom, the control `second` makes inside its cell.
template <typename Make>
void Row(QWidget* card, QGridLayout* grid, int at, int column, Qt::Alignment alignment,
         const std::function<QWidget*(QWidget*)>& first, Make second)
{
    auto* row = new QWidget(card);
    // The row goes into the grid before its contents are made, so whatever `first` and `second`
    // create already has its final chain of parents.
    grid->addWidget(row, at, column);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(alignment | Qt::AlignVCenter);
    layout->addWidget(first(row), 0, Qt::AlignVCenter);
    auto* cell = new QWidget(row);
    auto* cellLayout = new QHBoxLayout(cell);
    // The bottom margin is what lifts the control 5 px. It sits on the cell and not on the row, so
    // the label beside it stays centred on the full height.
    cellLayout->setContentsMargins(0, 0, 0, 5);
    layout->addWidget(cell);
    cellLayout->addWidget(second(cell));
}

} // namespace

// Creates all widgets, then connects the pad, then binds. With no view model the widgets exist but
// nothing fills them until SetDataContext is called.
DiversityView::DiversityView(DiversityViewModel* viewModel, QWidget* parent) : QWidget(parent)
{
    // Built from the top down, each part made in its place: a part polished against the style sheet and
    // moved afterwards would be polished again.
    ToolPaneParts::MakeMainPanel(*this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    // Made without a parent because setWidget hands it to the scroll area, which then owns it.
    auto* layers = new PaneLayers();
    scroll->setWidget(layers);

    // The main layer: the tool bar at the top, the controls 50 px down, one over the other.
    auto* main = new QWidget(layers);
    StyleClass::Add(*main, StyleClass::Session_Control_Main);
    auto* mainLayout = new QGridLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(BuildToolBar(main), 0, 0, Qt::AlignTop);
    mainLayout->addWidget(BuildControls(main), 0, 0);
    layers->AddLayer(main);

    _dimming = ToolPaneParts::Dimming(layers);
    layers->AddLayer(_dimming);
    _messages = new QWidget(layers);
    // Mouse events pass through the message layer to whatever lies beneath it.
    _messages->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* messages = new QVBoxLayout(_messages);
    messages->addStretch(1);
    // Loops over the addresses of the two members, so each label is stored straight into its field
    // and the address also tells which text it gets.
    for (QLabel** message : {&_notEnabled, &_notSupported}) {
        *message = new QLabel(message == &_notEnabled ? QStringLiteral("Diversity is not enabled")
                                                      : QStringLiteral("Diversity is not supported by current source"),
                              _messages);
        (*message)->setTextFormat(Qt::PlainText);
        (*message)->setAlignment(Qt::AlignCenter);
        // The stretches before and after the labels keep the text in the middle of the pane's
        // height. Bind shows at most one of the two at a time.
        messages->addWidget(*message, 0, Qt::AlignCenter);
    }
    messages->addStretch(1);
    layers->AddLayer(_messages);

    // Connected once here and not through _bindings, so a change of view model does not touch
    // these. The handlers look up the current view model at each call.
    connect(_pad, &Diversity::OnPhaseChanged, this, &DiversityView::DiversityPhaseChanged);
    connect(_pad, &Diversity::OnAmplitudeChanged, this, &DiversityView::DiversityAmplitudeChanged);
    if (viewModel)
        SetDataContext(viewModel);
}

// _popup is a QPointer: if the window has already destroyed the pop-up it reads null, and deleting
// null does nothing.
DiversityView::~DiversityView()
{
    // An opened pop-up lives in the window, which may outlive the pane.
    delete _popup.data();
}

// Makes the settings button and its pop-up with the two step lists. The lists are left empty here;
// Bind fills them from the view model.
QWidget* DiversityView::BuildToolBar(QWidget* parent)
{
    QHBoxLayout* dock = nullptr;
    QFrame* toolBar = ToolBarFrame::Build(dock, parent);
    // The button needs the widget that the layout arranges as its parent, and Build returns the
    // layout through `dock`.
    QWidget* row = dock->parentWidget();
    _settingsButton =
        ToolPaneParts::Toggle(QStringLiteral("DiversitySettingsButton"), QStringLiteral("Diversity Settings"),
                              QStringLiteral("fa-light fa-sliders"), 18, false, row);
    dock->addWidget(_settingsButton, 0, Qt::AlignLeft);
    dock->addStretch(1);

    _popup = new Popup(_settingsButton, _settingsButton);
    _popup->setObjectName(QStringLiteral("DiversityPopup"));
    const PanelParts::PopupForm form =
        PanelParts::FillPopup(*_popup, _settingsButton, QStringLiteral("DiversitySettingsPopupBorder"));
    _popup->SetPlacement(Popup::PlacementMode::Bottom);
    _popupBorder = form.Border;
    // `combo` is a reference to the member pointer, so each call stores its new list in the field
    // passed to it. `form` is captured by reference, which holds because the lambda is used only
    // within this method.
    const auto addRow = [&form](int index, const char* label, QComboBox*& combo) {
        form.Grid->addWidget(Fixed(PanelParts::Label(QString::fromLatin1(label), form.Border), 120), index, 0);
        auto* cell = new QWidget(form.Border);
        cell->setFixedWidth(200);
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 5);
        combo = new QComboBox(cell);
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(combo);
        form.Grid->addWidget(cell, index, 1);
    };
    addRow(0, "Amplitude Step", _amplitudeSteps);
    addRow(1, "Phase Step", _phaseSteps);
    _popup->BindToggle(_settingsButton);
    return toolBar;
}

// Stacks the pad over a card with two rows, amplitude and phase, each with a value box and a lock.
// Returns the outer area, while _controls is the part inside it that Bind hides, so the margins
// stay in place when the controls go.
QWidget* DiversityView::BuildControls(QWidget* parent)
{
    auto* area = new QWidget(parent);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(10, 50, 10, 10);
    areaLayout->setSpacing(0);
    _controls = new QWidget(area);
    areaLayout->addWidget(_controls);
    auto* rows = new QVBoxLayout(_controls);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* padCell = new QWidget(_controls);
    // The only stretch in this column: spare height goes to the pad, while the boxes below keep
    // the fixed height set at the end.
    rows->addWidget(padCell, 1);
    auto* padLayout = new QVBoxLayout(padCell);
    padLayout->setContentsMargins(10, 5, 5, 5);
    _pad = new Diversity(padCell);
    _pad->setMinimumSize(60, 60);
    padLayout->addWidget(_pad);

    auto* boxes = new QScrollArea(_controls);
    boxes->setFrameShape(QFrame::NoFrame);
    boxes->setWidgetResizable(true);
    // The boxes scroll sideways only, when the pane is narrower than the card. Their height is
    // fixed to fit, so no vertical bar is needed.
    boxes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    boxes->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    boxes->viewport()->setAutoFillBackground(false);
    rows->addWidget(boxes);
    auto* cardCell = new QWidget();
    boxes->setWidget(cardCell);
    auto* cardCellLayout = new QVBoxLayout(cardCell);
    cardCellLayout->setContentsMargins(0, 5, 5, 10);
    auto* card = new TemplateBorder(cardCell);
    card->SetBackground(QColor(0x33, 0x33, 0x33));
    card->SetCornerRadius(CornerRadius(6.0));
    cardCellLayout->addWidget(card);
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Returns a maker and not a label, because Row calls it later with the row as parent. A width
    // of 0 leaves the label at its natural size, as for the locks; 100 lines up the two value
    // boxes.
    const auto label = [](const char* text, int width) {
        return [text, width](QWidget* row) -> QWidget* {
            QLabel* made = PanelParts::Label(QString::fromLatin1(text), row);
            if (width > 0)
                made->setFixedWidth(width);
            return made;
        };
    };
    Row(card, grid, 0, 0, Qt::AlignLeft, label("Amplitude", 100), [this](QWidget* cell) {
        _amplitudeBox = ValueBox(cell);
        _amplitudeBox->setObjectName(QStringLiteral("AmplitudeBox"));
        return _amplitudeBox;
    });
    // The assignment inside the return stores the switch in its field and hands it to Row in one
    // step.
    Row(card, grid, 0, 1, Qt::AlignRight, label("Amplitude Lock", 0),
        [this](QWidget* cell) { return _amplitudeLock = new ToggleSwitch(QString(), cell); });
    Row(card, grid, 1, 0, Qt::AlignLeft, label("Phase", 100), [this](QWidget* cell) {
        _phaseBox = ValueBox(cell);
        _phaseBox->setObjectName(QStringLiteral("PhaseBox"));
        return _phaseBox;
    });
    Row(card, grid, 1, 1, Qt::AlignRight, label("Phase Lock", 0),
        [this](QWidget* cell) { return _phaseLock = new ToggleSwitch(QString(), cell); });
    boxes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Has to come after the last Row call, since the height is taken from the finished card. A row
    // added later would not be counted and would be cut off.
    boxes->setFixedHeight(cardCell->sizeHint().height() + 2);
    return area;
}

// The cast gives null for an object of another type, so such a context is treated like none at
// all.
void DiversityView::SetDataContext(QObject* context)
{
    auto* viewModel = qobject_cast<DiversityViewModel*>(context);
    // The early return is for a live view model only. _viewModel reads null once its object is
    // destroyed, and a null context must then still get as far as clearing the bindings.
    if (viewModel == _viewModel && viewModel)
        return;
    // Clearing comes first, so that no widget follows two view models at once.
    _bindings.Clear();
    _viewModel = viewModel;
    if (_viewModel)
        Bind();
}

// The lambdas below hold the plain pointer `vm`. They are valid for this view model only, which is
// why SetDataContext clears them before it binds another.
void DiversityView::Bind()
{
    VM* vm = _viewModel;
    Bindings& b = _bindings;
    b.Enabled(_settingsButton, vm, P::Started, &VM::Started);
    // Both lists show the same texts and differ only in the index they read and write.
    b.SelectedIndex(_amplitudeSteps, vm, P::DiversityStepSizes, &VM::DiversityStepSizes,
                    P::DiversityAmplitudeStepSizeIndex, &VM::DiversityAmplitudeStepSizeIndex,
                    &VM::SetDiversityAmplitudeStepSizeIndex);
    b.SelectedIndex(_phaseSteps, vm, P::DiversityStepSizes, &VM::DiversityStepSizes, P::DiversityPhaseStepSizeIndex,
                    &VM::DiversityPhaseStepSizeIndex, &VM::SetDiversityPhaseStepSizeIndex);
    // The view model raises nothing under PopupState, so it is the pop-up's own signal that has
    // the lists shown and hidden. The check of _popup covers a pop-up that is already destroyed.
    for (QComboBox* combo : {_amplitudeSteps, _phaseSteps}) {
        b.Visible(combo, vm, PopupState, [this] { return _popup && _popup->IsOpen(); });
        b.AlsoOn(_popup.data(), &Popup::IsOpenChanged);
    }

    // Depends on the enabled state alone: with a stopped device whose diversity is on, the
    // controls stay visible beneath the shade.
    b.Visible(_controls, vm, P::DiversityEnabled, &VM::DiversityEnabled);
    b.OneWay(_pad, &Diversity::SetDiversityLockAmplitudeProperty, vm, P::DiversityLockAmplitude,
             &VM::DiversityLockAmplitude);
    b.OneWay(_pad, &Diversity::SetDiversityAmplitudeProperty, vm, P::DiversityAmplitude, &VM::DiversityAmplitude);
    b.OneWay(_pad, &Diversity::SetDiversityPhaseProperty, vm, P::DiversityPhase, &VM::DiversityPhase);
    b.OneWay(_pad, &Diversity::SetDiversityLockPhaseProperty, vm, P::DiversityLockPhase, &VM::DiversityLockPhase);
    b.OneWay(_pad, &Diversity::SetDiversityPhaseStep, vm, P::DiversityPhaseStep, &VM::DiversityPhaseStep);
    b.OneWay(_pad, &Diversity::SetDiversityAmplitudeStep, vm, P::DiversityAmplitudeStep, &VM::DiversityAmplitudeStep);

    // The view model works in float and the box in double, so the lambdas convert on the way in
    // and the handler below converts back.
    b.OneWay(_amplitudeBox, &QDoubleSpinBox::setValue, vm, P::DiversityAmplitude,
             [vm] { return static_cast<double>(vm->DiversityAmplitude()); });
    b.OneWay(_amplitudeBox, &QDoubleSpinBox::setSingleStep, vm, P::DiversityAmplitudeStep,
             [vm] { return static_cast<double>(vm->DiversityAmplitudeStep()); });
    // A locked value cannot be typed either: lock true gives enabled false.
    b.Enabled(_amplitudeBox, vm, P::DiversityLockAmplitude, [vm] { return !vm->DiversityLockAmplitude(); });
    // Runs when the box's value changes. The view model drops a value equal to the one the device
    // already holds, so a value that merely comes back is not written twice.
    b.On(_amplitudeBox, &QDoubleSpinBox::valueChanged,
         [vm](double value) { vm->SetDiversityAmplitude(static_cast<float>(value)); });
    b.OneWay(_phaseBox, &QDoubleSpinBox::setValue, vm, P::DiversityPhase,
             [vm] { return static_cast<double>(vm->DiversityPhase()); });
    b.OneWay(_phaseBox, &QDoubleSpinBox::setSingleStep, vm, P::DiversityPhaseStep,
             [vm] { return static_cast<double>(vm->DiversityPhaseStep()); });
    b.Enabled(_phaseBox, vm, P::DiversityLockPhase, [vm] { return !vm->DiversityLockPhase(); });
    b.On(_phaseBox, &QDoubleSpinBox::valueChanged,
         [vm](double value) { vm->SetDiversityPhase(static_cast<float>(value)); });
    // The switch sets the lock in the view model, and the change raised under this name is what
    // reaches the pad and the enabled state of the box, both bound to it above.
    b.TwoWay(_amplitudeLock, vm, P::DiversityLockAmplitude, &VM::DiversityLockAmplitude,
             &VM::SetDiversityLockAmplitude);
    b.TwoWay(_phaseLock, vm, P::DiversityLockPhase, &VM::DiversityLockPhase, &VM::SetDiversityLockPhase);

    // Shade and messages share one condition and so come and go together, as soon as one of
    // enabled, started and supported is false.
    b.Visible(_dimming, vm, P::DiversityEnabledAndStarted, [vm] { return !vm->DiversityEnabledAndStarted(); });
    b.Visible(_messages, vm, P::DiversityEnabledAndStarted, [vm] { return !vm->DiversityEnabledAndStarted(); });
    // Does not test whether diversity is on, because the parent _messages is hidden when it is.
    // Supported, started and off shows this text; supported, started and on hides it with its
    // parent. With a stopped device neither text applies and the shade stands alone.
    b.Visible(_notEnabled, vm, {P::SupportsDiversity, P::Started},
              [vm] { return vm->SupportsDiversity() && vm->Started(); });
    b.Visible(_notSupported, vm, {P::SupportsDiversity, P::Started},
              [vm] { return !vm->SupportsDiversity() && vm->Started(); });
}

// Takes a phase set on the pad. Without a view model the value is dropped.
void DiversityView::DiversityPhaseChanged(float phase)
{
    if (_viewModel)
        _viewModel->SetDiversityPhase(phase);
}

// The counterpart for the amplitude. The lock is not tested here; the pad has been given it
// through its own binding.
void DiversityView::DiversityAmplitudeChanged(float amplitude)
{
    if (_viewModel)
        _viewModel->SetDiversityAmplitude(amplitude);
}
