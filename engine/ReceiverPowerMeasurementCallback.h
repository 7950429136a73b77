#pragma once

#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>

// Passes each power measurement to its listener on the engine's thread.
class ReceiverPowerMeasurementCallback : public ITessaroReceiverPowerMeasurementCallback
{
public:
    explicit ReceiverPowerMeasurementCallback(IPowerMeasurementListener* listener);
    ~ReceiverPowerMeasurementCallback() override;

    void Execute(std::uint64_t id, float smeterValue, float powerMeasurement, float snr) override;

private:
    IPowerMeasurementListener* _listener;
};
