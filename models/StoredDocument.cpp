/*
 * Tracks how a settings document was read and protects its original before it is overwritten.
 * Start picks the bytes, the caller's reader parses them, and Found turns the outcome into a
 * state. Notice and KeepOriginal depend on that state, so they belong after a read.
 */
#include "models/StoredDocument.h"

#include "models/AtomicFile.h"

#include <QFileInfo>

namespace {

constexpr qsizetype ShownRepairs = 10;

} // namespace

std::optional<QByteArray> StoredDocument::Start(std::int64_t limit, const QString* engineText)
{
    _state = State::Absent;
    _why.clear();
    _repairs = JsonRepairs();
    _originalKept = false;
    _aside.clear();
    AtomicFile::Contents contents;
    if (!_path.isEmpty())
        contents = AtomicFile::Read(_path, limit);
    if (engineText) {
        // Decoding replaces invalid bytes, so a damaged file can still equal the engine's text.
        // Returning the raw bytes lets the reader see the damage.
        if (contents.status == AtomicFile::Contents::Status::Read && QString::fromUtf8(contents.bytes) == *engineText)
            return std::move(contents.bytes);
        // The engine reads a file it cannot take as no document.
        if (contents.status != AtomicFile::Contents::Status::Unreadable || *engineText != QLatin1StringView("null"))
            return engineText->toUtf8();
    }
    if (contents.status == AtomicFile::Contents::Status::Read)
        return std::move(contents.bytes);
    if (contents.status == AtomicFile::Contents::Status::Unreadable) {
        // Set here because ReadFile and ReadText skip Found when there are no bytes.
        _state = State::Unreadable;
        _why = contents.why;
    }
    return std::nullopt;
}

void StoredDocument::Found(bool read)
{
    // A failed read with no reason, as for the text "null", counts as absent.
    if (read)
        _state = _repairs.IsEmpty() ? State::Read : State::Repaired;
    else
        _state = _why.isEmpty() ? State::Absent : State::Unreadable;
}

QString StoredDocument::Notice(const QString& withoutIt) const
{
    const QString name = _path.isEmpty() ? QStringLiteral("the document") : QFileInfo(_path).fileName();
    const QString kept = QStringLiteral("is kept as \"%1.corrupt-<time>\" beside it when it is next saved.").arg(name);
    if (_state == State::Unreadable)
        return QStringLiteral("\"%1\" could not be read (%2). %3; the file %4").arg(name, _why, withoutIt, kept);
    if (_state != State::Repaired)
        return QString();
    const QStringList repairs = _repairs.Texts();
    QString text = QStringLiteral("\"%1\" was read with %2 %3:")
                       .arg(name)
                       .arg(repairs.size())
                       .arg(repairs.size() == 1 ? QStringLiteral("repair") : QStringLiteral("repairs"));
    for (qsizetype i = 0; i < repairs.size() && i < ShownRepairs; ++i)
        text += QStringLiteral("\n") + repairs.at(i);
    // With 13 repairs, ten are listed and this adds "and 3 more."
    if (repairs.size() > ShownRepairs)
        text += QStringLiteral("\nand %1 more.").arg(repairs.size() - ShownRepairs);
    return text + QStringLiteral("\nEverything else was read as it stands. The file as it was ") + kept;
}

bool StoredDocument::KeepOriginal(QString* error)
{
    if (_originalKept || (_state != State::Repaired && _state != State::Unreadable) || _path.isEmpty())
        return true;
    QString why;
    // A failed move is still fine when no file is left to lose. The flag stops later saves from
    // moving the newly written document aside; after a real failure it stays false, so the next
    // call tries again.
    if (AtomicFile::MoveAside(_path, &_aside, &why) || !QFileInfo::exists(_path)) {
        _originalKept = true;
        return true;
    }
    if (error)
        *error =
            QStringLiteral("the original \"%1\" could not be kept aside (%2)").arg(QFileInfo(_path).fileName(), why);
    return false;
}
