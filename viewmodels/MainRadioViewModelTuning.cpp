/*
 * Keeps the demodulator, filter and tuning step shown in the control panel in step with the radio
 * controller. A choice in the panel passes a range check and is pushed to the controller; a change
 * in the controller comes back through ControlPanelPropertyChanged and uses the same Update
 * methods. Each demodulator has a preset with its filter names, bandwidths, last selection and
 * custom bandwidth, so switching back restores what was last chosen. InitControlPanel has to fill
 * these presets before the other methods look them up.
 */
#include "viewmodels/MainRadioViewModel.h"

#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/UserText.h"

#include <algorithm>
#include <array>

namespace P = MainRadioProperty;
using Demod = ITessaroBackend::Demodulator;

namespace {

struct TuningStepEntry
{
    // In hertz. StepSizeToIndex compares it for exact equality, so a step matches an entry only
    // when it is the very same double.
    double value;
    const char* label;
};

// The 8.33 kHz step is the double nearest to 25000/3.
constexpr std::array<TuningStepEntry, 22> TuningSteps{{
    {1, "1Hz"},
    {10, "10Hz"},
    {50, "50Hz"},
    {100, "100Hz"},
    {250, "250Hz"},
    {500, "500Hz"},
    {1000, "1kHz"},
    {2500, "2.5kHz"},
    {3125, "3.125kHz"},
    {5000, "5kHz"},
    {6250, "6.25kHz"},
    {7500, "7.5kHz"},
    {25000.0 / 3, "8.33kHz"},
    {9000, "9kHz"},
    {10000, "10kHz"},
    {12500, "12.5kHz"},
    {15000, "15kHz"},
    {20000, "20kHz"},
    {25000, "25kHz"},
    {50000, "50kHz"},
    {100000, "100kHz"},
    {200000, "200kHz"},
}};

// Points at the 1000 Hz entry, the step GetTuningStepForDemod gives for AM. Inserting an entry
// before it shifts the default.
constexpr int DefaultStepSizeIndex = 6;

// The names and bandwidths must have the same order and length, since a row number in one is used
// in the other. The names get one extra last row for the custom bandwidth, which has no partner in
// the bandwidth list. The model is held by a shared pointer, so the list on display and the preset
// see the same rows.
FilterPreset MakePreset(const QStringList& fixedNames, QList<std::uint32_t> bandwidths, const QString& selected,
                        const QString& defaultItem)
{
    FilterPreset preset;
    preset.FilterDisplayNames = std::make_shared<QStringListModel>(fixedNames + QStringList{QStringLiteral("Custom")});
    preset.FilterBandwidth = std::move(bandwidths);
    preset.SelectedFilterItem = selected;
    preset.DefaultFilterItem = defaultItem;
    return preset;
}

// The text of the last row until a custom bandwidth is known. UpdateFilterSizeItem ignores it
// because it stands for no bandwidth yet.
const QString CustomEntry = QStringLiteral("Custom");

} // namespace

void MainRadioViewModel::InitControlPanel()
{
    // The fields are set directly, so no notification is raised and nothing is sent to a
    // controller.
    _demodulatorIndex = 0;
    InitControlPanelFilters();
    const FilterPreset& am = _filterPresets[Demod::AM];
    _availableFilterSizes = am.FilterDisplayNames;
    _filterSizeItem = am.DefaultFilterItem;
    _stepSizeIndex = DefaultStepSizeIndex;
    _audioAgcProfileIndex = 0;
}

void MainRadioViewModel::InitControlPanelFilters()
{
    const QStringList amNames{"6K", "8K", "11K", "20K"};
    const QList<std::uint32_t> amBandwidths{6000, 8000, 11000, 20000};
    const QStringList ssbNames{"1.8K", "2.2K", "2.8K", "3K"};
    const QList<std::uint32_t> ssbBandwidths{1800, 2200, 2800, 3000};
    // AM and SAM, like USB and LSB, start from the same lists, but each MakePreset call creates
    // its own model. A custom bandwidth for USB therefore does not appear under LSB.
    _filterPresets.clear();
    _filterPresets.insert(Demod::AM, MakePreset(amNames, amBandwidths, "6K", "6K"));
    _filterPresets.insert(Demod::USB, MakePreset(ssbNames, ssbBandwidths, "1.8K", "1.8K"));
    _filterPresets.insert(Demod::LSB, MakePreset(ssbNames, ssbBandwidths, "1.8K", "1.8K"));
    _filterPresets.insert(Demod::NFM,
                          MakePreset({"10K", "12K", "15K", "20K"}, {10000, 12000, 15000, 20000}, "10K", "10K"));
    // Here the selected and default items differ. UpdateDemodulator uses the selected one, so the
    // first switch to WFM applies 192K, which is 192000.
    _filterPresets.insert(Demod::WFM,
                          MakePreset({"60K", "80K", "120K", "192K"}, {60000, 80000, 120000, 192000}, "192K", "60K"));
    _filterPresets.insert(Demod::CW,
                          MakePreset({"150Hz", "250Hz", "500Hz", "750Hz"}, {150, 250, 500, 750}, "150Hz", "150Hz"));
    _filterPresets.insert(Demod::SAM, MakePreset(amNames, amBandwidths, "6K", "6K"));
}

