/*
 * Lays out the audio rows of the sidebar and connects them to the view model. The constructor
 * creates the controls and gives the sliders their fixed ranges; Bind, called afterwards, attaches
 * lists and switches one by one and runs the six sliders through a table, as they differ just in
 * property, getter and setter. Apart from the device list, the controls are enabled by the
 * receiver's running state, to which noise reduction adds a condition of its own.
 */
#include "Views/AudioSectionView.h"

#include "Themes/ToggleSwitch.h"
#include "Views/Bindings.h"
#include "Views/Slider.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QComboBox>
#include <QLabel>
#include <functional>

namespace P = MainRadioProperty;
using VM = MainRadioViewModel;

AudioSectionView::AudioSectionView(QWidget* parent) : QWidget(parent)
{
    _section = SidebarForm::MakeSection(*this, QStringLiteral("Audio"), 8);
    // Adds one labelled row below the earlier ones, so the calls that follow are in display order.
    // The label is read as Latin-1 and must not hold other characters.
    const auto row = [this](const char* label, QWidget* control, bool styledLabel = true) {
        SidebarForm::AddRow(_section, QString::fromLatin1(label), control, styledLabel);
    };
    // SliderCell stores the new slider and label in the given SliderRow, which is why the range
    // comes after it. The returned cell holds both and goes into the row.
    const auto slider = [](SliderRow& made, int minimum, int maximum, int valueWidth, bool styledValue) {
        QWidget* cell = SidebarForm::SliderCell(made.Control, made.Value, valueWidth, styledValue);
        made.Control->setRange(minimum, maximum);
        return cell;
    };
    row("Audio Device", SidebarForm::ListCell(_devices));
    row("Audio Routing", SidebarForm::ListCell(_routing));
    // The assignment yields the pointer it stores, so one expression both keeps the switch for
    // Bind and passes it to the row.
    row("Noise Reduction", _noiseReduction = SidebarForm::Switch());
    row("Audio Filter", _filter = SidebarForm::Switch());
    row("Audio Limiter", _limiter = SidebarForm::Switch());
    row("AM Low Cut", slider(_amLowCut, 10, 1000, 50, false));
    row("SSB Low Cut", slider(_ssbLowCut, 10, 1000, 50, false));
    row("NFM Low Cut", slider(_nfmLowCut, 10, 1000, 50, false));
    row("CW Shift Offset", slider(_cwShift, 300, 1500, 50, false));
    row("RDS Decoder", _rds = SidebarForm::Switch());
    row("WFM Stereo", _stereo = SidebarForm::Switch());
    row("WFM Deemph.", SidebarForm::ListCell(_deemphasis));
    row("WFM Low Cut", slider(_wfmLowCut, 30, 1000, 50, true));
    // The values here have five digits, and the label is 70 wide instead of 50.
    row("WFM High Cut", slider(_wfmHighCut, 10000, 15000, 70, true));
}

