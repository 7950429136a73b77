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

// What the audio and multiplex spectrum panes share: they follow the display router's selected
// source, read everything but their span from the router and raise a source's change that the router
// passes on again under its name. Rows of one of the router's notifications arrive on the engine
// thread and go on through the pane's own as the same array; an empty row is dropped. A pane leaves
// the router before it goes: its destructor calls DetachDisplayRouter, since its notification goes
// before this base.
class RoutedSpectrumPane : public Tool, public IModule
{
    Q_OBJECT

public:
    using Bins = IDisplayRouterController::Bins;
    using Rows = Notification<const Bins&>;

    ~RoutedSpectrumPane() override;

    QString SpectrumGradientKey() const;
    bool FrequencyTicks() const;
    bool Started() const;
    std::uint32_t FilterBandwidth() const;
    void SetFilterBandwidth(std::uint32_t value);
    double DemodSampleRate() const;
    QString SourceDisplayName() const;
    bool HasSource() const;

    IModuleController* ModuleController() const { return _moduleController; }
    void SetModuleController(IModuleController* controller) override;

    // The gradient of a key; an unknown key gives the default's.
    std::optional<SpectrumGradient> GetSpectrumGradient(const QString& key) const;

    // The module contract: the pane never registers, so these are never called.
    void OnReceiverAudioAvailable(DeviceIdentifier, VrxIdentifier, const std::vector<float>&, bool) override {}
    void OnDeviceIqAvailable(DeviceIdentifier, const std::vector<float>&) override {}
    void OnModuleControllerEvent(const IModuleControllerEvent&) override {}
    void OnModuleScheduledEvent(const ModuleScheduledEvent&) override {}
    void OnReceiverPropertyChanged(DeviceIdentifier, VrxIdentifier, const QString&, const QString&) override {}
    void OnGlobalSettingsPropertyChanged(const QString&) override {}

protected:
    // `routerRows` names the router's notification to follow, `rows` the pane's own that hands them on.
    RoutedSpectrumPane(Rows IDisplayRouterController::*routerRows, Rows* rows, QObject* parent);

    IDisplayRouterController* DisplayRouter() const { return _displayRouter; }
    void DetachDisplayRouter();
    // After the router's change `name` was raised again: the pane raises what follows from it.
    virtual void RaiseDependents(const QString& name) { Q_UNUSED(name); }

private:
    void UpdateDisplayRouter();
    void DisplayRouter_SelectedSourceChanged();
    void DisplayRouter_PropertyChanged(const QString& name);

    Rows IDisplayRouterController::*_routerRows;
    Rows* _rows;
    QPointer<IDisplayRouterController> _displayRouter;
    QPointer<IModuleController> _moduleController;
    QList<QMetaObject::Connection> _routerConnections;
    Rows::Token _rowsToken = 0;
};