// The result points into _filterPresets and holds until that container is changed; a demodulator
// without a preset gives null.
const FilterPreset* MainRadioViewModel::Preset(Demod demodulator) const
{
    const auto found = _filterPresets.constFind(demodulator);
    return found == _filterPresets.cend() ? nullptr : &found.value();
}

FilterPreset* MainRadioViewModel::CurrentPreset()
{
    if (!_radioDeviceController)
        return nullptr;
    // Looked up by the controller's demodulator, not by _demodulatorIndex, so the controller must
    // be switched before a preset is used.
    const auto found = _filterPresets.find(_radioDeviceController->Demodulator());
    return found == _filterPresets.end() ? nullptr : &found.value();
}

void MainRadioViewModel::SetDeviceTunedFrequency(std::uint64_t value)
{
    ForwardAndRaise(&C::DeviceTunedFrequency, &C::SetDeviceTunedFrequency, value, {P::DeviceTunedFrequency});
}

void MainRadioViewModel::SetDeviceCenterFrequency(std::uint64_t value)
{
    ForwardToDevice(&C::DeviceCenterFrequency, &C::SetDeviceCenterFrequency, value, {P::DeviceCenterFrequency});
}

void MainRadioViewModel::SetDemodulatorIndex(int value)
{
    if (value != _demodulatorIndex && value >= 0 && value <= DemodulatorToIndex(Demod::SAM))
        UpdateDemodulator(value);
}

void MainRadioViewModel::SetFilterSizeItem(const QString& value)
{
    // A null string is ignored, so a cleared selection does not touch the filter.
    if (!value.isNull() && value != _filterSizeItem)
        UpdateFilterSizeItem(value);
}

void MainRadioViewModel::SetFilterBandwidth(std::uint32_t value)
{
    ForwardAndRaise(&C::FilterBandwidth, &C::SetFilterBandwidth, value, {P::FilterBandwidth});
}

QStringList MainRadioViewModel::AvailableStepSizes() const
{
    QStringList labels;
    for (const TuningStepEntry& step : TuningSteps)
        labels.append(QString::fromLatin1(step.label));
    return labels;
}

void MainRadioViewModel::SetStepSizeIndex(int value)
{
    if (value != _stepSizeIndex && value >= 0 && value < static_cast<int>(TuningSteps.size()))
        UpdateTuningStep(value);
}

void MainRadioViewModel::SetTuningStepEnabled(bool value)
{
    Forward(&C::TuningStepEnabled, &C::SetTuningStepEnabled, value);
}

void MainRadioViewModel::SetTuningStepSnapEnabled(bool value)
{
    Forward(&C::TuningStepSnapEnabled, &C::SetTuningStepSnapEnabled, value);
}

void MainRadioViewModel::SetFilterType(SpectrumFilter value)
{
    SetField(_filterType, value, P::FilterType);
}

void MainRadioViewModel::CenterFrequencyDragged(std::uint64_t newCenter)
{
    IRadioDeviceController* c = _radioDeviceController;
    if (!c || (IsDeviceController() && c->DisplayBandFrameEnabled()) || !c->HaveExclusiveControl())
        return;
    // Centres below 0.425 of the sample rate are refused: at 10000000 samples per second, anything
    // under 4250000.
    if (static_cast<double>(newCenter) < c->DeviceSampleRate() * 0.5 * 0.85)
        return;
    // Signed, because a drag downwards gives a negative difference. It has to be taken before the
    // centre is set below, or it would be zero.
    const std::int64_t delta =
        static_cast<std::int64_t>(newCenter) - static_cast<std::int64_t>(c->DeviceCenterFrequency());
    if (IsDeviceController() && c->DeviceCenterFrequency() != newCenter)
        c->SetDeviceCenterFrequency(newCenter);
    // The tuned frequency moves by the same amount and so keeps its distance from the centre.
    // Dragging 100000000 to 100200000 takes a tuned 100050000 to 100250000; a result below zero
    // becomes 0. A pane that does not control the device moves just this value.
    const std::int64_t tuned = std::max<std::int64_t>(0, static_cast<std::int64_t>(c->DeviceTunedFrequency()) + delta);
    if (c->DeviceTunedFrequency() != static_cast<std::uint64_t>(tuned))
        c->SetDeviceTunedFrequency(static_cast<std::uint64_t>(tuned));
}

