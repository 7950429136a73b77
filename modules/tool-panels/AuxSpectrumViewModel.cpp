/*
 * Stands between a pane's controls and the display router that the module controller hands out.
 * Most getters read the router at the time of the call, so a change on its side reaches the pane
 * as a re-raised property name, while FFT rows are passed straight on to this object's own
 * subscribers. Setters write to the router; a few settings, such as the selected notch and the two
 * FFT list indexes, are held here. Dragged filter edges are first worked out into a matching pair
 * of edges and a bandwidth. Attaching to a router starts by detaching from the previous one, and
 * destruction detaches too.
 */
#include "modules/tool-panels/AuxSpectrumViewModel.h"

#include "engine/Command.h"
#include "module/IModuleController.h"
#include "modules/tool-panels/AuxSpectrumPropertyNames.h"
#include "modules/tool-panels/ColourLookup.h"
#include "viewmodels/UserText.h"

#include <cmath>
#include <vector>

namespace P = AuxSpectrumProperty;
using Router = IDisplayRouterController;

namespace {

// These limits serve twice: SetAuxDisplayFftRate rejects values outside them, and the rate limit
// getters hand them to Read as fallbacks.
constexpr std::uint32_t FftRateMin = 1;
constexpr std::uint32_t FftRateMax = 60;

// The 32-bit sum of two edge magnitudes.
std::uint32_t Magnitudes(std::int64_t a, std::int64_t b)
{
    // The sign is dropped while the value is still 64 bits wide, so negating the lowest 32-bit
    // edge cannot overflow.
    const auto magnitude = [](std::int64_t v) { return static_cast<std::uint32_t>(v < 0 ? -v : v); };
    // For edges on opposite sides of zero the sum is the distance between them: -3000 and 3000
    // give 6000.
    return magnitude(a) + magnitude(b);
}

// Picks the demodulators whose two filter edges move together. For the others the edge handlers
// move a single edge, and just for LSB and USB.
bool Symmetric(ITessaroBackend::Demodulator demodulator)
{
    using D = ITessaroBackend::Demodulator;
    return demodulator == D::AM || demodulator == D::NFM || demodulator == D::WFM || demodulator == D::CW ||
           demodulator == D::SAM;
}

} // namespace

// A window's position in this list is cast straight to FftWindowType by UpdateAuxFftWindow, so the
// order of the names has to follow the enum's values. Inserting or reordering a name changes which
// window the user gets.
AuxSpectrumViewModel::AuxSpectrumViewModel(QObject* parent)
    : Tool(parent), _availableFftWindows{QStringLiteral("Sin3"), QStringLiteral("Sin5"), QStringLiteral("Nuttall"),
                                         QStringLiteral("FlatTop"), QStringLiteral("Blackman")}
{
    _zoomInCommand = new Command([this](const QVariant&) { ZoomIn(); }, {}, this);
    _zoomOutCommand = new Command([this](const QVariant&) { ZoomOut(); }, {}, this);
}

AuxSpectrumViewModel::~AuxSpectrumViewModel()
{
    // No row may reach a pane that is going.
    DetachDisplayRouter();
}

void AuxSpectrumViewModel::SetModuleController(IModuleController* controller)
{
    // Setting the same controller again keeps the present subscriptions. It also means that the
    // router is not asked for again on this path.
    if (controller == _moduleController)
        return;
    _moduleController = controller;
    UpdateDisplayRouter();
}

void AuxSpectrumViewModel::UpdateDisplayRouter()
{
    // Detaching comes before the null checks, so a missing controller or router leaves the pane
    // with no router instead of the previous one.
    DetachDisplayRouter();
    if (!_moduleController)
        return;
    _displayRouter = _moduleController->DisplayRouter();
    if (!_displayRouter)
        return;
    Router* router = _displayRouter;
    // The connection handles are kept because DetachDisplayRouter needs them. Without the
    // disconnect, attaching twice to one router would deliver each change twice.
    _routerConnections = {
        connect(router, &Router::SelectedSourceChanged, this,
                &AuxSpectrumViewModel::DisplayRouter_SelectedSourceChanged),
        connect(router, &Router::DemodSampleRateChanged, this,
                &AuxSpectrumViewModel::DisplayRouter_DemodSampleRateChanged),
    };
    // Rows are relayed on whichever thread raises them, by reference and with no queue in this
    // lambda. It captures this, so the subscription has to end before the view model does.
    _auxFftToken = router->OnAuxFftAvailable.Subscribe([this](const Bins& bins) { OnAuxFftAvailable.Raise(bins); });
    _routerConnections.append(
        connect(router, &Router::PropertyChanged, this, &AuxSpectrumViewModel::RadioDeviceController_PropertyChanged));
}

