#pragma once

#include "engine/IRadioDeviceController.h"
#include "module/IModule.h"
#include "module/IModuleController.h"
#include "viewmodels/Tool.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>

// The diversity pane ("Diversity"): the amplitude and phase of the primary device's diversity mode, their
// locks and step sizes. It follows the source "Primary SP", looked up once through the module controller,
// and raises each of its changes again under the same name; amplitude, phase and steps are the source's,
// the locks the pane's own. Without that source it shows a stopped one and passes nothing on. Everything
// runs on the UI thread.
class DiversityViewModel : public Tool, public IModule
{
    Q_OBJECT

public:
    static constexpr float DisabledStepSize = 0.00001f;

    explicit DiversityViewModel(QObject* parent = nullptr);

    bool Started() const;
    QStringList DiversityStepSizes() const { return _diversityStepSizes; }
    float DiversityAmplitudeStep() const;
    float DiversityPhaseStep() const;
    std::int32_t DiversityAmplitudeStepSizeIndex() const { return _amplitudeStepIndex; }
    void SetDiversityAmplitudeStepSizeIndex(std::int32_t value);
    std::int32_t DiversityPhaseStepSizeIndex() const { return _phaseStepIndex; }
    void SetDiversityPhaseStepSizeIndex(std::int32_t value);
    bool DiversityLockPhase() const { return _lockPhaseEnabled; }
    void SetDiversityLockPhase(bool value);
    bool DiversityLockAmplitude() const { return _lockAmplitudeEnabled; }
    void SetDiversityLockAmplitude(bool value);
    float DiversityAmplitude() const;
    void SetDiversityAmplitude(float value);
    // Degrees.
    float DiversityPhase() const;
    void SetDiversityPhase(float value);
    bool DiversityEnabled() const;
    void SetDiversityEnabled(bool value);
    bool DiversityEnabledAndStarted() const;
    bool SupportsDiversity() const;
    IRadioDeviceController* Source() const { return _radioDeviceController; }

    IModuleController* ModuleController() const { return _moduleController; }
    void SetModuleController(IModuleController* controller) override;
    QString Name() const override { return QStringLiteral("Diversity"); }

    // The steps of indices 1 to 4 ("0.0001" to "0.1"); "Disabled" and any other index 0.00001.
    static float IndexToStepSize(std::int32_t index);
    // 1 to 4 for a step exactly one of those (in single precision), 0 for anything else.
    static std::int32_t StepSizeToIndex(float stepSize);

    // The module contract: the pane never registers, so these are never called.
    void OnReceiverAudioAvailable(DeviceIdentifier, VrxIdentifier, const std::vector<float>&, bool) override {}
    void OnDeviceIqAvailable(DeviceIdentifier, const std::vector<float>&) override {}
    void OnModuleControllerEvent(const IModuleControllerEvent&) override {}
    void OnModuleScheduledEvent(const ModuleScheduledEvent&) override {}
    void OnReceiverPropertyChanged(DeviceIdentifier, VrxIdentifier, const QString&, const QString&) override {}
    void OnGlobalSettingsPropertyChanged(const QString&) override {}

private:
    void UpdateRadioDeviceController();
    void RadioDeviceController_PropertyChanged(const QString& name);
    void UpdateAmplitudeStep(std::int32_t stepIndex);
    void UpdatePhaseStep(std::int32_t stepIndex);

    QPointer<IRadioDeviceController> _radioDeviceController;
    QPointer<IModuleController> _moduleController;
    QMetaObject::Connection _sourceConnection;
    bool _lockPhaseEnabled = false;
    bool _lockAmplitudeEnabled = false;
    std::int32_t _amplitudeStepIndex = 0;
    std::int32_t _phaseStepIndex = 0;
    QStringList _diversityStepSizes;
};
