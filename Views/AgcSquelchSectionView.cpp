/*
 * Builds the sidebar rows for gain control, squelch and noise blanker, then ties their controls to
 * the view model. The constructor makes the widgets and fixes what does not depend on the
 * receiver; Bind must follow it, since it hands those widgets to the bindings. The sliders work in
 * whole numbers, so the two thresholds held as floats are rounded on the way in and converted back
 * on the way out, while their labels read the view model directly.
 */
#include "Views/AgcSquelchSectionView.h"

#include "Themes/ToggleSwitch.h"
#include "Views/Bindings.h"
#include "Views/Slider.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QComboBox>
#include <QLabel>
#include <cmath>

namespace P = MainRadioProperty;
using VM = MainRadioViewModel;

namespace {

constexpr int ValueWidth = 40;

// Steps of 1, snapped: every value handed on is a whole number.
void WholeSteps(Slider* slider)
{
    slider->setSingleStep(1);
    slider->setTickInterval(1);
}

} // namespace

// The order of the AddRow calls is the order of the rows. The AGC threshold gets no range here
// because Bind takes its limits from the view model.
AgcSquelchSectionView::AgcSquelchSectionView(QWidget* parent) : QWidget(parent)
{
    _section = SidebarForm::MakeSection(*this, QStringLiteral("AGC/Squelch"), 8);
    _agc = SidebarForm::Switch(false);
    SidebarForm::AddRow(_section, QStringLiteral("AGC"), _agc, true);
    SidebarForm::AddRow(_section, QStringLiteral("AGC Profile"), SidebarForm::ListCell(_profile, true), true);
    SidebarForm::AddRow(_section, QStringLiteral("AGC Threshold"),
                        SidebarForm::SliderCell(_agcThreshold, _agcThresholdValue, ValueWidth), true);
    _squelch = SidebarForm::Switch(true);
    SidebarForm::AddRow(_section, QStringLiteral("Squelch"), _squelch, true);
    SidebarForm::AddRow(_section, QStringLiteral("Sql. Threshold"),
                        SidebarForm::SliderCell(_squelchThreshold, _squelchThresholdValue, ValueWidth), true);
    // The range can be set only after SliderCell, which fills in the slider pointer; until then it
    // is null.
    _squelchThreshold->setRange(-150, 0);
    _blanker = SidebarForm::Switch(true);
    // The two blanker rows are kept, unlike the others, because Bind shows and hides them.
    _blankerRow = SidebarForm::AddRow(_section, QStringLiteral("W. Noise Blanker"), _blanker, true);
    _blankerThresholdRow =
        SidebarForm::AddRow(_section, QStringLiteral("NB. Threshold"),
                            SidebarForm::SliderCell(_blankerThreshold, _blankerThresholdValue, ValueWidth), true);
    _blankerThreshold->setRange(0, 200);
    // Has to stay below the last SliderCell call: the list copies the pointers as they are at this
    // point.
    for (Slider* slider : {_agcThreshold, _squelchThreshold, _blankerThreshold})
        WholeSteps(slider);
}

