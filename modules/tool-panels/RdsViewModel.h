#pragma once

#include "engine/IDisplayRouterController.h"
#include "engine/ITessaroBackend.h"
#include "module/IModule.h"
#include "module/IModuleController.h"
#include "viewmodels/Tool.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <vector>

// The RDS pane ("RdsView"): what the engine's decoder finds in the display router's selected source,
// the programme identification, service name, programme type and both radio-text lines, and the
// decoder's constellation. The texts are kept exactly as they came (they are the sender's, shown as
// plain text) until a reset or a newer update; every update is announced, changed or not. Everything
// arrives on the UI thread.
class RdsViewModel : public Tool, public IModule
{
    Q_OBJECT

public:
    using UpdateType = ITessaroBackend::RdsUpdateType;

    explicit RdsViewModel(QObject* parent = nullptr);

    // Empty for 0, else decimal and, in brackets, upper-case hexadecimal: "54210 (D3C2)".
    QString PiCode() const;
    QString PsText() const { return _psText; }
    QString ProgramTypeText() const { return _programType; }
    QString RadioTextA() const { return _radioTextA; }
    QString RadioTextB() const { return _radioTextB; }
    bool Started() const;
    // RDS exists only on WFM.
    bool RdsAvailable() const;
    bool RdsDecoderEnable() const;

    IModuleController* ModuleController() const { return _moduleController; }
    void SetModuleController(IModuleController* controller) override;
    QString Name() const override { return QStringLiteral("RdsView"); }

    // One decoder update; only the argument of its type is read.
    void DisplayRouterController_OnRdsUpdateAvailable(UpdateType updateType, std::uint16_t piCode, const QString& ps,
                                                      const QString& radioText, const QString& pty, bool isAText);

    // The module contract: the pane never registers, so these are never called.
    void OnReceiverAudioAvailable(DeviceIdentifier, VrxIdentifier, const std::vector<float>&, bool) override {}
    void OnDeviceIqAvailable(DeviceIdentifier, const std::vector<float>&) override {}
    void OnModuleControllerEvent(const IModuleControllerEvent&) override {}
    void OnModuleScheduledEvent(const ModuleScheduledEvent&) override {}
    void OnReceiverPropertyChanged(DeviceIdentifier, VrxIdentifier, const QString&, const QString&) override {}
    void OnGlobalSettingsPropertyChanged(const QString&) override {}

signals:
    // One block of constellation points (interleaved pairs), empty ones too; valid during the call.
    void RdsConstellationAvailable(const std::vector<float>& points);

private:
    void UpdateDisplayRouter();
    void DisplayRouterController_PropertyChanged(const QString& name);

    QPointer<IDisplayRouterController> _displayRouterController;
    QPointer<IModuleController> _moduleController;
    QList<QMetaObject::Connection> _routerConnections;
    QString _psText;
    QString _radioTextA;
    QString _radioTextB;
    QString _programType;
    std::uint16_t _piCode = 0;
};
