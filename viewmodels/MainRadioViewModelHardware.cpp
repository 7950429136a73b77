/*
 * Handles the receiver hardware: sample rate, antenna, gain and filter switches, and the frequency
 * correction with its calibration. Rates are chosen by row from a fixed table, plus one extra row
 * when the device runs at a rate the visible rows lack; in a device pane the selected row is then
 * read back from the device. Calibration is spread over time: TriggerPpmCalibration clears the
 * correction and starts a timer, OnSamOffsetAvailable collects reports, and
 * PpmCalibrationTimerTick ends the run as complete or aborted, both through EndPpmCalibration.
 */
#include "viewmodels/MainRadioViewModel.h"

#include "viewmodels/MainRadioPropertyNames.h"

#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>

namespace P = MainRadioProperty;

namespace {

struct SampleRateEntry
{
    // Multiplied by 1000000 and compared with == against the device's rate. That works because the
    // table's values are exact in binary: 0.0625 gives exactly 62500. A value such as 0.1 would
    // not be exact.
    double msps;
    const char* label;
};

constexpr std::array<SampleRateEntry, 12> SampleRates{{
    {0.0625, "62.5 kSPS"},
    {0.125, "125 kSPS"},
    {0.25, "250 kSPS"},
    {0.5, "500 kSPS"},
    {1, "1 MSPS"},
    {2, "2 MSPS"},
    {5, "5 MSPS"},
    {6, "6 MSPS"},
    {7, "7 MSPS"},
    {8, "8 MSPS"},
    {9, "9 MSPS"},
    {10, "10 MSPS"},
}};
// Without zero-IF mode only the rows up to 2 MSPS.
constexpr int LowIfSampleRateCount = 6;

int SampleRateRows(bool zeroIf)
{
    // The shorter list is a prefix of the table, so a row means the same rate in both modes and
    // the rows have to stay in ascending order.
    return zeroIf ? static_cast<int>(SampleRates.size()) : LowIfSampleRateCount;
}

} // namespace

double MainRadioViewModel::UnlistedSampleRate() const
{
    const double rate = _radioDeviceController ? _radioDeviceController->DeviceSampleRate() : 0.0;
    // Written as a negated comparison so that a NaN is rejected together with zero and negative
    // rates.
    if (!(rate > 0.0))
        return 0.0;
    // Only the visible rows are searched. Without zero-IF mode a device running at 8000000
    // therefore counts as unlisted, although the table has that rate.
    for (int row = 0; row < SampleRateRows(SupportsZeroIfMode()); ++row) {
        if (SampleRates[static_cast<std::size_t>(row)].msps * 1000000 == rate)
            return 0.0;
    }
    return rate;
}

QStringList MainRadioViewModel::AvailableSampleRates() const
{
    QStringList labels;
    for (int row = 0; row < SampleRateRows(SupportsZeroIfMode()); ++row)
        labels.append(QString::fromLatin1(SampleRates[static_cast<std::size_t>(row)].label));
    // The rate the device runs at, when the table has no row for it.
    if (const double rate = UnlistedSampleRate(); rate > 0.0) {
        // Ten significant digits without trailing zeros: 2048000 reads 2.048 MSPS and 96000 reads
        // 96 kSPS.
        labels.append(rate < 1000000.0 ? QString::number(rate / 1000.0, 'g', 10) + QStringLiteral(" kSPS")
                                       : QString::number(rate / 1000000.0, 'g', 10) + QStringLiteral(" MSPS"));
    }
    return labels;
}

int MainRadioViewModel::SampleRateToIndex(double rate) const
{
    const int rows = SampleRateRows(SupportsZeroIfMode());
    for (int row = 0; row < rows; ++row) {
        if (SampleRates[static_cast<std::size_t>(row)].msps * 1000000 == rate)
            return row;
    }
    // The extra row sits directly after the table's rows, where AvailableSampleRates appends it:
    // without zero-IF mode 2048000 gives index 6. A rate found nowhere falls back to row 0.
    return rate > 0.0 && rate == UnlistedSampleRate() ? rows : 0;
}

