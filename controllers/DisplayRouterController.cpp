/*
 * Routes one selected radio device controller to the display panels. Sources enter through
 * RegisterSource into a table of slots, and the selected one is held in an atomic pointer. Getters
 * and setters reach that source through Read, Write or a direct call, and getters give a fixed
 * fallback while nothing is selected. Data flows the other way through the Ready methods and
 * OnSourcePropertyChanged, which drop what comes from a source that is not selected. Registering,
 * removing and selecting change the table and the selected name without a lock, so they must stay
 * on one thread.
 */
#include "controllers/DisplayRouterController.h"

#include "engine/RadioDevicePropertyNames.h"

#include <algorithm>
#include <stdexcept>

using Source = IRadioDeviceController;

namespace {

// Both bounds are inclusive and tested in SetAuxDisplayFftRate. DisplayFftRateMin and
// DisplayFftRateMax report the same 1 and 60 as literals, so a change here has to be made there
// too.
constexpr std::uint32_t AuxDisplayFftRateMin = 1;
constexpr std::uint32_t AuxDisplayFftRateMax = 60;

} // namespace

DisplayRouterController::DisplayRouterController(QObject* parent) : IDisplayRouterController(parent) {}

DisplayRouterController::~DisplayRouterController()
{
    // QObject's own destructor would drop these connections only after _clients and the other
    // members are gone. Cutting them here keeps a source's signal from running a handler on
    // destroyed members.
    for (auto& client : _clients) {
        QObject::disconnect(client.Relay);
        QObject::disconnect(client.Destroyed);
    }
}

std::vector<DisplayRouterController::Client>::iterator DisplayRouterController::Find(const QString& displayName)
{
    // A free slot has an empty name, so without the controller test a search for an empty name
    // would find a free slot.
    return std::find_if(_clients.begin(), _clients.end(), [&displayName](const Client& client) {
        return client.Controller && client.Name == displayName;
    });
}

void DisplayRouterController::Select(IRadioDeviceController* controller, const QString& displayName)
{
    // The name is a plain string for the UI side, while the Ready methods look only at the
    // pointer. The release store pairs with the acquire load in Selected, so a thread that sees
    // the new pointer also sees what was written before it.
    _selectedSourceName = displayName;
    _selectedSource.store(controller, std::memory_order_release);
}

void DisplayRouterController::RegisterSource(const QString& displayName, IRadioDeviceController* controller)
{
    // Both checks come before any connection or slot change, so a call that throws leaves the
    // registry as it was.
    if (!controller)
        throw std::invalid_argument("controller");
    if (Find(displayName) != _clients.end())
        throw std::invalid_argument("Display source already registered: " + displayName.toStdString());

    Client client;
    client.Name = displayName;
    client.Controller = controller;
    // The lambda carries the controller along as the sender, which the signal itself does not pass
    // on; OnSourcePropertyChanged needs it to tell the selected source from the others.
    client.Relay = connect(controller, &ObservableObject::PropertyChanged, this,
                           [this, controller](const QString& name) { OnSourcePropertyChanged(controller, name); });
    // A source destroyed while registered leaves the registry, so the router never reaches it.
    client.Destroyed =
        connect(controller, &QObject::destroyed, this, [this, displayName] { UnregisterSource(displayName); });

    // A vacated slot is filled before the table grows, the latest vacated first. With A, B, C in
    // slots 0 to 2, removing A and then C puts the next source in slot 2 and the one after it in
    // slot 0.
    if (_freeSlots.empty()) {
        _clients.push_back(std::move(client));
    } else {
        _clients[_freeSlots.back()] = std::move(client);
        _freeSlots.pop_back();
    }

    // No selection means that no other source is registered, since UnregisterSource picks a
    // successor while one exists. The search therefore finds the source just stored and cannot
    // reach the end. SelectedSourceChanged is not raised for this first selection.
    if (!Selected()) {
        const auto first = std::find_if(_clients.begin(), _clients.end(), [](const Client& c) { return c.Controller; });
        Select(first->Controller, first->Name);
    }
}

