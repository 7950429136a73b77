/*
 * Fills two pop-ups with label and control rows: one with the device's settings, and a second,
 * opened from a button inside the first, with the sliders of its AGC. The constructors build the
 * widgets and the open and close wiring; Bind then ties the widgets to a view model, and the
 * device pop-up's Bind passes the same Bindings on to the AGC pop-up, so that both sets are
 * dropped together. Rows a device lacks are hidden, while settings that cannot be changed at the
 * moment are disabled.
 */
#include "Views/DeviceSettingsPopups.h"

#include "Controls/IconFont.h"
#include "Controls/StyleClass.h"
#include "Themes/ToggleButton.h"
#include "Themes/ToggleSwitch.h"
#include "Views/Bindings.h"
#include "Views/NumberBox.h"
#include "Views/PanelParts.h"
#include "Views/Slider.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace P = MainRadioProperty;
using VM = MainRadioViewModel;

namespace {

// Both pop-ups build their rows with these widths. The control width is shared out inside each
// cell, so widening a read-out or a unit there narrows the slider beside it.
constexpr int LabelColumnWidth = 140;
constexpr int ControlColumnWidth = 220;
// The height of a switch or a slider with the room around it, so that rows of them stand apart; a cell that
// holds one is at least this tall (a hidden cell takes no room).
constexpr int MinimumRowHeight = 32;

// The second column of a row: a fixed-width cell whose columns are laid out left to right. Made in its
// place, as are the lists in it: a list moved into another parent builds its drop-down there and then.
QHBoxLayout* ControlCell(QGridLayout* grid, int row, QWidget** cell = nullptr)
{
    // The grid must already be installed on a widget; otherwise parentWidget() is null and the
    // cell starts without a parent.
    auto* widget = new QWidget(grid->parentWidget());
    widget->setFixedWidth(ControlColumnWidth);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    grid->addWidget(widget, row, 1);
    // Handed out to rows that need the cell itself, to hide it or to set its height; the others
    // can reach it as the parent widget of the returned layout.
    if (cell != nullptr)
        *cell = widget;
    return layout;
}

// Returns the label so that a row that can be hidden hides its label together with its control.
QLabel* RowLabel(QGridLayout* grid, int row, const QString& text)
{
    QLabel* label = PanelParts::Label(text);
    label->setFixedWidth(LabelColumnWidth);
    grid->addWidget(label, row, 0);
    return label;
}

// A drop-down list stretched across its cell, 5 px above the next row.
QComboBox* RowList(QHBoxLayout* cell)
{
    // Created as a child of the cell, so that adding it to the layout does not move it to another
    // parent.
    auto* combo = new QComboBox(cell->parentWidget());
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cell->setContentsMargins(0, 0, 0, 5);
    cell->addWidget(combo);
    return combo;
}

ToggleSwitch* CaptionlessSwitch()
{
    return new ToggleSwitch();
}

// Returns the widget it was given, so that it can be sized and added in one expression. The result
// is a plain QWidget pointer, which is why Bind casts the read-outs back to QLabel before setting
// their text.
QWidget* FixedWidth(QWidget* widget, int width)
{
    widget->setFixedWidth(width);
    return widget;
}

} // namespace

