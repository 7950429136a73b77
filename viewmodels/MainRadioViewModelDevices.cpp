#include "viewmodels/MainRadioViewModel.h"

#include "viewmodels/MainRadioPropertyNames.h"

namespace P = MainRadioProperty;

void MainRadioViewModel::SetSelectedDeviceIndex(std::int32_t value)
{
    if (value == _selectedDeviceIndex)
        return;
    const qsizetype devices = _radioDeviceController ? _radioDeviceController->Devices().size() : 0;
    // The list control lost its selection: keep the entry chosen.
    if (devices > 0 && value < 0)
        value = _selectedDeviceIndex < devices ? _selectedDeviceIndex : 0;
    if (value == _selectedDeviceIndex)
        return;
    _selectedDeviceIndex = value;
    RaisePropertyChanged(P::SelectedDeviceIndex);
    DeviceIndexChanged();
}

void MainRadioViewModel::RefreshDeviceList()
{
    if (!_radioDeviceController || !_radioDeviceController->RefreshDevicesComplete())
        return;
    _radioDeviceController->RefreshDeviceList();
    SetSelectedDeviceIndex(0);
}

void MainRadioViewModel::Start()
{
    if (_radioDeviceController)
        _radioDeviceController->Start(_selectedDeviceIndex);
}

void MainRadioViewModel::DeviceIndexChanged()
{
    IRadioDeviceController* c = _radioDeviceController;
    if (!c)
        return;
    c->Close();
    if (IsVirtualReceiverPane())
        return;
    const QList<AvailableDeviceModel> devices = c->Devices();
    if (!devices.isEmpty() && devices.value(_selectedDeviceIndex).Type == QLatin1StringView("FILE")) {
        c->SetShowFileControls(true);
        return;
    }
    if (c->ShowFileControls())
        c->SetShowFileControls(false);
    if (c->IQFilename().isNull() || !c->IQFilename().isEmpty()) {
        c->SetIQFilename(QStringLiteral(""));
        RaisePropertyChanged(P::IQFilename);
    }
}