void DisplayRouterController::UnregisterSource(const QString& displayName)
{
    // An unknown name is ignored, so a source may be removed twice.
    const auto found = Find(displayName);
    if (found == _clients.end())
        return;

    // The handles must be used before the slot is cleared, which discards them. A Destroyed
    // connection left alive would later call this method with the old name and could remove
    // another source registered under it since.
    QObject::disconnect(found->Relay);
    QObject::disconnect(found->Destroyed);
    *found = Client();
    // The slot stays in the vector and only its index is noted, so the other slots keep their
    // positions and the indexes already in _freeSlots stay valid.
    _freeSlots.push_back(static_cast<std::size_t>(found - _clients.begin()));

    // Removing a source that is not selected changes neither the selection nor raises a signal.
    if (displayName != _selectedSourceName)
        return;

    // The successor is the one in the highest occupied slot, not the one registered last. With A,
    // B, C, removing A and adding D gives D, B, C; if the selected C then goes, B is chosen. The
    // removed slot is already cleared and cannot be found.
    const auto last = std::find_if(_clients.rbegin(), _clients.rend(), [](const Client& c) { return c.Controller; });
    if (last == _clients.rend()) {
        // Nothing is left to show: no selection rather than a source that may be destroyed next.
        Select(nullptr, QString());
        emit SelectedSourceChanged();
        return;
    }
    // Unlike SelectSource, this copies no settings from the old source. When the call comes from
    // the destroyed signal, only the QObject part of that source is left and its getters must not
    // be called.
    Select(last->Controller, last->Name);
    emit SelectedSourceChanged();
}

bool DisplayRouterController::IsActiveSource(const IRadioDeviceController* controller) const
{
    // The null test is needed because Selected is also null while nothing is selected; without it
    // a null controller would then count as active.
    return controller && controller == Selected();
}

void DisplayRouterController::SelectSource(const QString& displayName)
{
    // An unknown name keeps the current selection and copies nothing, yet SelectedSourceChanged is
    // still raised at the end.
    const auto found = Find(displayName);
    if (found != _clients.end()) {
        Source* target = found->Controller;
        // The copy runs before Select, while the target is not yet the selected source. Changes it
        // announces synchronously from its setters are therefore not relayed, and
        // SelectedSourceChanged tells listeners to read everything anew.
        if (const Source* current = Selected()) {
            // The aux-display settings follow the user from pane to pane.
            const auto copy = [current, target](auto getter, auto setter) {
                // Only differing values are set, so selecting the current source again copies it
                // onto itself without running a setter. The setters are the source's own, so the
                // rate check of this class's SetAuxDisplayFftRate does not apply here.
                const auto value = (current->*getter)();
                if ((target->*getter)() != value)
                    (target->*setter)(value);
            };
            copy(&Source::AuxDisplayWidth, &Source::SetAuxDisplayWidth);
            copy(&Source::AudioDisplayWidth, &Source::SetAudioDisplayWidth);
            copy(&Source::MpxDisplayWidth, &Source::SetMpxDisplayWidth);
            copy(&Source::AuxDisplayFftWindow, &Source::SetAuxDisplayFftWindow);
            copy(&Source::AuxDisplayFftSize, &Source::SetAuxDisplayFftSize);
            copy(&Source::AuxDisplayFftRate, &Source::SetAuxDisplayFftRate);
            copy(&Source::AuxDisplayTopLevel, &Source::SetAuxDisplayTopLevel);
            copy(&Source::AuxDisplayBottomLevel, &Source::SetAuxDisplayBottomLevel);
            copy(&Source::AuxDisplaySpectrumAveraging, &Source::SetAuxDisplaySpectrumAveraging);
            copy(&Source::AuxDisplayWaterfallAveraging, &Source::SetAuxDisplayWaterfallAveraging);
            copy(&Source::AuxDisplayWaterfallGain, &Source::SetAuxDisplayWaterfallGain);
            copy(&Source::AuxDisplayWaterfallContrast, &Source::SetAuxDisplayWaterfallContrast);
            copy(&Source::AuxDisplayPrefilterEnable, &Source::SetAuxDisplayPrefilterEnable);
            copy(&Source::AuxDisplayViewZoom, &Source::SetAuxDisplayViewZoom);
        }
        Select(target, displayName);
    }
    emit SelectedSourceChanged();
}

void DisplayRouterController::OnSourcePropertyChanged(IRadioDeviceController* sender, const QString& propertyName)
{
    // A change raised on another thread is queued to the router's thread by Qt's automatic
    // connection, so it is compared with the selection at delivery and not at the time of the
    // change.
    if (sender != Selected())
        return;
    emit PropertyChanged(propertyName);
    // This property is announced twice, first by name like the others and then through its own
    // signal.
    if (propertyName == RadioDeviceProperty::DemodSampleRate)
        emit DemodSampleRateChanged();
}

void DisplayRouterController::AuxSpectrumBinsReady(IRadioDeviceController* sender, const Bins& bins)
{
    // The sender is compared with the selection on the calling thread, and the bins are raised
    // from there as well, so handlers run on the thread that delivered them.
    if (IsActiveSource(sender))
        OnAuxFftAvailable.Raise(bins);
}

