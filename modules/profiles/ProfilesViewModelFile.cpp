// Reading and writing "profiles.json" for ProfilesViewModel.

#include "modules/profiles/ProfilesViewModel.h"

#include "models/AtomicFile.h"
#include "models/JsonReader.h"
#include "modules/profiles/JsonProfileModel.h"
#include "modules/profiles/ProfilesList.h"
#include "modules/profiles/ProfilesPropertyNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace P = ProfilesProperty;

void ProfilesViewModel::LoadProfiles()
{
    _profiles->Clear();
    if (_pathName.isEmpty() || _fileName.isEmpty())
        return;
    const QString path = QDir(_pathName).filePath(_fileName);
    const AtomicFile::Contents contents = AtomicFile::Read(path, MaxFileBytes);
    if (contents.status == AtomicFile::Contents::Status::Missing) {
        _unreadableFileKept = false;
        return;
    }

    QString why = contents.why;
    std::optional<JsonProfileModel> root;
    if (contents.status == AtomicFile::Contents::Status::Read) {
        root = JsonProfileModel::FromJson(JsonReader::DecodeFileText(contents.bytes), &why);
        // The parser's own tag ("[json.exception.parse_error.101] ") says nothing to the user.
        why.remove(QRegularExpression(QStringLiteral("^\\[json\\.exception\\.[a-z_]+\\.[0-9]+\\] ")));
    }
    // The text "null" holds nothing to keep; anything else unreadable is kept until it is set aside.
    _unreadableFileKept = !root && !why.isEmpty();
    if (_unreadableFileKept)
        SetFileError(QStringLiteral("\"%1\" could not be read (%2). The file is kept and set aside when the list "
                                    "is next saved.")
                         .arg(_fileName, why));
    if (root) {
        _version = root->Version;
        if (root->StoredProfiles && !root->StoredProfiles->isEmpty())
            _profiles->Reset(*root->StoredProfiles);
    }
    _selectedProfileIndex = _profiles->IsEmpty() ? -1 : _lastSelectedIndex;
    RaisePropertyChanged(P::SelectedProfileIndex);
    UpdateProfileList();
}

bool ProfilesViewModel::SaveProfiles()
{
    if (_pathName.isEmpty() || _fileName.isEmpty())
        return false;
    QString why;
    const std::optional<QString> text = JsonProfileModel::ToJson(JsonProfileModel(_version, _profiles->Items()), &why);
    if (!text) {
        SetFileError(QStringLiteral("The profiles could not be saved (%1).").arg(why));
        return false;
    }
    QString notice;
    if (!AtomicFile::Replace(QDir(_pathName).filePath(_fileName), text->toUtf8(), _unreadableFileKept,
                             QStringLiteral("The profiles"), &notice, &why)) {
        SetFileError(why);
        return false;
    }
    SetFileError(notice);
    return true;
}