void AuxSpectrumViewModel::DetachDisplayRouter()
{
    // The const view keeps the loop from detaching the Qt list, which would copy it if it were
    // shared.
    for (const QMetaObject::Connection& connection : std::as_const(_routerConnections))
        disconnect(connection);
    _routerConnections.clear();
    // Waits for a row being handed on by the engine thread right now.
    if (_displayRouter && _auxFftToken != 0)
        _displayRouter->OnAuxFftAvailable.Unsubscribe(_auxFftToken);
    // Token 0 stands for no subscription. Clearing it with the router pointer lets this method run
    // again without harm, as it does when a destructor follows an earlier detach. The pointer goes
    // last because unsubscribing goes through it.
    _auxFftToken = 0;
    _displayRouter = nullptr;
}

bool AuxSpectrumViewModel::HasSource() const
{
    // A router alone is not enough: it may be there with no source selected, which shows as an
    // empty name. The methods that call the router's setters directly test this first.
    return _displayRouter && !_displayRouter->SelectedSourceName().isEmpty();
}

void AuxSpectrumViewModel::DisplayRouter_SelectedSourceChanged()
{
    // These values are fetched from the router when asked for, so raising the names is enough to
    // make listeners read the new source's values.
    for (QLatin1StringView name :
         {P::SourceDisplayName, P::AuxDisplayPrefilterEnable, P::SelectionFilterLower, P::SelectionFilterUpper,
          P::DemodSampleRate, P::WaterfallPaletteKey, P::ActiveNotches, P::NarrowbandNoiseBlankerEnable,
          P::NarrowbandNoiseBlankerThreshold})
        RaisePropertyChanged(name);
}

void AuxSpectrumViewModel::DisplayRouter_DemodSampleRateChanged()
{
    const double rate = DemodSampleRate();
    // Truncation is towards zero at both ends, which keeps the range symmetric: a rate of 48001
    // gives -24000 to 24000. A rate of 0 gives 0 to 0, and then just a notch at offset 0 is kept.
    const auto lo = static_cast<std::int64_t>(std::trunc(-rate * 0.5));
    const auto hi = static_cast<std::int64_t>(std::trunc(rate * 0.5));
    // Collected first: the table is the source's and shrinks as the notches go.
    std::vector<std::uint32_t> outside;
    if (const auto notches = ActiveNotches()) {
        for (auto it = notches->cbegin(); it != notches->cend(); ++it) {
            // The bounds are inclusive, so a notch exactly on the edge stays. The test looks at
            // the notch's offset alone; its bandwidth may reach past the edge.
            if (it.value().first < lo || it.value().first > hi)
                outside.push_back(it.key());
        }
    }
    // Each removal may move the selection to the lowest id still in the table. With notches 1, 2
    // and 3, of which 1 and 2 are outside and 1 is selected, the selection goes to 2 and then to 3
    // as the source drops them.
    for (std::uint32_t notchId : outside)
        RemoveNotch(notchId);
}

void AuxSpectrumViewModel::RadioDeviceController_PropertyChanged(const QString& name)
{
    if (name.isEmpty())
        return;
    // Router and view model share property names, so the name is passed on unchanged.
    RaisePropertyChanged(name);
    if (name == P::AuxDisplayFftSize) {
        // The list index is a stored copy, not read from the router, so it has to be worked out
        // again when the size changes there. It is stored before the raise so that listeners read
        // the new index.
        _fftSizeIndex = FftSizeToIndex(AuxDisplayFftSize());
        RaisePropertyChanged(P::FftSizeIndex);
    } else if (name == P::AuxDisplayFftWindow) {
        _fftWindowIndex = FftWindowToIndex(AuxDisplayFftWindow());
        RaisePropertyChanged(P::FftWindowIndex);
    }
}

bool AuxSpectrumViewModel::SupportsAuxDisplayFft() const
{
    return Read(&Router::SupportsAuxDisplayFft, false);
}