// The lambdas hold the view model as a plain pointer, so it must outlive the bindings that call
// them.
void AgcSquelchSectionView::Bind(Bindings& b, MainRadioViewModel* vm)
{
    b.TwoWay(_section.Frame, vm, P::AgcExpanderOpen, &VM::AgcExpanderOpen, &VM::SetAgcExpanderOpen);

    b.TwoWay(_agc, vm, P::AgcEnabled, &VM::AgcEnabled, &VM::SetAgcEnabled);
    b.Enabled(_agc, vm, P::AgcAvailable, &VM::AgcAvailable);
    b.SelectedIndex(_profile, vm, P::AvailableAudioAgcProfiles, &VM::AvailableAudioAgcProfiles, P::AudioAgcProfileIndex,
                    &VM::AudioAgcProfileIndex, &VM::SetAudioAgcProfileIndex);
    b.Enabled(_profile, vm, P::AgcAvailableAndEnabled, &VM::AgcAvailableAndEnabled);
    // The limits are bound ahead of the value because a slider clamps what it is given: -60 set
    // while the range is still 0 to 99 would become 0. Rounding goes to the nearest whole number,
    // halves away from zero, so -62.5 gives -63 where a bare cast would give -62.
    b.OneWay(_agcThreshold, &QAbstractSlider::setMinimum, vm, P::AgcThresholdMin,
             [vm] { return static_cast<int>(std::lround(vm->AgcThresholdMin())); });
    b.OneWay(_agcThreshold, &QAbstractSlider::setMaximum, vm, P::AgcThresholdMax,
             [vm] { return static_cast<int>(std::lround(vm->AgcThresholdMax())); });
    // The limits are listed along with the value so that it is read again when they move. If a
    // minimum of -50 had clamped -60 to -50, lowering the minimum to -100 lets the slider return
    // to -60.
    b.TwoWay(
        _agcThreshold, vm, {P::AgcThreshold, P::AgcThresholdMin, P::AgcThresholdMax},
        [vm] { return static_cast<int>(std::lround(vm->AgcThreshold())); },
        [vm](int value) { vm->SetAgcThreshold(static_cast<float>(value)); });
    // Reads the view model and not the slider, so a fraction that the slider has rounded off still
    // shows in the label.
    b.OneWay(_agcThresholdValue, &QLabel::setText, vm, P::AgcThreshold,
             [vm] { return QString::number(vm->AgcThreshold()); });
    b.Enabled(_agcThreshold, vm, P::AgcAvailableAndEnabled, &VM::AgcAvailableAndEnabled);

    b.TwoWay(_squelch, vm, P::SquelchEnabled, &VM::SquelchEnabled, &VM::SetSquelchEnabled);
    // The switch needs only a running receiver, while its threshold below also needs the squelch
    // to be on.
    b.Enabled(_squelch, vm, P::Started, &VM::Started);
    b.TwoWay(
        _squelchThreshold, vm, P::SquelchThreshold,
        [vm] { return static_cast<int>(std::lround(vm->SquelchThreshold())); },
        [vm](int value) { vm->SetSquelchThreshold(static_cast<float>(value)); });
    b.OneWay(_squelchThresholdValue, &QLabel::setText, vm, P::SquelchThreshold,
             [vm] { return QString::number(vm->SquelchThreshold()); });
    b.Enabled(_squelchThreshold, vm, P::SquelchEnabledAndStarted, &VM::SquelchEnabledAndStarted);

    b.Visible(_blankerRow.Widget, vm, P::IsMainReceiver, &VM::IsMainReceiver);
    b.Visible(_blankerThresholdRow.Widget, vm, P::IsMainReceiver, &VM::IsMainReceiver);
    b.TwoWay(_blanker, vm, P::WidebandNoiseBlankerEnable, &VM::WidebandNoiseBlankerEnable,
             &VM::SetWidebandNoiseBlankerEnable);
    // The list names each property the lambda reads. One left out could change without the enabled
    // state being worked out again.
    b.Enabled(_blanker, vm, {P::SupportsWidebandNoiseBlanker, P::Started},
              [vm] { return vm->SupportsWidebandNoiseBlanker() && vm->Started(); });
    b.TwoWay(_blankerThreshold, vm, P::WidebandNoiseBlankerThreshold, &VM::WidebandNoiseBlankerThreshold,
             &VM::SetWidebandNoiseBlankerThreshold);
    b.OneWay(_blankerThresholdValue, &QLabel::setText, vm, P::WidebandNoiseBlankerThreshold,
             [vm] { return QString::number(vm->WidebandNoiseBlankerThreshold()); });
    // Adds the blanker's own switch to the conditions, so turning it off greys out the threshold
    // but leaves the switch usable.
    b.Enabled(_blankerThreshold, vm, {P::SupportsWidebandNoiseBlanker, P::WidebandNoiseBlankerEnable, P::Started},
              [vm] { return vm->SupportsWidebandNoiseBlanker() && vm->WidebandNoiseBlankerEnable() && vm->Started(); });
}
