/*
 * Forwards the three measured values of a report together, in one listener call.
 */
#include "engine/ReceiverPowerMeasurementCallback.h"

ReceiverPowerMeasurementCallback::ReceiverPowerMeasurementCallback(IPowerMeasurementListener* listener)
    : ITessaroReceiverPowerMeasurementCallback(this), _listener(listener)
{}

ReceiverPowerMeasurementCallback::~ReceiverPowerMeasurementCallback()
{
    Release();
}

void ReceiverPowerMeasurementCallback::Execute(std::uint64_t id, float smeterValue, float powerMeasurement, float snr)
{
    // All three are floats, so the compiler would not notice two of them swapped.
    if (_listener)
        _listener->OnPowerMeasurementReady(id, smeterValue, powerMeasurement, snr);
}
