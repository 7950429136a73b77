#pragma once

#include "engine/IColourPaletteController.h"
#include "engine/IDisplayRouterController.h"
#include "engine/IRadioDeviceController.h"
#include "engine/ITessaroBackend.h"
#include "engine/Notification.h"
#include "engine/SpectrumGradient.h"
#include "module/IModule.h"
#include "module/IModuleController.h"
#include "viewmodels/Tool.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class Command;

// The aux spectrum pane ("AuxSpectrum"): the zoomable spectrum and waterfall of the demodulator
// passband of the display router's selected source. Nearly everything is the source's, read and
// written through the router; the pane keeps its FFT choices, the filter mode and the selected notch.
// A forwarded write reaches the source only when it differs from the source's value; the source
// announces the change and the router passes it on under the same name.
//
// Rows arrive on the engine thread inside the engine callback object's lock and go on through
// OnAuxFftAvailable as the same array, valid only during the call. Everything else runs on the UI
// thread. The pane leaves the router before it goes.
class AuxSpectrumViewModel : public Tool, public IModule
{
    Q_OBJECT

public:
    using Bins = IDisplayRouterController::Bins;
    using NotchTable = IRadioDeviceController::NotchTable;
    using Demodulators = ITessaroBackend::Demodulator;
    using FftWindowType = ITessaroBackend::FftWindowType;
    // The values of the spectrum control's filter and statistics enumerations.
    enum class SpectrumFilter : std::int32_t { USB = 0, LSB = 1, DSB = 2, INDEPENDENT = 3 };
    enum class SpectrumStatsPosition : std::int32_t { Top = 0, Bottom = 1 };

    static constexpr std::uint32_t ZoomStepsCount = 15;
    static constexpr std::int32_t DefaultFftSizeIndex = 6;
    static constexpr std::int32_t DefaultFftWindowIndex = 0;
    static constexpr std::array<std::uint32_t, 9> FftSizes{1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072, 262144};

    explicit AuxSpectrumViewModel(QObject* parent = nullptr);
    ~AuxSpectrumViewModel() override;

    // Engine thread: one aux display row of the selected source.
    Notification<const Bins&> OnAuxFftAvailable;

    // The router's source, or the fixed values without one.
    bool SupportsAuxDisplayFft() const;
    bool AsymmetricFilterEnable() const { return _asymmetricFilterEnable; }
    void SetAsymmetricFilterEnable(bool value);
    std::uint32_t SelectedNotch() const { return _selectedNotch; }
    void SetSelectedNotch(std::uint32_t value);
    std::optional<NotchTable> ActiveNotches() const;
    std::uint32_t AuxDisplayViewZoom() const;
    void SetAuxDisplayViewZoom(std::uint32_t value);
    QString AuxDisplayZoomPercentage() const;
    bool FillSpectrum() const;
    bool FrequencyTicks() const;
    QString WaterfallPaletteKey() const;
    QString SpectrumGradientKey() const;
    SpectrumStatsPosition StatsPosition() const { return SpectrumStatsPosition::Top; }
    bool Started() const;
    QList<std::uint32_t> AvailableFftSizes() const;
    QStringList AvailableFftWindows() const { return _availableFftWindows; }
    std::int32_t FftSizeIndex() const { return _fftSizeIndex; }
    void SetFftSizeIndex(std::int32_t value);
    std::int32_t FftWindowIndex() const { return _fftWindowIndex; }
    void SetFftWindowIndex(std::int32_t value);
    SpectrumFilter FilterType() const { return _filterType; }
    void SetFilterType(SpectrumFilter value);
    bool AuxDisplayPrefilterEnable() const;
    void SetAuxDisplayPrefilterEnable(bool value);
    bool AuxDisplayNotchEditEnable() const { return _notchEditEnable; }
    void SetAuxDisplayNotchEditEnable(bool value);
    FftWindowType AuxDisplayFftWindow() const;
    std::uint32_t AuxDisplayFftSize() const;
    std::uint32_t AuxDisplayFftRate() const;
    // Rates outside 1..60 are dropped.
    void SetAuxDisplayFftRate(std::uint32_t value);
    std::int32_t AuxDisplayTopLevel() const;
    void SetAuxDisplayTopLevel(std::int32_t value);
    std::int32_t AuxDisplayBottomLevel() const;
    void SetAuxDisplayBottomLevel(std::int32_t value);
    std::uint32_t AuxDisplaySpectrumAveraging() const;
    void SetAuxDisplaySpectrumAveraging(std::uint32_t value);
    double AuxDisplaySpectrumViewHeight() const;
    void SetAuxDisplaySpectrumViewHeight(double value);
    std::uint32_t AuxDisplayWaterfallAveraging() const;
    void SetAuxDisplayWaterfallAveraging(std::uint32_t value);
    std::uint32_t AuxDisplayWaterfallGain() const;
    void SetAuxDisplayWaterfallGain(std::uint32_t value);
    std::uint32_t AuxDisplayWaterfallContrast() const;
    void SetAuxDisplayWaterfallContrast(std::uint32_t value);
    Demodulators Demodulator() const;
    std::int32_t SelectionFilterOffset() const;
    void SetSelectionFilterOffset(std::int32_t value);
    std::int64_t SelectionFilterLower() const;
    // Only the low 32 bits count, as a signed value.
    void SetSelectionFilterLower(std::int64_t value);
    std::int64_t SelectionFilterUpper() const;
    void SetSelectionFilterUpper(std::int64_t value);
    std::uint32_t FilterBandwidth() const;
    void SetFilterBandwidth(std::uint32_t value);
    double AuxDisplayWidth() const;
    void SetAuxDisplayWidth(double value);
    std::uint32_t AuxDisplayFftRateMin() const;
    std::uint32_t AuxDisplayFftRateMax() const;
    double DemodSampleRate() const;
    QString SourceDisplayName() const;
    bool NarrowbandNoiseBlankerEnable() const;
    void SetNarrowbandNoiseBlankerEnable(bool value);
    std::uint32_t NarrowbandNoiseBlankerThreshold() const;
    void SetNarrowbandNoiseBlankerThreshold(std::uint32_t value);
    Command* ZoomInCommand() const { return _zoomInCommand; }
    Command* ZoomOutCommand() const { return _zoomOutCommand; }

