/*
 * Stands between several receivers and the one set of tool panels that shows the chosen one.
 * Receivers are registered under display names and push spectrum rows and RDS data in, naming
 * themselves as sender; what comes from the selected one goes on to the panels through the
 * notifications and signals. In the other direction, panels read and write display, filter, notch
 * and noise blanker settings here without holding a controller pointer. Selecting another source
 * therefore changes what these properties refer to while the panels stay connected to the same
 * object.
 */
#pragma once

#include "engine/IRadioDeviceController.h"
#include "engine/ITessaroBackend.h"
#include "engine/Notification.h"
#include "engine/ObservableObject.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// Registry of display sources by name. Only the selected source feeds the tool panels; its property
// changes are raised again under the same names. The spectrum notifications are raised on engine
// threads, every signal on the UI thread.
class IDisplayRouterController : public ObservableObject
{
    Q_OBJECT

public:
    using Bins = std::vector<std::uint8_t>;

    using ObservableObject::ObservableObject;
    ~IDisplayRouterController() override = default;

    // The row arrives by reference and belongs to whoever pushed it in, so a subscriber that needs
    // it after the call returns has to copy the vector, not keep the reference.
    Notification<const Bins&> OnAuxFftAvailable;
    Notification<const Bins&> OnAudioFftAvailable;
    Notification<const Bins&> OnMpxFftAvailable;

    // Operations.
    virtual bool InsertNotch(std::int64_t offset, std::uint32_t bandwidth, std::uint32_t& notchId) = 0;
    // The result tells whether the notch was removed. The offset and bandwidth setters that follow
    // return nothing, so a caller that must know their outcome reads ActiveNotches afterwards.
    virtual bool RemoveNotch(std::uint32_t notchId) = 0;
    virtual void SetNotchOffset(std::uint32_t notchId, std::int64_t offset) = 0;
    virtual void SetNotchBandwidth(std::uint32_t notchId, std::uint32_t bandwidth) = 0;
    // A second registration of a name throws std::invalid_argument.
    virtual void RegisterSource(const QString& displayName, IRadioDeviceController* controller) = 0;
    // Takes the name used at registration, because sources are keyed by name and not by controller
    // pointer.
    virtual void UnregisterSource(const QString& displayName) = 0;
    virtual bool IsActiveSource(const IRadioDeviceController* controller) const = 0;
    virtual void SelectSource(const QString& displayName) = 0;
    // The sender is what lets rows of the selected source be told from those of the others, which
    // go no further.
    virtual void AuxSpectrumBinsReady(IRadioDeviceController* sender, const Bins& bins) = 0;
    virtual void AudioSpectrumBinsReady(IRadioDeviceController* sender, const Bins& bins) = 0;
    // MPX rows come in by this call: the controller interface has notifications for main,
    // auxiliary and audio rows but none for MPX.
    virtual void MpxSpectrumBinsReady(IRadioDeviceController* sender, const Bins& bins) = 0;
    virtual void RdsConstellationPointsReady(IRadioDeviceController* sender, const std::vector<float>& points) = 0;
    virtual void RdsUpdateReady(IRadioDeviceController* sender, ITessaroBackend::RdsUpdateType updateType,
                                std::uint16_t piCode, const QString& ps, const QString& radioText, const QString& pty,
                                bool isAText) = 0;