double MainRadioViewModel::IndexToSampleRate(int index) const
{
    const int rows = SampleRateRows(SupportsZeroIfMode());
    if (index == rows && UnlistedSampleRate() > 0.0)
        return UnlistedSampleRate();
    // Other indexes are pulled into the table: -1 gives the first row, and 6 without an extra row
    // in the short list gives row 5, 2000000.
    const int row = std::clamp(index, 0, rows - 1);
    return SampleRates[static_cast<std::size_t>(row)].msps * 1000000;
}

void MainRadioViewModel::SetSampleRateIndex(int value)
{
    // Past the end of the list is ignored like a negative index.
    if (value == _sampleRateIndex || value < 0 || value >= AvailableSampleRates().size())
        return;
    SetSampleRate(IndexToSampleRate(value));
    if (IsDeviceController()) {
        // The list shows the rate the device runs at, also when it refused the one asked for.
        FollowDeviceSampleRate();
        return;
    }
    // Reached only in a pane that does not control the device. SetSampleRate sent nothing there,
    // so just the local choice is kept.
    _sampleRateIndex = value;
    RaisePropertyChanged(P::SampleRateIndex);
}

void MainRadioViewModel::FollowDeviceSampleRate()
{
    const double unlisted = UnlistedSampleRate();
    // The list is raised before the index, so the extra row already exists in the view when the
    // index points at it. An unchanged extra rate does not rebuild the list.
    if (unlisted != _unlistedSampleRate) {
        _unlistedSampleRate = unlisted;
        RaisePropertyChanged(P::AvailableSampleRates);
    }
    // Uses the controller unchecked; SetSampleRateIndex calls this only after IsDeviceController
    // has passed.
    _sampleRateIndex = SampleRateToIndex(_radioDeviceController->DeviceSampleRate());
    RaisePropertyChanged(P::SampleRateIndex);
}

void MainRadioViewModel::SetSampleRate(double rate)
{
    if (IsDeviceController() && _radioDeviceController->DeviceSampleRate() != rate)
        _radioDeviceController->SetDeviceSampleRate(rate);
}

void MainRadioViewModel::SetDeviceSampleRate(double value)
{
    ForwardToDevice(&C::DeviceSampleRate, &C::SetDeviceSampleRate, value, {P::DeviceSampleRate});
}

QString MainRadioViewModel::AntennaIndexToString(std::uint32_t index) const
{
    // An index beyond the list gives an empty name.
    return AvailableAntennas().value(static_cast<qsizetype>(index));
}

std::uint32_t MainRadioViewModel::AntennaStringToIndex(const QString& name) const
{
    const qsizetype index = AvailableAntennas().indexOf(name);
    // indexOf reports a missing name as -1, which would become a huge unsigned index, so an
    // unknown name selects the first antenna.
    return index < 0 ? 0 : static_cast<std::uint32_t>(index);
}

QString MainRadioViewModel::SelectedAntenna() const
{
    return AntennaIndexToString(Read(&C::SelectedAntenna));
}

void MainRadioViewModel::SetSelectedAntenna(const QString& value)
{
    if (!_radioDeviceController || value == SelectedAntenna())
        return;
    const std::uint32_t index = AntennaStringToIndex(value);
    // A virtual receiver pane sends the index even when it equals the controller's; other panes
    // send only a difference.
    if (IsVirtualReceiverPane() || index != _radioDeviceController->SelectedAntenna())
        _radioDeviceController->SetSelectedAntenna(index);
    RaisePropertyChanged(P::SelectedAntenna);
}

void MainRadioViewModel::SetDeviceAgcEnable(bool value)
{
    ForwardAndRaise(&C::DeviceAgcEnable, &C::SetDeviceAgcEnable, value, {P::DeviceAgcEnable});
}

void MainRadioViewModel::SetIfGr(std::uint32_t value)
{
    // Raised also when the device refuses the value, so that the view reads the kept one back.
    ForwardAndRaise(&C::IfGr, &C::SetIfGr, value, {P::IfGr, P::IfGain});
}

