// The editor half of ScheduledEventsViewModel: what the "Timed Recordings" window binds to. Every edit
// changes the event list at once (the timer runs the edited event); "Save Changes" writes the file.

#include "modules/recording/ScheduledEventsViewModel.h"

#include "modules/profiles/ProfilesList.h"
#include "modules/profiles/ProfilesViewModel.h"
#include "modules/recording/IClock.h"
#include "modules/recording/ScheduledEventsList.h"
#include "modules/recording/ScheduledEventsPropertyNames.h"

#include <algorithm>
#include <cmath>

namespace P = ScheduledEventsProperty;

namespace {

// The longest duration the window offers, in minutes.
constexpr double MaxDurationMinutes = 9999;

// Decides which profiles LoadProfiles keeps for an event that records IQ: those whose device type
// is one of these three.
bool RecordsIq(ITessaroBackend::DeviceType type)
{
    using T = ITessaroBackend::DeviceType;
    return type == T::IqDevice || type == T::NetworkIqDevice || type == T::NetworkChannelIqDevice;
}

} // namespace

void ScheduledEventsViewModel::SetModified(bool value)
{
    SetField(_modified, value, P::Modified);
}

// LoadEvents and DeleteEvent set the index to -1 when the list is empty. The setters below test
// this before they touch the list.
bool ScheduledEventsViewModel::EventSelected() const
{
    return _events->Contains(_selectedEventIndex);
}

void ScheduledEventsViewModel::SetSelectedEventIndex(std::int32_t value)
{
    // Only the upper end is checked: an index past the last event is ignored, while a negative one
    // goes through and is stored.
    if (value == _selectedEventIndex || value >= _events->Count())
        return;
    _selectedEventIndex = value;
    RaisePropertyChanged(P::SelectedEventIndex);
    // The profiles come first: which ones are offered depends on the start type of the newly
    // selected event, and UpdateEventList then looks up that event's profile by its place in the
    // new list.
    LoadProfiles();
    UpdateEventList();
}

// The common end of the field setters. Each copies the selected event, changes the copy and hands
// it over here with the name of its property. An event must be selected, since the row is read
// without a check.
void ScheduledEventsViewModel::Commit(ScheduledEventModel edited, QLatin1StringView name)
{
    const std::int32_t row = _selectedEventIndex;
    // The edit clears the event's run-time state: a recording it runs ends here, not never.
    EndRecordingOf(_events->At(row));
    // This must follow EndRecordingOf: EditEvent stores the copy with its run-time state cleared,
    // and after that the row no longer tells of a running recording.
    EditEvent(row, std::move(edited));
    // The row was read once at the start and is put back here, so the reload below shows the
    // edited event even if a listener to the replacement moved the selection.
    _selectedEventIndex = row;
    // Reads the fields back from the stored event, so the window shows what was kept: a duration
    // typed as 7.9 comes back as 7.
    UpdateEventList();
    _modified = true;
    RaisePropertyChanged(P::SelectedEventIndex);
    RaisePropertyChanged(name);
    RaisePropertyChanged(P::Modified);
}

void ScheduledEventsViewModel::SetTitleField(const QString& value)
{
    // An emptied box gives an empty title, not an absent one.
    const QString title = value.isNull() ? QStringLiteral("") : value;
    // Qt counts a null and an empty string as equal, so nullness is compared as well. A field
    // still null therefore takes an empty title as a change.
    if (title == _titleField && title.isNull() == _titleField.isNull())
        return;
    // The field takes the value even when no event is selected; only the list stays as it is.
    _titleField = title;
    if (!EventSelected())
        return;
    ScheduledEventModel edited = _events->At(_selectedEventIndex);
    edited.Title = title;
    // The list's form of the title is derived from the title, so the two have to change together.
    edited.TitleList = ScheduledEventModel::ListTitle(title);
    Commit(std::move(edited), P::TitleField);
}

void ScheduledEventsViewModel::SetEventStartDate(const QDate& value)
{
    if (!value.isValid() || value == _eventStartDate)
        return;
    _eventStartDate = value;
    if (!EventSelected())
        return;
    ScheduledEventModel edited = _events->At(_selectedEventIndex);
    // The new date is joined with the time already in the field. If the two give no valid start,
    // the event stays unchanged.
    const auto start = DateTime::FromDate(value, _eventStartTime, DateTimeKind::Unspecified);
    if (!start)
        return;
    edited.StartDateTime = *start;
    // The end is worked out anew from the start, so a move keeps the length: an event from 10:00
    // to 10:30 still lasts 30 minutes on its new day.
    edited.EndDateTime = start->AddSaturated(edited.Duration);
    Commit(std::move(edited), P::EventStartDate);
}