// The asymmetric mode is state of this view model and is not sent to the router. The edge handlers
// read it to decide whether the opposite edge and the bandwidth follow a drag.
void AuxSpectrumViewModel::SetAsymmetricFilterEnable(bool value)
{
    SetField(_asymmetricFilterEnable, value, P::AsymmetricFilterEnable);
}

void AuxSpectrumViewModel::SetSelectedNotch(std::uint32_t value)
{
    SetField(_selectedNotch, value, P::SelectedNotch);
}

std::optional<AuxSpectrumViewModel::NotchTable> AuxSpectrumViewModel::ActiveNotches() const
{
    return _displayRouter ? _displayRouter->ActiveNotches() : std::nullopt;
}

std::uint32_t AuxSpectrumViewModel::AuxDisplayViewZoom() const
{
    return Read(&Router::AuxDisplayViewZoom, std::uint32_t{0});
}

void AuxSpectrumViewModel::SetAuxDisplayViewZoom(std::uint32_t value)
{
    if (value == AuxDisplayViewZoom())
        return;
    if (HasSource())
        _displayRouter->SetAuxDisplayViewZoom(value);
    // Raised even when no source took the value, so a bound control reads back the zoom that
    // really applies. The percentage is derived from the zoom and needs its own raise.
    RaisePropertyChanged(P::AuxDisplayViewZoom);
    RaisePropertyChanged(P::AuxDisplayZoomPercentage);
}

QString AuxSpectrumViewModel::AuxDisplayZoomPercentage() const
{
    // Single precision on purpose: step 7 reads 46.7%.
    const float percentage = static_cast<float>(AuxDisplayViewZoom()) / static_cast<float>(ZoomStepsCount) * 100.0f;
    return UserNumber(static_cast<double>(percentage), 1) + QLatin1Char('%');
}

bool AuxSpectrumViewModel::FillSpectrum() const
{
    return Read(&Router::FillSpectrum, true);
}

bool AuxSpectrumViewModel::FrequencyTicks() const
{
    return Read(&Router::FrequencyTicks, false);
}

QString AuxSpectrumViewModel::WaterfallPaletteKey() const
{
    return Read(&Router::WaterfallPaletteKey, QStringLiteral("Spectran"));
}

QString AuxSpectrumViewModel::SpectrumGradientKey() const
{
    return Read(&Router::SpectrumGradientKey, QStringLiteral("Default"));
}

bool AuxSpectrumViewModel::Started() const
{
    return Read(&Router::Started, false);
}

QList<std::uint32_t> AuxSpectrumViewModel::AvailableFftSizes() const
{
    // The order is that of the table, so a position in this list can be used directly as an index
    // into FftSizes.
    return QList<std::uint32_t>(FftSizes.begin(), FftSizes.end());
}

void AuxSpectrumViewModel::SetFftSizeIndex(std::int32_t value)
{
    // The lists offer exactly the table; anything past it is no choice either.
    if (value == _fftSizeIndex || value < 0 || value >= static_cast<std::int32_t>(FftSizes.size()))
        return;
    UpdateAuxFftSize(value);
}

void AuxSpectrumViewModel::SetFftWindowIndex(std::int32_t value)
{
    // Rejects -1, which a combo box reports when nothing is selected, as well as anything past the
    // last name.
    if (value == _fftWindowIndex || value < 0 || value >= _availableFftWindows.size())
        return;
    UpdateAuxFftWindow(value);
}

void AuxSpectrumViewModel::UpdateAuxFftSize(std::int32_t fftSizeIndex)
{
    // The index is used unchecked here; SetFftSizeIndex has already limited it to the table.
    const std::uint32_t size = FftSizes[static_cast<std::size_t>(fftSizeIndex)];
    if (HasSource() && size != _displayRouter->AuxDisplayFftSize())
        _displayRouter->SetAuxDisplayFftSize(size);
    // The index is stored and raised even without a source, so the list keeps showing the user's
    // choice.
    _fftSizeIndex = fftSizeIndex;
    RaisePropertyChanged(P::FftSizeIndex);
}

