#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The files the program writes itself (memory lists, profiles, timed recordings): written through a
// temporary file in the same folder, flushed and renamed over the target, so that a reader finds the
// old file or the new one, never a part; on any failure the old file is left as it was. What is kept
// aside before a file is replaced: StoredDocument.
class AtomicFile
{
public:
    // What reading a whole file found.
    struct Contents
    {
        enum class Status { Read, Missing, Unreadable };
        Status status = Status::Missing;
        QByteArray bytes;
        QString why; // when unreadable
    };

    // Creates the folder where missing; the file is written with mode 0600. `why` says what failed.
    static bool Write(const QString& path, const QByteArray& contents, QString* why = nullptr);

    // Reads the regular file `path` of at most `limit` bytes without waiting: a FIFO, a device, a
    // larger file or a failed read is unreadable.
    static Contents Read(const QString& path, std::int64_t limit);

    // Renames `path` to "<path>.corrupt-<UTC time>" ("-2", "-3"... when that is taken), never onto an
    // existing file; the new name in `aside`.
    static bool MoveAside(const QString& path, QString* aside = nullptr, QString* why = nullptr);
    // Writes `contents` as a new file under the name MoveAside would give `path` (which stays as it
    // is), complete or not at all; the folder must exist.
    static bool WriteAside(const QString& path, const QByteArray& contents, QString* aside = nullptr,
                           QString* why = nullptr);
};