void ScheduledEventsViewModel::SetEventStartTime(std::optional<TimeSpan> value)
{
    // A time of day runs from 0 up to, but not including, a full day: 23:59:59 is taken, 24:00 is
    // refused. An empty value changes nothing.
    if (!value || value->Ticks() < 0 || value->Ticks() >= TimeSpan::TicksPerDay || *value == _eventStartTime)
        return;
    _eventStartTime = *value;
    if (!EventSelected())
        return;
    ScheduledEventModel edited = _events->At(_selectedEventIndex);
    const auto start = DateTime::FromDate(_eventStartDate, *value, DateTimeKind::Unspecified);
    if (!start)
        return;
    edited.StartDateTime = *start;
    edited.EndDateTime = start->AddSaturated(edited.Duration);
    Commit(std::move(edited), P::EventStartTime);
}

// Changes the length and with it the end; the start stays. No value and NaN are ignored, and NaN
// must be stopped here because clamping would not remove it.
void ScheduledEventsViewModel::SetEventDuration(std::optional<double> value)
{
    if (!value || std::isnan(*value) || value == _eventDuration)
        return;
    // Held in the window's range, so that whole minutes always fit a span.
    const double minutes = std::clamp(*value, 1.0, MaxDurationMinutes);
    _eventDuration = minutes;
    if (!EventSelected())
        return;
    ScheduledEventModel edited = _events->At(_selectedEventIndex);
    // Part minutes are cut off, so 7.9 gives 7. The lower limit of 1 above keeps the result from
    // becoming 0.
    edited.Duration = TimeSpan::FromMinutes(static_cast<std::int64_t>(std::trunc(minutes)));
    edited.EndDateTime = edited.StartDateTime.AddSaturated(edited.Duration);
    Commit(std::move(edited), P::EventDuration);
}

void ScheduledEventsViewModel::SetStartEventTypeIndex(std::int32_t value)
{
    if (value == _startEventTypeIndex)
        return;
    _startEventTypeIndex = value;
    UpdateStartEventType(value);
    // Needed here too because UpdateStartEventType returns at once when no event is selected. The
    // list then holds the profiles of every type.
    LoadProfiles();
    _selectedProfileIndex = 0;
    RaisePropertyChanged(P::SelectedProfileIndex);
}

void ScheduledEventsViewModel::SetEndEventTypeIndex(std::int32_t value)
{
    if (value == _endEventTypeIndex)
        return;
    _endEventTypeIndex = value;
    UpdateEndEventType(value);
}

// Goes through the steps of Commit in the same order, and also rebuilds the profile list, whose
// content depends on the start type.
void ScheduledEventsViewModel::UpdateStartEventType(std::int32_t index)
{
    if (!EventSelected())
        return;
    const std::int32_t row = _selectedEventIndex;
    ScheduledEventModel edited = _events->At(row);
    // Index 1 means IQ; any other index, a negative one included, means audio.
    edited.StartEvent = index == 1 ? StartEventTypes::RecordingIQ : StartEventTypes::RecordingAudio;
    EndRecordingOf(_events->At(row));
    EditEvent(row, std::move(edited));
    _selectedEventIndex = row;
    UpdateEventList();
    // This has to come after the edit, because LoadProfiles reads the start type from the stored
    // event and would otherwise filter by the old one.
    LoadProfiles();
    _selectedProfileIndex = 0;
    _modified = true;
    RaisePropertyChanged(P::SelectedEventIndex);
    RaisePropertyChanged(P::StartEventTypeIndex);
    RaisePropertyChanged(P::SelectedProfileIndex);
    RaisePropertyChanged(P::Modified);
}

void ScheduledEventsViewModel::UpdateEndEventType(std::int32_t index)
{
    if (!EventSelected())
        return;
    ScheduledEventModel edited = _events->At(_selectedEventIndex);
    // Index 1 closes the application at the end; any other index just ends the recording.
    edited.EndEvent = index == 1 ? EndEventTypes::CloseApplication : EndEventTypes::RecordingEnd;
    Commit(std::move(edited), P::EndEventTypeIndex);
}