void AuxSpectrumViewModel::UpdateAuxFftWindow(std::int32_t fftWindowIndex)
{
    // Relies on the name list and the enum having the same order.
    const auto window = static_cast<FftWindowType>(fftWindowIndex);
    if (HasSource() && window != _displayRouter->AuxDisplayFftWindow())
        _displayRouter->SetAuxDisplayFftWindow(window);
    _fftWindowIndex = fftWindowIndex;
    RaisePropertyChanged(P::FftWindowIndex);
}

std::int32_t AuxSpectrumViewModel::FftSizeToIndex(std::uint32_t fftSize)
{
    for (std::size_t i = 0; i < FftSizes.size(); ++i) {
        if (FftSizes[i] == fftSize)
            return static_cast<std::int32_t>(i);
    }
    // A size that is not in the table is shown as the first entry, so index 0 does not prove that
    // the router uses that size.
    return 0;
}

void AuxSpectrumViewModel::SetFilterType(SpectrumFilter value)
{
    SetField(_filterType, value, P::FilterType);
}

bool AuxSpectrumViewModel::AuxDisplayPrefilterEnable() const
{
    return Read(&Router::AuxDisplayPrefilterEnable, false);
}

void AuxSpectrumViewModel::SetAuxDisplayPrefilterEnable(bool value)
{
    Forward(&Router::AuxDisplayPrefilterEnable, &Router::SetAuxDisplayPrefilterEnable, value);
}

void AuxSpectrumViewModel::SetAuxDisplayNotchEditEnable(bool value)
{
    SetField(_notchEditEnable, value, P::AuxDisplayNotchEditEnable);
}

AuxSpectrumViewModel::FftWindowType AuxSpectrumViewModel::AuxDisplayFftWindow() const
{
    return Read(&Router::AuxDisplayFftWindow, FftWindowType::Sin3);
}

std::uint32_t AuxSpectrumViewModel::AuxDisplayFftSize() const
{
    return Read(&Router::AuxDisplayFftSize, std::uint32_t{0});
}

std::uint32_t AuxSpectrumViewModel::AuxDisplayFftRate() const
{
    return Read(&Router::AuxDisplayFftRate, std::uint32_t{0});
}

void AuxSpectrumViewModel::SetAuxDisplayFftRate(std::uint32_t value)
{
    // An out-of-range rate is dropped, not clamped: 0 and 61 change nothing, while 1 and 60 pass.
    if (value < FftRateMin || value > FftRateMax)
        return;
    Forward(&Router::AuxDisplayFftRate, &Router::SetAuxDisplayFftRate, value);
}

std::int32_t AuxSpectrumViewModel::AuxDisplayTopLevel() const
{
    return Read(&Router::AuxDisplayTopLevel, std::int32_t{0});
}

void AuxSpectrumViewModel::SetAuxDisplayTopLevel(std::int32_t value)
{
    Forward(&Router::AuxDisplayTopLevel, &Router::SetAuxDisplayTopLevel, value);
}

std::int32_t AuxSpectrumViewModel::AuxDisplayBottomLevel() const
{
    return Read(&Router::AuxDisplayBottomLevel, std::int32_t{0});
}

void AuxSpectrumViewModel::SetAuxDisplayBottomLevel(std::int32_t value)
{
    Forward(&Router::AuxDisplayBottomLevel, &Router::SetAuxDisplayBottomLevel, value);
}

std::uint32_t AuxSpectrumViewModel::AuxDisplaySpectrumAveraging() const
{
    return Read(&Router::AuxDisplaySpectrumAveraging, std::uint32_t{0});
}

void AuxSpectrumViewModel::SetAuxDisplaySpectrumAveraging(std::uint32_t value)
{
    Forward(&Router::AuxDisplaySpectrumAveraging, &Router::SetAuxDisplaySpectrumAveraging, value);
}

double AuxSpectrumViewModel::AuxDisplaySpectrumViewHeight() const
{
    // The fallback equals the 200 pixels that AuxSpectrumView starts its spectrum row with.
    return Read(&Router::AuxDisplaySpectrumViewHeight, 200.0);
}

void AuxSpectrumViewModel::SetAuxDisplaySpectrumViewHeight(double value)
{
    Forward(&Router::AuxDisplaySpectrumViewHeight, &Router::SetAuxDisplaySpectrumViewHeight, value);
}

std::uint32_t AuxSpectrumViewModel::AuxDisplayWaterfallAveraging() const
{
    return Read(&Router::AuxDisplayWaterfallAveraging, std::uint32_t{0});
}

