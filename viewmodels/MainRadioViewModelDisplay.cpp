/*
 * Provides the display options: FFT settings, levels and averaging, colour palettes, view position
 * and zoom, spectrum extras and the band frame. List choices are kept as local indexes beside the
 * controller's values. For palettes and gradients the controller stores a key, and the index is
 * that key's position in the lists of the colour palette service; OptionsPanelPropertyChanged
 * recomputes it when the controller's key changes. Zoom steps are only requested here, by emitting
 * OnZoomChanged with the wanted step.
 */
#include "viewmodels/MainRadioViewModel.h"

#include "engine/IColourPaletteController.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/UserText.h"

#include <QMetaMethod>
#include <algorithm>
#include <array>

namespace P = MainRadioProperty;

namespace {

// FftSizeIndex is a position in this table, so 4096 is index 2. Inserting a size shifts the
// meaning of the indexes after it.
constexpr std::array<std::uint32_t, 9> FftSizes{1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072, 262144};

// In FftWindowType order.
const QStringList FftWindows{"Sin3", "Sin5", "Nuttall", "FlatTop", "Blackman"};

// Keeps the container's order, so a row in the returned list is also the position to use with at()
// and the one KeyIndex returns.
template <typename Map> QStringList Keys(const Map& map)
{
    QStringList keys;
    keys.reserve(map.size());
    for (const auto& entry : map)
        keys.append(entry.first);
    return keys;
}

// The key's position in the map's order; 0 for a key it does not hold.
template <typename Map> int KeyIndex(const Map& map, const QString& key)
{
    // A linear search, since the container is an ordered sequence of pairs; the distance from its
    // start is the list row, so the third key gives 2.
    const auto found = std::find_if(map.cbegin(), map.cend(), [&key](const auto& entry) { return entry.first == key; });
    return found == map.cend() ? 0 : static_cast<int>(found - map.cbegin());
}

} // namespace

QList<std::uint32_t> MainRadioViewModel::AvailableFftSizes() const
{
    return QList<std::uint32_t>(FftSizes.cbegin(), FftSizes.cend());
}

int MainRadioViewModel::FftSizeToIndex(std::uint32_t size)
{
    const auto found = std::find(FftSizes.cbegin(), FftSizes.cend(), size);
    // A size outside the table is shown as the first entry, 1024; a size of 8192 gives 3.
    return found == FftSizes.cend() ? 0 : static_cast<int>(found - FftSizes.cbegin());
}

void MainRadioViewModel::SetFftSizeIndex(int value)
{
    // Only filters out an unchanged index; the range check is in UpdateFftSize, which can also be
    // called with the current index to apply it again.
    if (value != _fftSizeIndex)
        UpdateFftSize(value);
}

void MainRadioViewModel::UpdateFftSize(int index)
{
    // Tested while still signed, because the cast to size_t below would turn a negative index into
    // a huge one.
    if (index < 0 || index >= static_cast<int>(FftSizes.size()))
        return;
    const std::uint32_t size = FftSizes[static_cast<std::size_t>(index)];
    // The FFT size belongs to the device.
    if (IsDeviceController() && _radioDeviceController->DisplayFftSize() != size)
        _radioDeviceController->SetDisplayFftSize(size);
    // The index is stored and raised also in a pane that does not control the device, where no
    // size was sent.
    _fftSizeIndex = index;
    RaisePropertyChanged(P::FftSizeIndex);
}

QStringList MainRadioViewModel::AvailableFftWindows() const
{
    return FftWindows;
}

void MainRadioViewModel::SetFftWindowIndex(int value)
{
    if (value == _fftWindowIndex || value < 0 || value >= FftWindows.size())
        return;
    // The cast relies on the names being listed in enum order: row 2 is sent as the enumerator
    // with value 2. A window added to one has to be added at the same place in the other.
    Forward(&C::DisplayFftWindow, &C::SetDisplayFftWindow, static_cast<FftWindowType>(value));
    _fftWindowIndex = value;
    RaisePropertyChanged(P::FftWindowIndex);
}

void MainRadioViewModel::SetDisplayFftRate(std::uint32_t value)
{
    // A rate outside the limits is dropped, not clamped, so the previous rate stays in force.
    if (value < DisplayFftRateMin() || value > DisplayFftRateMax())
        return;
    Forward(&C::DisplayFftRate, &C::SetDisplayFftRate, value);
}

void MainRadioViewModel::SetDisplayTopLevel(std::int32_t value)
{
    Forward(&C::DisplayTopLevel, &C::SetDisplayTopLevel, value);
}

void MainRadioViewModel::SetDisplayBottomLevel(std::int32_t value)
{
    Forward(&C::DisplayBottomLevel, &C::SetDisplayBottomLevel, value);
}

void MainRadioViewModel::SetDisplaySpectrumAveraging(std::uint32_t value)
{
    Forward(&C::DisplaySpectrumAveraging, &C::SetDisplaySpectrumAveraging, value);
}

