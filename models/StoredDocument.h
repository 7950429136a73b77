#pragma once

#include "models/JsonRepairs.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The one rule for the settings documents the program writes itself or hands to the engine. A
// document is read as it stands, read with repairs (bytes that are not UTF-8 replaced, a member given
// twice, a value that does not read left at its default or an element left out) and then used as
// read, or cannot be read at all. The original of a repaired or unreadable document is renamed aside
// as "<name>.corrupt-<UTC time>" before the first save that replaces it, and Notice() says once what
// was found.
class StoredDocument
{
public:
    enum class State { Absent, Read, Repaired, Unreadable };

    StoredDocument() = default;
    // `path` is where the document lies; empty when that is not known, and then nothing is set aside.
    explicit StoredDocument(QString path) : _path(std::move(path)) {}

    // Reads the file at the path, of at most `limit` bytes, with `read(bytes, &error, &repairs)`: the
    // record, or none with `error` set when the bytes are no such document (empty for "null").
    template <typename Read> auto ReadFile(std::int64_t limit, Read read) -> decltype(read({}, nullptr, nullptr))
    {
        std::optional<QByteArray> bytes = Start(limit, nullptr);
        return bytes ? Finish(read(*bytes, &_why, &_repairs)) : std::nullopt;
    }
    // The same for the text the engine keeps at the path: read from the file's own bytes, which still
    // show what is not UTF-8, when the engine's text is theirs.
    template <typename Read> auto ReadText(const QString& text, Read read) -> decltype(read({}, nullptr, nullptr))
    {
        std::optional<QByteArray> bytes = Start(EngineDocumentBytes, &text);
        return bytes ? Finish(read(*bytes, &_why, &_repairs)) : std::nullopt;
    }

    State GetState() const { return _state; }
    bool IsUnreadable() const { return _state == State::Unreadable; }
    // Why the document could not be read.
    const QString& Why() const { return _why; }

    // What was found, for the user, once; empty when the document was absent or read as it stands.
    // `withoutIt` says what the program does when it cannot be read ("The memory lists start empty").
    QString Notice(const QString& withoutIt) const;

    // Before a save that replaces the document: sets a repaired or unreadable original aside, once.
    // False, with `error` saying why, when it cannot be; nothing may then be written over it.
    bool KeepOriginal(QString* error = nullptr);
    // Where the original went; empty until it was set aside.
    const QString& Aside() const { return _aside; }

    // The engine refuses larger documents.
    static constexpr std::int64_t EngineDocumentBytes = 4 << 20;

private:
    // The bytes to read, or none when there are none (absent, unreadable).
    std::optional<QByteArray> Start(std::int64_t limit, const QString* engineText);
    template <typename Record> std::optional<Record> Finish(std::optional<Record> record)
    {
        Found(record.has_value());
        return record;
    }
    void Found(bool read);

    QString _path;
    State _state = State::Absent;
    QString _why;
    JsonRepairs _repairs;
    bool _originalKept = false;
    QString _aside;
};
