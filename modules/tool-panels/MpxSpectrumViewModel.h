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

// The FM multiplex spectrum pane ("MpxSpectrum"): 0 Hz to half the demodulator rate of the display
// router's selected source, shown only while it demodulates WFM on a device with the multiplex
// spectrum. Everything is read from the router; a source's change that the router passes on is raised
// again under its name. Rows arrive on the engine thread and go on through OnMpxFftAvailable as the
// same array; an empty row is dropped. The pane leaves the router before it goes.
class MpxSpectrumViewModel : public Tool, public IModule
{
    Q_OBJECT

public:
    using Bins = IDisplayRouterController::Bins;

    explicit MpxSpectrumViewModel(QObject* parent = nullptr);
    ~MpxSpectrumViewModel() override;

    // Engine thread: one multiplex spectrum row of the selected source, never empty.
    Notification<const Bins&> OnMpxFftAvailable;

    QString SpectrumGradientKey() const;
    bool FrequencyTicks() const;
    bool Started() const;
    // A source demodulating WFM on a device that has the multiplex spectrum.
    bool MpxViewAvailable() const;
    // Half the demodulator rate, around a quarter of it (whole hertz, rounded down).
    double MpxSampleRate() const;
    std::int64_t DisplayCenterFrequency() const;
    std::uint32_t FilterBandwidth() const;
    void SetFilterBandwidth(std::uint32_t value);
    double DemodSampleRate() const;
    // Bins of the source's multiplex spectrum rows.
    double MpxDisplayWidth() const;
    void SetMpxDisplayWidth(double value);
    QString SourceDisplayName() const;
    bool HasSource() const;

    IModuleController* ModuleController() const { return _moduleController; }
    void SetModuleController(IModuleController* controller) override;
    QString Name() const override { return QStringLiteral("MpxSpectrum"); }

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
    void DisplayRouter_PropertyChanged(const QString& name);

    QPointer<IDisplayRouterController> _displayRouter;
    QPointer<IModuleController> _moduleController;
    QList<QMetaObject::Connection> _routerConnections;
    Notification<const Bins&>::Token _mpxFftToken = 0;
};
