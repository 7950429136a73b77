/*
 * Manages the pane's choice of source: selecting a list entry, asking for an IQ file, starting the
 * controller, and showing message and login notices over the main window. SetSelectedDeviceIndex
 * is the central path: it stores the index, lets DeviceIndexChanged take down the old source and
 * prepare the new one, then passes the index to a stopped controller. DeviceEntryChosen handles
 * picking the current file entry again, and OnModuleRequestChangeDevice handles requests from
 * modules. They share _selectedDeviceIndex, which has to be stored before DeviceIndexChanged reads
 * it.
 */
#include "viewmodels/MainRadioViewModel.h"

#include "Controls/LoginBoxViewModel.h"
#include "Controls/MessageBoxViewModel.h"
#include "viewmodels/IApplicationShell.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/MainWindowViewModel.h"

namespace P = MainRadioProperty;

namespace {

bool IsFileEntry(const AvailableDeviceModel& device)
{
    return device.Type == QLatin1StringView("FILE");
}

} // namespace

void MainRadioViewModel::SetSelectedDeviceIndex(std::int32_t value)
{
    // The controller can hold a different index from the pane, so even an unchanged choice is
    // passed on, but without closing the source.
    if (value == _selectedDeviceIndex) {
        TellControllerTheChosenEntry();
        return;
    }
    // Without a controller the list counts as empty, and a negative index is then accepted as it
    // is.
    const qsizetype devices = _radioDeviceController ? _radioDeviceController->Devices().size() : 0;
    // The list control lost its selection: keep the entry chosen.
    if (devices > 0 && value < 0)
        value = _selectedDeviceIndex < devices ? _selectedDeviceIndex : 0;
    // Compared again because the value may have been replaced. With entry 2 of 5 chosen, -1
    // becomes 2 and ends here, leaving the source open; if only 2 devices remain, it becomes 0 and
    // the change goes ahead.
    if (value == _selectedDeviceIndex) {
        TellControllerTheChosenEntry();
        return;
    }
    _selectedDeviceIndex = value;
    RaisePropertyChanged(P::SelectedDeviceIndex);
    DeviceIndexChanged();
    // Only a controller that is not started takes the index, so this follows the Close in
    // DeviceIndexChanged.
    TellControllerTheChosenEntry();
}

void MainRadioViewModel::TellControllerTheChosenEntry()
{
    // A stopped controller keeps the entry chosen here, not only the one it last opened, so that a module
    // (the timed recordings) can start the receiver the user chose without pressing Start first.
    IRadioDeviceController* c = _radioDeviceController;
    const qsizetype devices = c ? c->Devices().size() : 0;
    // The bounds test keeps an index that outlived its list, or one from an empty list, away from
    // the controller.
    if (c && !c->Started() && _selectedDeviceIndex >= 0 && _selectedDeviceIndex < devices)
        c->SetSelectedDeviceIndex(_selectedDeviceIndex);
}

void MainRadioViewModel::RefreshDeviceList()
{
    // A refresh still in progress is left to finish; a second request meanwhile does nothing.
    if (!_radioDeviceController || !_radioDeviceController->RefreshDevicesComplete())
        return;
    _radioDeviceController->RefreshDeviceList();
    // An old position need not name the same device in the new list, so the choice returns to the
    // first entry.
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
    // The panes of the old source go first.
    RemoveChildVirtualReceivers();
    RemoveSecondaryDevice();
    c->Close();
    // A virtual receiver pane has no secondary device or file entry to prepare, so its part ends
    // with the Close.
    if (IsVirtualReceiverPane())
        return;
    if (c->HasSecondaryDevice(_selectedDeviceIndex))
        AddSecondaryDevice();
    const QList<AvailableDeviceModel> devices = c->Devices();
    if (!devices.isEmpty() && IsFileEntry(devices.value(_selectedDeviceIndex))) {
        c->SetShowFileControls(true);
        // Returning right after this matters, because the code below clears the file name for
        // sources that are not files.
        SetIQFilename(OpenIQFileDialog());
        return;
    }
    if (c->ShowFileControls())
        c->SetShowFileControls(false);
    // A null name also counts as empty, so isEmpty alone would pass it over; the isNull test makes
    // sure it is replaced as well. A name that is empty but not null is left alone and raises
    // nothing.
    if (c->IQFilename().isNull() || !c->IQFilename().isEmpty()) {
        c->SetIQFilename(QStringLiteral(""));
        RaisePropertyChanged(P::IQFilename);
    }
}

