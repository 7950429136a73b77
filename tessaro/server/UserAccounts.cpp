#include "tessaro/server/UserAccounts.h"

#include "tessaro/protocol/Messages.h"
#include "tessaro/settings/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>

namespace tessaro {

namespace {

constexpr std::size_t MaxFileSize = 1u << 20;

} // namespace

bool UserAccounts::Load(const std::string& path, bool missingIsEmpty, UserAccounts& accounts, std::string& why)
{
    accounts._users.clear();
    struct stat info
    {
    };
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT && missingIsEmpty)
            return true;
        why = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > MaxFileSize) {
        why = path + ": not a regular file of at most 1 MiB";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    if (!file.good() && !file.eof()) {
        why = path + ": cannot be read";
        return false;
    }
    const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("Users") ||
        !document["Users"].is_array()) {
        why = path + ": not an account file (an object with a list \"Users\")";
        return false;
    }
    std::size_t index = 0;
    for (const auto& user : document["Users"]) {
        Digest256 digest{};
        const bool valid = user.is_object() && user.contains("Name") && user["Name"].is_string() &&
                           user.contains("PasswordSha256") && user["PasswordSha256"].is_string();
        const std::string name = valid ? user["Name"].get<std::string>() : std::string();
        if (!valid || name.empty() || name.size() > protocol::MaxNameText ||
            !DigestFromHex(user["PasswordSha256"].get<std::string>(), digest)) {
            why = path + ": user " + std::to_string(index + 1) +
                  " needs a \"Name\" and a \"PasswordSha256\" of 64 hexadecimal digits";
            accounts._users.clear();
            return false;
        }
        accounts._users[name] = digest;
        ++index;
    }
    return true;
}

bool UserAccounts::Save(const std::string& path, std::string& why) const
{
    nlohmann::json users = nlohmann::json::array();
    for (const auto& [name, digest] : _users)
        users.push_back({{"Name", name}, {"PasswordSha256", DigestHex(digest)}});
    const nlohmann::json document = {{"Users", users}};
    return WriteFileAtomically(path, document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), why);
}

bool UserAccounts::Find(const std::string& user, Digest256& passwordDigest) const
{
    const auto found = _users.find(user);
    if (found == _users.end())
        return false;
    passwordDigest = found->second;
    return true;
}

} // namespace tessaro