void MainRadioViewModel::SetIfAgcAttack(std::uint32_t value)
{
    ForwardAndRaise(&C::IfAgcAttack, &C::SetIfAgcAttack, value, {P::IfAgcAttack});
}

void MainRadioViewModel::SetIfAgcDecay(std::uint32_t value)
{
    ForwardAndRaise(&C::IfAgcDecay, &C::SetIfAgcDecay, value, {P::IfAgcDecay});
}

void MainRadioViewModel::SetIfAgcDecayDelay(std::uint32_t value)
{
    ForwardAndRaise(&C::IfAgcDecayDelay, &C::SetIfAgcDecayDelay, value, {P::IfAgcDecayDelay});
}

void MainRadioViewModel::SetIfAgcDecayThreshold(std::uint32_t value)
{
    ForwardAndRaise(&C::IfAgcDecayThreshold, &C::SetIfAgcDecayThreshold, value, {P::IfAgcDecayThreshold});
}

void MainRadioViewModel::SetLnaState(std::uint32_t value)
{
    ForwardAndRaise(&C::LnaState, &C::SetLnaState, value, {P::LnaState});
}

void MainRadioViewModel::SetSetPoint(std::int32_t value)
{
    ForwardAndRaise(&C::SetPoint, &C::SetSetPoint, value, {P::SetPoint});
}

void MainRadioViewModel::SetBiasTEnabled(bool value)
{
    ForwardAndRaise(&C::BiasTEnabled, &C::SetBiasTEnabled, value, {P::BiasTEnabled});
}

void MainRadioViewModel::SetRepeatEnabled(bool value)
{
    ForwardAndRaise(&C::RepeatEnabled, &C::SetRepeatEnabled, value, {P::RepeatEnabled});
}

void MainRadioViewModel::SetDabNotchEnabled(bool value)
{
    ForwardAndRaise(&C::DabNotchEnabled, &C::SetDabNotchEnabled, value, {P::DabNotchEnabled});
}

void MainRadioViewModel::SetRfNotchEnabled(bool value)
{
    ForwardAndRaise(&C::RfNotchEnabled, &C::SetRfNotchEnabled, value, {P::RfNotchEnabled});
}

void MainRadioViewModel::SetRefClkOutputEnabled(bool value)
{
    ForwardAndRaise(&C::RefClkOutputEnabled, &C::SetRefClkOutputEnabled, value, {P::RefClkOutputEnabled});
}

void MainRadioViewModel::SetDiversityEnabled(bool value)
{
    ForwardAndRaise(&C::DiversityEnabled, &C::SetDiversityEnabled, value, {P::DiversityEnabled});
}

void MainRadioViewModel::SetDevicePpmCorrection(std::optional<double> value)
{
    if (!_radioDeviceController)
        return;
    // The empty case is tested first, since reading the value of an empty optional is undefined.
    // Infinity and NaN are treated like an empty field.
    if (!value || !std::isfinite(*value)) {
        // An emptied (or unreadable) field: no correction.
        if (IsDeviceController())
            _radioDeviceController->SetDevicePpmCorrection(0.0);
        // Raised even if nothing was sent, so the field rereads the correction and does not stay
        // blank.
        RaisePropertyChanged(P::DevicePpmCorrection);
        return;
    }
    // Single precision on purpose: the field's value is applied as the engine keeps it.
    const double correction = static_cast<double>(static_cast<float>(*value));
    // Passing through float changes most decimal values slightly: 1.1 arrives as about 1.10000002.
    ForwardToDevice(&C::DevicePpmCorrection, &C::SetDevicePpmCorrection, correction, {P::DevicePpmCorrection});
}

void MainRadioViewModel::OnSamOffsetAvailable(float offset)
{
    // Each report replaces the one before, so the result uses the latest offset, not an average.
    // The counter only tells how many have arrived.
    _ppmCalibrationSamOffset = static_cast<double>(offset);
    ++_ppmCalibrationCounter;
}

