#pragma once

#include <cstddef>
#include <string>

namespace tessaro {

// Creates `path` and its parents with mode 0700 where missing; true when the folder exists, otherwise
// errno says why (ENOTDIR for something else in its place).
bool MakeFolders(const std::string& path);

// Writes `contents` to `path` through a temporary file in the same folder (mode 0600), flushed and
// renamed over the target, so that a reader sees the old file or the new one, never a part. The
// temporaries that interrupted writes of `path` left behind go first.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& why);

// What reading a whole file found.
struct FileContents
{
    enum class Status { Read, Missing, Unreadable };
    Status status = Status::Missing;
    std::string text;
    std::string why; // when unreadable
};

// Reads the regular file `path` of at most `limit` bytes. Never waits: a FIFO, a device or anything
// else that is not a regular file, a larger file and a failed read are unreadable.
FileContents ReadWholeFile(const std::string& path, std::size_t limit);

// Renames `path` to "<path>.corrupt-<UTC time>" (with "-2", "-3"... when that is taken), never onto an
// existing file; the new name in `aside`.
bool MoveAside(const std::string& path, std::string& aside, std::string& why);

} // namespace tessaro
