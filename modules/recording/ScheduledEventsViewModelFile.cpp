// Reading and writing "events.json" for ScheduledEventsViewModel.

#include "modules/recording/ScheduledEventsViewModel.h"

#include "models/AtomicFile.h"
#include "models/JsonReader.h"
#include "modules/recording/JsonEventModel.h"
#include "modules/recording/ScheduledEventsList.h"
#include "modules/recording/ScheduledEventsPropertyNames.h"

#include <QDir>

namespace P = ScheduledEventsProperty;

// Replaces the list with the file's content and returns the notice for the user. Without a folder
// or file name it changes nothing.
QString ScheduledEventsViewModel::LoadEvents()
{
    if (_pathName.isEmpty() || _fileName.isEmpty())
        return QString();
    // The run-time state goes with the old list: a recording it started gets its end now.
    for (const ScheduledEventModel& event : _events->Items())
        EndRecordingOf(event);
    LoadProfiles();
    _events->Clear();
    // Set before the file is read, so an unreadable file counts as loaded too.
    _loaded = true;

    // Kept as a member because SaveEvents later asks this same document to keep the original.
    _document = StoredDocument(QDir(_pathName).filePath(_fileName));
    const std::optional<JsonEventModel> root =
        _document.ReadFile(MaxFileBytes, [](const QByteArray& bytes, QString* error, JsonRepairs* repairs) {
            return JsonEventModel::FromJson(JsonReader::DecodeFileText(bytes, repairs), error, repairs);
        });
    const QString notice = _document.Notice(QStringLiteral("No timed recording will run"));
    // The window shows why its list is empty whenever it opens.
    SetFileError(_document.IsUnreadable() ? notice : QString());
    if (root) {
        // Kept so that SaveEvents writes the version that was read.
        _version = root->Version;
        if (!root->StoredEvents.isEmpty())
            _events->Reset(root->StoredEvents);
    }
    UpdateTimer();
    // The first event is selected, or -1 for none, before UpdateEventList fills the fields from
    // it.
    _selectedEventIndex = _events->IsEmpty() ? -1 : 0;
    RaisePropertyChanged(P::SelectedEventIndex);
    UpdateEventList();
    _modified = false;
    RaisePropertyChanged(P::Modified);
    return notice;
}

// Builds the whole text before it touches the disk. Any failure returns early with its reason
// shown and leaves _modified alone, so the edits still count as unsaved.
bool ScheduledEventsViewModel::SaveEvents()
{
    if (_pathName.isEmpty() || _fileName.isEmpty()) {
        SetFileError(QStringLiteral("The timed recordings could not be saved: there is no settings folder."));
        return false;
    }
    QString why;
    const std::optional<QString> text = JsonEventModel::ToJson(JsonEventModel(_version, _events->Items()), &why);
    if (!text) {
        SetFileError(QStringLiteral("The timed recordings could not be saved (%1).").arg(why));
        return false;
    }
    // This must succeed before the write below replaces the file.
    if (!_document.KeepOriginal(&why)) {
        SetFileError(QStringLiteral("The timed recordings could not be saved: %1.").arg(why));
        return false;
    }
    if (!AtomicFile::Write(QDir(_pathName).filePath(_fileName), text->toUtf8(), &why)) {
        SetFileError(QStringLiteral("The timed recordings could not be saved (%1).").arg(why));
        return false;
    }
    _loaded = true;
    SetFileError(QString());
    _modified = false;
    RaisePropertyChanged(P::Modified);
    return true;
}

// Drops unsaved edits by reading the file again.
void ScheduledEventsViewModel::ResetEvents()
{
    LoadEvents();
    // LoadEvents leaves the flag alone when it returns early for want of a path, so it is cleared
    // here as well.
    _modified = false;
    RaisePropertyChanged(P::Modified);
}
