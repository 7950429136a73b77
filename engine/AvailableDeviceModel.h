/*
 * Turns a backend device record into a list entry by copying it field by field, and lets two
 * entries be compared as plain values.
 */
#pragma once

#include "engine/ITessaroBackend.h"

#include <QString>
#include <cstdint>

// One entry of a device controller's device list.
class AvailableDeviceModel
{
public:
    QString DisplayName{};
    QString Id{};
    QString Type{};
    std::uint32_t Breadcrum = 0;
    // The cast gives a fresh entry a definite value without relying on a named enumerator for
    // zero.
    ITessaroBackend::DeviceType DeviceType = static_cast<ITessaroBackend::DeviceType>(0);
    bool HasSecondaryReceiver = false;
    bool AutoDiscovered = false;
    bool NZeph = false;

    // Compares all fields, so two entries with the same Id still differ when one flag does.
    bool operator==(const AvailableDeviceModel&) const = default;

    // A field added to this class must be copied here too, or it keeps its default for each
    // device.
    static AvailableDeviceModel FromDevice(const ITessaroBackend::Device& device)
    {
        AvailableDeviceModel model;
        model.DisplayName = device.displayName;
        model.Id = device.id;
        model.Type = device.type;
        model.Breadcrum = device.breadcrum;
        model.DeviceType = device.deviceType;
        model.HasSecondaryReceiver = device.hasSecondaryReceiver;
        model.AutoDiscovered = device.autoDiscovered;
        model.NZeph = device.nZeph;
        return model;
    }
};