    IModuleController* ModuleController() const { return _moduleController; }
    // A different controller attaches the pane to its display router.
    void SetModuleController(IModuleController* controller) override;
    QString Name() const override { return QStringLiteral("AuxSpectrum"); }

    void ZoomIn();
    void ZoomOut();
    // A dragged filter edge (Hz from the tuned frequency): the edges and bandwidth it gives the source.
    void SelectionFilterLowerChanged(std::int64_t lower);
    void SelectionFilterUpperChanged(std::int64_t upper);
    bool InsertNotch(std::int64_t offset, std::uint32_t bandwidth, std::uint32_t& notchId);
    void RemoveNotch(std::uint32_t notchId);
    void SetNotchBandwidth(std::uint32_t notchId, std::uint32_t bandwidth);
    void SetNotchOffset(std::uint32_t notchId, std::int64_t offset);
    // The colours of a key; an unknown key gives the default's.
    std::optional<IColourPaletteController::Palette> GetWaterfallPalette(const QString& key) const;
    std::optional<SpectrumGradient> GetSpectrumGradient(const QString& key) const;

    static std::int32_t FftSizeToIndex(std::uint32_t fftSize);
    static std::int32_t FftWindowToIndex(FftWindowType fftWindow) { return static_cast<std::int32_t>(fftWindow); }

    // The module contract: the pane never registers, so these are never called.
    void OnReceiverAudioAvailable(DeviceIdentifier, VrxIdentifier, const std::vector<float>&, bool) override {}
    void OnDeviceIqAvailable(DeviceIdentifier, const std::vector<float>&) override {}
    void OnModuleControllerEvent(const IModuleControllerEvent&) override {}
    void OnModuleScheduledEvent(const ModuleScheduledEvent&) override {}
    void OnReceiverPropertyChanged(DeviceIdentifier, VrxIdentifier, const QString&, const QString&) override {}
    void OnGlobalSettingsPropertyChanged(const QString&) override {}

signals:
    // UI thread: the zoom step the view hands to its spectrum.
    void OnZoomChanged(std::uint32_t zoom);

private:
    void UpdateDisplayRouter();
    void DetachDisplayRouter();
    void DisplayRouter_SelectedSourceChanged();
    void DisplayRouter_DemodSampleRateChanged();
    void RadioDeviceController_PropertyChanged(const QString& name);
    void UpdateAuxFftSize(std::int32_t fftSizeIndex);
    void UpdateAuxFftWindow(std::int32_t fftWindowIndex);
    // Sets the source's bandwidth when it differs.
    void ApplyBandwidth(std::uint32_t bandwidth);
    bool HasSource() const;

    template <typename T, typename Getter> T Read(Getter getter, T fallback) const
    {
        return _displayRouter ? (_displayRouter->*getter)() : fallback;
    }
    template <typename T, typename Getter, typename Setter> void Forward(Getter getter, Setter setter, T value)
    {
        if (HasSource() && (_displayRouter->*getter)() != value)
            (_displayRouter->*setter)(value);
    }

    QPointer<IDisplayRouterController> _displayRouter;
    QPointer<IModuleController> _moduleController;
    QList<QMetaObject::Connection> _routerConnections;
    Notification<const Bins&>::Token _auxFftToken = 0;
    SpectrumFilter _filterType = SpectrumFilter::INDEPENDENT;
    bool _asymmetricFilterEnable = false;
    QStringList _availableFftWindows;
    std::int32_t _fftSizeIndex = DefaultFftSizeIndex;
    std::int32_t _fftWindowIndex = DefaultFftWindowIndex;
    bool _notchEditEnable = false;
    std::uint32_t _selectedNotch = 0;
    Command* _zoomInCommand;
    Command* _zoomOutCommand;
};