void MainRadioViewModel::SetDisplayWaterfallAveraging(std::uint32_t value)
{
    Forward(&C::DisplayWaterfallAveraging, &C::SetDisplayWaterfallAveraging, value);
}

void MainRadioViewModel::SetDisplayWaterfallGain(std::uint32_t value)
{
    Forward(&C::DisplayWaterfallGain, &C::SetDisplayWaterfallGain, value);
}

void MainRadioViewModel::SetDisplayWaterfallContrast(std::uint32_t value)
{
    Forward(&C::DisplayWaterfallContrast, &C::SetDisplayWaterfallContrast, value);
}

QStringList MainRadioViewModel::AvailableWaterfallPalettes() const
{
    // The rows follow the service's order, which is what lets SetWaterfallPaletteIndex use a row
    // directly as a position.
    return Keys(_services.colourPalettes->WaterfallPalettes());
}

void MainRadioViewModel::SetWaterfallPaletteKey(const QString& value)
{
    // Sets the key without touching _waterfallPaletteIndex; OptionsPanelPropertyChanged moves the
    // index to match.
    ForwardAndRaise(&C::WaterfallPaletteKey, &C::SetWaterfallPaletteKey, value, {P::WaterfallPaletteKey});
}

void MainRadioViewModel::SetWaterfallPaletteIndex(int value)
{
    if (value == _waterfallPaletteIndex || value < 0 || value >= _services.colourPalettes->WaterfallPalettes().size())
        return;
    // Stored before the key is sent, so the index is already right if the controller's change is
    // handled during the call.
    _waterfallPaletteIndex = value;
    UpdateWaterfallPalette(value);
}

void MainRadioViewModel::UpdateWaterfallPalette(int index)
{
    // The const reference keeps the list alive until the end of the method, even if the getter
    // returns it by value.
    const auto& palettes = _services.colourPalettes->WaterfallPalettes();
    // Checked again although the setter has done so, because this method also accepts an index
    // that did not pass through the setter.
    if (index < 0 || index >= palettes.size())
        return;
    // The controller is given the key, not the row, so its setting does not depend on the order of
    // the list.
    Forward(&C::WaterfallPaletteKey, &C::SetWaterfallPaletteKey, palettes.at(index).first);
    RaisePropertyChanged(P::WaterfallPaletteKey);
}

int MainRadioViewModel::WaterfallPaletteKeyToIndex(const QString& key) const
{
    // A key the service does not know selects the first row in the list, while the controller's
    // own key stays unchanged.
    return KeyIndex(_services.colourPalettes->WaterfallPalettes(), key);
}

QStringList MainRadioViewModel::AvailableSpectrumGradients() const
{
    return Keys(_services.colourPalettes->SpectrumGradients());
}

void MainRadioViewModel::SetSpectrumGradientKey(const QString& value)
{
    ForwardAndRaise(&C::SpectrumGradientKey, &C::SetSpectrumGradientKey, value, {P::SpectrumGradientKey});
}

void MainRadioViewModel::SetSpectrumGradientIndex(int value)
{
    // Bounded by the gradient list, which is separate from the palette list and may have another
    // length.
    if (value == _spectrumGradientIndex || value < 0 || value >= _services.colourPalettes->SpectrumGradients().size())
        return;
    _spectrumGradientIndex = value;
    UpdateSpectrumGradient(value);
}

void MainRadioViewModel::UpdateSpectrumGradient(int index)
{
    const auto& gradients = _services.colourPalettes->SpectrumGradients();
    if (index < 0 || index >= gradients.size())
        return;
    // Works like the palette: the row is turned into its key here and back into a row in
    // SpectrumGradientKeyToIndex.
    Forward(&C::SpectrumGradientKey, &C::SetSpectrumGradientKey, gradients.at(index).first);
    RaisePropertyChanged(P::SpectrumGradientKey);
}

int MainRadioViewModel::SpectrumGradientKeyToIndex(const QString& key) const
{
    return KeyIndex(_services.colourPalettes->SpectrumGradients(), key);
}

void MainRadioViewModel::SetViewOffset(std::int64_t value)
{
    ForwardAndRaise(&C::ViewOffset, &C::SetViewOffset, value, {P::ViewOffset});
}

void MainRadioViewModel::SetViewZoom(std::uint32_t value)
{
    // The percentage text is computed from the zoom, so it has to be raised along with it.
    ForwardAndRaise(&C::ViewZoom, &C::SetViewZoom, value, {P::ViewZoom, P::ZoomPercentage});
}

void MainRadioViewModel::SetViewScale(float value)
{
    ForwardAndRaise(&C::ViewScale, &C::SetViewScale, value, {P::ViewScale});
}

QString MainRadioViewModel::ZoomPercentage() const
{
    // Single precision on purpose: 1 of 15 reads 6.7%.
    const float percentage = static_cast<float>(ViewZoom()) / static_cast<float>(ZoomStepsCount) * 100.0f;
    return UserNumber(static_cast<double>(percentage), 1) + QLatin1Char('%');
}