void MainRadioViewModel::UpdateDemodulator(int index)
{
    IRadioDeviceController* c = _radioDeviceController;
    if (!c)
        return;
    const Demod demodulator = IndexToDemodulator(index);
    const double step = GetTuningStepForDemod(demodulator);
    if (c->Demodulator() != demodulator)
        c->SetDemodulator(demodulator);
    // The usual step of the demodulator replaces the current one even if the demodulator itself
    // did not change. Going to WFM, for example, sets 100000 and the step index 20.
    c->SetTuningStep(step);
    const int stepIndex = StepSizeToIndex(step);
    if (stepIndex != _stepSizeIndex)
        UpdateTuningStep(stepIndex);
    // A demodulator without a list entry shows as the one it was replaced by.
    _demodulatorIndex = DemodulatorToIndex(demodulator);
    RaiseAll({P::DemodulatorIndex, P::AgcAvailable, P::AgcAvailableAndEnabled});
    // The filter comes last: UpdateFilterSizeItem finds its preset through the controller, which
    // has the new demodulator by now. The new list is announced before the item selected in it.
    const FilterPreset& preset = _filterPresets[demodulator];
    _availableFilterSizes = preset.FilterDisplayNames;
    RaisePropertyChanged(P::AvailableFilterSizes);
    UpdateFilterSizeItem(preset.SelectedFilterItem);
}

void MainRadioViewModel::UpdateFilterSizeItem(const QString& item)
{
    if (item == CustomEntry)
        return;
    FilterPreset* preset = CurrentPreset();
    if (!preset)
        return;
    const QStringList names = preset->FilterDisplayNames->stringList();
    const qsizetype position = names.indexOf(item);
    _filterSizeItem = item;
    RaisePropertyChanged(P::FilterSizeItem);
    // The last row is the custom one. For AM, "11K" is at position 2 and gives 11000, while
    // position 4 takes the user-defined bandwidth. A name that is not found has position -1 and is
    // treated as custom too.
    if (position >= 0 && position < names.size() - 1) {
        SetFilterBandwidth(preset->FilterBandwidth.value(position));
        preset->SelectedFilterItem = item;
    } else {
        SetFilterBandwidth(preset->FilterBandwidthUserDefined);
        preset->SelectedFilterItem = item;
        // Files the bandwidth with the controller as the custom value for the current demodulator.
        UpdateRadioFilterBandwidth(_radioDeviceController->FilterBandwidth());
    }
}

void MainRadioViewModel::UpdateFilterPresets(std::uint32_t bandwidth)
{
    FilterPreset* preset = CurrentPreset();
    if (!preset)
        return;
    // A bandwidth equal to a fixed one selects that row, so 8000 under AM shows "8K" and leaves
    // the custom value alone. Any other, such as 9500, is stored as the custom bandwidth and its
    // label replaces the text of the last row.
    const qsizetype position = preset->FilterBandwidth.indexOf(bandwidth);
    if (position >= 0) {
        const QString label = preset->FilterDisplayNames->stringList().value(position);
        _filterSizeItem = label;
        preset->SelectedFilterItem = label;
        RaisePropertyChanged(P::FilterSizeItem);
        SetFilterBandwidth(bandwidth);
        return;
    }
    const QString label = CustomFilterBandwidthToString(bandwidth);
    _filterSizeItem = label;
    preset->FilterBandwidthUserDefined = bandwidth;
    QStringListModel& names = *preset->FilterDisplayNames;
    // The row is rewritten before the notifications, so that a listener finds the selected label
    // in the list.
    names.setData(names.index(names.rowCount() - 1), label);
    preset->SelectedFilterItem = label;
    RaiseAll({P::AvailableFilterSizes, P::FilterSizeItem});
    UpdateRadioFilterBandwidth(bandwidth);
    SetFilterBandwidth(bandwidth);
}

void MainRadioViewModel::UpdateCustomFilterBandwidths(const IRadioDeviceController::CustomBandwidthTable& bandwidths)
{
    // Fills the custom rows of all demodulators in the table, not just the current one. The
    // selection and the active bandwidth stay as they are, and demodulators without a preset are
    // skipped.
    for (const auto& [demodulator, bandwidth] : bandwidths) {
        const auto found = _filterPresets.find(demodulator);
        if (found == _filterPresets.end())
            continue;
        found->FilterBandwidthUserDefined = bandwidth;
        QStringListModel& names = *found->FilterDisplayNames;
        const QModelIndex custom = names.index(names.rowCount() - 1);
        const QString label = CustomFilterBandwidthToString(bandwidth);
        if (names.data(custom).toString() != label)
            names.setData(custom, label);
    }
    RaisePropertyChanged(P::AvailableFilterSizes);
}

