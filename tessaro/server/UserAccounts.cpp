/*
 * Translates between the JSON account file and a map from user name to account, from which lookups
 * are answered. Load() takes the whole file or nothing: one bad entry fails it and leaves the map
 * empty. Entries of the old form pass through Load() and Save(), but Find() reports them without
 * giving out a verifier. Set() and SetPassword() change the map alone, so a change lasts only once
 * Save() has succeeded.
 */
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

using namespace protocol;

namespace {

// Checked against the file's size before Load() reads it into memory.
constexpr std::size_t MaxFileSize = 1u << 20;

std::string Hex(const std::uint8_t* bytes, std::size_t size)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0f]);
    }
    return text;
}

// Takes digits of either case. On failure `bytes` may hold the part before the bad digit, so the
// result has to be checked. An empty text succeeds with no bytes; ReadVerifier() checks the length
// of the salt itself.
bool FromHex(const std::string& text, std::vector<std::uint8_t>& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = nibble(text[i]), low = nibble(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // For "a7", high is 10 and low is 7, which gives 10 << 4 | 7 = 167.
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return true;
}

bool TextField(const nlohmann::json& user, const char* key, std::string& value)
{
    // Both checks come first because operator[] on a const object requires the key to exist, and
    // get() throws for a value of another type.
    if (!user.contains(key) || !user[key].is_string())
        return false;
    value = user[key].get<std::string>();
    return true;
}

bool ReadVerifier(const nlohmann::json& user, ScramVerifier& verifier)
{
    std::string salt, stored, server;
    if (!TextField(user, "Salt", salt) || !TextField(user, "StoredKey", stored) ||
        !TextField(user, "ServerKey", server) || !user.contains("Iterations") ||
        !user["Iterations"].is_number_unsigned())
        return false;
    // Read as 64 bits so that the range check sees the full number: 4294971392 cut to 32 bits
    // would become 4096.
    const auto iterations = user["Iterations"].get<std::uint64_t>();
    if (iterations < MinIterations || iterations > MaxIterations)
        return false;
    verifier.iterations = static_cast<std::uint32_t>(iterations);
    // A failure here can leave `verifier` partly filled; Load() then drops the whole account.
    return FromHex(salt, verifier.salt) && verifier.salt.size() >= MinSaltSize && verifier.salt.size() <= MaxSaltSize &&
           DigestFromHex(stored, verifier.storedKey) && DigestFromHex(server, verifier.serverKey);
}

} // namespace

bool UserAccounts::Load(const std::string& path, bool missingIsEmpty, UserAccounts& accounts, std::string& why)
{
    accounts._users.clear();
    struct stat info
    {
    };
    if (stat(path.c_str(), &info) != 0) {
        // Only a file that does not exist may count as empty. Other errors, such as a folder
        // without access, still fail, so they cannot pass for a server without users.
        if (errno == ENOENT && missingIsEmpty)
            return true;
        why = path + ": " + std::strerror(errno);
        return false;
    }
    // Checked before opening, since opening a FIFO could block until a writer comes.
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
    // With exceptions turned off, a syntax error gives a discarded value, which the next check
    // catches.
    const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("Users") ||
        !document["Users"].is_array()) {
        why = path + ": not an account file (an object with a list \"Users\")";
        return false;
    }
    std::size_t index = 0;
    for (const auto& user : document["Users"]) {
        Account account;
        std::string name, digest;
        const bool named =
            user.is_object() && TextField(user, "Name", name) && !name.empty() && name.size() <= MaxNameText;
        bool valid = named && ReadVerifier(user, account.verifier);
        // The old form counts only without a "Salt", so an entry whose verifier is damaged is
        // refused rather than taken for an old one.
        if (named && !valid && !user.contains("Salt") && TextField(user, "PasswordSha256", digest) &&
            DigestFromHex(digest, account.oldDigest)) {
            account.oldForm = true;
            valid = true;
        }
        if (!valid) {
            why = path + ": user " + std::to_string(index + 1) +
                  " needs a \"Name\" with a \"Salt\" (16 to 64 bytes in hexadecimal), \"Iterations\" (" +
                  std::to_string(MinIterations) + " to " + std::to_string(MaxIterations) +
                  "), \"StoredKey\" and \"ServerKey\" (64 hexadecimal digits each)";
            accounts._users.clear();
            return false;
        }
        // If a name occurs twice, the later entry wins.
        accounts._users[name] = account;
        ++index;
    }
    return true;
}

bool UserAccounts::Save(const std::string& path, std::string& why) const
{
    nlohmann::json users = nlohmann::json::array();
    for (const auto& [name, account] : _users) {
        if (account.oldForm) {
            // Written back in its old form, as no verifier is held for it.
            users.push_back({{"Name", name}, {"PasswordSha256", DigestHex(account.oldDigest)}});
            continue;
        }
        const ScramVerifier& v = account.verifier;
        users.push_back({{"Name", name},
                         {"Salt", Hex(v.salt.data(), v.salt.size())},
                         {"Iterations", v.iterations},
                         {"StoredKey", DigestHex(v.storedKey)},
                         {"ServerKey", DigestHex(v.serverKey)}});
    }
    const nlohmann::json document = {{"Users", users}};
    // A name that is not valid UTF-8 would make dump() throw; `replace` writes U+FFFD for the bad
    // bytes instead, so such a name reads back changed.
    return WriteFileAtomically(path, document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), why);
}

void UserAccounts::Set(const std::string& user, const ScramVerifier& verifier)
{
    // Starting from a new Account resets `oldForm`, so adding an old user again turns the entry
    // into one that can sign in.
    Account account;
    account.verifier = verifier;
    _users[user] = account;
}

void UserAccounts::SetPassword(const std::string& user, const Digest256& passwordDigest, std::uint32_t iterations)
{
    Set(user, MakeScramVerifier(passwordDigest, iterations));
}

// Writes `verifier` only when it returns Entry::Verifier; otherwise the caller's value stays as it
// was.
UserAccounts::Entry UserAccounts::Find(const std::string& user, ScramVerifier& verifier) const
{
    const auto found = _users.find(user);
    if (found == _users.end())
        return Entry::None;
    if (found->second.oldForm)
        return Entry::OldForm;
    verifier = found->second.verifier;
    return Entry::Verifier;
}

} // namespace tessaro