void DisplayRouterController::AudioSpectrumBinsReady(IRadioDeviceController* sender, const Bins& bins)
{
    if (IsActiveSource(sender))
        OnAudioFftAvailable.Raise(bins);
}

void DisplayRouterController::MpxSpectrumBinsReady(IRadioDeviceController* sender, const Bins& bins)
{
    if (IsActiveSource(sender))
        OnMpxFftAvailable.Raise(bins);
}

void DisplayRouterController::RdsConstellationPointsReady(IRadioDeviceController* sender,
                                                          const std::vector<float>& points)
{
    // This is a Qt signal, unlike the Raise calls for the spectra. With an automatic connection a
    // receiver on another thread gets a queued copy of the points.
    if (IsActiveSource(sender))
        emit OnRdsConstellationAvailable(points);
}

void DisplayRouterController::RdsUpdateReady(IRadioDeviceController* sender, ITessaroBackend::RdsUpdateType updateType,
                                             std::uint16_t piCode, const QString& ps, const QString& radioText,
                                             const QString& pty, bool isAText)
{
    if (IsActiveSource(sender))
        emit OnRdsUpdateAvailable(updateType, piCode, ps, radioText, pty, isAText);
}

bool DisplayRouterController::InsertNotch(std::int64_t offset, std::uint32_t bandwidth, std::uint32_t& notchId)
{
    if (auto* source = Selected())
        return source->InsertReceiverNotch(offset, bandwidth, notchId);
    // The caller's id is overwritten even on failure, so no earlier notch id is left in it when
    // nothing is selected.
    notchId = 0;
    return false;
}

bool DisplayRouterController::RemoveNotch(std::uint32_t notchId)
{
    auto* source = Selected();
    // False means either that nothing is selected or that the source refused the removal.
    return source && source->RemoveReceiverNotch(notchId);
}

void DisplayRouterController::SetNotchOffset(std::uint32_t notchId, std::int64_t offset)
{
    // Without a selected source the new offset is dropped, not kept for the next one.
    if (auto* source = Selected())
        source->SetReceiverNotchOffset(notchId, offset);
}

void DisplayRouterController::SetNotchBandwidth(std::uint32_t notchId, std::uint32_t bandwidth)
{
    if (auto* source = Selected())
        source->SetReceiverNotchBandwidth(notchId, bandwidth);
}

QStringList DisplayRouterController::AvailableSources() const
{
    // The names come in slot order. With A, B, C registered, B removed and D added, the list is A,
    // D, C.
    QStringList names;
    for (const auto& client : _clients) {
        if (client.Controller)
            names.append(client.Name);
    }
    return names;
}

std::optional<IRadioDeviceController::NotchTable> DisplayRouterController::ActiveNotches() const
{
    if (const auto* source = Selected())
        return source->ActiveNotches();
    // No value tells the caller that there is no source to ask, which differs from a source with
    // an empty table.
    return std::nullopt;
}

bool DisplayRouterController::Started() const
{
    return Read(&Source::Started, false);
}

std::uint32_t DisplayRouterController::AuxDisplayViewZoom() const
{
    // The fallback's type must match the getter's return type exactly, hence 0u here, 0 for the
    // signed levels and 0.0 for the widths.
    return Read(&Source::AuxDisplayViewZoom, 0u);
}

void DisplayRouterController::SetAuxDisplayViewZoom(std::uint32_t value)
{
    // Write reads the source first and skips the setter for an equal value, so writing 4 to a
    // source already at 4 has no effect.
    Write(&Source::AuxDisplayViewZoom, &Source::SetAuxDisplayViewZoom, value);
}

std::uint32_t DisplayRouterController::AuxDisplayFftSize() const
{
    return Read(&Source::AuxDisplayFftSize, 0u);
}

void DisplayRouterController::SetAuxDisplayFftSize(std::uint32_t value)
{
    Write(&Source::AuxDisplayFftSize, &Source::SetAuxDisplayFftSize, value);
}

ITessaroBackend::FftWindowType DisplayRouterController::AuxDisplayFftWindow() const
{
    return Read(&Source::AuxDisplayFftWindow, ITessaroBackend::FftWindowType::Sin3);
}

void DisplayRouterController::SetAuxDisplayFftWindow(ITessaroBackend::FftWindowType value)
{
    Write(&Source::AuxDisplayFftWindow, &Source::SetAuxDisplayFftWindow, value);
}

