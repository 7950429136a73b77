// The display sources: which one entries are stored from and recalled into, and the recall itself.
#include "modules/memory-lists/StoredFrequenciesViewModel.h"

#include "engine/IRadioDeviceController.h"
#include "module/IModuleController.h"
#include "modules/memory-lists/DemodulatorConverters.h"
#include "modules/memory-lists/StoredFrequenciesPropertyNames.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace P = StoredFrequenciesProperty;

namespace {

// These names are matched as text, not just shown: they look up sources, and with "-" appended
// they are the prefix by which a new receiver is recognised.
const QString PrimaryName = QStringLiteral("Primary SP");
const QString SecondaryName = QStringLiteral("Secondary SP");

} // namespace

// Can be null, so callers check the result before they use it.
IRadioDeviceController* StoredFrequenciesViewModel::Source(const QString& name) const
{
    return _moduleController ? _moduleController->Item(name) : nullptr;
}

// False for null, so callers can test and use a source in one && chain.
bool StoredFrequenciesViewModel::IsDevice(const IRadioDeviceController* source) const
{
    return source && source->VrxId() == VrxIdentifier::None;
}

QStringList StoredFrequenciesViewModel::ActiveSources() const
{
    return _moduleController ? _moduleController->ActiveSources() : QStringList();
}

bool StoredFrequenciesViewModel::SecondaryReceiverPresent() const
{
    return ActiveSources().contains(SecondaryName);
}

bool StoredFrequenciesViewModel::CanAddVrxPrimary() const
{
    IRadioDeviceController* primary = Source(PrimaryName);
    return IsDevice(primary) && primary->SupportsMultipleVrx();
}

bool StoredFrequenciesViewModel::CanAddVrxSecondary() const
{
    IRadioDeviceController* secondary = Source(SecondaryName);
    return IsDevice(secondary) && secondary->SupportsMultipleVrx();
}

bool StoredFrequenciesViewModel::MultipleAntennas() const
{
    IRadioDeviceController* source = Source(_selectedSourceName);
    return source && source->HasMultipleAntennas();
}

bool StoredFrequenciesViewModel::SelectedSourceExists() const
{
    return Source(_selectedSourceName) != nullptr;
}

// An index out of range, or one whose source cannot be found, keeps the present choice.
// CreateNewVrxAndTune relies on this when it passes -1.
void StoredFrequenciesViewModel::SelectSource(std::int32_t index)
{
    const QStringList sources = ActiveSources();
    if (index < 0 || index >= sources.size() || !Source(sources.at(index)))
        return;
    _selectedSourceName = sources.at(index);
    _selectedSourceIndex = index;
    RaisePropertyChanged(P::SelectedSourceIndex);
    RaisePropertyChanged(P::SelectedSourceName);
}

// The choice follows the name, not the position. If "Secondary SP" moves from 1 to 2 because a
// receiver was added before it, only the index changes. If the chosen source is gone, the first
// one takes over; with no sources at all the old name stays and counts again once that source is
// back.
void StoredFrequenciesViewModel::UpdateSources()
{
    const QStringList sources = ActiveSources();
    if (!SelectedSourceExists()) {
        if (!sources.isEmpty() && Source(sources.first()))
            SelectSource(0);
    } else if (const auto position = static_cast<std::int32_t>(sources.indexOf(_selectedSourceName));
               position != _selectedSourceIndex) {
        // The same source at its new place, so that the source choice keeps showing it.
        _selectedSourceIndex = position;
        RaisePropertyChanged(P::SelectedSourceIndex);
    }
    RaisePropertyChanged(P::ActiveSources);
    RaisePropertyChanged(P::SecondaryReceiverPresent);
    BuildDropDownCommandList();
}

void StoredFrequenciesViewModel::BuildDropDownCommandList()
{
    _dropDownCommandList.clear();
    for (const QString& name : ActiveSources())
        _dropDownCommandList.append(QString::fromLatin1(StoreFromPrefix) + name);
    RaisePropertyChanged(P::DropDownCommandList);
}

