/*
 * Builds two tool-bar pop-ups as grids of labels with read-outs or controls, and binds them to a
 * view model in a separate step. Each constructor walks a static table of rows and stores the
 * widgets it makes by index; Bind later relies on those same indices, so the tables and the
 * bindings have to change together. Construction comes first and needs no view model. Values flow
 * from the view model into the read-outs, and in the display pop-up the sliders and lists also
 * write back.
 */
#include "Views/NetworkDisplayPopups.h"

#include "Themes/ToggleButton.h"
#include "Views/Bindings.h"
#include "Views/PanelParts.h"
#include "Views/Slider.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace P = MainRadioProperty;
using VM = MainRadioViewModel;

namespace {

QWidget* Fixed(QWidget* widget, int width)
{
    widget->setFixedWidth(width);
    return widget;
}

// Plain digits in the C locale, without group separators: 1000 gives "1000".
template <typename T> QString Digits(T value)
{
    return QString::number(value);
}

} // namespace

NetworkInformationPopup::NetworkInformationPopup(ToggleButton* button, QWidget* parent) : Popup(button, parent)
{
    setObjectName(QStringLiteral("NetworkInformatioPopup"));
    const PanelParts::PopupForm form =
        PanelParts::FillPopup(*this, button, QStringLiteral("NetworkInformationPopupBorder"));
    SetPlacement(PlacementMode::Bottom);
    _border = form.Border;
    struct Row
    {
        const char* Label;
        const char* Unit;
        Qt::Alignment UnitAlignment;
    };
    static constexpr Row rows[] = {
        {"Ethernet Link Speed", "Mbps", Qt::AlignRight}, {"Wifi Link Quality", "%", Qt::AlignLeft},
        {"Connected Users", nullptr, Qt::AlignLeft},     {"Queue Position", nullptr, Qt::AlignLeft},
        {"Bandwidth", nullptr, Qt::AlignRight},          {"Round-Trip", "ms", Qt::AlignLeft}};
    for (int i = 0; i < 6; ++i) {
        QWidget* label = Fixed(PanelParts::Label(QString::fromLatin1(rows[i].Label)), 140);
        form.Grid->addWidget(label, i, 0);
        _values[i] = PanelParts::ReadOut();
        form.Grid->addWidget(Fixed(_values[i], 100), i, 1);
        // A row without a fixed unit gets an empty label, which keeps the third column filled and
        // gives the bandwidth row a label for Bind to write to.
        QLabel* unit = PanelParts::Unit(rows[i].Unit != nullptr ? QString::fromLatin1(rows[i].Unit) : QString(),
                                        rows[i].UnitAlignment);
        unit->setContentsMargins(10, 10, 10, 10);
        form.Grid->addWidget(Fixed(unit, 50), i, 2);
        if (i == 4)
            _bitrateUnit = unit;
        // Rows 4 and 5 go into one flat array of three cells each: row 4 takes places 0 to 2, row
        // 5 places 3 to 5.
        if (i >= 4) {
            _statisticsCells[(i - 4) * 3] = label;
            _statisticsCells[(i - 4) * 3 + 1] = _values[i];
            _statisticsCells[(i - 4) * 3 + 2] = unit;
        }
    }
    BindToggle(button);
}

// The index into _values is the row in the constructor's table. The first four values are turned
// into digits here; bit rate and round-trip time arrive already formatted, and the bit rate's unit
// is bound too because it can change with the value.
void NetworkInformationPopup::Bind(Bindings& b, MainRadioViewModel* vm)
{
    b.OneWay(_values[0], &QLabel::setText, vm, P::RemoteEthernetLinkSpeed,
             [vm] { return Digits(vm->RemoteEthernetLinkSpeed()); });
    b.OneWay(_values[1], &QLabel::setText, vm, P::RemoteWifiRssi, [vm] { return Digits(vm->RemoteWifiRssi()); });
    b.OneWay(_values[2], &QLabel::setText, vm, P::RemoteUsersCount, [vm] { return Digits(vm->RemoteUsersCount()); });
    b.OneWay(_values[3], &QLabel::setText, vm, P::RemoteUserQueuePosition,
             [vm] { return Digits(vm->RemoteUserQueuePosition()); });
    b.OneWay(_values[4], &QLabel::setText, vm, P::NetworkBitrateFormatted, &VM::NetworkBitrateFormatted);
    b.OneWay(_bitrateUnit, &QLabel::setText, vm, P::NetworkBitrateUnit, &VM::NetworkBitrateUnit);
    b.OneWay(_values[5], &QLabel::setText, vm, P::NetworkRttFormatted, &VM::NetworkRttFormatted);
    // A grid has no object for a whole row, so each cell is hidden on its own; rows with no
    // visible cell take no height.
    for (QWidget* cell : _statisticsCells)
        b.Visible(cell, vm, P::SupportsNetworkStatistics, &VM::SupportsNetworkStatistics);
}