std::uint32_t DisplayRouterController::AuxDisplayFftRate() const
{
    return Read(&Source::AuxDisplayFftRate, 0u);
}

void DisplayRouterController::SetAuxDisplayFftRate(std::uint32_t value)
{
    // The check comes before the source is touched. It also stops the 0 that AuxDisplayFftRate
    // reports without a source from being written back to one.
    if (value < AuxDisplayFftRateMin || value > AuxDisplayFftRateMax)
        return;
    Write(&Source::AuxDisplayFftRate, &Source::SetAuxDisplayFftRate, value);
}

std::int32_t DisplayRouterController::AuxDisplayTopLevel() const
{
    return Read(&Source::AuxDisplayTopLevel, 0);
}

void DisplayRouterController::SetAuxDisplayTopLevel(std::int32_t value)
{
    Write(&Source::AuxDisplayTopLevel, &Source::SetAuxDisplayTopLevel, value);
}

std::int32_t DisplayRouterController::AuxDisplayBottomLevel() const
{
    return Read(&Source::AuxDisplayBottomLevel, 0);
}

void DisplayRouterController::SetAuxDisplayBottomLevel(std::int32_t value)
{
    Write(&Source::AuxDisplayBottomLevel, &Source::SetAuxDisplayBottomLevel, value);
}

std::uint32_t DisplayRouterController::AuxDisplaySpectrumAveraging() const
{
    return Read(&Source::AuxDisplaySpectrumAveraging, 0u);
}

void DisplayRouterController::SetAuxDisplaySpectrumAveraging(std::uint32_t value)
{
    Write(&Source::AuxDisplaySpectrumAveraging, &Source::SetAuxDisplaySpectrumAveraging, value);
}

std::uint32_t DisplayRouterController::AuxDisplayWaterfallAveraging() const
{
    return Read(&Source::AuxDisplayWaterfallAveraging, 0u);
}

void DisplayRouterController::SetAuxDisplayWaterfallAveraging(std::uint32_t value)
{
    Write(&Source::AuxDisplayWaterfallAveraging, &Source::SetAuxDisplayWaterfallAveraging, value);
}

std::uint32_t DisplayRouterController::AuxDisplayWaterfallGain() const
{
    return Read(&Source::AuxDisplayWaterfallGain, 0u);
}

void DisplayRouterController::SetAuxDisplayWaterfallGain(std::uint32_t value)
{
    Write(&Source::AuxDisplayWaterfallGain, &Source::SetAuxDisplayWaterfallGain, value);
}

std::uint32_t DisplayRouterController::AuxDisplayWaterfallContrast() const
{
    return Read(&Source::AuxDisplayWaterfallContrast, 0u);
}

void DisplayRouterController::SetAuxDisplayWaterfallContrast(std::uint32_t value)
{
    Write(&Source::AuxDisplayWaterfallContrast, &Source::SetAuxDisplayWaterfallContrast, value);
}

double DisplayRouterController::AuxDisplayWidth() const
{
    return Read(&Source::AuxDisplayWidth, 0.0);
}

void DisplayRouterController::SetAuxDisplayWidth(double value)
{
    Write(&Source::AuxDisplayWidth, &Source::SetAuxDisplayWidth, value);
}

bool DisplayRouterController::AuxDisplayPrefilterEnable() const
{
    return Read(&Source::AuxDisplayPrefilterEnable, false);
}

void DisplayRouterController::SetAuxDisplayPrefilterEnable(bool value)
{
    Write(&Source::AuxDisplayPrefilterEnable, &Source::SetAuxDisplayPrefilterEnable, value);
}

bool DisplayRouterController::SupportsAuxDisplayFft() const
{
    return Read(&Source::SupportsAuxDisplayFft, false);
}

bool DisplayRouterController::SupportsAudioFft() const
{
    return Read(&Source::SupportsAudioFft, false);
}

bool DisplayRouterController::SupportsMpxFft() const
{
    return Read(&Source::SupportsMpxFft, false);
}

bool DisplayRouterController::RdsDecoderEnable() const
{
    return Read(&Source::RdsDecoderEnable, false);
}

ITessaroBackend::Demodulator DisplayRouterController::Demodulator() const
{
    // AM is also a real mode, so this answer alone does not show whether a source is selected.
    return Read(&Source::Demodulator, ITessaroBackend::Demodulator::AM);
}

double DisplayRouterController::AuxDisplaySpectrumViewHeight() const
{
    // The fallback is a usable height and not 0, so a view laid out before the first source
    // arrives still has room.
    return Read(&Source::AuxDisplaySpectrumViewHeight, 200.0);
}

