#pragma once

#include "tessaro/core/Sha256.h"

#include <map>
#include <string>

namespace tessaro {

// The users a server lets in, each with the SHA-256 digest of its password and never the password.
// Kept as {"Users": [{"Name": ..., "PasswordSha256": 64 hexadecimal digits}, ...]} in a file that
// is written atomically with mode 0600.
class UserAccounts
{
public:
    // Reads `path`; a missing file reads as no users when `missingIsEmpty`. False with `why` for a
    // file that does not read.
    static bool Load(const std::string& path, bool missingIsEmpty, UserAccounts& accounts, std::string& why);
    bool Save(const std::string& path, std::string& why) const;

    void Set(const std::string& user, const Digest256& passwordDigest) { _users[user] = passwordDigest; }
    bool Empty() const { return _users.empty(); }
    bool Find(const std::string& user, Digest256& passwordDigest) const;

private:
    std::map<std::string, Digest256> _users;
};

} // namespace tessaro
