#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class JsonRepairs;

template <typename Record> class JsonFieldTable;
class RadioDeviceModel;

// The hardware state of one device, kept by the engine per device identifier. Plain data; every
// member starts as 0 or false.
class HardwareSettingsModel
{
public:
    std::uint32_t SelectedAntenna = 0;
    bool DeviceAgcEnable = false;
    std::uint32_t IfGr = 0;
    std::uint32_t IfAgcAttack = 0;
    std::uint32_t IfAgcDecay = 0;
    std::uint32_t IfAgcDecayDelay = 0;
    std::uint32_t IfAgcDecayThreshold = 0;
    std::uint32_t LnaState = 0;
    std::int32_t SetPoint = 0;
    bool BiasTEnabled = false;
    bool RepeatEnabled = false;
    bool DabNotchEnabled = false;
    bool RfNotchEnabled = false;
    bool RefClkOutputEnabled = false;
    std::uint64_t DeviceCenterFrequency = 0;
    // Always written as 0; read into the record, where nothing uses it.
    std::uint64_t DeviceTunedFrequency = 0;
    double DeviceSampleRate = 0.0;
    double DevicePpmCorrection = 0.0;

    // The 17 hardware members of a receiver state; DeviceTunedFrequency stays 0.
    static HardwareSettingsModel FromReceiverState(const RadioDeviceModel& state);

    // The hardware settings document; none when a number is not finite.
    static std::optional<QString> ToJson(const HardwareSettingsModel& model, QString* error = nullptr);
    // None for the text "null" (empty `error`) and for anything that is not such a document.
    static std::optional<HardwareSettingsModel> FromJson(const QString& json, QString* error = nullptr,
                                                         JsonRepairs* repairs = nullptr);

    static const JsonFieldTable<HardwareSettingsModel>& JsonFields();

    bool operator==(const HardwareSettingsModel&) const = default;
};