void DisplayRouterController::SetAuxDisplaySpectrumViewHeight(double value)
{
    // Passed on without the comparison in Write, so the source's setter runs for an unchanged
    // value too. SetSelectionFilterOffset, SetAudioDisplayWidth and SetMpxDisplayWidth do the
    // same.
    if (auto* source = Selected())
        source->SetAuxDisplaySpectrumViewHeight(value);
}

bool DisplayRouterController::FillSpectrum() const
{
    return Read(&Source::FillSpectrum, true);
}

bool DisplayRouterController::FrequencyTicks() const
{
    return Read(&Source::FrequencyTicks, false);
}

std::int32_t DisplayRouterController::SelectionFilterOffset() const
{
    return Read(&Source::SelectionFilterOffset, 0);
}

void DisplayRouterController::SetSelectionFilterOffset(std::int32_t value)
{
    if (auto* source = Selected())
        source->SetSelectionFilterOffset(value);
}

std::int32_t DisplayRouterController::SelectionFilterLower() const
{
    return Read(&Source::SelectionFilterLower, 0);
}

void DisplayRouterController::SetSelectionFilterLower(std::int32_t value)
{
    Write(&Source::SelectionFilterLower, &Source::SetSelectionFilterLower, value);
}

std::int32_t DisplayRouterController::SelectionFilterUpper() const
{
    return Read(&Source::SelectionFilterUpper, 0);
}

void DisplayRouterController::SetSelectionFilterUpper(std::int32_t value)
{
    Write(&Source::SelectionFilterUpper, &Source::SetSelectionFilterUpper, value);
}

std::uint32_t DisplayRouterController::FilterBandwidth() const
{
    return Read(&Source::FilterBandwidth, 0u);
}

void DisplayRouterController::SetFilterBandwidth(std::uint32_t value)
{
    Write(&Source::FilterBandwidth, &Source::SetFilterBandwidth, value);
}

double DisplayRouterController::DemodSampleRate() const
{
    return Read(&Source::DemodSampleRate, 0.0);
}

double DisplayRouterController::AudioDisplayWidth() const
{
    return Read(&Source::AudioDisplayWidth, 0.0);
}

void DisplayRouterController::SetAudioDisplayWidth(double value)
{
    if (auto* source = Selected())
        source->SetAudioDisplayWidth(value);
}

double DisplayRouterController::MpxDisplayWidth() const
{
    return Read(&Source::MpxDisplayWidth, 0.0);
}

void DisplayRouterController::SetMpxDisplayWidth(double value)
{
    if (auto* source = Selected())
        source->SetMpxDisplayWidth(value);
}

IRadioDeviceController::FilterCursorType DisplayRouterController::CursorType() const
{
    return Read(&Source::CursorType, IRadioDeviceController::FilterCursorType::DSB);
}

QString DisplayRouterController::WaterfallPaletteKey() const
{
    return Read(&Source::WaterfallPaletteKey, QStringLiteral("Spectran"));
}

QString DisplayRouterController::SpectrumGradientKey() const
{
    return Read(&Source::SpectrumGradientKey, QStringLiteral("Default"));
}

std::uint32_t DisplayRouterController::DisplayFftRateMin() const
{
    // A fixed limit that does not depend on the selected source, so it is valid before any is
    // registered.
    return 1;
}

std::uint32_t DisplayRouterController::DisplayFftRateMax() const
{
    return 60;
}

QString DisplayRouterController::SelectedSourceName() const
{
    // Empty while nothing is selected. This reads the plain string beside the atomic pointer, so
    // it is meant for the thread that selects.
    return _selectedSourceName;
}

bool DisplayRouterController::NarrowbandNoiseBlankerEnable() const
{
    return Read(&Source::NarrowbandNoiseBlankerEnable, false);
}

void DisplayRouterController::SetNarrowbandNoiseBlankerEnable(bool value)
{
    Write(&Source::NarrowbandNoiseBlankerEnable, &Source::SetNarrowbandNoiseBlankerEnable, value);
}

std::uint32_t DisplayRouterController::NarrowbandNoiseBlankerThreshold() const
{
    return Read(&Source::NarrowbandNoiseBlankerThreshold, 0u);
}

void DisplayRouterController::SetNarrowbandNoiseBlankerThreshold(std::uint32_t value)
{
    Write(&Source::NarrowbandNoiseBlankerThreshold, &Source::SetNarrowbandNoiseBlankerThreshold, value);
}
