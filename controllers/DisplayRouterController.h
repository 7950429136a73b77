/*
 * Declares a router that offers the display settings of whichever source is selected as if they
 * were its own. Sources are registered by name, and their controllers stay owned by others: the
 * router keeps bare pointers and drops one when its object is destroyed. Panels read and write
 * through the getters and setters, which forward to the selection at the time of the call. The
 * sources push spectra, RDS data and property changes in, and the router passes on or drops them
 * by sender. Nothing is stored here on behalf of a source, so a value set while none is selected
 * is lost.
 */
#pragma once

#include "engine/IDisplayRouterController.h"

#include <QMetaObject>
#include <atomic>
#include <cstddef>
#include <vector>

// The one registry of display sources. The first source registered is selected; only the selected
// source's spectra and RDS data go on to the tool panels, and only its property changes are raised
// again. The spectrum hand-overs run on engine threads: they compare the sender with the selection,
// which the UI thread writes as one atomic reference, and take no lock.
class DisplayRouterController : public IDisplayRouterController
{
    Q_OBJECT

public:
    explicit DisplayRouterController(QObject* parent = nullptr);
    ~DisplayRouterController() override;

    // Returns false and sets notchId to 0 while nothing is selected.
    bool InsertNotch(std::int64_t offset, std::uint32_t bandwidth, std::uint32_t& notchId) override;
    bool RemoveNotch(std::uint32_t notchId) override;
    void SetNotchOffset(std::uint32_t notchId, std::int64_t offset) override;
    void SetNotchBandwidth(std::uint32_t notchId, std::uint32_t bandwidth) override;
    // Throws std::invalid_argument for a null controller or a name already in use. Names must be
    // unique because removal and selection go by name alone.
    void RegisterSource(const QString& displayName, IRadioDeviceController* controller) override;
    // Removing the selected source moves the selection to a remaining one, or to none, and raises
    // SelectedSourceChanged.
    void UnregisterSource(const QString& displayName) override;
    bool IsActiveSource(const IRadioDeviceController* controller) const override;
    // Carries the aux-display settings of the current source over to the new one before switching.
    void SelectSource(const QString& displayName) override;
    // The Ready methods take the sender so that each source can deliver without knowing whether it
    // is selected.
    void AuxSpectrumBinsReady(IRadioDeviceController* sender, const Bins& bins) override;
    void AudioSpectrumBinsReady(IRadioDeviceController* sender, const Bins& bins) override;
    void MpxSpectrumBinsReady(IRadioDeviceController* sender, const Bins& bins) override;
    void RdsConstellationPointsReady(IRadioDeviceController* sender, const std::vector<float>& points) override;
    void RdsUpdateReady(IRadioDeviceController* sender, ITessaroBackend::RdsUpdateType updateType, std::uint16_t piCode,
                        const QString& ps, const QString& radioText, const QString& pty, bool isAText) override;

