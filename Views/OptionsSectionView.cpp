/*
 * Builds a section of labelled option rows and ties their controls to view model properties. The
 * constructor creates the controls and stores them in the members; Bind later passes those members
 * to Bindings together with the property names, getters and setters. Two lists have fixed entries
 * from this file, while the palettes and gradients take theirs from the view model. The controls
 * depend on Started, and the threshold slider depends on peak detection as well.
 */
#include "Views/OptionsSectionView.h"

#include "Themes/ToggleSwitch.h"
#include "Views/Bindings.h"
#include "Views/Slider.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QComboBox>
#include <QLabel>

namespace P = MainRadioProperty;
using VM = MainRadioViewModel;

namespace {

// The position in the list is the index exchanged with the view model, "Both" being 0 and "None"
// 3, so reordering the entries would change what an index selects.
const QStringList PowerDisplays{QStringLiteral("Both"), QStringLiteral("S-Meter only"),
                                QStringLiteral("Measurements only"), QStringLiteral("None")};
const QStringList MeasurementModes{QStringLiteral("RMS"), QStringLiteral("Peak")};

} // namespace

OptionsSectionView::OptionsSectionView(QWidget* parent) : QWidget(parent)
{
    _section = SidebarForm::MakeSection(*this, QStringLiteral("Options"), 8);
    const auto row = [this](const char* label, QWidget* control, bool styledLabel = true) {
        SidebarForm::AddRow(_section, QString::fromLatin1(label), control, styledLabel);
    };
    // ListCell has to set the member it is given, since the next line already adds items through
    // it.
    row("Power Display", SidebarForm::ListCell(_powerDisplay));
    _powerDisplay->addItems(PowerDisplays);
    row("Measurement Mode", SidebarForm::ListCell(_measurementMode));
    _measurementMode->addItems(MeasurementModes);
    row("Display Stats", _stats = SidebarForm::Switch());
    row("Swap Digits", _swapDigits = SidebarForm::Switch());
    row("Fill Spectrum", _fill = SidebarForm::Switch());
    row("Frequency Ticks", _ticks = SidebarForm::Switch());
    row("Peak Detection", _peaks = SidebarForm::Switch());
    row("Peak Threshold", SidebarForm::SliderCell(_peakThreshold, _peakThresholdValue, 50, true));
    _peakThreshold->setRange(1, 100);
    // This list and the gradients stay without items here; Bind supplies them from the view model.
    row("Waterfall Palette", SidebarForm::ListCell(_palettes));
    row("Spectrum Gradient", SidebarForm::ListCell(_gradients));
}

void OptionsSectionView::Bind(Bindings& b, MainRadioViewModel* vm)
{
    b.TwoWay(_section.Frame, vm, P::OptionsExpanderOpen, &VM::OptionsExpanderOpen, &VM::SetOptionsExpanderOpen);

    // The entries never change, so the index property also fills the place of the list's own
    // property.
    b.SelectedIndex(
        _powerDisplay, vm, P::MeasurementDisplayIndex, [] { return PowerDisplays; }, P::MeasurementDisplayIndex,
        [vm] { return static_cast<int>(vm->MeasurementDisplayIndex()); },
        [vm](int index) {
            // A combo box without a selection reports -1, which the cast to unsigned would turn
            // into 4294967295.
            if (index >= 0)
                vm->SetMeasurementDisplayIndex(static_cast<std::uint32_t>(index));
        });
    b.SelectedIndex(
        _measurementMode, vm, P::PowerMeasurementModeIndex, [] { return MeasurementModes; },
        P::PowerMeasurementModeIndex, &VM::PowerMeasurementModeIndex, &VM::SetPowerMeasurementModeIndex);
    b.TwoWay(_stats, vm, P::StatsEnabled, &VM::StatsEnabled, &VM::SetStatsEnabled);
    b.TwoWay(_swapDigits, vm, P::DigitsSwapped, &VM::DigitsSwapped, &VM::SetDigitsSwapped);
    b.TwoWay(_fill, vm, P::FillSpectrum, &VM::FillSpectrum, &VM::SetFillSpectrum);
    b.TwoWay(_ticks, vm, P::FrequencyTicks, &VM::FrequencyTicks, &VM::SetFrequencyTicks);
    b.TwoWay(_peaks, vm, P::PeakDetectionEnable, &VM::PeakDetectionEnable, &VM::SetPeakDetectionEnable);
    b.TwoWay(_peakThreshold, vm, P::PeakDetectionThreshold, &VM::PeakDetectionThreshold,
             &VM::SetPeakDetectionThreshold);
    // The read-out takes its text from the view model, not from the slider, so it shows the value
    // that was actually stored.
    b.OneWay(_peakThresholdValue, &QLabel::setText, vm, P::PeakDetectionThreshold,
             [vm] { return QString::number(vm->PeakDetectionThreshold()); });
    // Both properties are named because a change of either can alter the result.
    b.Enabled(_peakThreshold, vm, {P::PeakDetectionEnable, P::Started},
              [vm] { return vm->PeakDetectionEnable() && vm->Started(); });
    b.SelectedIndex(_palettes, vm, P::AvailableWaterfallPalettes, &VM::AvailableWaterfallPalettes,
                    P::WaterfallPaletteIndex, &VM::WaterfallPaletteIndex, &VM::SetWaterfallPaletteIndex);
    b.SelectedIndex(_gradients, vm, P::AvailableSpectrumGradients, &VM::AvailableSpectrumGradients,
                    P::SpectrumGradientIndex, &VM::SpectrumGradientIndex, &VM::SetSpectrumGradientIndex);
    // The threshold slider is left out, as its enabled state has the stricter rule above.
    for (QWidget* control : std::initializer_list<QWidget*>{_powerDisplay, _measurementMode, _stats, _swapDigits, _fill,
                                                            _ticks, _peaks, _palettes, _gradients})
        b.Enabled(control, vm, P::Started, &VM::Started);
}