// Keeps the order of _profiles, so a position in these names can be used as the index for
// SetSelectedProfileIndex.
QStringList ScheduledEventsViewModel::ProfileNames() const
{
    QStringList names;
    for (const ProfilesModel& profile : _profiles)
        names.append(profile.Name);
    return names;
}

// Unlike the other edits this one changes the stored event in place, so it ends the recording and
// clears the run-time state itself instead of going through EditEvent.
void ScheduledEventsViewModel::SetSelectedProfileIndex(std::int32_t value)
{
    if (value == _selectedProfileIndex)
        return;
    _selectedProfileIndex = value;
    // The index is already stored at this point; without an event or with an index outside the
    // list, nothing more happens.
    if (!EventSelected() || value < 0 || value >= _profiles.size())
        return;
    const ProfilesModel& chosen = _profiles.at(value);
    // Must run before ClearRunState below, while the event still holds the state of the recording
    // it runs.
    EndRecordingOf(_events->At(_selectedEventIndex));
    ScheduledEventModel& event = _events->InPlace(_selectedEventIndex);
    if (event.ProfileName != chosen.Name) {
        event.ProfileName = chosen.Name;
        _modified = true;
    }
    // The source goes with the profile: "None" puts the event back on the primary source, any
    // other profile brings its own.
    event.Source = event.ProfileName == QLatin1String(NoProfile) ? QString::fromLatin1(PrimarySource) : chosen.Source;
    event.ClearRunState();
    UpdateProfileList();
    RaisePropertyChanged(P::Modified);
}

void ScheduledEventsViewModel::SetProfileSummary(const QString& value)
{
    SetField(_profileSummary, value, P::ProfileSummary);
}

void ScheduledEventsViewModel::AddEvent()
{
    // One reading of the clock: the end is the start and the duration exactly.
    const DateTime now = Clock().Now();
    const TimeSpan duration = TimeSpan::FromMinutes(5);
    // With the clock at 12:00 the new event runs from 12:05 to 12:10.
    const DateTime start = now.AddSaturated(TimeSpan::FromMinutes(5));
    _events->Append(ScheduledEventModel(QStringLiteral(""), start, start.AddSaturated(duration), duration, 0,
                                        TimeSpan(), 0, StartEventTypes::RecordingAudio, EndEventTypes::RecordingEnd,
                                        QString::fromLatin1(NoProfile), QString::fromLatin1(PrimarySource), false,
                                        false));
    // Append put the event last, so that is the row to select before the fields are loaded from
    // it.
    _selectedEventIndex = static_cast<std::int32_t>(_events->Count() - 1);
    UpdateEventList();
    UpdateProfileList();
    _modified = true;
    UpdateTimer();
    RaisePropertyChanged(P::SelectedEventIndex);
    RaisePropertyChanged(P::Modified);
}

void ScheduledEventsViewModel::DeleteEvent()
{
    if (!EventSelected())
        return;
    const std::int32_t row = _selectedEventIndex;
    // A recording the deleted event runs would otherwise never end.
    EndRecordingOf(_events->At(row));
    _events->RemoveAt(row);
    const auto count = static_cast<std::int32_t>(_events->Count());
    // The event that moves up into the row is selected, or the new last one. Deleting row 0 of 3
    // keeps index 0, deleting row 2 gives 1, and deleting the only event gives -1.
    _selectedEventIndex = row < count ? row : count - 1;
    UpdateEventList();
    _modified = true;
    UpdateTimer();
    RaisePropertyChanged(P::SelectedEventIndex);
    RaisePropertyChanged(P::Modified);
}

// Replaces one event with a copy that has no run-time state. A caller has to end the event's
// recording first; an unknown row gives false and changes nothing.
bool ScheduledEventsViewModel::EditEvent(std::int32_t eventIndex, ScheduledEventModel edited)
{
    if (!_events->Contains(eventIndex))
        return false;
    edited.ClearRunState();
    _events->Replace(eventIndex, edited);
    return true;
}

