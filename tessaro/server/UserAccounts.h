#pragma once

#include "tessaro/core/Sha256.h"
#include "tessaro/protocol/Authentication.h"

#include <map>
#include <string>

namespace tessaro {

// The users a server lets in, each with a salted verifier of its password (SCRAM-SHA-256: salt,
// iteration count, stored key and server key), from which no sign-in can be made. Kept as
// {"Users": [{"Name": ..., "Salt": hex, "Iterations": n, "StoredKey": hex, "ServerKey": hex}, ...]}
// in a file that is written atomically with mode 0600.
//
// An entry of the old form ({"Name": ..., "PasswordSha256": hex}) still reads, so that the file keeps
// it, but signs nobody in: its user has to be added again.
class UserAccounts
{
public:
    // Reads `path`; a missing file reads as no users when `missingIsEmpty`. False with `why` for a
    // file that does not read.
    static bool Load(const std::string& path, bool missingIsEmpty, UserAccounts& accounts, std::string& why);
    bool Save(const std::string& path, std::string& why) const;

    void Set(const std::string& user, const protocol::ScramVerifier& verifier);
    // A fresh verifier (new salt) of the password whose SHA-256 digest is `passwordDigest`.
    void SetPassword(const std::string& user, const Digest256& passwordDigest,
                     std::uint32_t iterations = protocol::DefaultIterations);
    bool Empty() const { return _users.empty(); }

    enum class Entry { None, OldForm, Verifier };
    Entry Find(const std::string& user, protocol::ScramVerifier& verifier) const;

private:
    struct Account
    {
        bool oldForm = false;
        Digest256 oldDigest{};
        protocol::ScramVerifier verifier;
    };
    std::map<std::string, Account> _users;
};

} // namespace tessaro