void MainRadioViewModel::SetStatsEnabled(bool value)
{
    ForwardAndRaise(&C::StatsEnabled, &C::SetStatsEnabled, value, {P::StatsEnabled});
}

void MainRadioViewModel::SetPeakDetectionEnable(bool value)
{
    ForwardAndRaise(&C::PeakDetectionEnable, &C::SetPeakDetectionEnable, value, {P::PeakDetectionEnable});
}

void MainRadioViewModel::SetPeakDetectionThreshold(std::uint32_t value)
{
    ForwardAndRaise(&C::PeakDetectionThreshold, &C::SetPeakDetectionThreshold, value, {P::PeakDetectionThreshold});
}

void MainRadioViewModel::SetFrequencyTicks(bool value)
{
    ForwardAndRaise(&C::FrequencyTicks, &C::SetFrequencyTicks, value, {P::FrequencyTicks});
}

void MainRadioViewModel::SetFillSpectrum(bool value)
{
    ForwardAndRaise(&C::FillSpectrum, &C::SetFillSpectrum, value, {P::FillSpectrum});
}

void MainRadioViewModel::SetDisplaySpectrumViewHeight(double value)
{
    ForwardAndRaise(&C::DisplaySpectrumViewHeight, &C::SetDisplaySpectrumViewHeight, value,
                    {P::DisplaySpectrumViewHeight});
}

void MainRadioViewModel::SetMainDisplayWidth(double value)
{
    // The meters are shown only from MetersMinimumWidth upwards, so a resize can show or hide
    // both.
    ForwardAndRaise(&C::MainDisplayWidth, &C::SetMainDisplayWidth, value,
                    {P::SMeterIsVisible, P::MeasurementIsVisible});
}

bool MainRadioViewModel::DisplayBandFrameEnabled() const
{
    // The band frame is read only in a pane that controls the device. Testing that first also
    // keeps the controller from being used otherwise; the other band frame getters then give 0 or
    // an empty label.
    return IsDeviceController() && _radioDeviceController->DisplayBandFrameEnabled();
}

std::uint64_t MainRadioViewModel::DisplayBandFrameStart() const
{
    return IsDeviceController() ? _radioDeviceController->DisplayBandFrameStart() : 0;
}

std::uint64_t MainRadioViewModel::DisplayBandFrameEnd() const
{
    return IsDeviceController() ? _radioDeviceController->DisplayBandFrameEnd() : 0;
}

QString MainRadioViewModel::DisplayBandFrameLabel() const
{
    return IsDeviceController() ? _radioDeviceController->DisplayBandFrameLabel() : QString();
}

void MainRadioViewModel::SetIsActiveAudioDisplaySource(bool value)
{
    // Only true is passed on. A pane can claim the role here, but a false from the view does not
    // give it up.
    if (value && _radioDeviceController)
        _radioDeviceController->SetIsActiveAudioDisplaySource(true);
}

void MainRadioViewModel::ZoomIn()
{
    const std::uint32_t zoom = ViewZoom() + 1;
    // The next step may equal ZoomStepsCount but not exceed it: with 15 steps, 14 asks for 15 and
    // 15 asks for nothing. The view zoom itself is not changed here.
    if (zoom <= ZoomStepsCount && isSignalConnected(QMetaMethod::fromSignal(&MainRadioViewModel::OnZoomChanged)))
        emit OnZoomChanged(zoom);
}

void MainRadioViewModel::ZoomOut()
{
    const std::uint32_t zoom = ViewZoom();
    // Tested before subtracting, because the step is unsigned and 0 - 1 would ask for 4294967295.
    if (zoom > 0)
        emit OnZoomChanged(zoom - 1);
}

void MainRadioViewModel::OptionsPanelPropertyChanged(const QString& name)
{
    namespace R = RadioDeviceProperty;
    IRadioDeviceController* c = _radioDeviceController;
    if (name == R::WaterfallPaletteKey) {
        // Written to the field, not through the index setter, so the key just received is not sent
        // back to the controller.
        _waterfallPaletteIndex = WaterfallPaletteKeyToIndex(c->WaterfallPaletteKey());
        RaisePropertyChanged(P::WaterfallPaletteIndex);
    } else if (name == R::SpectrumGradientKey) {
        _spectrumGradientIndex = SpectrumGradientKeyToIndex(c->SpectrumGradientKey());
        RaisePropertyChanged(P::SpectrumGradientIndex);
    } else if (name == R::DigitsSwapped) {
        // The setter raises these as well; this branch covers a flag that the controller changed
        // without the setter.
        RaiseAll({P::OverlayCanvasFlowDirection, P::MeasureHorizontalAlignment});
    } else if (name == R::MeasurementDisplayIndex) {
        RaiseAll({P::SMeterIsVisible, P::MeasurementIsVisible});
    }
}
