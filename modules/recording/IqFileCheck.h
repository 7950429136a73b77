#pragma once

#include <QString>
#include <optional>

// Looks at the header of a file picked for IQ playback before the receiver is handed it, so that a file
// the engine would refuse is refused here with the reason, and the playback that runs goes on. It keeps
// the engine's rules: two channels of 16-bit PCM or 32-bit float, RIFF or RF64, and a data size of 0,
// 0xFFFFFFFF or one past the end (a recording cut short) read as up to the last whole frame.
class IqFileCheck
{
public:
    // Why the file cannot be played, as a sentence for the user; nothing when it can.
    static std::optional<QString> Problem(const QString& path);
};
