#pragma once

#include "engine/IDisplayRouterController.h"
#include "engine/Notification.h"
#include "engine/SpectrumGradient.h"
#include "module/IModule.h"
#include "module/IModuleController.h"
#include "viewmodels/Tool.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>

// The audio spectrum pane ("Audiospectrum"): 0 to 24 kHz of the display router's selected source's
// audio. Everything but the span and centre is read from the router; a source's change that the router
// passes on is raised again under its name. Rows arrive on the engine thread and go on through
// OnAudioFftAvailable as the same array; an empty row is dropped. The pane leaves the router before
// it goes.
class AudioSpectrumViewModel : public Tool, public IModule
{
    Q_OBJECT

public:
    using Bins = IDisplayRouterController::Bins;

    static constexpr double SampleRate = 24000.0;
    static constexpr std::int64_t CenterFrequency = 12000;

    explicit AudioSpectrumViewModel(QObject* parent = nullptr);
    ~AudioSpectrumViewModel() override;

    // Engine thread: one audio spectrum row of the selected source, never empty.
    Notification<const Bins&> OnAudioFftAvailable;

    QString SpectrumGradientKey() const;
    bool FrequencyTicks() const;
    bool Started() const;
    double AudioSampleRate() const { return SampleRate; }
    std::int64_t DisplayCenterFrequency() const { return CenterFrequency; }
    std::uint32_t FilterBandwidth() const;
    void SetFilterBandwidth(std::uint32_t value);
    double DemodSampleRate() const;
    // Bins of the source's audio spectrum rows.
    double AudioDisplayWidth() const;
    void SetAudioDisplayWidth(double value);
    QString SourceDisplayName() const;
    bool HasSource() const;

    IModuleController* ModuleController() const { return _moduleController; }
    void SetModuleController(IModuleController* controller) override;
    QString Name() const override { return QStringLiteral("Audiospectrum"); }

    // The gradient of a key; an unknown key gives the default's.
    std::optional<SpectrumGradient> GetSpectrumGradient(const QString& key) const;

    // The module contract: the pane never registers, so these are never called.
    void OnReceiverAudioAvailable(DeviceIdentifier, VrxIdentifier, const std::vector<float>&, bool) override {}
    void OnDeviceIqAvailable(DeviceIdentifier, const std::vector<float>&) override {}
    void OnModuleControllerEvent(const IModuleControllerEvent&) override {}
    void OnModuleScheduledEvent(const ModuleScheduledEvent&) override {}
    void OnReceiverPropertyChanged(DeviceIdentifier, VrxIdentifier, const QString&, const QString&) override {}
    void OnGlobalSettingsPropertyChanged(const QString&) override {}

private:
    void UpdateDisplayRouter();
    void DetachDisplayRouter();
    void DisplayRouter_SelectedSourceChanged();
    void RadioDeviceController_PropertyChanged(const QString& name);

    QPointer<IDisplayRouterController> _displayRouter;
    QPointer<IModuleController> _moduleController;
    QList<QMetaObject::Connection> _routerConnections;
    Notification<const Bins&>::Token _audioFftToken = 0;
};