// Copies the selected event into the bound fields. It writes the fields directly, not through the
// setters, so loading an event does not count as an edit. With no event selected the fields keep
// their last values.
void ScheduledEventsViewModel::UpdateEventList()
{
    if (EventSelected()) {
        const ScheduledEventModel& event = _events->At(_selectedEventIndex);
        _titleField = event.Title;
        _eventStartDate = event.StartDateTime.Date();
        _eventStartTime = event.StartDateTime.TimeOfDay();
        _eventDuration = static_cast<double>(event.Duration.WholeMinutes());
        // The number of the enum value serves as the index in the window's box.
        _startEventTypeIndex = static_cast<std::int32_t>(event.StartEvent);
        _endEventTypeIndex = static_cast<std::int32_t>(event.EndEvent);
        UpdateProfileList();
        // Sent after all of these fields are filled, so a listener that reads several of them gets
        // values of one event.
        for (const QLatin1StringView name : {P::TitleField, P::EventStartDate, P::EventStartTime, P::EventDuration,
                                             P::StartEventTypeIndex, P::EndEventTypeIndex})
            RaisePropertyChanged(name);
    }
    RaisePropertyChanged(P::EventSelected);
}

// Finds the event's profile by name and derives the index and the summary from it.
void ScheduledEventsViewModel::UpdateProfileList()
{
    if (!EventSelected())
        return;
    const QString name = _events->At(_selectedEventIndex).ProfileName;
    // The first match counts, so of two profiles with one name the earlier is shown.
    const auto found = std::find_if(_profiles.cbegin(), _profiles.cend(),
                                    [&name](const ProfilesModel& profile) { return profile.Name == name; });
    // A size of 1 means there is just the "None" entry. A name that is not in the list shows as
    // "None" with no summary, while the event itself keeps the name.
    if (!name.isEmpty() && name != QLatin1String(NoProfile) && _profiles.size() > 1 && found != _profiles.cend()) {
        _selectedProfileIndex = static_cast<std::int32_t>(found - _profiles.cbegin());
        _profileSummary = ProfilesViewModel::GenerateSummary(*found);
    } else {
        _selectedProfileIndex = 0;
        _profileSummary = QStringLiteral("");
    }
    RaisePropertyChanged(P::SelectedProfileIndex);
    RaisePropertyChanged(P::ProfileSummary);
}

// Rebuilds the choices with "None" at index 0. After this call an older index may point at a
// different profile, and references into the list are no longer valid.
void ScheduledEventsViewModel::LoadProfiles()
{
    _profiles.clear();
    ProfilesModel none;
    none.Name = QString::fromLatin1(NoProfile);
    _profiles.append(none);
    // Without the profiles module (not wired yet) "None" is the one choice.
    if (const ProfilesViewModel* module = Profiles()) {
        // Only an IQ event narrows the choice; for audio, or with no event selected, every profile
        // is offered.
        const bool iq = EventSelected() && _events->At(_selectedEventIndex).StartEvent == StartEventTypes::RecordingIQ;
        for (const ProfilesModel& profile : module->Profiles()->Items()) {
            if (!iq || RecordsIq(profile.Type))
                _profiles.append(profile);
        }
    }
    RaisePropertyChanged(P::ProfilesList);
}

bool ScheduledEventsViewModel::CheckCollision(const ScheduledEventModel& first, const ScheduledEventModel& second)
{
    // The end does not belong to the event: 10:00 to 10:30 and 10:30 to 11:00 do not collide,
    // since the second start is not before the first end.
    return first.StartDateTime.Ticks() < second.EndDateTime.Ticks() &&
           second.StartDateTime.Ticks() < first.EndDateTime.Ticks();
}

// True when no two events overlap, so also for an empty list or a single event.
bool ScheduledEventsViewModel::CheckAllEvents() const
{
    const qsizetype count = _events->Count();
    for (qsizetype i = 0; i < count; ++i) {
        for (qsizetype j = 0; j < count; ++j) {
            // An event of any length overlaps itself, so it must not be compared with itself.
            if (i != j && CheckCollision(_events->At(i), _events->At(j)))
                return false;
        }
    }
    return true;
}

// True as soon as one title is empty. A title of spaces is not empty, and an empty list gives
// false.
bool ScheduledEventsViewModel::CheckForEmptyEntries() const
{
    const QList<ScheduledEventModel>& events = _events->Items();
    return std::any_of(events.cbegin(), events.cend(),
                       [](const ScheduledEventModel& event) { return event.Title.isEmpty(); });
}