// The view model is captured as a plain pointer throughout and must live as long as the bindings
// that use it.
void AudioSectionView::Bind(Bindings& b, MainRadioViewModel* vm)
{
    b.TwoWay(_section.Frame, vm, P::AudioExpanderOpen, &VM::AudioExpanderOpen, &VM::SetAudioExpanderOpen);

    // Always usable, so that the output can be chosen while stopped.
    b.SelectedIndex(_devices, vm, P::AudioDevices, &VM::AudioDevices, P::AudioDeviceIndex, &VM::AudioDeviceIndex,
                    &VM::SetAudioDeviceIndex);
    b.OneWay(static_cast<QWidget*>(_devices), &QWidget::setToolTip, vm, P::AudioDeviceToolTip, &VM::AudioDeviceToolTip);

    b.SelectedIndex(_routing, vm, P::AudioRoutingModes, &VM::AudioRoutingModes, P::AudioRoutingModeIndex,
                    &VM::AudioRoutingModeIndex, &VM::SetAudioRoutingModeIndex);
    b.TwoWay(_noiseReduction, vm, P::NoiseReductionEnable, &VM::NoiseReductionEnable, &VM::SetNoiseReductionEnable);
    // Needs two conditions at once, so this switch is left out of the shared loop at the end.
    b.Enabled(_noiseReduction, vm, {P::NoiseReductionAvailable, P::Started},
              [vm] { return vm->NoiseReductionAvailable() && vm->Started(); });
    b.TwoWay(_filter, vm, P::AudioFilterEnabled, &VM::AudioFilterEnabled, &VM::SetAudioFilterEnabled);
    b.TwoWay(_limiter, vm, P::AudioLimitersEnabled, &VM::AudioLimitersEnabled, &VM::SetAudioLimitersEnabled);
    b.TwoWay(_rds, vm, P::RdsDecoderEnable, &VM::RdsDecoderEnable, &VM::SetRdsDecoderEnable);
    b.TwoWay(_stereo, vm, P::WfmStereoEnable, &VM::WfmStereoEnable, &VM::SetWfmStereoEnable);
    b.SelectedIndex(_deemphasis, vm, P::WfmDeemphasisModes, &VM::WfmDeemphasisModes, P::WfmDeemphasisIndex,
                    &VM::WfmDeemphasisIndex, &VM::SetWfmDeemphasisIndex);

    // One line of the slider table. Row refers to a member of the view, which outlasts the table;
    // the table itself is gone when Bind returns.
    struct SliderBinding
    {
        const SliderRow& Row;
        QLatin1StringView Name;
        std::function<int()> Get;
        std::function<void(int)> Set;
    };
    // Turns a pair of unsigned accessors into the int functions a slider needs. Negative input is
    // raised to 0 before the cast: -5 is stored as 0, where a bare cast would wrap it to
    // 4294967291.
    const auto unsignedRow = [vm](const SliderRow& row, QLatin1StringView name, std::uint32_t (VM::*get)() const,
                                  void (VM::*set)(std::uint32_t)) {
        return SliderBinding{row, name, [vm, get] { return static_cast<int>((vm->*get)()); },
                             [vm, set](int value) { (vm->*set)(static_cast<std::uint32_t>(std::max(0, value))); }};
    };
    // The CW offset has its own entry because it passes through as a plain int, without the
    // unsigned conversion or its clamp at 0. A new slider needs a row in the constructor and an
    // entry here.
    const SliderBinding sliders[] = {
        unsignedRow(_amLowCut, P::AmLowCutFrequency, &VM::AmLowCutFrequency, &VM::SetAmLowCutFrequency),
        unsignedRow(_ssbLowCut, P::SsbLowCutFrequency, &VM::SsbLowCutFrequency, &VM::SetSsbLowCutFrequency),
        unsignedRow(_nfmLowCut, P::NfmLowCutFrequency, &VM::NfmLowCutFrequency, &VM::SetNfmLowCutFrequency),
        {_cwShift, P::CwShiftFrequencyOffset, [vm] { return vm->CwShiftFrequencyOffset(); },
         [vm](int value) { vm->SetCwShiftFrequencyOffset(value); }},
        unsignedRow(_wfmLowCut, P::WfmLowCutFrequency, &VM::WfmLowCutFrequency, &VM::SetWfmLowCutFrequency),
        unsignedRow(_wfmHighCut, P::WfmHighCutFrequency, &VM::WfmHighCutFrequency, &VM::SetWfmHighCutFrequency),
    };
    // Slider and label share one getter, so both show the same number. The label's lambda copies
    // that getter, because a reference into the table would dangle once Bind has returned.
    for (const SliderBinding& slider : sliders) {
        b.TwoWay(slider.Row.Control, vm, slider.Name, slider.Get, slider.Set);
        b.OneWay(slider.Row.Value, &QLabel::setText, vm, slider.Name,
                 [get = slider.Get] { return QString::number(get()); });
        b.Enabled(slider.Row.Control, vm, P::Started, &VM::Started);
    }
    // The element type is spelled out because the list mixes combo boxes and switches, from which
    // no common pointer type can be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{_routing, _filter, _limiter, _rds, _stereo, _deemphasis})
        b.Enabled(control, vm, P::Started, &VM::Started);
}