void MainRadioViewModel::UpdateRadioFilterBandwidth(std::uint32_t bandwidth)
{
    // In place, without a notification.
    if (_radioDeviceController)
        _radioDeviceController->SetCustomFilterBandwidth(_radioDeviceController->Demodulator(), bandwidth);
}

void MainRadioViewModel::UpdateTuningStep(int index)
{
    if (index < 0 || index >= static_cast<int>(TuningSteps.size()))
        return;
    if (_radioDeviceController)
        _radioDeviceController->SetTuningStep(TuningSteps[static_cast<std::size_t>(index)].value);
    // Index and notification follow even without a controller, so the panel can show a step before
    // a radio is attached.
    _stepSizeIndex = index;
    RaisePropertyChanged(P::StepSizeIndex);
}

void MainRadioViewModel::UpdateFilterType()
{
    switch (Read(&C::CursorType)) {
    case IRadioDeviceController::FilterCursorType::USB:
        SetFilterType(SpectrumFilter::USB);
        break;
    case IRadioDeviceController::FilterCursorType::LSB:
        SetFilterType(SpectrumFilter::LSB);
        break;
    // Every cursor type other than the two single-sideband ones is drawn as double sideband.
    default:
        SetFilterType(SpectrumFilter::DSB);
    }
}

QString MainRadioViewModel::CustomFilterBandwidthToString(std::uint32_t bandwidth)
{
    // 750 becomes "[ 750Hz ]", while 2400 is formatted from 2.4 with a K. Dividing by 1000.0 keeps
    // the fraction that integer division would drop.
    if (bandwidth >= 1000)
        return QStringLiteral("[ %1K ]").arg(UserNumber(bandwidth / 1000.0, 2));
    return QStringLiteral("[ %1Hz ]").arg(bandwidth);
}

int MainRadioViewModel::StepSizeToIndex(double step)
{
    const auto found = std::find_if(TuningSteps.cbegin(), TuningSteps.cend(),
                                    [step](const TuningStepEntry& entry) { return entry.value == step; });
    // A step that is not in the table, such as 300, gives 0, the 1Hz entry.
    return found == TuningSteps.cend() ? 0 : static_cast<int>(found - TuningSteps.cbegin());
}

double MainRadioViewModel::StepSizeValue(int index)
{
    // An index outside the table is pulled to the nearest end: -1 gives 1 and 99 gives 200000.
    return TuningSteps.at(static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(TuningSteps.size()) - 1)))
        .value;
}

int MainRadioViewModel::DemodulatorToIndex(Demod demodulator)
{
    // List positions start at 0 and the enumeration values in use at 1, so the order of the list
    // shown must follow the enumeration.
    return static_cast<int>(demodulator) - 1;
}

Demod MainRadioViewModel::IndexToDemodulator(int index)
{
    return index >= 0 && index <= 6 ? static_cast<Demod>(index + 1) : Demod::AM;
}

double MainRadioViewModel::GetTuningStepForDemod(Demod demodulator)
{
    // Each value returned must exist in TuningSteps, otherwise StepSizeToIndex would select the
    // first entry. USB and LSB take the default of 100.
    switch (demodulator) {
    case Demod::AM:
    case Demod::SAM:
    case Demod::NFM:
        return 1000;
    case Demod::WFM:
        return 100000;
    case Demod::CW:
        return 10;
    default:
        return 100;
    }
}

void MainRadioViewModel::ControlPanelPropertyChanged(const QString& name)
{
    namespace R = RadioDeviceProperty;
    // A controller must be set when this runs, as the branches for changed values read from it
    // directly. The Started and TuningStepEnabled branches store nothing; they announce properties
    // whose values depend on that state.
    IRadioDeviceController* c = _radioDeviceController;
    if (name == R::TuningStep) {
        UpdateTuningStep(StepSizeToIndex(c->TuningStep()));
    } else if (name == R::Demodulator) {
        UpdateDemodulator(DemodulatorToIndex(c->Demodulator()));
        // The AGC depends on the demodulator as much as on the start.
        RaiseAll({P::NoiseReductionAvailable, P::AgcAvailable, P::AgcAvailableAndEnabled});
    } else if (name == R::FilterBandwidth) {
        UpdateFilterPresets(c->FilterBandwidth());
    } else if (name == R::CustomFilterBandwidths) {
        UpdateCustomFilterBandwidths(c->CustomFilterBandwidths());
    } else if (name == R::Started) {
        RaiseAll({P::AgcAvailable, P::AgcAvailableAndEnabled, P::TuningStepAvailableAndEnabled,
                  P::SquelchEnabledAndStarted});
    } else if (name == R::TuningStepEnabled) {
        RaiseAll({P::TuningStepAvailableAndEnabled, P::TuningStepSnapEnabled});
    }
}