void MainRadioViewModel::DeviceEntryChosen(std::int32_t index)
{
    IRadioDeviceController* c = _radioDeviceController;
    // A different index is a real change and belongs to SetSelectedDeviceIndex. This path serves
    // only the entry already selected, and only while stopped, so a running source is not closed
    // under the user.
    if (!c || index != _selectedDeviceIndex || IsVirtualReceiverPane() || c->Started())
        return;
    if (!IsFileEntry(c->Devices().value(index)))
        return;
    // The dialog comes before anything is taken down, so the receivers and the open source survive
    // a cancel.
    const QString chosen = OpenIQFileDialog();
    // Cancelled: the file chosen before stays.
    if (chosen.isEmpty())
        return;
    RemoveChildVirtualReceivers();
    c->Close();
    if (!c->ShowFileControls())
        c->SetShowFileControls(true);
    SetIQFilename(chosen);
}

QString MainRadioViewModel::OpenIQFileDialog()
{
    IApplicationShell* shell = _mainWindowViewModel ? _mainWindowViewModel->Shell() : nullptr;
    return shell ? shell->OpenIqFileDialog() : QStringLiteral("");
}

void MainRadioViewModel::OnModuleRequestChangeDevice(std::int32_t deviceIndex)
{
    IRadioDeviceController* c = _radioDeviceController;
    if (!IsPrimaryDevicePane())
        return;
    // An index of a stale list, or from a module that guessed, names no entry.
    const QList<AvailableDeviceModel> devices = c->Devices();
    if (deviceIndex < 0 || deviceIndex >= devices.size())
        return;
    // Asking for the current entry means "make sure it runs": a stopped controller is started and
    // a running one is not disturbed.
    if (deviceIndex == _selectedDeviceIndex) {
        if (!c->Started())
            c->Start(deviceIndex);
        return;
    }
    if (c->Started())
        c->Start(deviceIndex);
    // For a file entry this opens the picker, through DeviceIndexChanged, so the file name can be
    // tested only afterwards.
    SetSelectedDeviceIndex(deviceIndex);
    // A file entry whose picker was cancelled opens nothing (and no second picker).
    if (IsFileEntry(devices.at(deviceIndex)) && c->IQFilename().isEmpty())
        return;
    c->Start(deviceIndex);
}

void MainRadioViewModel::ShowNotice(ViewModelBase* notice)
{
    // Needs a main window; MessageBox and LoginBox both check for one before they create a notice.
    _mainWindowViewModel->SetOverlayViewModel(notice);
    _mainWindowViewModel->SetOverlayViewModelVisible(true);
}

void MainRadioViewModel::HideNotice()
{
    if (_mainWindowViewModel)
        _mainWindowViewModel->SetOverlayViewModelVisible(false);
}

void MainRadioViewModel::MessageBox(const QString& title, const QString& message, const QString& okText)
{
    if (!_mainWindowViewModel)
        return;
    auto* notice = new MessageBoxViewModel(title, message, okText);
    connect(notice, &MessageBoxViewModel::CloseRequested, this, &MainRadioViewModel::HideNotice);
    ShowNotice(notice);
}

void MainRadioViewModel::LoginBox(bool authFailure)
{
    if (!_mainWindowViewModel)
        return;
    auto* notice = new LoginBoxViewModel();
    notice->SetAuthenticationFailure(authFailure);
    connect(notice, &LoginBoxViewModel::CloseRequested, this, &MainRadioViewModel::HideNotice);
    // Passing this as the context drops the connection when the pane is destroyed, so the lambda
    // cannot run on a dead object.
    connect(notice, &LoginBoxViewModel::LoginRequested, this, [this, notice] {
        // With either field empty the request is ignored and the box stays open for another try.
        if (notice->LoginUsername().isEmpty() || notice->LoginPassword().isEmpty())
            return;
        if (_radioDeviceController) {
            // The credentials are set before Start below, so they are in place for that attempt.
            Forward(&C::UserName, &C::SetUserName, notice->LoginUsername());
            Forward(&C::Password, &C::SetPassword, notice->LoginPassword());
        }
        // Hidden before Start, because a notice raised during Start would otherwise be hidden
        // straight away.
        HideNotice();
        Start();
    });
    ShowNotice(notice);
}
