/*
 * Writes a text entry to Calls for each operation and returns a fixed, echoed or preset result, so
 * a test can check what was called, with which arguments and in what order. The entry is added
 * before the operation does anything else, so it is present even when a notch operation refuses.
 * The notch operations share one table and obey NotchResult, SetHdrEnable passes its argument on
 * to a property, and the three requests emit a signal.
 */
#include "FakeRadioDeviceController.h"

#include <bit>

// The fields are filled directly, not through their setters, so construction raises no property
// notification. The name is built once, from the arguments.
FakeRadioDeviceController::FakeRadioDeviceController(DeviceIdentifier deviceId, VrxIdentifier vrxId, QObject* parent)
    : IRadioDeviceController(parent), _vrxId(vrxId), _deviceId(deviceId), _displayName(SourceName(deviceId, vrxId))
{}

QString FakeRadioDeviceController::SourceName(DeviceIdentifier deviceId, VrxIdentifier vrxId)
{
    // Any identifier other than Primary reads as the secondary device.
    const QString device =
        deviceId == DeviceIdentifier::Primary ? QStringLiteral("Primary SP") : QStringLiteral("Secondary SP");
    // None leaves before the bit count, because a value without a set bit would count as 32.
    if (vrxId == VrxIdentifier::None)
        return device;
    // The number is the position of the lowest set bit: the value 4 has two trailing zeros, so on
    // the primary device the name becomes "Primary SP-VRX2".
    const auto bit = std::countr_zero(static_cast<std::uint32_t>(vrxId));
    return QStringLiteral("%1-VRX%2").arg(device).arg(bit);
}

void FakeRadioDeviceController::BindDisplayRouter()
{
    Calls.append(QStringLiteral("BindDisplayRouter()"));
}

void FakeRadioDeviceController::UnbindDisplayRouter()
{
    Calls.append(QStringLiteral("UnbindDisplayRouter()"));
}

IRadioDeviceController* FakeRadioDeviceController::AddVirtualReceiver()
{
    Calls.append(QStringLiteral("AddVirtualReceiver()"));
    return nullptr;
}

void FakeRadioDeviceController::RemoveVirtualReceiver(IRadioDeviceController* vrx)
{
    // A null receiver is logged as "null" instead of being asked for its name.
    Calls.append(QStringLiteral("RemoveVirtualReceiver(%1)").arg(vrx ? vrx->DisplayName() : QStringLiteral("null")));
}

bool FakeRadioDeviceController::HasSecondaryDevice(std::int32_t index)
{
    Calls.append(QStringLiteral("HasSecondaryDevice(%1)").arg(index));
    return false;
}

IRadioDeviceController* FakeRadioDeviceController::AddSecondaryDevice()
{
    Calls.append(QStringLiteral("AddSecondaryDevice()"));
    return nullptr;
}

void FakeRadioDeviceController::RemoveSecondaryDevice()
{
    Calls.append(QStringLiteral("RemoveSecondaryDevice()"));
}

void FakeRadioDeviceController::OnPrimaryDevicePropertyChanged(const QString& propertyName)
{
    Calls.append(QStringLiteral("OnPrimaryDevicePropertyChanged(%1)").arg(propertyName));
}

void FakeRadioDeviceController::RefreshDeviceList()
{
    Calls.append(QStringLiteral("RefreshDeviceList()"));
}

void FakeRadioDeviceController::Start(std::int32_t index)
{
    Calls.append(QStringLiteral("Start(%1)").arg(index));
}

void FakeRadioDeviceController::Open()
{
    Calls.append(QStringLiteral("Open()"));
}

void FakeRadioDeviceController::Close()
{
    Calls.append(QStringLiteral("Close()"));
}

void FakeRadioDeviceController::Stop()
{
    Calls.append(QStringLiteral("Stop()"));
}

void FakeRadioDeviceController::ResetRdsDecoder()
{
    Calls.append(QStringLiteral("ResetRdsDecoder()"));
}

