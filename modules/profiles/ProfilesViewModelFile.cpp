// Reading and writing "profiles.json" for ProfilesViewModel.

#include "modules/profiles/ProfilesViewModel.h"

#include "models/AtomicFile.h"
#include "models/JsonReader.h"
#include "modules/profiles/JsonProfileModel.h"
#include "modules/profiles/ProfilesList.h"
#include "modules/profiles/ProfilesPropertyNames.h"

#include <QDir>

namespace P = ProfilesProperty;

QString ProfilesViewModel::LoadProfiles()
{
    // Clearing comes first, so a missing path or a failed read leaves no profiles of an earlier
    // load in the list.
    _profiles->Clear();
    if (_pathName.isEmpty() || _fileName.isEmpty())
        return QString();
    _document = StoredDocument(QDir(_pathName).filePath(_fileName));
    const std::optional<JsonProfileModel> root =
        _document.ReadFile(MaxFileBytes, [](const QByteArray& bytes, QString* error, JsonRepairs* repairs) {
            return JsonProfileModel::FromJson(JsonReader::DecodeFileText(bytes, repairs), error, repairs);
        });
    if (root) {
        _version = root->Version;
        // An absent or empty stored list skips Reset and leaves the list as cleared above, while
        // the version is taken over either way.
        if (root->StoredProfiles && !root->StoredProfiles->isEmpty())
            _profiles->Reset(*root->StoredProfiles);
    }
    // Chosen only once the list is filled: -1 stands for no selection in an empty list, otherwise
    // the last selected index is restored.
    _selectedProfileIndex = _profiles->IsEmpty() ? -1 : _lastSelectedIndex;
    RaisePropertyChanged(P::SelectedProfileIndex);
    UpdateProfileList();
    return _document.Notice(QStringLiteral("The list of profiles starts empty"));
}

bool ProfilesViewModel::SaveProfiles()
{
    if (_pathName.isEmpty() || _fileName.isEmpty())
        return false;
    QString why;
    // The version read by LoadProfiles is written back with the current items.
    const std::optional<QString> text = JsonProfileModel::ToJson(JsonProfileModel(_version, _profiles->Items()), &why);
    if (!text) {
        SetFileError(QStringLiteral("The profiles could not be saved (%1).").arg(why));
        return false;
    }
    // This has to succeed before the write below; when it fails, the save ends with the file not
    // yet written.
    if (!_document.KeepOriginal(&why)) {
        SetFileError(QStringLiteral("The profiles could not be saved: %1.").arg(why));
        return false;
    }
    if (!AtomicFile::Write(QDir(_pathName).filePath(_fileName), text->toUtf8(), &why)) {
        SetFileError(QStringLiteral("The profiles could not be saved (%1).").arg(why));
        return false;
    }
    // Reached only after a successful write, so the message of an earlier failed save is replaced
    // by an empty one.
    SetFileError(QString());
    return true;
}