// Builds the rows from top to bottom, in the order they appear. The button must exist already: its
// checked state is read here, and its signal is what shows and hides the sample rate list.
DeviceSettingsPopup::DeviceSettingsPopup(ToggleButton* deviceSettingsButton, QWidget* parent)
    : Popup(deviceSettingsButton, parent), _button(deviceSettingsButton)
{
    setObjectName(QStringLiteral("DevicePopup"));
    const PanelParts::PopupForm form =
        PanelParts::FillPopup(*this, _button, QStringLiteral("DeviceSettingsPopupBorder"));
    SetPlacement(PlacementMode::Bottom);
    _border = form.Border;
    QGridLayout* grid = form.Grid;
    // The label of a row uses the current number and its control cell then steps it, so the label
    // has to be made first: "Sample Rate" takes row 0 and "Antenna" row 1. A row inserted in
    // between shifts the later ones by itself.
    int row = 0;

    RowLabel(grid, row, QStringLiteral("Sample Rate"));
    _sampleRates = RowList(ControlCell(grid, row++));

    _antennaLabel = RowLabel(grid, row, QStringLiteral("Antenna"));
    _antennas = RowList(ControlCell(grid, row++));

    RowLabel(grid, row, QStringLiteral("IF AGC"));
    QHBoxLayout* agc = ControlCell(grid, row++);
    agc->parentWidget()->setMinimumHeight(MinimumRowHeight);
    _agcSwitch = CaptionlessSwitch();
    agc->addWidget(_agcSwitch, 1, Qt::AlignLeft | Qt::AlignVCenter);
    _agcSettingsButton = PanelParts::ToolBarToggle(QStringLiteral("AGCSettingsButton"), QStringLiteral("AGC Settings"),
                                                   QStringLiteral("fa-light fa-gears"), true);
    auto* agcButtonCell = new QWidget();
    agcButtonCell->setFixedWidth(50);
    auto* agcButtonLayout = new QHBoxLayout(agcButtonCell);
    agcButtonLayout->setContentsMargins(0, 0, 0, 0);
    agcButtonLayout->addWidget(_agcSettingsButton, 0, Qt::AlignCenter);
    agc->addWidget(agcButtonCell);
    // Gets this pop-up as well as its own button, because it may be open only while both the
    // button is checked and this pop-up is open.
    _agcPopup = new AgcSettingsPopup(_agcSettingsButton, this, _agcSettingsButton);

    RowLabel(grid, row, QStringLiteral("System Gain"));
    QHBoxLayout* gain = ControlCell(grid, row++);
    auto* gainText = PanelParts::ReadOut();
    _gainText = gainText;
    gain->addWidget(gainText, 1);
    gain->addWidget(FixedWidth(PanelParts::Unit(QStringLiteral("dB")), 20));

    RowLabel(grid, row, QStringLiteral("IF Gain"));
    QHBoxLayout* ifGain = ControlCell(grid, row++);
    _ifGainSlider = new Slider();
    _ifGainSlider->setObjectName(QStringLiteral("IFGainSlider"));
    _ifGainSlider->SetDirectionReversed(true);
    ifGain->addWidget(_ifGainSlider, 1);
    // Of the 220 px of the cell, 50 go to the number and 20 to the unit, which leaves 150 for the
    // slider.
    _ifGainReadOut = FixedWidth(PanelParts::ReadOut(), 50);
    ifGain->addWidget(_ifGainReadOut);
    _ifGainUnit = FixedWidth(PanelParts::Unit(QStringLiteral("dB")), 20);
    ifGain->addWidget(_ifGainUnit);

    RowLabel(grid, row, QStringLiteral("RF Gain"));
    _rfGainSlider = new Slider();
    _rfGainSlider->setObjectName(QStringLiteral("RFGainSlider"));
    _rfGainSlider->SetDirectionReversed(true);
    QHBoxLayout* rfGain = ControlCell(grid, row++);
    rfGain->parentWidget()->setMinimumHeight(MinimumRowHeight);
    rfGain->addWidget(_rfGainSlider);

    // Captures the row counter by reference, so that each call takes the next row and the code
    // after it carries on from there: "Bias-T" is row 6, "Diversity" row 10 and "PPM Correction"
    // row 11.
    const auto switchRow = [&](const char* text) {
        SwitchRow made{RowLabel(grid, row, QString::fromLatin1(text)), CaptionlessSwitch()};
        QWidget* cell = nullptr;
        ControlCell(grid, row++, &cell)->addWidget(made.Switch, 0, Qt::AlignLeft | Qt::AlignVCenter);
        cell->setMinimumHeight(MinimumRowHeight);
        // The cell goes with the switch, so that a hidden row takes no height.
        made.Switch->setProperty("rowCell", QVariant::fromValue(cell));
        return made;
    };
    _biasT = switchRow("Bias-T");
    _dabNotch = switchRow("DAB Notch");
    _rfNotch = switchRow("RF Notch");
    _refClock = switchRow("Ref. Clock Out");
    _diversity = switchRow("Diversity");

    _ppmLabel = RowLabel(grid, row, QStringLiteral("PPM Correction"));
    // The cell is kept in a member because the number box and the calibrate button are hidden
    // together through it.
    QHBoxLayout* ppm = ControlCell(grid, row++, &_ppmControls);
    _ppmControls->setMinimumHeight(MinimumRowHeight);
    _ppmCorrection = new NumberBox();
    _ppmCorrection->SetRange(-1000.0, 1000.0);
    _ppmCorrection->SetDecimals(3);
    ppm->addWidget(_ppmCorrection, 1);
    _calibrate = new QPushButton();
    _calibrate->setObjectName(QStringLiteral("AutoPpmCalibration"));
    StyleClass::Add(*_calibrate, StyleClass::ToolBar_ToggleButton);
    _calibrate->setToolTip(QStringLiteral("Calibrate"));
    // A click on the button leaves the keyboard focus where it was.
    _calibrate->setFocusPolicy(Qt::NoFocus);
    auto* wrench = new QHBoxLayout(_calibrate);
    wrench->setContentsMargins(0, 0, 0, 0);
    wrench->addWidget(PanelParts::Glyph(QStringLiteral("fa-light fa-wrench")), 0, Qt::AlignCenter);
    auto* calibrateCell = new QWidget();
    calibrateCell->setFixedWidth(50);
    auto* calibrateLayout = new QHBoxLayout(calibrateCell);
    calibrateLayout->setContentsMargins(0, 0, 0, 0);
    calibrateLayout->addWidget(_calibrate, 0, Qt::AlignRight | Qt::AlignVCenter);
    ppm->addWidget(calibrateCell);

    BindToggle(_button);
    // The lists show only while the pop-up's button is checked.
    connect(_button, &QAbstractButton::toggled, _sampleRates, &QWidget::setVisible);
    // The connection reports only later changes, so the present state is applied here; with the
    // button unchecked the list starts out hidden.
    _sampleRates->setVisible(_button->isChecked());
}

