#pragma once

#include "module/IModule.h"
#include "module/IModuleControllerEvent.h"
#include "module/ModuleScheduledEvent.h"

#include <QString>
#include <QStringList>
#include <functional>

// A feature module for tests: logs every delivery as one line of text and can run a test's own
// action inside a handler (to change the module list while a delivery runs, for instance).
class RecordingModule : public IModule
{
public:
    explicit RecordingModule(QString name, QStringList* sharedLog = nullptr)
        : _name(std::move(name)), _sharedLog(sharedLog)
    {}

    void OnReceiverAudioAvailable(DeviceIdentifier sourceReceiver, VrxIdentifier vrxId,
                                  const std::vector<float>& samples, bool squelchMuted) override
    {
        LastSamples = &samples;
        Log(QStringLiteral("Audio(%1, %2, %3, %4)")
                .arg(static_cast<int>(sourceReceiver))
                .arg(static_cast<int>(vrxId))
                .arg(samples.size())
                .arg(squelchMuted));
    }
    void OnDeviceIqAvailable(DeviceIdentifier sourceDevice, const std::vector<float>& samples) override
    {
        LastSamples = &samples;
        Log(QStringLiteral("Iq(%1, %2)").arg(static_cast<int>(sourceDevice)).arg(samples.size()));
    }
    void OnModuleControllerEvent(const IModuleControllerEvent& ev) override
    {
        Log(QStringLiteral("Event(%1, %2)").arg(static_cast<int>(ev.Type())).arg(static_cast<int>(ev.DeviceId())));
    }
    void OnModuleScheduledEvent(const ModuleScheduledEvent& ev) override
    {
        Log(QStringLiteral("Scheduled(%1, %2)").arg(static_cast<int>(ev.Type())).arg(static_cast<int>(ev.Action())));
    }
    void OnReceiverPropertyChanged(DeviceIdentifier deviceId, VrxIdentifier vrxId, const QString& displayName,
                                   const QString& propertyName) override
    {
        Log(QStringLiteral("Property(%1, %2, %3, %4)")
                .arg(static_cast<int>(deviceId))
                .arg(static_cast<int>(vrxId))
                .arg(displayName, propertyName));
    }
    void OnGlobalSettingsPropertyChanged(const QString& propertyName) override
    {
        Log(QStringLiteral("Global(%1)").arg(propertyName));
    }
    void SetModuleController(IModuleController* controller) override { Controller = controller; }
    QString Name() const override { return _name; }

    // Every delivery, as "Kind(arguments)"; with a shared log each line starts with the name.
    QStringList Received;
    IModuleController* Controller = nullptr;
    // The array of the last audio or IQ delivery (valid only to compare addresses).
    const std::vector<float>* LastSamples = nullptr;
    // Runs after each delivery has been logged.
    std::function<void()> OnDelivery;

private:
    void Log(const QString& line)
    {
        Received.append(line);
        if (_sharedLog)
            _sharedLog->append(_name + QLatin1Char(':') + line);
        if (OnDelivery)
            OnDelivery();
    }

    QString _name;
    QStringList* _sharedLog;
};
