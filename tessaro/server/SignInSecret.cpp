/*
 * Reads the secret stored beside the account file and, where that gives none, falls back on a
 * random one drawn at the start, which is returned even when it cannot be saved.
 */
#include "tessaro/server/SignInSecret.h"

#include "tessaro/core/EngineLog.h"
#include "tessaro/protocol/Authentication.h"
#include "tessaro/settings/AtomicFile.h"

namespace tessaro {

Digest256 KeepSignInSecret(const std::string& accountsPath)
{
    Digest256 secret = protocol::RandomNonce();
    if (accountsPath.empty())
        return secret;
    const std::string path = accountsPath + ".secret";
    const std::string forThisRun = "; the challenges of unknown user names change at every start";
    // The limit leaves room for the 64 digits and a line end; a longer file comes back as
    // unreadable and is moved aside below.
    FileContents stored = ReadWholeFile(path, 256);
    if (stored.status != FileContents::Status::Missing) {
        // The digits are saved with a newline after them, so line ends are stripped before
        // parsing.
        while (!stored.text.empty() && (stored.text.back() == '\n' || stored.text.back() == '\r'))
            stored.text.pop_back();
        Digest256 kept{};
        if (stored.status == FileContents::Status::Read && DigestFromHex(stored.text, kept))
            return kept;
        std::string aside, why;
        // When the move fails, returning here leaves the old file alone; going on would replace
        // it.
        if (!MoveAside(path, aside, why)) {
            Log(LogLevel::Warning, "server", "The sign-in secret " + path + " does not read; " + why + forThisRun);
            return secret;
        }
        Log(LogLevel::Warning, "server",
            "The sign-in secret " + path + " does not read (" +
                (stored.status == FileContents::Status::Read ? "64 hexadecimal digits expected" : stored.why) +
                "); moved aside to " + aside + ", a new one is made");
    }
    std::string why;
    if (!WriteFileAtomically(path, DigestHex(secret) + "\n", why))
        Log(LogLevel::Warning, "server", "Cannot keep the sign-in secret in " + path + ": " + why + forThisRun);
    return secret;
}

} // namespace tessaro