// Builds two drop-down rows and then the slider rows. The object names are used elsewhere:
// MainRadioView finds the pop-up, its border and the sliders by these strings, so they must stay
// the same on both sides.
DisplaySettingsPopup::DisplaySettingsPopup(ToggleButton* button, QWidget* parent) : Popup(button, parent)
{
    setObjectName(QStringLiteral("DisplayPopup"));
    const PanelParts::PopupForm form =
        PanelParts::FillPopup(*this, button, QStringLiteral("DisplaySettingsPopupBorder"));
    SetPlacement(PlacementMode::Bottom);
    _border = form.Border;
    QGridLayout* grid = form.Grid;
    const auto label = [grid](int row, const char* text) {
        QWidget* made = Fixed(PanelParts::Label(QString::fromLatin1(text)), 100);
        grid->addWidget(made, row, 0);
        return made;
    };
    // Made in place: a list moved into another parent builds its drop-down there and then.
    const auto list = [grid](int row) {
        auto* cell = new QWidget(grid->parentWidget());
        cell->setFixedWidth(200);
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 5);
        auto* combo = new QComboBox(cell);
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(combo);
        grid->addWidget(cell, row, 1);
        return combo;
    };
    _fftLabels[0] = label(0, "FFT Size");
    _fftSizes = list(0);
    _fftLabels[1] = label(1, "FFT Window");
    _fftWindows = list(1);

    struct Row
    {
        const char* Label;
        const char* SliderName;
        int Minimum, Maximum;
    };
    // The FFT rate has no range until Bind reads it from the view model. The reference level ends
    // at -80 where the base begins, so the two sliders can meet but not cross.
    static constexpr Row rows[SliderCount] = {{"FFT Rate", "FFTRateSlider", 0, 0},
                                              {"Ref. Level", "RefLevelSlider", -80, 0},
                                              {"Base", "BottomLevelSlider", -160, -80},
                                              {"Spectrum Avg.", "SpectrumAverageSlider", 0, 100},
                                              {"Waterfall Avg.", "WaterfallAverageSlider", 0, 100},
                                              {"Waterfall Gain", "WaterfallGainSlider", 0, 100},
                                              {"Waterfall Con.", "WaterfallContrastSlider", 0, 100}};
    for (int i = 0; i < SliderCount; ++i) {
        // Grid rows 0 and 1 hold the drop-downs, so slider 0 goes to row 2 and slider 6 to row 8.
        QWidget* rowLabel = label(i + 2, rows[i].Label);
        // Stored with the two drop-down labels, because Bind hides all three when the receiver is
        // not the main one.
        if (i == 0)
            _fftLabels[2] = rowLabel;
        auto* cell = new QWidget();
        cell->setFixedWidth(200);
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        _sliders[i] = new Slider();
        _sliders[i]->setObjectName(QString::fromLatin1(rows[i].SliderName));
        _sliders[i]->setRange(rows[i].Minimum, rows[i].Maximum);
        auto* sliderCell = new QWidget();
        auto* sliderLayout = new QHBoxLayout(sliderCell);
        sliderLayout->setContentsMargins(0, 0, 0, 5);
        sliderLayout->addWidget(_sliders[i]);
        layout->addWidget(sliderCell, 1);
        _values[i] = PanelParts::ReadOut();
        layout->addWidget(Fixed(_values[i], 40));
        grid->addWidget(cell, i + 2, 1);
        if (i == 0)
            _fftRateCell = cell;
    }
    BindToggle(button);
}

