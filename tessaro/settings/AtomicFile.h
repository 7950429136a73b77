#pragma once

#include <optional>
#include <string>

namespace tessaro {

// Creates `path` and its parents with mode 0700 where missing; true when the folder exists.
bool MakeFolders(const std::string& path);

// Writes `contents` to `path` through a temporary file in the same folder (mode 0600), flushed and
// renamed over the target, so that a reader sees the old file or the new one, never a part.
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& why);

// The whole file, or nothing when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

} // namespace tessaro