    // Properties of the selected source; the documented fixed values without one.
    virtual QStringList AvailableSources() const = 0;
    // An empty optional and an empty table are different answers: the second means a source that
    // has no notches.
    virtual std::optional<IRadioDeviceController::NotchTable> ActiveNotches() const = 0;
    virtual bool Started() const = 0;
    virtual std::uint32_t AuxDisplayViewZoom() const = 0;
    virtual void SetAuxDisplayViewZoom(std::uint32_t value) = 0;
    virtual std::uint32_t AuxDisplayFftSize() const = 0;
    virtual void SetAuxDisplayFftSize(std::uint32_t value) = 0;
    virtual ITessaroBackend::FftWindowType AuxDisplayFftWindow() const = 0;
    virtual void SetAuxDisplayFftWindow(ITessaroBackend::FftWindowType value) = 0;
    virtual std::uint32_t AuxDisplayFftRate() const = 0;
    virtual void SetAuxDisplayFftRate(std::uint32_t value) = 0;
    virtual std::int32_t AuxDisplayTopLevel() const = 0;
    virtual void SetAuxDisplayTopLevel(std::int32_t value) = 0;
    virtual std::int32_t AuxDisplayBottomLevel() const = 0;
    virtual void SetAuxDisplayBottomLevel(std::int32_t value) = 0;
    virtual std::uint32_t AuxDisplaySpectrumAveraging() const = 0;
    virtual void SetAuxDisplaySpectrumAveraging(std::uint32_t value) = 0;
    virtual std::uint32_t AuxDisplayWaterfallAveraging() const = 0;
    virtual void SetAuxDisplayWaterfallAveraging(std::uint32_t value) = 0;
    virtual std::uint32_t AuxDisplayWaterfallGain() const = 0;
    virtual void SetAuxDisplayWaterfallGain(std::uint32_t value) = 0;
    virtual std::uint32_t AuxDisplayWaterfallContrast() const = 0;
    virtual void SetAuxDisplayWaterfallContrast(std::uint32_t value) = 0;
    virtual double AuxDisplayWidth() const = 0;
    virtual void SetAuxDisplayWidth(double value) = 0;
    virtual bool AuxDisplayPrefilterEnable() const = 0;
    virtual void SetAuxDisplayPrefilterEnable(bool value) = 0;
    virtual bool SupportsAuxDisplayFft() const = 0;
    virtual bool SupportsAudioFft() const = 0;
    virtual bool SupportsMpxFft() const = 0;
    virtual bool RdsDecoderEnable() const = 0;
    // The function has the same name as its return type, so within this class the type has to be
    // written with its ITessaroBackend qualifier.
    virtual ITessaroBackend::Demodulator Demodulator() const = 0;
    virtual double AuxDisplaySpectrumViewHeight() const = 0;
    virtual void SetAuxDisplaySpectrumViewHeight(double value) = 0;
    virtual bool FillSpectrum() const = 0;
    virtual bool FrequencyTicks() const = 0;
    virtual std::int32_t SelectionFilterOffset() const = 0;
    virtual void SetSelectionFilterOffset(std::int32_t value) = 0;
    virtual std::int32_t SelectionFilterLower() const = 0;
    virtual void SetSelectionFilterLower(std::int32_t value) = 0;
    virtual std::int32_t SelectionFilterUpper() const = 0;
    virtual void SetSelectionFilterUpper(std::int32_t value) = 0;
    virtual std::uint32_t FilterBandwidth() const = 0;
    virtual void SetFilterBandwidth(std::uint32_t value) = 0;
    virtual double DemodSampleRate() const = 0;
    virtual double AudioDisplayWidth() const = 0;
    virtual void SetAudioDisplayWidth(double value) = 0;
    virtual double MpxDisplayWidth() const = 0;
    virtual void SetMpxDisplayWidth(double value) = 0;
    virtual IRadioDeviceController::FilterCursorType CursorType() const = 0;
    virtual QString WaterfallPaletteKey() const = 0;
    virtual QString SpectrumGradientKey() const = 0;
    // The router offers these limits but not the main display's FFT rate; the rate that can be set
    // here is AuxDisplayFftRate.
    virtual std::uint32_t DisplayFftRateMin() const = 0;
    virtual std::uint32_t DisplayFftRateMax() const = 0;
    virtual QString SelectedSourceName() const = 0;
    virtual bool NarrowbandNoiseBlankerEnable() const = 0;
    virtual void SetNarrowbandNoiseBlankerEnable(bool value) = 0;
    virtual std::uint32_t NarrowbandNoiseBlankerThreshold() const = 0;
    virtual void SetNarrowbandNoiseBlankerThreshold(std::uint32_t value) = 0;
signals:
    // Many properties can take other values at once when the source changes, so a panel reads
    // again what it shows.
    void SelectedSourceChanged();
    void DemodSampleRateChanged();
    void OnRdsConstellationAvailable(const std::vector<float>& points);
    // Carries the fields of RdsUpdateReady without the sender, since listeners follow one source
    // at a time.
    void OnRdsUpdateAvailable(ITessaroBackend::RdsUpdateType updateType, std::uint16_t piCode, const QString& ps,
                              const QString& radioText, const QString& pty, bool isAText);
};
