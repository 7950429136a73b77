/*
 * Stores and loads whole files through POSIX calls and Qt, reporting failures as text instead of
 * throwing. Write replaces a file through a temporary one, and Read loads a file into memory under
 * a size limit. MoveAside and WriteAside both put a document under a stamped spare name, the first
 * by renaming the file itself, the second by writing given bytes. Both count through numbered
 * names and let the kernel refuse a taken one, so no separate existence check can go stale.
 */
#include "models/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Say(QString* why, const QString& text)
{
    if (why)
        *why = text;
}

// Reads errno, so it has to run before any other call that may change it, such as close or unlink.
QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool AtomicFile::Write(const QString& path, const QByteArray& contents, QString* why)
{
    // The absolute form gives a bare file name a folder too; mkpath also succeeds when the folder
    // already exists.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        Say(why, QStringLiteral("cannot create the folder %1").arg(folder));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Say(why, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    // The owner's alone, whatever the umask or the mode of the file it replaces.
    if (fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        Say(why, QStringLiteral("cannot write %1: %2").arg(path, SystemError()));
        file.cancelWriting();
        return false;
    }
    // Part of the bytes may sit in the file object's buffer after write, so the flush brings out
    // an error such as a full disk while the target is still untouched.
    if (file.write(contents) != contents.size() || !file.flush()) {
        Say(why, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    // The commit syncs the temporary to disk before the rename.
    if (!file.commit()) {
        Say(why, QStringLiteral("cannot replace %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

AtomicFile::Contents AtomicFile::Read(const QString& path, std::int64_t limit)
{
    // Status starts as Missing, so the early return below for an absent file needs to set nothing,
    // and `why` stays empty.
    Contents result;
    auto unreadable = [&](const QString& why) {
        result.status = Contents::Status::Unreadable;
        result.bytes.clear();
        result.why = why;
        return result;
    };
    // Non-blocking, so that a FIFO answers at once instead of waiting for a writer.
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // No file, or a file where its folder should be: nothing is stored there.
        if (errno == ENOENT || errno == ENOTDIR)
            return result;
        return unreadable(SystemError());
    }
    struct stat info
    {
    };
    // Checks the open descriptor, not the path, so the file examined is the one read even if the
    // name is given to another file meanwhile.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return unreadable(QStringLiteral("not a regular file"));
    }
    // Refuses an oversized file before memory is reserved for it; the loop below checks again
    // because the file may still grow.
    if (info.st_size > limit) {
        close(fd);
        return unreadable(QStringLiteral("larger than %1 bytes").arg(limit));
    }
    // One byte past the size tells a file that grew since.
    QByteArray bytes(static_cast<qsizetype>(info.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        // A full buffer means there may be more. With a limit of 100 and a size of 10, the buffer
        // starts at 11 bytes; if the file has grown, it becomes 22, then 44, 88 and at most 101. A
        // full 101 bytes proves the file too large, so reading stops there.
        if (got == bytes.size()) {
            if (bytes.size() > limit)
                break;
            bytes.resize(static_cast<qsizetype>(std::min<std::int64_t>(limit + 1, 2 * bytes.size())));
        }
        const ssize_t n = read(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Taken before close, which may overwrite errno.
            const QString why = SystemError();
            close(fd);
            return unreadable(why);
        }
        if (n == 0)
            break;
        got += n;
    }
    close(fd);
    if (got > limit)
        return unreadable(QStringLiteral("larger than %1 bytes").arg(limit));
    // Drops the unused tail, at least the one spare byte, whose content was never initialised.
    bytes.truncate(got);
    result.status = Contents::Status::Read;
    result.bytes = std::move(bytes);
    return result;
}

bool AtomicFile::MoveAside(const QString& path, QString* aside, QString* why)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QByteArray from = QFile::encodeName(path);
    // The stamp is fixed before the loop, so the tries differ only by number: no suffix first,
    // then "-2" up to "-999".
    for (int n = 1; n < 1000; ++n) {
        QString target = QStringLiteral("%1.corrupt-%2").arg(path, stamp);
        if (n > 1)
            target += QStringLiteral("-%1").arg(n);
        const QByteArray to = QFile::encodeName(target);
        // The kernel tests for the target and renames in one step, so a file created there by
        // another process at the same moment isn't overwritten.
        if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
            if (aside)
                *aside = target;
            return true;
        }
        if (errno == EEXIST)
            continue;
        // These two codes are how an unsupported flag shows itself; another error would not be
        // cured by a different name, so the search ends.
        if (errno != EINVAL && errno != ENOSYS) {
            Say(why, QStringLiteral("cannot rename %1: %2").arg(path, SystemError()));
            return false;
        }
        // A file system without the flag: a second link, then the old name goes.
        if (link(from.constData(), to.constData()) == 0) {
            // Linking first means the contents have a name at every moment; a stop between the two
            // calls leaves both names on the same file.
            unlink(from.constData());
            if (aside)
                *aside = target;
            return true;
        }
        // link refuses an existing name as well, so EEXIST here goes on to the next number.
        if (errno != EEXIST) {
            Say(why, QStringLiteral("cannot rename %1: %2").arg(path, SystemError()));
            return false;
        }
    }
    Say(why, QStringLiteral("cannot rename %1: every name is taken").arg(path));
    return false;
}

bool AtomicFile::WriteAside(const QString& path, const QByteArray& contents, QString* aside, QString* why)
{
    // Written in full under a temporary name first, then linked under a name nothing has.
    QByteArray temporary = QFile::encodeName(path + QStringLiteral(".aside-XXXXXX"));
    // mkostemp fills in the X's inside `temporary` itself, so that buffer then holds the real name
    // used by link and unlink. The file is created new and readable by its owner only, and the
    // later link keeps that mode.
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        Say(why, QStringLiteral("cannot write beside %1: %2").arg(path, SystemError()));
        return false;
    }
    const auto fail = [&](const QString& text) {
        Say(why, text);
        unlink(temporary.constData());
        return false;
    };
    qint64 written = 0;
    // write may accept only part of the bytes, so the loop continues from the count reached; an
    // interrupted call is simply repeated.
    while (written < contents.size()) {
        const ssize_t n = write(fd, contents.constData() + written, static_cast<size_t>(contents.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const QString error = SystemError();
            close(fd);
            return fail(QStringLiteral("cannot write beside %1: %2").arg(path, error));
        }
        written += n;
    }
    // The data must be on disk before the final name appears, or a crash could leave that name on
    // an incomplete file.
    if (fsync(fd) != 0 || close(fd) != 0)
        return fail(QStringLiteral("cannot write beside %1: %2").arg(path, SystemError()));

    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    for (int n = 1; n < 1000; ++n) {
        QString target = QStringLiteral("%1.corrupt-%2").arg(path, stamp);
        if (n > 1)
            target += QStringLiteral("-%1").arg(n);
        // Gives the finished file its final name only if that is free; removing the temporary name
        // then leaves the data under the new one.
        if (link(temporary.constData(), QFile::encodeName(target).constData()) == 0) {
            unlink(temporary.constData());
            if (aside)
                *aside = target;
            return true;
        }
        if (errno != EEXIST)
            return fail(QStringLiteral("cannot write beside %1: %2").arg(path, SystemError()));
    }
    return fail(QStringLiteral("cannot write beside %1: every name is taken").arg(path));
}
