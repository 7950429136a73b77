/*
 * Turns the engine's numeric disconnect reasons and open results into English sentences for the
 * user; both lookups are stateless switches whose default branch still yields a text, so neither
 * returns an empty string.
 */
#include "engine/ITessaroBackend.h"

// Reasons 1 to 3 have their own wording; any other number, such as 0 or 4, gets the general
// sentence, which does not show the number.
QString ITessaroBackend::GetDisconnectReasonMessage(std::uint32_t reason)
{
    switch (reason) {
    case 1:
        return QStringLiteral("Actively disconnected due to inactivity");
    case 2:
        return QStringLiteral("Actively disconnected due to session time limit exceeded");
    case 3:
        return QStringLiteral("Actively disconnected due to insufficient bandwidth");
    default:
        return QStringLiteral("Device was disconnected");
    }
}

QString ITessaroBackend::GetOpenFailureMessage(OpenResult result)
{
    switch (result) {
    case OpenResult::FullIqStreamingDisabled:
        return QStringLiteral("Full IQ mode is disabled by remote device");
    case OpenResult::ChannelIqStreamingDisabled:
        return QStringLiteral("IQ Lite mode is disabled by remote device");
    case OpenResult::AudioModeStreamingDisabled:
        return QStringLiteral("Compact mode is disabled by remote device");
    case OpenResult::SourceInvalidAddress:
        return QStringLiteral("Invalid network address");
    case OpenResult::SourceRemoteServerNotResponding:
        return QStringLiteral("Remote server not responding");
    case OpenResult::SourceRemoteServerProtocolError:
        return QStringLiteral("Remote server protocol error");
    case OpenResult::SourceFileIoError:
        return QStringLiteral("File I/O error");
    case OpenResult::SourceFileFormatError:
        return QStringLiteral("File format is invalid");
    case OpenResult::SourceAuthenticationFailure:
        return QStringLiteral("Incorrect user name or password");
    default:
        // Results without wording show their number: SourceAlreadyOpen gives "Result 102", and
        // NoFailure would give "Result 0", so ask for a text only after a failure.
        return QStringLiteral("Result %1").arg(static_cast<std::int32_t>(result));
    }
}
