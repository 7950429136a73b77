#pragma once

#include "tessaro/core/Sha256.h"

#include <string>

namespace tessaro {

// The secret from which the server makes up the challenge of a user it does not know, kept in
// "<account file>.secret" (mode 0600) so that no such challenge changes when the server restarts:
// made when missing, and made anew when it does not read (the old file moved aside). Without an
// account file, or where the secret cannot be kept, one for this run (and a warning in the log).
Digest256 KeepSignInSecret(const std::string& accountsPath);

} // namespace tessaro
