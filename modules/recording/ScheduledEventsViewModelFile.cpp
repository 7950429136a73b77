// Reading and writing "events.json" for ScheduledEventsViewModel.

#include "modules/recording/ScheduledEventsViewModel.h"

#include "models/AtomicFile.h"
#include "models/JsonReader.h"
#include "modules/recording/JsonEventModel.h"
#include "modules/recording/ScheduledEventsList.h"
#include "modules/recording/ScheduledEventsPropertyNames.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace P = ScheduledEventsProperty;

void ScheduledEventsViewModel::LoadEvents()
{
    if (_pathName.isEmpty() || _fileName.isEmpty())
        return;
    // The run-time state goes with the old list: a recording it started gets its end now.
    for (const ScheduledEventModel& event : _events->Items())
        EndRecordingOf(event);
    LoadProfiles();
    _events->Clear();
    _loaded = true;

    const QString path = QDir(_pathName).filePath(_fileName);
    const AtomicFile::Contents contents = AtomicFile::Read(path, MaxFileBytes);
    std::optional<JsonEventModel> root;
    if (contents.status == AtomicFile::Contents::Status::Missing) {
        _unreadableFileKept = false;
        SetFileError(QString());
    } else {
        QString why = contents.why;
        if (contents.status == AtomicFile::Contents::Status::Read) {
            root = JsonEventModel::FromJson(JsonReader::DecodeFileText(contents.bytes), &why);
            // The parser's own tag ("[json.exception.parse_error.101] ") says nothing to the user.
            why.remove(QRegularExpression(QStringLiteral("^\\[json\\.exception\\.[a-z_]+\\.[0-9]+\\] ")));
        }
        // The text "null" holds nothing to keep; anything else unreadable is kept until it is set aside.
        _unreadableFileKept = !root && !why.isEmpty();
        SetFileError(_unreadableFileKept ? QStringLiteral("\"%1\" could not be read (%2). The file is kept and set "
                                                          "aside when the list is next saved.")
                                               .arg(_fileName, why)
                                         : QString());
    }
    if (root) {
        _version = root->Version;
        if (!root->StoredEvents.isEmpty())
            _events->Reset(root->StoredEvents);
    }
    UpdateTimer();
    _selectedEventIndex = _events->IsEmpty() ? -1 : 0;
    RaisePropertyChanged(P::SelectedEventIndex);
    UpdateEventList();
    _modified = false;
    RaisePropertyChanged(P::Modified);
}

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
    QString notice;
    if (!AtomicFile::Replace(QDir(_pathName).filePath(_fileName), text->toUtf8(), _unreadableFileKept,
                             QStringLiteral("The timed recordings"), &notice, &why)) {
        SetFileError(why);
        return false;
    }
    _loaded = true;
    SetFileError(notice);
    _modified = false;
    RaisePropertyChanged(P::Modified);
    return true;
}

void ScheduledEventsViewModel::ResetEvents()
{
    LoadEvents();
    _modified = false;
    RaisePropertyChanged(P::Modified);
}
