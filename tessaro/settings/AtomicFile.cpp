/*
 * Replaces, reads and sets aside whole files through POSIX and Linux calls. A write goes to a
 * temporary in the target's own folder, is flushed and then renamed over the target, so a reader
 * opening the path finds the old contents or the new, not a mixture. Reading is bounded by a limit
 * and tells a missing file from an unreadable one. Setting aside gives a file a dated name without
 * replacing an earlier copy. MakeFolders() and RenameNoReplace() leave the cause of a failure in
 * errno, while the writing and moving functions put it into words in `why`.
 */
#include "tessaro/settings/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaro {

namespace {

// A temporary of an interrupted write younger than this may still be another process's write.
constexpr std::time_t StaleSeconds = 60;

// A bare file name gives ".", so the calls that need a folder work on the current one.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<name>." and the six letters or digits that mkstemp puts in.
bool IsTemporaryOf(const std::string& entry, const std::string& name)
{
    if (entry.size() != name.size() + 7 || entry.compare(0, name.size(), name) != 0 || entry[name.size()] != '.')
        return false;
    for (std::size_t i = name.size() + 1; i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes this program's own temporaries of `path`: private regular files of this user, untouched for
// a while.
void RemoveStaleTemporaries(const std::string& path)
{
    const std::string folder = FolderOf(path), name = NameOf(path);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, name))
            continue;
        const std::string candidate = folder + "/" + entry->d_name;
        struct stat info
        {
        };
        if (lstat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == getuid() &&
            (info.st_mode & 07777) == 0600 && now - info.st_mtime >= StaleSeconds)
            unlink(candidate.c_str());
    }
    closedir(dir);
}

// Renames without ever replacing `to`; EEXIST when it exists.
bool RenameNoReplace(const std::string& from, const std::string& to)
{
    // The kernel checks and renames in one step, so no other process can create `to` in between.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two errors mean that the flag or the call is not supported. Any other one goes back to
    // MoveAside() in errno, EEXIST among them; link() below reports a taken name with the same
    // code.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a second link, then the old name goes.
    if (link(from.c_str(), to.c_str()) != 0)
        return false;
    unlink(from.c_str());
    return true;
}

} // namespace

// Creates the levels from the top down: "a/b/c" leads to mkdir of "a", "a/b" and "a/b/c". Levels
// that exist are accepted as they are, and new ones are open to their owner only.
bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading slash, so "/srv/data" starts with "/srv" and
        // not with an empty name.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty())
            continue;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info
    {
    };
    // mkdir also says EEXIST for a plain file, so the last level is checked to be a folder.
    if (stat(path.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR; // something else in the folder's place
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& why)
{
    const std::string folder = FolderOf(path);
    if (!MakeFolders(folder)) {
        why = "cannot create the folder " + folder;
        return false;
    }
    RemoveStaleTemporaries(path);
    // It lies beside the target because rename() cannot cross file systems. mkstemp writes the
    // chosen letters into `temp`, which later names the file to rename or remove.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data()); // mode 0600
    if (fd < 0) {
        why = "cannot create a temporary file: " + std::string(std::strerror(errno));
        return false;
    }
    fchmod(fd, 0600);
    const char* data = contents.data();
    std::size_t left = contents.size();
    bool ok = true;
    while (left > 0 && ok) {
        // write() may take fewer bytes than asked, so the loop goes on from where it stopped; a
        // call interrupted by a signal is repeated.
        const ssize_t n = write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    if (!ok)
        why = "cannot write " + path + ": " + std::strerror(errno);
    // The data has to be on disk before the rename, or a crash could leave the new name with
    // incomplete contents.
    ok = ok && fsync(fd) == 0;
    // close() stands first so that it runs even after a failure; behind `ok &&` it would be
    // skipped and the descriptor leaked.
    ok = (close(fd) == 0) && ok;
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        why = "cannot replace " + path + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        if (why.empty())
            why = "cannot write " + path;
        // The target has not been touched at this point, so only the temporary has to go.
        unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself last through a crash. A failure is not reported,
    // since the new contents are already in place.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

FileContents ReadWholeFile(const std::string& path, std::size_t limit)
{
    FileContents result;
    // Drops what was read so far, so no partial text goes out with an error.
    auto unreadable = [&](std::string why) {
        result.status = FileContents::Status::Unreadable;
        result.text.clear();
        result.why = std::move(why);
        return result;
    };
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // Only ENOENT returns the result as it was initialised; other failures to open are
        // reported as unreadable.
        if (errno == ENOENT)
            return result;
        return unreadable(std::strerror(errno));
    }
    struct stat info
    {
    };
    // Asking the open descriptor, not the path, makes sure that the file checked is the file read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return unreadable("not a regular file");
    }
    if (static_cast<std::uint64_t>(info.st_size) > limit) {
        close(fd);
        return unreadable("larger than " + std::to_string(limit) + " bytes");
    }
    // One byte more than the limit tells a file that grew since.
    result.text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        // The buffer stops at limit + 1 bytes. With a limit of 256, a file of 100 bytes that keeps
        // growing gets 101, 202 and then 257; once those are full the loop ends and the check
        // below refuses it.
        if (got == result.text.size()) {
            if (result.text.size() > limit)
                break;
            result.text.resize(std::min(limit + 1, 2 * result.text.size()));
        }
        const ssize_t n = read(fd, result.text.data() + got, result.text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved first, because close() may change errno.
            const int error = errno;
            close(fd);
            return unreadable(std::strerror(error));
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (got > limit)
        return unreadable("larger than " + std::to_string(limit) + " bytes");
    // Cuts off the spare byte, and more if the file shrank while it was read.
    result.text.resize(got);
    result.status = FileContents::Status::Read;
    return result;
}

bool MoveAside(const std::string& path, std::string& aside, std::string& why)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".corrupt-" + stamp;
    // Files set aside within the same second get "-2", "-3" and so on after the stamp, up to
    // "-999".
    for (int n = 1; n < 1000; ++n) {
        aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (RenameNoReplace(path, aside))
            return true;
        // Only a taken name is worth another try; on success `aside` holds the name that was free.
        if (errno != EEXIST) {
            why = "cannot move " + path + " aside: " + std::strerror(errno);
            return false;
        }
    }
    why = "cannot move " + path + " aside: too many copies";
    return false;
}

} // namespace tessaro