void AuxSpectrumViewModel::SetAuxDisplayWaterfallAveraging(std::uint32_t value)
{
    Forward(&Router::AuxDisplayWaterfallAveraging, &Router::SetAuxDisplayWaterfallAveraging, value);
}

std::uint32_t AuxSpectrumViewModel::AuxDisplayWaterfallGain() const
{
    return Read(&Router::AuxDisplayWaterfallGain, std::uint32_t{0});
}

void AuxSpectrumViewModel::SetAuxDisplayWaterfallGain(std::uint32_t value)
{
    Forward(&Router::AuxDisplayWaterfallGain, &Router::SetAuxDisplayWaterfallGain, value);
}

std::uint32_t AuxSpectrumViewModel::AuxDisplayWaterfallContrast() const
{
    return Read(&Router::AuxDisplayWaterfallContrast, std::uint32_t{0});
}

void AuxSpectrumViewModel::SetAuxDisplayWaterfallContrast(std::uint32_t value)
{
    Forward(&Router::AuxDisplayWaterfallContrast, &Router::SetAuxDisplayWaterfallContrast, value);
}

AuxSpectrumViewModel::Demodulators AuxSpectrumViewModel::Demodulator() const
{
    return Read(&Router::Demodulator, Demodulators::AM);
}

std::int32_t AuxSpectrumViewModel::SelectionFilterOffset() const
{
    return Read(&Router::SelectionFilterOffset, std::int32_t{0});
}

void AuxSpectrumViewModel::SetSelectionFilterOffset(std::int32_t value)
{
    Forward(&Router::SelectionFilterOffset, &Router::SetSelectionFilterOffset, value);
}

std::int64_t AuxSpectrumViewModel::SelectionFilterLower() const
{
    // The router's edges are 32-bit; they are widened here so that the edge handlers can add and
    // subtract without overflow.
    return Read(&Router::SelectionFilterLower, std::int32_t{0});
}

void AuxSpectrumViewModel::SetSelectionFilterLower(std::int64_t value)
{
    // Narrowed back to the router's 32 bits. The edge handlers narrow the dragged value before
    // they calculate, so what they compute with is what gets stored.
    Forward(&Router::SelectionFilterLower, &Router::SetSelectionFilterLower, static_cast<std::int32_t>(value));
}

std::int64_t AuxSpectrumViewModel::SelectionFilterUpper() const
{
    return Read(&Router::SelectionFilterUpper, std::int32_t{0});
}

void AuxSpectrumViewModel::SetSelectionFilterUpper(std::int64_t value)
{
    Forward(&Router::SelectionFilterUpper, &Router::SetSelectionFilterUpper, static_cast<std::int32_t>(value));
}

std::uint32_t AuxSpectrumViewModel::FilterBandwidth() const
{
    return Read(&Router::FilterBandwidth, std::uint32_t{0});
}

void AuxSpectrumViewModel::SetFilterBandwidth(std::uint32_t value)
{
    Forward(&Router::FilterBandwidth, &Router::SetFilterBandwidth, value);
}

double AuxSpectrumViewModel::AuxDisplayWidth() const
{
    return Read(&Router::AuxDisplayWidth, 0.0);
}

void AuxSpectrumViewModel::SetAuxDisplayWidth(double value)
{
    Forward(&Router::AuxDisplayWidth, &Router::SetAuxDisplayWidth, value);
}

std::uint32_t AuxSpectrumViewModel::AuxDisplayFftRateMin() const
{
    return Read(&Router::DisplayFftRateMin, FftRateMin);
}

std::uint32_t AuxSpectrumViewModel::AuxDisplayFftRateMax() const
{
    return Read(&Router::DisplayFftRateMax, FftRateMax);
}

double AuxSpectrumViewModel::DemodSampleRate() const
{
    return Read(&Router::DemodSampleRate, 0.0);
}

QString AuxSpectrumViewModel::SourceDisplayName() const
{
    return Read(&Router::SelectedSourceName, QString());
}

bool AuxSpectrumViewModel::NarrowbandNoiseBlankerEnable() const
{
    return Read(&Router::NarrowbandNoiseBlankerEnable, false);
}

