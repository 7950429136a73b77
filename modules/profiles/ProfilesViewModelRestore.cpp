// Capture, device lookup, apply and summary of ProfilesViewModel.

#include "modules/profiles/ProfilesViewModel.h"

#include "controllers/DisplaySourceNames.h"
#include "engine/IRadioDeviceController.h"
#include "modules/profiles/LocaleNumber.h"
#include "modules/profiles/ProfilesList.h"

namespace {

// An absent text of a controller is stored as the empty one.
QString Present(const QString& text)
{
    // Qt compares a null QString equal to an empty one, so only isNull tells the two apart.
    return text.isNull() ? QStringLiteral("") : text;
}

// The switch has no default: a value outside the four named types falls through to the return
// below it and is shown as its number, so the summary's type line is never blank.
QString DeviceTypeName(ITessaroBackend::DeviceType type)
{
    using T = ITessaroBackend::DeviceType;
    switch (type) {
    case T::IqDevice:
        return QStringLiteral("IqDevice");
    case T::NetworkIqDevice:
        return QStringLiteral("NetworkIqDevice");
    case T::NetworkAudioDevice:
        return QStringLiteral("NetworkAudioDevice");
    case T::NetworkChannelIqDevice:
        return QStringLiteral("NetworkChannelIqDevice");
    }
    return QString::number(static_cast<std::int32_t>(type));
}

} // namespace

// Builds a profile from the live controllers: the device's identity comes from the primary pane,
// the receiver settings from `usedSource`. If either controller is not found the result is a
// default ProfilesModel, so a caller gets no partly filled one.
ProfilesModel ProfilesViewModel::CollectHardwareInfo(const QString& usedSource) const
{
    const IRadioDeviceController* primary = Source(_primarySource);
    const IRadioDeviceController* source = Source(usedSource);
    if (!primary || !source)
        return ProfilesModel();

    // The device identity is always the primary pane's selected entry; none while its list holds no
    // such entry (during a refresh).
    const QList<AvailableDeviceModel> devices = primary->Devices();
    const std::int32_t selected = primary->SelectedDeviceIndex();
    // The index is checked against the list just fetched, since it may be negative or past the
    // end; the default entry then gives empty names and the default device type.
    const AvailableDeviceModel entry =
        selected >= 0 && selected < devices.size() ? devices.at(selected) : AvailableDeviceModel();

    // A virtual receiver records its device's centre and rate, and never a band frame.
    const bool virtualReceiver = source->VrxId() != VrxIdentifier::None;
    // For a virtual receiver the controller of the pane showing its device is looked up by display
    // name; any other source stands for its own device.
    const IRadioDeviceController* device =
        virtualReceiver ? Source(DisplaySourceNames::DeviceDisplayName(source->DeviceId())) : source;
    // When that pane is not found, centre and rate are read from the receiver itself, so `device`
    // is never null from here on.
    if (!device)
        device = source;
    const bool band = !virtualReceiver && source->DisplayBandFrameEnabled();
    // QList::value returns a null string for an index outside the list instead of failing, and
    // Present turns that into the empty text.
    const QString antennaName =
        source->HasMultipleAntennas()
            ? Present(source->AvailableAntennas().value(static_cast<qsizetype>(source->SelectedAntenna())))
            : QStringLiteral("");

    // Designated initialisers must keep the order in which ProfilesModel declares its members, so
    // a new field goes in at its declared place. Name stays empty here, and BandLabel is filled
    // only while a band frame is on.
    return ProfilesModel{
        .Name = QStringLiteral(""),
        .DisplayName = Present(entry.DisplayName),
        .Id = Present(entry.Id),
        .Type = entry.DeviceType,
        .Source = source->DisplayName(),
        .LOFrequency = device->DeviceCenterFrequency(),
        .VFOFrequency = source->DeviceTunedFrequency(),
        .SampleRate = device->DeviceSampleRate(),
        .SupportsZeroIFMode = source->SupportsZeroIfMode(),
        .MultipleAntennaSupport = source->HasMultipleAntennas(),
        .Antenna = source->SelectedAntenna(),
        .AntennaName = antennaName,
        .IFAGC = source->DeviceAgcEnable(),
        .IfAgcSetPoint = source->SetPoint(),
        .IfAgcAttack = source->IfAgcAttack(),
        .IfAgcDecay = source->IfAgcDecay(),
        .IfAgcDecayDelay = source->IfAgcDecayDelay(),
        .IfAgcDecayThreshold = source->IfAgcDecayThreshold(),
        .IfGr = source->IfGr(),
        .LnaState = source->LnaState(),
        .BiasT = source->BiasTEnabled(),
        .DabNotch = source->DabNotchEnabled(),
        .RfNotch = source->RfNotchEnabled(),
        .RefClkOut = source->RefClkOutputEnabled(),
        .Diversity = source->DiversityEnabled(),
        .Band = band,
        .BandLabel = band ? Present(source->DisplayBandFrameLabel()) : QStringLiteral(""),
        .Demodulator = source->Demodulator(),
        .FilterBandwidth = source->FilterBandwidth(),
        .AgcEnabled = source->AgcEnabled(),
        .AgcRefLevel = source->AgcRefLevel(),
        .SquelchEnabled = source->SquelchEnabled(),
        .SquelchThreshold = source->SquelchThreshold(),
        .AmLowCutFrequency = source->AmLowCutFrequency(),
        .SsbLowCutFrequency = source->SsbLowCutFrequency(),
        .WfmStereoEnable = source->WfmStereoEnable(),
        .WfmDeemphasisMode = source->WfmDeemphasisMode(),
        .WfmLowCutFrequency = source->WfmLowCutFrequency(),
        .WfmHighCutFrequency = source->WfmHighCutFrequency(),
        .TuningStep = source->TuningStep(),
        .TuningStepEnabled = source->TuningStepEnabled(),
        .TuningStepSnapEnabled = source->TuningStepSnapEnabled(),
    };
}