// Connections add up, so the Bindings must be cleared before another view model is bound, or a
// user's change would reach both. They must also be cleared before the view model goes away: the
// lambdas run by widget signals hold it as a plain pointer.
void DeviceSettingsPopup::Bind(Bindings& b, MainRadioViewModel* vm)
{
    b.SelectedIndex(_sampleRates, vm, P::AvailableSampleRates, &VM::AvailableSampleRates, P::SampleRateIndex,
                    &VM::SampleRateIndex, &VM::SetSampleRateIndex);
    b.Enabled(_sampleRates, vm, P::CanSetSampleRate, &VM::CanSetSampleRate);

    b.SelectedItem(_antennas, vm, P::AvailableAntennas, &VM::AvailableAntennas, P::SelectedAntenna,
                   &VM::SelectedAntenna, &VM::SetSelectedAntenna);
    b.Enabled(_antennas, vm, P::CanSetAntennaInput, &VM::CanSetAntennaInput);
    b.Visible(_antennaLabel, vm, P::HasMultipleAntennas, &VM::HasMultipleAntennas);
    // The list needs both a choice of antennas and a checked button, whereas the label above
    // depends on the antennas alone.
    b.Visible(_antennas, vm, P::HasMultipleAntennas,
              [vm, button = _button] { return vm->HasMultipleAntennas() && button->isChecked(); });
    // Must come straight after the visibility binding of the list, since it repeats whichever
    // binding was made last. With another one in between, opening the pop-up would not show the
    // antenna list, as the button's state is no property of the view model.
    b.AlsoOn(_button, &QAbstractButton::toggled);

    b.TwoWay(_agcSwitch, vm, P::DeviceAgcEnable, &VM::DeviceAgcEnable, &VM::SetDeviceAgcEnable);
    // HDR mode takes the AGC out of the user's hands, even with exclusive control.
    b.Enabled(_agcSwitch, vm, {P::HaveExclusiveControl, P::HdrModeActive},
              [vm] { return vm->HaveExclusiveControl() && !vm->HdrModeActive(); });
    b.Enabled(_agcSettingsButton, vm, {P::DeviceAgcEnable, P::HaveExclusiveControl, P::HdrModeActive},
              [vm] { return vm->DeviceAgcEnable() && vm->HaveExclusiveControl() && !vm->HdrModeActive(); });
    _agcPopup->Bind(b, vm);

    b.OneWay(static_cast<QLabel*>(_gainText), &QLabel::setText, vm, P::GainText, &VM::GainText);

    // The limits come before the value, here and for the other sliders, because bindings run in
    // the order they were made. When a limit changes, the slider first takes its new range and
    // only then the value, which an outdated range could have clamped.
    b.OneWay(_ifGainSlider, &QAbstractSlider::setMinimum, vm, P::IfGainReductionMin, &VM::IfGainReductionMin);
    b.OneWay(_ifGainSlider, &QAbstractSlider::setMaximum, vm, P::IfGainReductionMax, &VM::IfGainReductionMax);
    b.TwoWay(_ifGainSlider, vm, {P::IfGr, P::IfGainReductionMin, P::IfGainReductionMax}, &VM::IfGr, &VM::SetIfGr);
    // The reverse of the AGC settings button as far as the AGC is concerned. With exclusive
    // control and no HDR mode exactly one of them is usable: the button while the AGC is on, this
    // slider while it is off.
    b.Enabled(_ifGainSlider, vm, {P::DeviceAgcEnable, P::HaveExclusiveControl, P::HdrModeActive},
              [vm] { return !vm->DeviceAgcEnable() && vm->HaveExclusiveControl() && !vm->HdrModeActive(); });
    // The number shown is a property of its own, not the position of the slider, which carries
    // IfGr.
    b.OneWay(static_cast<QLabel*>(_ifGainReadOut), &QLabel::setText, vm, P::IfGain,
             [vm] { return QString::number(vm->IfGain()); });
    // In HDR mode the number and its unit disappear, while the slider stays in place but disabled.
    b.Visible(_ifGainReadOut, vm, P::HdrModeActive, [vm] { return !vm->HdrModeActive(); });
    b.Visible(_ifGainUnit, vm, P::HdrModeActive, [vm] { return !vm->HdrModeActive(); });

    b.OneWay(_rfGainSlider, &QAbstractSlider::setMinimum, vm, P::LnaStateMin, &VM::LnaStateMin);
    b.OneWay(_rfGainSlider, &QAbstractSlider::setMaximum, vm, P::LnaStateMax, &VM::LnaStateMax);
    b.TwoWay(_rfGainSlider, vm, {P::LnaState, P::LnaStateMin, P::LnaStateMax}, &VM::LnaState, &VM::SetLnaState);
    b.Enabled(_rfGainSlider, vm, P::HaveExclusiveControl, &VM::HaveExclusiveControl);

    // One line of the table describes one switch: Shown and IsShown decide whether the row is
    // visible, Value, Get and Set carry its state. Each name must belong to the getter next to it;
    // a mismatch compiles, but the row would then follow the wrong announcements.
    struct SwitchBinding
    {
        SwitchRow Row;
        QLatin1StringView Shown;
        bool (VM::*IsShown)() const;
        QLatin1StringView Value;
        bool (VM::*Get)() const;
        void (VM::*Set)(bool);
        // False only for "Diversity", whose switch gets no enabled binding and so does not depend
        // on exclusive control.
        bool NeedsExclusiveControl;
    };
    const SwitchBinding switches[] = {
        {_biasT, P::HasBiasT, &VM::HasBiasT, P::BiasTEnabled, &VM::BiasTEnabled, &VM::SetBiasTEnabled, true},
        {_dabNotch, P::HasDabNotch, &VM::HasDabNotch, P::DabNotchEnabled, &VM::DabNotchEnabled, &VM::SetDabNotchEnabled,
         true},
        {_rfNotch, P::HasRfNotch, &VM::HasRfNotch, P::RfNotchEnabled, &VM::RfNotchEnabled, &VM::SetRfNotchEnabled,
         true},
        {_refClock, P::HasRefClkOutput, &VM::HasRefClkOutput, P::RefClkOutputEnabled, &VM::RefClkOutputEnabled,
         &VM::SetRefClkOutputEnabled, true},
        {_diversity, P::SupportsDiversity, &VM::SupportsDiversity, P::DiversityEnabled, &VM::DiversityEnabled,
         &VM::SetDiversityEnabled, false},
    };
    // The bindings copy the names and member pointers they need, so the table may go out of scope
    // when Bind returns.
    for (const SwitchBinding& s : switches) {
        b.TwoWay(s.Row.Switch, vm, s.Value, s.Get, s.Set);
        if (s.NeedsExclusiveControl)
            b.Enabled(s.Row.Switch, vm, P::HaveExclusiveControl, &VM::HaveExclusiveControl);
        b.Visible(s.Row.Label, vm, s.Shown, s.IsShown);
        b.Visible(s.Row.Switch->property("rowCell").value<QWidget*>(), vm, s.Shown, s.IsShown);
    }

    b.Visible(_ppmLabel, vm, P::SupportsPpmCorrection, &VM::SupportsPpmCorrection);
    b.Visible(_ppmControls, vm, P::SupportsPpmCorrection, &VM::SupportsPpmCorrection);
    b.OneWay(_ppmCorrection, &NumberBox::SetValue, vm, P::DevicePpmCorrection, &VM::DevicePpmCorrection);
    // The way back from the number box is bound separately. An empty optional is passed on
    // unchanged, which leaves its handling to the view model's setter.
    b.On(_ppmCorrection, &NumberBox::ValueEdited,
         [vm](std::optional<double> value) { vm->SetDevicePpmCorrection(value); });
    // A correction cannot be typed in while a calibration is pending.
    b.Enabled(_ppmCorrection, vm, P::PpmCalibrationPending, [vm] { return !vm->PpmCalibrationPending(); });
    // Calibration can be started only with the SAM demodulator, and not again while one is
    // pending.
    b.Enabled(_calibrate, vm, {P::DemodulatorIsSam, P::PpmCalibrationPending},
              [vm] { return vm->DemodulatorIsSam() && !vm->PpmCalibrationPending(); });
    // Qt emits no click from a disabled button, so the condition above also guards the command.
    b.On(_calibrate, &QPushButton::clicked, [vm] { vm->TriggerPpmCalibrationCommand()->Execute(); });
}

