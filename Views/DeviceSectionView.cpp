/*
 * Lays out the antenna, system gain and RF gain rows and binds them to a view model. Bind also
 * governs the visibility of the section itself, and gives the gain slider its limits before its
 * value.
 */
#include "Views/DeviceSectionView.h"

#include "Views/Bindings.h"
#include "Views/PanelParts.h"
#include "Views/Slider.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace P = MainRadioProperty;
using VM = MainRadioViewModel;

DeviceSectionView::DeviceSectionView(QWidget* parent) : QWidget(parent)
{
    _section = SidebarForm::MakeSection(*this, QStringLiteral("Device"), 0);
    _antennaRow = SidebarForm::AddRow(_section, QStringLiteral("Antenna"), SidebarForm::ListCell(_antennas), true);

    auto* gain = new QWidget();
    auto* gainColumns = new QHBoxLayout(gain);
    gainColumns->setContentsMargins(0, 0, 0, 0);
    gainColumns->setSpacing(0);
    _gain = PanelParts::ReadOut();
    gainColumns->addWidget(_gain, 1);
    QLabel* unit = PanelParts::Unit(QStringLiteral("dB"));
    unit->setFixedWidth(20);
    gainColumns->addWidget(unit);
    SidebarForm::AddRow(_section, QStringLiteral("System Gain"), gain, true);

    _rfGain = new Slider();
    _rfGain->SetDirectionReversed(true);
    SidebarForm::AddRow(_section, QStringLiteral("RF Gain"), _rfGain, true);
}

void DeviceSectionView::Bind(Bindings& b, MainRadioViewModel* vm)
{
    // Both properties are named, so a change of either one evaluates the whole condition again.
    b.Visible(this, vm, {P::IsMainReceiver, P::ShowSidebarDeviceControls},
              [vm] { return vm->IsMainReceiver() && vm->ShowSidebarDeviceControls(); });
    b.TwoWay(_section.Frame, vm, P::DeviceExpanderOpen, &VM::DeviceExpanderOpen, &VM::SetDeviceExpanderOpen);

    // Hides the row's widget, not just the list in it.
    b.Visible(_antennaRow.Widget, vm, P::HasMultipleAntennas, &VM::HasMultipleAntennas);
    b.SelectedItem(_antennas, vm, P::AvailableAntennas, &VM::AvailableAntennas, P::SelectedAntenna,
                   &VM::SelectedAntenna, &VM::SetSelectedAntenna);
    b.Enabled(_antennas, vm, P::CanSetAntennaInput, &VM::CanSetAntennaInput);

    b.OneWay(_gain, &QLabel::setText, vm, P::GainText, &VM::GainText);

    // The limits are bound first because a slider clamps its value to its range: with a maximum
    // still at 5, a state of 7 would be shown as 5.
    b.OneWay(_rfGain, &QAbstractSlider::setMinimum, vm, P::LnaStateMin, &VM::LnaStateMin);
    b.OneWay(_rfGain, &QAbstractSlider::setMaximum, vm, P::LnaStateMax, &VM::LnaStateMax);
    // Following the limits too puts the value back after a range change: a state of 7 clamped to 5
    // returns to 7 once the maximum allows it.
    b.TwoWay(_rfGain, vm, {P::LnaState, P::LnaStateMin, P::LnaStateMax}, &VM::LnaState, &VM::SetLnaState);
    b.Enabled(_rfGain, vm, P::HaveExclusiveControl, &VM::HaveExclusiveControl);
}