// Finds where the profile's device stands in the primary pane's current list. The type must agree
// before name or id is compared, and the first match wins: with entries of type NetworkIqDevice,
// IqDevice "A", IqDevice "A", a profile for IqDevice "A" gives 1. Without a primary controller or
// a match the result is -1, which ApplyProfile takes as a reason to change nothing.
std::int32_t ProfilesViewModel::RequiredDeviceIndex(const ProfilesModel& model) const
{
    const IRadioDeviceController* primary = Source(_primarySource);
    if (!primary)
        return -1;
    const QList<AvailableDeviceModel> devices = primary->Devices();
    for (qsizetype i = 0; i < devices.size(); ++i) {
        const AvailableDeviceModel& entry = devices.at(i);
        if (entry.DeviceType != model.Type)
            continue;
        // A local device keeps its name across id changes; a network one keeps its id.
        const bool match = model.Type == ITessaroBackend::DeviceType::IqDevice ? entry.DisplayName == model.DisplayName
                                                                               : entry.Id == model.Id;
        if (match)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

// Sends a stored profile to the controllers in two groups: hardware settings to the pane that owns
// the device, receiver settings to the profile's own source. Both can be the same controller. It
// returns false before any setter has run when a controller is missing or the primary one is not
// started.
bool ProfilesViewModel::SetParameters(const ProfilesModel& model)
{
    // A profile recorded on a source that is not active now is applied to the primary pane
    // instead.
    const QString sourceName = ActiveSources().contains(model.Source) ? model.Source : _primarySource;
    // This is a substring test: a longer source name that contains the primary's name also leads
    // to the primary pane, and every other name leads to the secondary one.
    const QString deviceName = sourceName.contains(_primarySource) ? _primarySource : _secondarySource;
    IRadioDeviceController* source = Source(sourceName);
    IRadioDeviceController* device = Source(deviceName);
    const IRadioDeviceController* primary = Source(_primarySource);
    if (!source || !device || !primary || !primary->Started())
        return false;

    // Diversity is switched off on a device without support for it, even if the profile has it on.
    device->SetDiversityEnabled(model.Diversity && device->SupportsDiversity());
    // Without a band, an active frame is asked to end before the stored rate and centre are sent.
    // With one, neither stored value is sent, because the band brings its own.
    if (!model.Band) {
        if (device->DisplayBandFrameEnabled())
            device->RequestDisableBandFraming();
        device->SetDeviceSampleRate(model.SampleRate);
        device->SetOverrideCenterFrequency(model.LOFrequency);
    } else {
        // The band's own rate and centre; a label naming no band changes nothing.
        device->RequestBandFraming(model.BandLabel);
    }
    // Both sides must have several antennas: the stored choice is ignored for a single-antenna
    // device, and a single-antenna profile leaves the current choice alone.
    if (model.MultipleAntennaSupport && device->HasMultipleAntennas())
        device->SetSelectedAntenna(model.Antenna);

    // The AGC's set point and timing are sent ahead of its on/off switch, so the stored values are
    // already passed on when it is turned on.
    device->SetSetPoint(model.IfAgcSetPoint);
    device->SetIfAgcAttack(model.IfAgcAttack);
    device->SetIfAgcDecay(model.IfAgcDecay);
    device->SetIfAgcDecayDelay(model.IfAgcDecayDelay);
    device->SetIfAgcDecayThreshold(model.IfAgcDecayThreshold);
    device->SetLnaState(model.LnaState);
    device->SetDeviceAgcEnable(model.IFAGC);
    // The IF gain is the IF AGC's own while it is on.
    if (!model.IFAGC)
        device->SetIfGr(model.IfGr);
    device->SetBiasTEnabled(model.BiasT);
    device->SetDabNotchEnabled(model.DabNotch);
    device->SetRfNotchEnabled(model.RfNotch);
    device->SetRefClkOutputEnabled(model.RefClkOut);

    // From here on the settings go to `source`, which may be a virtual receiver on the device
    // configured above. Its tuned frequency is sent after the device's centre or band.
    source->SetDeviceTunedFrequency(model.VFOFrequency);
    source->SetDemodulator(model.Demodulator);
    source->SetFilterBandwidth(model.FilterBandwidth);
    source->SetAgcEnabled(model.AgcEnabled);
    source->SetAgcRefLevel(model.AgcRefLevel);
    source->SetSquelchEnabled(model.SquelchEnabled);
    source->SetSquelchThreshold(model.SquelchThreshold);
    source->SetAmLowCutFrequency(model.AmLowCutFrequency);
    source->SetSsbLowCutFrequency(model.SsbLowCutFrequency);
    source->SetWfmStereoEnable(model.WfmStereoEnable);
    source->SetWfmDeemphasisMode(model.WfmDeemphasisMode);
    source->SetWfmLowCutFrequency(model.WfmLowCutFrequency);
    source->SetWfmHighCutFrequency(model.WfmHighCutFrequency);
    // A step of 0 is no step: the receiver keeps its own.
    if (model.TuningStep != 0.0) {
        source->SetTuningStep(model.TuningStep);
        source->SetTuningStepEnabled(model.TuningStepEnabled);
        source->SetTuningStepSnapEnabled(model.TuningStepSnapEnabled);
    }
    return true;
}

// Applies the selected profile in three steps: find its device, switch to it, then send the
// settings. With nothing selected, or a device missing from the primary pane's list, it returns
// before anything is changed.
void ProfilesViewModel::ApplyProfile()
{
    if (!ProfileSelected())
        return;
    // A copy: switching the device runs other modules' handlers first.
    const ProfilesModel profile = _profiles->At(_selectedProfileIndex);
    // The position is looked up at each call and not stored in the profile, because the list of
    // devices can change between calls.
    const std::int32_t index = RequiredDeviceIndex(profile);
    if (index < 0)
        return;
    // The switch precedes SetParameters, which looks up its controllers and checks what they
    // support only when called; in the reverse order the settings would go to the device being
    // left.
    if (_moduleController)
        _moduleController->ChangeDevice(index);
    SetParameters(profile);
}

// AM has no case of its own: it shares the default with any value not listed, so the result is
// never empty.
QString ProfilesViewModel::DemodulatorToString(ITessaroBackend::Demodulator demod)
{
    using D = ITessaroBackend::Demodulator;
    switch (demod) {
    case D::USB:
        return QStringLiteral("USB");
    case D::LSB:
        return QStringLiteral("LSB");
    case D::NFM:
        return QStringLiteral("NFM");
    case D::WFM:
        return QStringLiteral("WFM");
    case D::CW:
        return QStringLiteral("CW");
    case D::SAM:
        return QStringLiteral("SAM");
    case D::RAW:
        return QStringLiteral("RAW");
    default:
        return QStringLiteral("AM");
    }
}

// Builds the text line by line and leaves out settings that are switched off. A null model gives
// an empty text.
QString ProfilesViewModel::GenerateSummary(const ProfilesModel* model)
{
    if (!model)
        return QStringLiteral("");
    const ProfilesModel& m = *model;
    QString text;
    // Each piece gets its own line end, so the heading, which already ends in one, is followed by
    // a blank line, as is the antenna part by the empty piece further down.
    const auto line = [&text](const QString& piece) { text += piece + QLatin1Char('\n'); };
    line(QStringLiteral("Device Profile Summary\n"));
    line(QStringLiteral("Device Id: ") + m.Id);
    line(QStringLiteral("Device Type: ") + DeviceTypeName(m.Type));
    line(QStringLiteral("Source: ") + m.Source);
    if (m.Diversity)
        line(QStringLiteral("Diversity enabled"));
    // A band-framed profile shows its label in place of rate and centre, matching SetParameters,
    // which does not send those two for a band.
    if (m.Band) {
        line(QStringLiteral("Band Framed: ") + m.BandLabel);
    } else {
        line(QStringLiteral("Sample Rate: ") + LocaleNumber::Double(m.SampleRate) + QStringLiteral(" Hz"));
        line(QStringLiteral("Center Frequency: ") + QString::number(m.LOFrequency) + QStringLiteral(" Hz"));
    }
    line(QStringLiteral("VFO Frequency: ") + QString::number(m.VFOFrequency) + QStringLiteral(" Hz"));
    if (m.MultipleAntennaSupport)
        line(QStringLiteral("Antenna: ") + m.AntennaName);
    line(QString());
    line(QStringLiteral("Demodulator: ") + DemodulatorToString(m.Demodulator));
    line(QStringLiteral("Filter Bandwidth: ") + QString::number(m.FilterBandwidth) + QStringLiteral(" Hz"));
    // A step of 0 means no step, as in SetParameters, so it gets no line even when the step is
    // marked enabled.
    if (m.TuningStep != 0.0 && m.TuningStepEnabled)
        line(QStringLiteral("Step Size: ") + LocaleNumber::Double(m.TuningStep) + QStringLiteral(" Hz") +
             (m.TuningStepSnapEnabled ? QStringLiteral(" (snapped)") : QString()));
    if (m.AgcEnabled)
        line(QStringLiteral("AGC Ref Level: ") + LocaleNumber::Single(m.AgcRefLevel) + QStringLiteral(" dB"));
    if (m.SquelchEnabled)
        line(QStringLiteral("Squelch Threshold: ") + LocaleNumber::Single(m.SquelchThreshold) + QStringLiteral(" dBm"));
    return text;
}