// Both the button and the device pop-up must outlive the wiring made here, since each of their
// signals leads to a slot that reads the two of them.
AgcSettingsPopup::AgcSettingsPopup(ToggleButton* agcSettingsButton, Popup* devicePopup, QWidget* parent)
    : Popup(agcSettingsButton, parent), _button(agcSettingsButton), _devicePopup(devicePopup)
{
    setObjectName(QStringLiteral("AGCPopup"));
    const PanelParts::PopupForm form = PanelParts::FillPopup(*this, _button, QStringLiteral("AGCSettingsPopupBorder"));
    SetPlacement(PlacementMode::Right);
    _border = form.Border;
    struct Row
    {
        const char* Label;
        const char* SliderName;
        const char* Unit;
    };
    // The order here fixes the indexes of the sliders and read-outs, and Bind relies on it: 0 is
    // the set point, 1 to 4 are attack, decay, decay delay and decay threshold. A row moved here
    // has to move there as well.
    static constexpr Row rows[] = {{"SetPoint", "SetPointSlider", "dBFS"},
                                   {"Attack", "AGCAttackSlider", "ms"},
                                   {"Decay", "AGCDecaySlider", "ms"},
                                   {"Decay Delay", "AGCDecayDelaySlider", "ms"},
                                   {"Decay Threshold", "AGCDecayThresholdSlider", "dB"}};
    for (int i = 0; i < 5; ++i) {
        RowLabel(form.Grid, i, QString::fromLatin1(rows[i].Label));
        QHBoxLayout* cell = ControlCell(form.Grid, i);
        _sliders[i] = new Slider();
        _sliders[i]->setObjectName(QString::fromLatin1(rows[i].SliderName));
        cell->addWidget(_sliders[i], 1);
        _readOuts[i] = FixedWidth(PanelParts::ReadOut(), 50);
        cell->addWidget(_readOuts[i]);
        // The unit is 40 px wide here, twice that of the device pop-up, so the slider keeps 220 -
        // 50 - 40 = 130 px.
        cell->addWidget(FixedWidth(PanelParts::Unit(QString::fromLatin1(rows[i].Unit)), 40));
    }
    connect(_button, &QAbstractButton::toggled, this, &AgcSettingsPopup::FollowButtonAndDevicePopup);
    connect(_devicePopup, &Popup::IsOpenChanged, this, &AgcSettingsPopup::FollowButtonAndDevicePopup);
}

