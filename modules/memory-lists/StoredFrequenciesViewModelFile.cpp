// "frequencies.json" and the import of memory-bank files.
#include "modules/memory-lists/StoredFrequenciesViewModel.h"

#include "models/AtomicFile.h"
#include "modules/memory-lists/ImportVelmiraModels.h"
#include "modules/memory-lists/JsonFrequencyModel.h"
#include "modules/memory-lists/StoredFrequenciesPropertyNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace P = StoredFrequenciesProperty;

// Gives an empty path while _pathName is empty, which SaveStoredFrequencies takes as nothing to
// write. A trailing slash is not doubled: "/a" and "/a/" lead to the same file.
QString StoredFrequenciesViewModel::FilePath() const
{
    if (_pathName.isEmpty())
        return QString();
    const QString name = QString::fromLatin1(OutputFileName);
    return _pathName.endsWith(QLatin1Char('/')) ? _pathName + name : _pathName + QLatin1Char('/') + name;
}

// Both parts of the record are optional: a part that is absent leaves the lists or entries already
// in memory as they are. When no record could be read, only the notice and the CanDelete change
// are raised.
void StoredFrequenciesViewModel::LoadStoredFrequencies()
{
    _document = StoredDocument(FilePath());
    auto record = _document.ReadFile(MaxFileBytes, [](const QByteArray& bytes, QString* error, JsonRepairs* repairs) {
        return JsonFrequencyModel::FromFileBytes(bytes, error, repairs);
    });
    if (record) {
        SetVersion(record->Version);
        if (record->Lists) {
            _availableLists.clear();
            for (ListPtr& list : *record->Lists)
                _availableLists.append(std::move(list));
        }
        if (record->StoredFrequencies) {
            _storedFrequencies = std::move(*record->StoredFrequencies);
            // The selection and the buffer go with the old entries; a kept selection would still
            // hold an entry that is no longer stored.
            _selectedFrequency = nullptr;
            _frequencyBuffer.clear();
        }
        // Runs once both parts are in place and before the change notices, so that listeners read
        // the finished lists.
        NormaliseLists();
        RaiseListsChanged();
        RaiseFiltered();
    }
    // What the start found is told once, in the main window.
    if (_moduleController)
        _moduleController->ReportDocumentNotice(_document.Notice(QStringLiteral("The memory lists start empty")));
    RaisePropertyChanged(P::CanDelete);
}

void StoredFrequenciesViewModel::SaveStoredFrequencies()
{
    const QString path = FilePath();
    // The outcome can arrive after this object is gone, so the callback holds a guarded pointer
    // and then does nothing.
    QPointer<StoredFrequenciesViewModel> self(this);
    const auto afterwards = [self](bool ok, const QString& why) {
        if (self)
            self->AfterSave(ok, why);
    };
    // Stays empty for an empty path, because the || stops before KeepOriginal. The callback then
    // gets ok = true, so a model without a path saves nothing and shows no problem.
    QString why;
    // Never over the file the user had: nothing is saved while it cannot be kept.
    if (path.isEmpty() || !_document.KeepOriginal(&why)) {
        // Queued, so that AfterSave runs from the event loop once the caller has finished, for
        // example after ImportVelmiraFile has built its report.
        QMetaObject::invokeMethod(
            this, [afterwards, why] { afterwards(why.isEmpty(), why); }, Qt::QueuedConnection);
        return;
    }
    // Only the pointers are copied. The text is made from the lists here, before the writer gets
    // it, so a later edit does not change the bytes of this save.
    std::vector<ListPtr> lists(_availableLists.cbegin(), _availableLists.cend());
    const std::string text =
        JsonFrequencyModel::ToJson(JsonFrequencyModel(_version, std::move(lists), _storedFrequencies));
    _writer.Save(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())), afterwards);
}