void MainRadioViewModel::TriggerPpmCalibration()
{
    IRadioDeviceController* c = _radioDeviceController;
    // A second trigger while a run is pending would take 0 as the correction to restore.
    if (!c || _ppmCalibrationPending)
        return;
    // The offset reports need the SAM demodulator, and a tuned frequency of 0 would make the final
    // division impossible.
    if (c->Demodulator() != ITessaroBackend::Demodulator::SAM || c->DeviceTunedFrequency() == 0)
        return;
    // Holds the correction in force before the run, which PpmCalibrationAborted puts back.
    _ppmCalibrationPreviousSamOffset = c->DevicePpmCorrection();
    // The offset has to be measured without a correction, because the result replaces the old
    // value and is not added to it.
    if (IsDeviceController())
        c->SetDevicePpmCorrection(0.0);
    // Leftovers of an earlier run are cleared before reports are enabled at the end; an old count
    // could complete this run at its first tick.
    _ppmCalibrationSamOffset = 0.0;
    _ppmCalibrationCounter = 0;
    _ppmCalibrationTimerEvents = 0;
    _ppmCalibrationPending = true;
    if (!_ppmCalibrationTimer) {
        // Created and connected once, then reused; a second connect would call the tick handler
        // twice per timeout. The pane owns the timer as its parent.
        _ppmCalibrationTimer = new QTimer(this);
        _ppmCalibrationTimer->setInterval(PpmCalibrationIntervalMs);
        connect(_ppmCalibrationTimer, &QTimer::timeout, this, &MainRadioViewModel::PpmCalibrationTimerTick);
    }
    RaisePropertyChanged(P::PpmCalibrationPending);
    // Started only when idle: a restart would push the deadline back.
    if (!_ppmCalibrationTimer->isActive())
        _ppmCalibrationTimer->start();
    c->SetReportSamOffsetEnable(true);
}

void MainRadioViewModel::PpmCalibrationTimerTick()
{
    // Ignores a tick that arrives after the run has ended.
    if (!_ppmCalibrationPending)
        return;
    // Checked before the tick count, so reports that arrive just before the last allowed tick
    // still complete the run.
    if (_ppmCalibrationCounter >= PpmCalibrationReportsNeeded) {
        PpmCalibrationComplete();
        return;
    }
    if (++_ppmCalibrationTimerEvents >= PpmCalibrationTicksAllowed)
        PpmCalibrationAborted();
}

void MainRadioViewModel::EndPpmCalibration()
{
    // The timer exists only after a first trigger, hence the check.
    if (_ppmCalibrationTimer)
        _ppmCalibrationTimer->stop();
    _ppmCalibrationPending = false;
    if (_radioDeviceController)
        _radioDeviceController->SetReportSamOffsetEnable(false);
}

void MainRadioViewModel::PpmCalibrationComplete()
{
    EndPpmCalibration();
    IRadioDeviceController* c = _radioDeviceController;
    // Tested again because the tuning may have changed since the trigger; a frequency of 0 would
    // divide by zero.
    if (c && c->DeviceTunedFrequency() != 0 && IsDeviceController()) {
        const double megahertz = static_cast<double>(c->DeviceTunedFrequency()) / 1000000;
        // Hertz divided by megahertz gives parts per million, and the minus sign makes the
        // correction oppose the error: an offset of 20 at 10000000 gives 20 / -10 = -2.
        c->SetDevicePpmCorrection(_ppmCalibrationSamOffset / -megahertz);
    }
    // Raised last, so a listener that reads the correction now sees the final value and a run that
    // is no longer pending.
    RaisePropertyChanged(P::PpmCalibrationPending);
}

void MainRadioViewModel::PpmCalibrationAborted()
{
    EndPpmCalibration();
    // Undoes the zero written by the trigger, under the same condition, so a timed-out run leaves
    // the correction as it was.
    if (IsDeviceController())
        _radioDeviceController->SetDevicePpmCorrection(_ppmCalibrationPreviousSamOffset);
    RaisePropertyChanged(P::PpmCalibrationPending);
}