// Reads both states afresh whichever signal arrived. Closing the device pop-up therefore closes
// this one even with its button checked, and opening the device pop-up again brings it back if the
// button is still checked.
void AgcSettingsPopup::FollowButtonAndDevicePopup()
{
    SetIsOpen(_button->isChecked() && _devicePopup->IsOpen());
}

// Binds the set point by itself and the remaining sliders from a table. Each slider follows its
// limits and its value, and its read-out shows the view model's number, not the slider's.
void AgcSettingsPopup::Bind(Bindings& b, MainRadioViewModel* vm)
{
    struct SliderBinding
    {
        QLatin1StringView Min, Max, Value;
        std::uint32_t (VM::*GetMin)() const;
        std::uint32_t (VM::*GetMax)() const;
        // The slider works in int, so these unsigned values are converted on the way in and back
        // again on the way out; limits and values have to fit an int.
        std::uint32_t (VM::*Get)() const;
        void (VM::*Set)(std::uint32_t);
    };
    // The set point is signed; the other four share one form.
    Slider* setPoint = _sliders[0];
    b.OneWay(setPoint, &QAbstractSlider::setMinimum, vm, P::SetPointMin, &VM::SetPointMin);
    b.OneWay(setPoint, &QAbstractSlider::setMaximum, vm, P::SetPointMax, &VM::SetPointMax);
    b.TwoWay(setPoint, vm, {P::SetPoint, P::SetPointMin, P::SetPointMax}, &VM::SetPoint, &VM::SetSetPoint);
    b.OneWay(static_cast<QLabel*>(_readOuts[0]), &QLabel::setText, vm, P::SetPoint,
             [vm] { return QString::number(vm->SetPoint()); });
    // Listed in the order of rows 1 to 4 of the constructor's table.
    const SliderBinding sliders[] = {
        {P::IfAgcAttackMin, P::IfAgcAttackMax, P::IfAgcAttack, &VM::IfAgcAttackMin, &VM::IfAgcAttackMax,
         &VM::IfAgcAttack, &VM::SetIfAgcAttack},
        {P::IfAgcDecayMin, P::IfAgcDecayMax, P::IfAgcDecay, &VM::IfAgcDecayMin, &VM::IfAgcDecayMax, &VM::IfAgcDecay,
         &VM::SetIfAgcDecay},
        {P::IfAgcDecayDelayMin, P::IfAgcDecayDelayMax, P::IfAgcDecayDelay, &VM::IfAgcDecayDelayMin,
         &VM::IfAgcDecayDelayMax, &VM::IfAgcDecayDelay, &VM::SetIfAgcDecayDelay},
        {P::IfAgcDecayThresholdMin, P::IfAgcDecayThresholdMax, P::IfAgcDecayThreshold, &VM::IfAgcDecayThresholdMin,
         &VM::IfAgcDecayThresholdMax, &VM::IfAgcDecayThreshold, &VM::SetIfAgcDecayThreshold},
    };
    for (int i = 0; i < 4; ++i) {
        const SliderBinding& s = sliders[i];
        // Slider 0 is the set point, hence the shift by one: entry 0, the attack, belongs to
        // slider 1 and entry 3, the decay threshold, to slider 4.
        Slider* slider = _sliders[i + 1];
        b.OneWay(slider, &QAbstractSlider::setMinimum, vm, s.Min, s.GetMin);
        b.OneWay(slider, &QAbstractSlider::setMaximum, vm, s.Max, s.GetMax);
        b.TwoWay(slider, vm, {s.Value, s.Min, s.Max}, s.Get, s.Set);
        // The getter is captured by value, because the lambda outlives the local table that s
        // refers to.
        b.OneWay(static_cast<QLabel*>(_readOuts[i + 1]), &QLabel::setText, vm, s.Value,
                 [vm, get = s.Get] { return QString::number((vm->*get)()); });
    }
    // Covers the set point too: none of these sliders can be moved while the device's AGC is off.
    for (Slider* slider : _sliders)
        b.Enabled(slider, vm, P::DeviceAgcEnable, &VM::DeviceAgcEnable);
}