void AuxSpectrumViewModel::SetNarrowbandNoiseBlankerEnable(bool value)
{
    Forward(&Router::NarrowbandNoiseBlankerEnable, &Router::SetNarrowbandNoiseBlankerEnable, value);
}

std::uint32_t AuxSpectrumViewModel::NarrowbandNoiseBlankerThreshold() const
{
    return Read(&Router::NarrowbandNoiseBlankerThreshold, std::uint32_t{0});
}

void AuxSpectrumViewModel::SetNarrowbandNoiseBlankerThreshold(std::uint32_t value)
{
    Forward(&Router::NarrowbandNoiseBlankerThreshold, &Router::SetNarrowbandNoiseBlankerThreshold, value);
}

void AuxSpectrumViewModel::ZoomIn()
{
    const std::uint32_t zoom = AuxDisplayViewZoom();
    // The top step is ZoomStepsCount itself, where the percentage reads 100. From there the
    // request is ignored.
    if (zoom + 1 > ZoomStepsCount)
        return;
    // Announces the wanted step without storing it. The zoom changes when SetAuxDisplayViewZoom is
    // called, so a listener has to carry the step through.
    emit OnZoomChanged(zoom + 1);
}

void AuxSpectrumViewModel::ZoomOut()
{
    const std::uint32_t zoom = AuxDisplayViewZoom();
    // The zero test also keeps the unsigned subtraction below from wrapping to 4294967295.
    if (!HasSource() || zoom == 0)
        return;
    emit OnZoomChanged(zoom - 1);
}

void AuxSpectrumViewModel::ApplyBandwidth(std::uint32_t bandwidth)
{
    // Skips the write when the router already has this bandwidth.
    if (HasSource() && bandwidth != _displayRouter->FilterBandwidth())
        _displayRouter->SetFilterBandwidth(bandwidth);
}

void AuxSpectrumViewModel::SelectionFilterLowerChanged(std::int64_t value)
{
    const std::int64_t lower = static_cast<std::int32_t>(value);
    // In asymmetric mode the dragged edge moves alone: the other edge, the bandwidth and the
    // demodulator's rules are left out of it.
    if (_asymmetricFilterEnable) {
        SetSelectionFilterLower(lower);
        RaisePropertyChanged(P::SelectionFilterLower);
        return;
    }
    const Demodulators demodulator = Demodulator();
    // Both edges are read before anything is written. The new upper edge depends on how far the
    // lower one moves, and after the write that distance would come out as 0.
    const std::int64_t currentLower = SelectionFilterLower();
    const std::int64_t currentUpper = SelectionFilterUpper();
    // With edges at -3000 and 3000, dragging the lower one to -4000 is a move of -1000, so the
    // upper edge goes to 4000 and the bandwidth becomes 8000.
    if (Symmetric(demodulator)) {
        const double half = DemodSampleRate() / 2.0;
        // The filter keeps its centre.
        const std::int64_t newUpper = currentUpper - (lower - currentLower);
        // If either outer edge would pass half the sample rate, the whole move is refused and
        // nothing is written or raised. At a rate of 48000, a drag to -25000 stops here.
        if (static_cast<double>(lower) < -half || static_cast<double>(newUpper) > half)
            return;
        SetSelectionFilterLower(lower);
        SetSelectionFilterUpper(newUpper);
        ApplyBandwidth(Magnitudes(lower, newUpper));
        // These raises follow all three writes, so a listener that rereads one property on them
        // finds edges and bandwidth in agreement.
        RaisePropertyChanged(P::SelectionFilterLower);
        RaisePropertyChanged(P::SelectionFilterUpper);
        RaisePropertyChanged(P::FilterBandwidth);
    } else if (demodulator == Demodulators::LSB) {
        // For LSB the upper edge stays where it is: with it at 0, dragging the lower edge to -3000
        // gives a bandwidth of 3000. A lower-edge drag in USB matches neither branch and is
        // ignored.
        SetSelectionFilterLower(lower);
        ApplyBandwidth(Magnitudes(lower, currentUpper));
        RaisePropertyChanged(P::SelectionFilterLower);
        RaisePropertyChanged(P::FilterBandwidth);
    }
}