void FakeRadioDeviceController::SaveApplicationState()
{
    Calls.append(QStringLiteral("SaveApplicationState()"));
}

void FakeRadioDeviceController::SetHdrEnable(bool enable)
{
    // The flag is logged as 1 or 0, so the entry to expect is SetHdrEnable(1), not
    // SetHdrEnable(true).
    Calls.append(QStringLiteral("SetHdrEnable(%1)").arg(enable));
    SetHdrModeActive(enable);
}

void FakeRadioDeviceController::SetSeek(std::uint32_t timesecs)
{
    Calls.append(QStringLiteral("SetSeek(%1)").arg(timesecs));
}

double FakeRadioDeviceController::SetDisplayPrescale(std::int64_t centerOffset, double requestedBandwidth)
{
    // Seventeen significant digits identify a double exactly; the default six would log 1234567 as
    // 1.23457e+06.
    Calls.append(QStringLiteral("SetDisplayPrescale(%1, %2)").arg(centerOffset).arg(requestedBandwidth, 0, 'g', 17));
    return requestedBandwidth;
}

void FakeRadioDeviceController::SetDisplayPrescaleDisable()
{
    Calls.append(QStringLiteral("SetDisplayPrescaleDisable()"));
}

void FakeRadioDeviceController::UpdateIqFileName(const QString& fileName)
{
    Calls.append(QStringLiteral("UpdateIqFileName(%1)").arg(fileName));
}

bool FakeRadioDeviceController::InsertReceiverNotch(std::int64_t offset, std::uint32_t bandwidth,
                                                    std::uint32_t& notchId)
{
    Calls.append(QStringLiteral("InsertReceiverNotch(%1, %2)").arg(offset).arg(bandwidth));
    // A refusal leaves the caller's notchId untouched and uses up no id.
    if (!NotchResult)
        return false;
    notchId = ++_lastNotchId;
    _activeNotches.insert(notchId, {offset, bandwidth});
    return true;
}

bool FakeRadioDeviceController::RemoveReceiverNotch(std::uint32_t notchId)
{
    Calls.append(QStringLiteral("RemoveReceiverNotch(%1)").arg(notchId));
    // With NotchResult false the removal is not attempted, so the entry stays in the table.
    return NotchResult && _activeNotches.remove(notchId) > 0;
}

bool FakeRadioDeviceController::SetReceiverNotchOffset(std::uint32_t notchId, std::int64_t offset)
{
    Calls.append(QStringLiteral("SetReceiverNotchOffset(%1, %2)").arg(notchId).arg(offset));
    // The id is looked up first because operator[] would create an entry for an unknown one.
    if (!NotchResult || !_activeNotches.contains(notchId))
        return false;
    _activeNotches[notchId].first = offset;
    return true;
}

bool FakeRadioDeviceController::SetReceiverNotchBandwidth(std::uint32_t notchId, std::uint32_t bandwidth)
{
    Calls.append(QStringLiteral("SetReceiverNotchBandwidth(%1, %2)").arg(notchId).arg(bandwidth));
    if (!NotchResult || !_activeNotches.contains(notchId))
        return false;
    _activeNotches[notchId].second = bandwidth;
    return true;
}

void FakeRadioDeviceController::RequestNewVrx()
{
    Calls.append(QStringLiteral("RequestNewVrx()"));
    // Calls already holds the entry when a directly connected slot runs.
    emit OnRequestNewVrx();
}

void FakeRadioDeviceController::RequestDisableBandFraming()
{
    Calls.append(QStringLiteral("RequestDisableBandFraming()"));
    emit OnRequestDisableBandFraming();
}

void FakeRadioDeviceController::RequestBandFraming(const QString& bandName)
{
    Calls.append(QStringLiteral("RequestBandFraming(%1)").arg(bandName));
    emit OnRequestBandFraming(bandName);
}
