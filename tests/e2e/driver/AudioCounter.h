#pragma once

// What the module controller hands the modules of the primary receiver, counted as a module of its
// own: the stream's own measure of how long a recording ran, which a loaded machine does not bend.

#include "module/IModule.h"

#include <cstdint>
#include <functional>

namespace Driver {

// Counts the primary receiver's audio values and its device's IQ values, while `Counting` holds
// (always when it is empty).
class AudioCounter : public IModule
{
public:
    void OnReceiverAudioAvailable(DeviceIdentifier deviceId, VrxIdentifier vrxId, const std::vector<float>& samples,
                                  bool) override
    {
        if (deviceId == DeviceIdentifier::Primary && vrxId == VrxIdentifier::None && (!Counting || Counting()))
            Values += samples.size();
    }
    void OnDeviceIqAvailable(DeviceIdentifier deviceId, const std::vector<float>& samples) override
    {
        if (deviceId == DeviceIdentifier::Primary && (!Counting || Counting()))
            IqValues += samples.size();
    }
    void OnModuleControllerEvent(const IModuleControllerEvent&) override {}
    void OnModuleScheduledEvent(const ModuleScheduledEvent&) override {}
    void OnReceiverPropertyChanged(DeviceIdentifier, VrxIdentifier, const QString&, const QString&) override {}
    void OnGlobalSettingsPropertyChanged(const QString&) override {}
    void SetModuleController(IModuleController*) override {}
    QString Name() const override { return QStringLiteral("AudioCounter"); }

    std::function<bool()> Counting;
    std::uint64_t Values = 0;
    std::uint64_t IqValues = 0;
};

} // namespace Driver