    QStringList AvailableSources() const override;
    std::optional<IRadioDeviceController::NotchTable> ActiveNotches() const override;
    bool Started() const override;
    std::uint32_t AuxDisplayViewZoom() const override;
    void SetAuxDisplayViewZoom(std::uint32_t value) override;
    std::uint32_t AuxDisplayFftSize() const override;
    void SetAuxDisplayFftSize(std::uint32_t value) override;
    ITessaroBackend::FftWindowType AuxDisplayFftWindow() const override;
    void SetAuxDisplayFftWindow(ITessaroBackend::FftWindowType value) override;
    std::uint32_t AuxDisplayFftRate() const override;
    // Rates outside 1..60 are dropped.
    void SetAuxDisplayFftRate(std::uint32_t value) override;
    std::int32_t AuxDisplayTopLevel() const override;
    void SetAuxDisplayTopLevel(std::int32_t value) override;
    std::int32_t AuxDisplayBottomLevel() const override;
    void SetAuxDisplayBottomLevel(std::int32_t value) override;
    std::uint32_t AuxDisplaySpectrumAveraging() const override;
    void SetAuxDisplaySpectrumAveraging(std::uint32_t value) override;
    std::uint32_t AuxDisplayWaterfallAveraging() const override;
    void SetAuxDisplayWaterfallAveraging(std::uint32_t value) override;
    std::uint32_t AuxDisplayWaterfallGain() const override;
    void SetAuxDisplayWaterfallGain(std::uint32_t value) override;
    std::uint32_t AuxDisplayWaterfallContrast() const override;
    void SetAuxDisplayWaterfallContrast(std::uint32_t value) override;
    double AuxDisplayWidth() const override;
    void SetAuxDisplayWidth(double value) override;
    bool AuxDisplayPrefilterEnable() const override;
    void SetAuxDisplayPrefilterEnable(bool value) override;
    bool SupportsAuxDisplayFft() const override;
    bool SupportsAudioFft() const override;
    bool SupportsMpxFft() const override;
    bool RdsDecoderEnable() const override;
    ITessaroBackend::Demodulator Demodulator() const override;
    double AuxDisplaySpectrumViewHeight() const override;
    void SetAuxDisplaySpectrumViewHeight(double value) override;
    bool FillSpectrum() const override;
    bool FrequencyTicks() const override;
    std::int32_t SelectionFilterOffset() const override;
    void SetSelectionFilterOffset(std::int32_t value) override;
    std::int32_t SelectionFilterLower() const override;
    void SetSelectionFilterLower(std::int32_t value) override;
    std::int32_t SelectionFilterUpper() const override;
    void SetSelectionFilterUpper(std::int32_t value) override;
    std::uint32_t FilterBandwidth() const override;
    void SetFilterBandwidth(std::uint32_t value) override;
    double DemodSampleRate() const override;
    double AudioDisplayWidth() const override;
    void SetAudioDisplayWidth(double value) override;
    double MpxDisplayWidth() const override;
    void SetMpxDisplayWidth(double value) override;
    IRadioDeviceController::FilterCursorType CursorType() const override;
    QString WaterfallPaletteKey() const override;
    QString SpectrumGradientKey() const override;
    std::uint32_t DisplayFftRateMin() const override;
    std::uint32_t DisplayFftRateMax() const override;
    QString SelectedSourceName() const override;
    bool NarrowbandNoiseBlankerEnable() const override;
    void SetNarrowbandNoiseBlankerEnable(bool value) override;
    std::uint32_t NarrowbandNoiseBlankerThreshold() const override;
    void SetNarrowbandNoiseBlankerThreshold(std::uint32_t value) override;

private:
    // One registry slot; a removal leaves its slot free for the next registration.
    struct Client
    {
        // The key for Find; unique among occupied slots.
        QString Name;
        // Not owned. Null marks the slot as free, and searches over the table rely on that.
        IRadioDeviceController* Controller = nullptr;
        // Both handles are kept so that removal can cut exactly these two connections and leave
        // others between the same objects alone.
        QMetaObject::Connection Relay;
        QMetaObject::Connection Destroyed;
    };

    // Callers should load once and keep the result, as a second call may return another source or
    // null.
    IRadioDeviceController* Selected() const { return _selectedSource.load(std::memory_order_acquire); }
    // The one place that writes the selection, keeping the name and the pointer in step. It raises
    // no signal; that is left to the caller.
    void Select(IRadioDeviceController* controller, const QString& displayName);
    // Returns the end iterator for an unknown name. The iterator is valid only until the table
    // grows.
    std::vector<Client>::iterator Find(const QString& displayName);
    void OnSourcePropertyChanged(IRadioDeviceController* sender, const QString& propertyName);

    template <typename T> T Read(T (IRadioDeviceController::*getter)() const, T fallback) const
    {
        // One load serves both the null test and the call, so a switch in between cannot turn a
        // tested pointer into null.
        const auto* source = Selected();
        return source ? (source->*getter)() : fallback;
    }
    // T is deduced from the getter, the setter and the value together, so all three must agree
    // exactly. A setter that takes a const reference does not fit and has to be called directly.
    template <typename T>
    void Write(T (IRadioDeviceController::*getter)() const, void (IRadioDeviceController::*setter)(T), T value)
    {
        auto* source = Selected();
        // Skipping equal values keeps a view that writes back what it was just told from starting
        // another round of changes.
        if (source && (source->*getter)() != value)
            (source->*setter)(value);
    }

    // Points to the controller of an occupied slot, or is null when the table has none.
    std::atomic<IRadioDeviceController*> _selectedSource{nullptr};
    // Changed together with the pointer in Select; empty without a selection.
    QString _selectedSourceName;
    // Slot order; free slots have no controller.
    std::vector<Client> _clients;
    // Slots vacated by removals, the most recent last.
    std::vector<std::size_t> _freeSlots;
};
