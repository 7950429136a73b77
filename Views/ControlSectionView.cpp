/*
 * Builds the section's rows once in the constructor and ties them to a view model in Bind, which
 * fills them at once because each binding runs as it is made. The enabled states are bound apart
 * from the values, in two groups with different conditions.
 */
#include "Views/ControlSectionView.h"

#include "Themes/ToggleSwitch.h"
#include "Views/Bindings.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QComboBox>
#include <QStringListModel>

namespace P = MainRadioProperty;
using VM = MainRadioViewModel;

ControlSectionView::ControlSectionView(QWidget* parent) : QWidget(parent)
{
    _section = SidebarForm::MakeSection(*this, QStringLiteral("Control"), 8);
    SidebarForm::AddRow(_section, QStringLiteral("Mode"), SidebarForm::ListCell(_mode, true), true);
    SidebarForm::AddRow(_section, QStringLiteral("Filter Preset"), SidebarForm::ListCell(_filter, true), true);
    _tuningStep = SidebarForm::Switch(true);
    SidebarForm::AddRow(_section, QStringLiteral("Tuning Step"), _tuningStep, true);
    SidebarForm::AddRow(_section, QStringLiteral("Tuning Step Size"), SidebarForm::ListCell(_stepSize, true), true);
    _stepSnap = SidebarForm::Switch(true);
    SidebarForm::AddRow(_section, QStringLiteral("Step Snap"), _stepSnap, true);
}

void ControlSectionView::Bind(Bindings& b, MainRadioViewModel* vm)
{
    b.TwoWay(_section.Frame, vm, P::ControlExpanderOpen, &VM::ControlExpanderOpen, &VM::SetControlExpanderOpen);

    // Items and index are refreshed by one binding, items first, so that an index meant for a new
    // list is not applied to the old texts.
    b.SelectedIndex(_mode, vm, P::AvailableDemodulators, &VM::AvailableDemodulators, P::DemodulatorIndex,
                    &VM::DemodulatorIndex, &VM::SetDemodulatorIndex);
    // The list's texts can change in place (the custom entry), so they are read again with the item.
    b.SelectedItem(
        _filter, vm, P::AvailableFilterSizes,
        [vm] {
            // A null model counts as an empty list: the combo is emptied and no item is selected.
            const QStringListModel* sizes = vm->AvailableFilterSizes();
            return sizes != nullptr ? sizes->stringList() : QStringList();
        },
        P::FilterSizeItem, &VM::FilterSizeItem, &VM::SetFilterSizeItem);
    b.TwoWay(_tuningStep, vm, P::TuningStepEnabled, &VM::TuningStepEnabled, &VM::SetTuningStepEnabled);
    b.SelectedIndex(_stepSize, vm, P::AvailableStepSizes, &VM::AvailableStepSizes, P::StepSizeIndex, &VM::StepSizeIndex,
                    &VM::SetStepSizeIndex);
    b.TwoWay(_stepSnap, vm, P::TuningStepSnapEnabled, &VM::TuningStepSnapEnabled, &VM::SetTuningStepSnapEnabled);

    // The casts give the braced list one element type; a mix of combo and switch pointers would
    // not compile.
    for (QWidget* control :
         {static_cast<QWidget*>(_mode), static_cast<QWidget*>(_filter), static_cast<QWidget*>(_tuningStep)})
        b.Enabled(control, vm, P::Started, &VM::Started);
    // These two need more than a started receiver, so they follow the view model's combined
    // condition, not Started.
    for (QWidget* control : {static_cast<QWidget*>(_stepSize), static_cast<QWidget*>(_stepSnap)})
        b.Enabled(control, vm, P::TuningStepAvailableAndEnabled, &VM::TuningStepAvailableAndEnabled);
}