void StoredFrequenciesViewModel::AfterSave(bool ok, const QString& why)
{
    if (!ok)
        SetProblem(QStringLiteral("The memory lists could not be saved to \"%1\" (%2). What you changed is kept "
                                  "while the program runs and saved with the next change.")
                       .arg(QDir::toNativeSeparators(FilePath()), why));
    RaisePropertyChanged(P::CanDelete);
    RaisePropertyChanged(P::AnyLists);
    RaiseFiltered();
}

// The order matters: first the writing ends, then the events posted to the writer are delivered,
// then those posted to this object, among them a refused save's queued callback. Call it from the
// thread these objects live in, as sendPostedEvents demands.
void StoredFrequenciesViewModel::WaitForSaves()
{
    _writer.WaitForDone();
    QCoreApplication::sendPostedEvents(&_writer);
    QCoreApplication::sendPostedEvents(this);
}

// All or nothing: each early return comes before the entries are touched, and one failed line
// rejects the whole file. Skipped lines do not fail it; they are only counted.
StoredFrequenciesViewModel::ImportReport StoredFrequenciesViewModel::ImportVelmiraFile(const QString& fullpath)
{
    ImportReport report;
    const auto done = [this, &report] {
        RaisePropertyChanged(P::CanDelete);
        return report;
    };
    if (!_selectedList) {
        report.Text = QStringLiteral("Nothing was imported: there is no list to import into.");
        return done();
    }
    const QUuid listId = _selectedList->Id;
    const AtomicFile::Contents contents = AtomicFile::Read(fullpath, ImportVelmiraModels::MaxFileBytes);
    if (contents.status != AtomicFile::Contents::Status::Read) {
        const QString why =
            contents.status == AtomicFile::Contents::Status::Missing ? QStringLiteral("no such file") : contents.why;
        report.Text = QStringLiteral("Nothing was imported from \"%1\": %2.").arg(fullpath, why);
        return done();
    }
    const ImportVelmiraModels::Result read =
        ImportVelmiraModels::FromCSV(ImportVelmiraModels::DecodeText(contents.bytes), listId, _maxFrequency);
    if (read.Failed) {
        report.Text = QStringLiteral("Nothing was imported from \"%1\": line %2: %3.")
                          .arg(fullpath)
                          .arg(read.FailedLine)
                          .arg(read.Why);
        return done();
    }
    // Appended without a comparison with what is stored, so importing a file twice adds its
    // entries twice.
    _storedFrequencies.insert(_storedFrequencies.end(), read.Entries.begin(), read.Entries.end());
    _filtered.Refresh(_storedFrequencies, _selectedList.get());
    // The report does not wait for the write; a failed save is told later through AfterSave.
    SaveStoredFrequencies();
    report.Imported = true;
    report.Taken = static_cast<int>(read.Entries.size());
    report.Skipped = read.Skipped;
    // The verb agrees with the count before it, the noun with its own.
    const auto was = [](int count) { return count == 1 ? QStringLiteral("was") : QStringLiteral("were"); };
    // With 1 entry from 3 lines: "1 of 3 lines of "x.csv" was imported into "Home".". The last
    // four texts go in through one arg call, so a "%1" inside the file name or title is not taken
    // for a placeholder.
    report.Text = QStringLiteral("%1 of %2 %3 of \"%4\" %5 imported into \"%6\".")
                      .arg(report.Taken)
                      .arg(read.Lines)
                      .arg(read.Lines == 1 ? QStringLiteral("line") : QStringLiteral("lines"), fullpath,
                           was(report.Taken), _selectedList->Title);
    if (read.Skipped > 0) {
        report.Text += QStringLiteral(" %1 %2 skipped: blank, or with a frequency that is no number, 0 or above the "
                                      "receiver's highest (%3 Hz).")
                           .arg(read.Skipped)
                           .arg(was(read.Skipped))
                           .arg(_maxFrequency);
        // By the rule just printed, a highest frequency of 0 leaves nothing to accept: 0 itself is
        // refused and everything else lies above it.
        if (_maxFrequency == 0)
            report.Text += QStringLiteral(" Start the receiver once, so that its highest frequency is known.");
    }
    return done();
}