void StoredFrequenciesViewModel::TuneInCurrentSource()
{
    // A counted copy keeps the entry alive even if the selection changes during the calls below.
    const StoredFrequencyPtr entry = _selectedFrequency;
    if (!entry)
        return;
    // In 64 bits: the magnitude of the lowest 32-bit edge does not fit 32.
    const std::uint64_t width = static_cast<std::uint64_t>(std::llabs(entry->FilterBandwidthUpper)) +
                                static_cast<std::uint64_t>(std::llabs(entry->FilterBandwidthLower));
    const std::uint64_t frequency = entry->FrequencyHz;
    // While _maxFrequency is 0, every frequency is refused here, so nothing is tuned before the
    // limit is known.
    if (frequency == 0 || frequency > _maxFrequency || !_started)
        return;
    IRadioDeviceController* source = Source(_selectedSourceName);
    if (!source)
        return;
    // Only a device is asked for its band frame. A frequency inside the frame, edges included,
    // leaves the frame on; outside it, the frame is dropped only under exclusive control, and
    // otherwise nothing has been changed yet.
    if (IsDevice(source) && source->DisplayBandFrameEnabled() &&
        (frequency < source->DisplayBandFrameStart() || frequency > source->DisplayBandFrameEnd())) {
        if (!source->HaveExclusiveControl())
            return;
        source->RequestDisableBandFraming();
        constexpr double WideRate = 2000000.0;
        // A filter wider than the sample rate, such as 200000 Hz at a rate of 96000, moves the
        // device to the wide rate unless it already runs at it.
        if (source->DeviceSampleRate() < static_cast<double>(width) && source->DeviceSampleRate() != WideRate)
            source->SetDeviceSampleRate(WideRate);
    }
    // Read after the block above, which may have changed the rate.
    const double centre = static_cast<double>(source->DeviceCenterFrequency());
    const double rate = source->DeviceSampleRate();
    const double tuned = static_cast<double>(frequency);
    // Within the sampled span no exclusive control is needed. With a centre of 100 MHz and a rate
    // of 2000000, that is 99 to 101 MHz inclusive; 101.5 MHz would move the centre and needs
    // control.
    if ((tuned < centre - 0.5 * rate || tuned > centre + 0.5 * rate) && !source->HaveExclusiveControl())
        return;

    source->SetDeviceTunedFrequency(frequency);
    // The demodulator goes first and the filter after it, so that the entry's own width and edges
    // are the last values applied.
    source->SetDemodulator(DemodulatorConverters::IndexToDemodulator(entry->DemodulatorIndex));
    // Edges of -4000 and 4000 give 8000. Two edges at the 32-bit minimum add up to 4294967296,
    // which a plain cast would turn into 0; the cap makes it 4294967295.
    source->SetFilterBandwidth(
        static_cast<std::uint32_t>(std::min<std::uint64_t>(width, std::numeric_limits<std::uint32_t>::max())));
    source->SetSelectionFilterEnabled(true);
    source->SetSelectionFilterLower(entry->FilterBandwidthLower);
    source->SetSelectionFilterUpper(entry->FilterBandwidthUpper);

    // The antenna belongs to the device, not to a receiver on it: "Secondary SP-1" leads to
    // "Secondary SP", and a name without that text to the primary.
    IRadioDeviceController* device = Source(_selectedSourceName.contains(SecondaryName) ? SecondaryName : PrimaryName);
    if (!device || !device->HasMultipleAntennas())
        return;
    // A stored index can exceed what this device offers; the antenna then stays as it is, while
    // the tuning above holds.
    if (entry->AntennaIndex < 0 || entry->AntennaIndex >= device->AvailableAntennas().size())
        return;
    device->SetSelectedAntenna(static_cast<std::uint32_t>(entry->AntennaIndex));
}

void StoredFrequenciesViewModel::CreateNewVrxAndTune(const QString& deviceName)
{
    // Taken before the request, since the new receiver is found by comparing the two lists. From
    // "Primary SP" to "Primary SP", "Primary SP-1" the search stops at position 1.
    const QStringList before = ActiveSources();
    IRadioDeviceController* device = Source(deviceName);
    if (IsDevice(device))
        device->RequestNewVrx();
    const QStringList after = ActiveSources();
    // The receiver just made; without one, the device's last source in name order.
    const QString prefix = deviceName + QLatin1Char('-');
    qsizetype position = -1;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after.at(i).startsWith(prefix) && !before.contains(after.at(i))) {
            position = i;
            break;
        }
    }
    // For the primary this is the place just before "Secondary SP": in "Primary SP", "Primary
    // SP-1", "Secondary SP" that is 2 - 1 = 1. An empty list gives -1, which SelectSource ignores,
    // so the recall goes to the source chosen before.
    if (position < 0) {
        if (deviceName == PrimaryName && after.contains(SecondaryName))
            position = after.indexOf(SecondaryName) - 1;
        else
            position = after.size() - 1;
    }
    SelectSource(static_cast<std::int32_t>(position));
    TuneInCurrentSource();
}

void StoredFrequenciesViewModel::CreateNewVrxAndTunePrimarySP()
{
    CreateNewVrxAndTune(PrimaryName);
}

void StoredFrequenciesViewModel::CreateNewVrxAndTuneSecondarySP()
{
    CreateNewVrxAndTune(SecondaryName);
}