void AuxSpectrumViewModel::SelectionFilterUpperChanged(std::int64_t value)
{
    const std::int64_t upper = static_cast<std::int32_t>(value);
    if (_asymmetricFilterEnable) {
        SetSelectionFilterUpper(upper);
        RaisePropertyChanged(P::SelectionFilterUpper);
        return;
    }
    const Demodulators demodulator = Demodulator();
    const std::int64_t currentLower = SelectionFilterLower();
    const std::int64_t currentUpper = SelectionFilterUpper();
    // The mirror of the lower-edge case: from -3000 and 3000, dragging the upper edge to 2500 is a
    // move of -500, so the lower edge goes to -2500 and the bandwidth to 5000.
    if (Symmetric(demodulator)) {
        const double half = DemodSampleRate() / 2.0;
        const std::int64_t newLower = currentLower - (upper - currentUpper);
        if (static_cast<double>(newLower) < -half || static_cast<double>(upper) > half)
            return;
        SetSelectionFilterUpper(upper);
        SetSelectionFilterLower(newLower);
        ApplyBandwidth(Magnitudes(newLower, upper));
        RaisePropertyChanged(P::SelectionFilterLower);
        RaisePropertyChanged(P::SelectionFilterUpper);
        RaisePropertyChanged(P::FilterBandwidth);
    } else if (demodulator == Demodulators::USB) {
        // The counterpart of LSB: the lower edge stays, and an upper-edge drag in LSB has no
        // effect.
        SetSelectionFilterUpper(upper);
        ApplyBandwidth(Magnitudes(currentLower, upper));
        RaisePropertyChanged(P::SelectionFilterUpper);
        RaisePropertyChanged(P::FilterBandwidth);
    }
}

bool AuxSpectrumViewModel::InsertNotch(std::int64_t offset, std::uint32_t bandwidth, std::uint32_t& notchId)
{
    // Cleared first because the router is not called without a source, and the caller must still
    // get 0.
    notchId = 0;
    // The source gives the id, 0 when it refused (stopped, or outside the passband).
    const bool inserted = HasSource() && _displayRouter->InsertNotch(offset, bandwidth, notchId);
    RaisePropertyChanged(P::ActiveNotches);
    // The selection follows the result either way: a new notch becomes selected, and a refused
    // insertion leaves 0, which drops the earlier selection.
    if (notchId != _selectedNotch)
        SetSelectedNotch(notchId);
    return inserted;
}

void AuxSpectrumViewModel::RemoveNotch(std::uint32_t notchId)
{
    if (HasSource())
        _displayRouter->RemoveNotch(notchId);
    if (notchId == _selectedNotch) {
        const std::optional<NotchTable> notches = HasSource() ? ActiveNotches() : std::nullopt;
        // The selection moves to the lowest remaining id, or to 0 when none is left. The emptiness
        // test must come first, as firstKey may not be called on an empty map.
        SetSelectedNotch(notches && !notches->isEmpty() ? notches->firstKey() : 0);
        // Raised here as well, so listeners reread the selection even if the first key is the id
        // that was already selected.
        RaisePropertyChanged(P::SelectedNotch);
    }
    RaisePropertyChanged(P::ActiveNotches);
}

void AuxSpectrumViewModel::SetNotchBandwidth(std::uint32_t notchId, std::uint32_t bandwidth)
{
    if (HasSource())
        _displayRouter->SetNotchBandwidth(notchId, bandwidth);
    // Raised whether or not a source took the change, so the control draws the notch from the
    // table again and not from its own drag position.
    RaisePropertyChanged(P::ActiveNotches);
}

void AuxSpectrumViewModel::SetNotchOffset(std::uint32_t notchId, std::int64_t offset)
{
    if (HasSource())
        _displayRouter->SetNotchOffset(notchId, offset);
    RaisePropertyChanged(P::ActiveNotches);
}

std::optional<IColourPaletteController::Palette> AuxSpectrumViewModel::GetWaterfallPalette(const QString& key) const
{
    // Without a module controller the lookup still runs, with a null palette controller, so a
    // palette may be asked for before SetModuleController.
    return ColourLookup::WaterfallPalette(_moduleController ? _moduleController->ColourPaletteController() : nullptr,
                                          key);
}

std::optional<SpectrumGradient> AuxSpectrumViewModel::GetSpectrumGradient(const QString& key) const
{
    return ColourLookup::SpectrumGradientOf(_moduleController ? _moduleController->ColourPaletteController() : nullptr,
                                            key);
}