void DisplaySettingsPopup::Bind(Bindings& b, MainRadioViewModel* vm)
{
    b.SelectedIndex(
        _fftSizes, vm, P::AvailableFftSizes,
        [vm] {
            QStringList sizes;
            for (std::uint32_t size : vm->AvailableFftSizes())
                sizes.append(QString::number(size));
            return sizes;
        },
        P::FftSizeIndex, &VM::FftSizeIndex, &VM::SetFftSizeIndex);
    b.SelectedIndex(_fftWindows, vm, P::AvailableFftWindows, &VM::AvailableFftWindows, P::FftWindowIndex,
                    &VM::FftWindowIndex, &VM::SetFftWindowIndex);
    for (QComboBox* combo : {_fftSizes, _fftWindows}) {
        b.Enabled(combo, vm, P::CanSetDisplayFftSize, &VM::CanSetDisplayFftSize);
        // On screen only while the pop-up is open.
        b.Visible(combo->parentWidget(), vm, P::IsMainReceiver,
                  [vm, this] { return vm->IsMainReceiver() && IsOpen(); });
        // The condition also reads IsOpen(), which no view-model property announces, so the
        // pop-up's own signal has to trigger it as well.
        b.AlsoOn(this, &Popup::IsOpenChanged);
    }
    for (QWidget* label : _fftLabels)
        b.Visible(label, vm, P::IsMainReceiver, &VM::IsMainReceiver);
    b.Visible(_fftRateCell, vm, P::IsMainReceiver, &VM::IsMainReceiver);

    // The limits are bound before the value because a Qt slider clamps what it is given: with the
    // initial range of 0 to 0, a rate of 20 would become 0.
    b.OneWay(_sliders[0], &QAbstractSlider::setMinimum, vm, P::DisplayFftRateMin,
             [vm] { return static_cast<int>(vm->DisplayFftRateMin()); });
    b.OneWay(_sliders[0], &QAbstractSlider::setMaximum, vm, P::DisplayFftRateMax,
             [vm] { return static_cast<int>(vm->DisplayFftRateMax()); });
    b.Enabled(_sliders[0], vm, P::CanSetDisplayFftRate, &VM::CanSetDisplayFftRate);

    struct SliderBinding
    {
        QLatin1StringView Name;
        std::function<int()> Get;
        std::function<void(int)> Set;
    };
    // Position ties an entry to its slider, so entry i is shown and changed by _sliders[i].
    const SliderBinding sliders[SliderCount] = {
        {P::DisplayFftRate, [vm] { return static_cast<int>(vm->DisplayFftRate()); },
         [vm](int v) { vm->SetDisplayFftRate(static_cast<std::uint32_t>(v)); }},
        {P::DisplayTopLevel, [vm] { return vm->DisplayTopLevel(); }, [vm](int v) { vm->SetDisplayTopLevel(v); }},
        {P::DisplayBottomLevel, [vm] { return vm->DisplayBottomLevel(); },
         [vm](int v) { vm->SetDisplayBottomLevel(v); }},
        {P::DisplaySpectrumAveraging, [vm] { return static_cast<int>(vm->DisplaySpectrumAveraging()); },
         [vm](int v) { vm->SetDisplaySpectrumAveraging(static_cast<std::uint32_t>(v)); }},
        {P::DisplayWaterfallAveraging, [vm] { return static_cast<int>(vm->DisplayWaterfallAveraging()); },
         [vm](int v) { vm->SetDisplayWaterfallAveraging(static_cast<std::uint32_t>(v)); }},
        // Crosswise, see the class comment.
        {P::DisplayWaterfallContrast, [vm] { return static_cast<int>(vm->DisplayWaterfallContrast()); },
         [vm](int v) { vm->SetDisplayWaterfallContrast(static_cast<std::uint32_t>(v)); }},
        {P::DisplayWaterfallGain, [vm] { return static_cast<int>(vm->DisplayWaterfallGain()); },
         [vm](int v) { vm->SetDisplayWaterfallGain(static_cast<std::uint32_t>(v)); }},
    };
    for (int i = 0; i < SliderCount; ++i) {
        const SliderBinding& s = sliders[i];
        // The rate is read again when either limit changes, since a value clamped to the old range
        // would otherwise stay there: 20 applied under a maximum of 10 leaves the slider at 10
        // even after the maximum rises to 30.
        if (i == 0)
            b.TwoWay(_sliders[i], vm, {s.Name, P::DisplayFftRateMin, P::DisplayFftRateMax}, s.Get, s.Set);
        else
            b.TwoWay(_sliders[i], vm, s.Name, s.Get, s.Set);
        // The getter is copied into the lambda, since the sliders array ends with this call and
        // the binding outlives it.
        b.OneWay(_values[i], &QLabel::setText, vm, s.Name, [get = s.Get] { return QString::number(get()); });
    }
}
