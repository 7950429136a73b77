#include "tessaro/settings/SettingsStore.h"

#include "tessaro/core/Errors.h"
#include "tessaro/core/Sha256.h"
#include "tessaro/settings/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <string_view>
#include <unistd.h>

namespace tessaro {

namespace {

constexpr const char* DockDocument = "DockWindow.json";
constexpr const char* ServersFile = "Servers.json";
constexpr const char* DeviceFolder = "Devices";

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/tmp";
}

std::string Dump(const nlohmann::json& value)
{
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A JSON text as the store writes it: the parser would take a NUL byte for its end.
bool IsJsonText(const std::string& text)
{
    return text.find('\0') == std::string::npos && nlohmann::json::accept(text);
}

// The length of the UTF-8 sequence at `p`, or 0 when none starts there.
std::size_t SequenceLength(const unsigned char* p, std::size_t left)
{
    const auto follows = [p, left](std::size_t k, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return k < left && p[k] >= low && p[k] <= high;
    };
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return follows(1) ? 2 : 0;
    if (c == 0xE0)
        return follows(1, 0xA0) && follows(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
        return follows(1) && follows(2) ? 3 : 0;
    if (c == 0xED) // no surrogates
        return follows(1, 0x80, 0x9F) && follows(2) ? 3 : 0;
    if (c == 0xF0)
        return follows(1, 0x90) && follows(2) && follows(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3)
        return follows(1) && follows(2) && follows(3) ? 4 : 0;
    if (c == 0xF4)
        return follows(1, 0x80, 0x8F) && follows(2) && follows(3) ? 4 : 0;
    return 0;
}

// Replaces each byte that is not part of UTF-8 (text saved as Latin-1) by U+FFFD; how many were.
std::size_t RepairUtf8(std::string& text)
{
    std::string repaired;
    std::size_t replaced = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(bytes + at, text.size() - at);
        if (length == 0) {
            if (replaced == 0)
                repaired.assign(text, 0, at);
            repaired += "\xEF\xBF\xBD";
            ++replaced;
            ++at;
            continue;
        }
        if (replaced > 0)
            repaired.append(text, at, length);
        at += length;
    }
    if (replaced > 0)
        text = std::move(repaired);
    return replaced;
}

// "1 byte" or "2 bytes".
std::string Bytes(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// A value as the user wrote it, shortened.
std::string Shown(const nlohmann::json& value)
{
    if (value.is_array())
        return "a list";
    if (value.is_object())
        return "an object";
    constexpr std::size_t shownBytes = 40;
    std::string text = Dump(value);
    if (text.size() <= shownBytes)
        return text;
    std::size_t end = shownBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end; // not within a character
    return text.substr(0, end) + "\xE2\x80\xA6";
}

// The parser's message without its tag: "line 3, column 14: unexpected '}'; expected string literal".
std::string InUserWords(std::string text)
{
    if (text.rfind("[json.exception.", 0) == 0) {
        if (const auto end = text.find("] "); end != std::string::npos)
            text.erase(0, end + 2);
    }
    if (text.rfind("parse error at ", 0) == 0)
        text.erase(0, 15);
    if (const auto syntax = text.find("syntax error "); syntax != std::string::npos) {
        if (const auto dash = text.find("- ", syntax); dash != std::string::npos)
            text.erase(syntax, dash + 2 - syntax);
    }
    return text;
}

// What reading a server list found: a sentence for the user on each repair, and why the text holds
// no list at all.
struct ServersFound
{
    std::vector<std::string> repairs;
    std::string why;
    // The text held the list as it stands, so that writing over it loses nothing.
    bool AsStored() const { return repairs.empty() && why.empty(); }
};

// The servers of a list as it reads with repairs, as the program's own reader takes them: bytes that
// are not UTF-8 replaced, of a member given twice the later one, a member that is missing or of the
// wrong kind (a port that is no whole number up to 65535) at its default, an entry that is no object
// left out, what follows the list left out.
std::vector<ServerRecord> ParseServers(std::string text, ServersFound& found)
{
    std::vector<ServerRecord> servers;
    auto& repairs = found.repairs;
    if (const std::size_t replaced = RepairUtf8(text); replaced > 0)
        repairs.push_back(Bytes(replaced) + (replaced == 1 ? " that is" : " that are") +
                          " not UTF-8 (text saved in another encoding, such as Latin-1)" +
                          (replaced == 1 ? " was" : " were") + " replaced by \"\xEF\xBF\xBD\".");
    const std::size_t before = repairs.size();
    // Member names of each open object, for those given twice.
    std::vector<std::vector<std::string>> names;
    const auto onEvent = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start)
            names.emplace_back();
        else if (event == Event::object_end)
            names.pop_back();
        else if (event == Event::key && !names.empty()) {
            auto& seen = names.back();
            const std::string& name = parsed.get_ref<const std::string&>();
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                repairs.push_back("\"" + name + "\" is given twice; the later one is used.");
            else
                seen.push_back(name);
        }
        return true;
    };
    nlohmann::json list;
    // The parser takes a NUL byte for the end of the text.
    std::size_t end = text.find('\0');
    try {
        try {
            list = nlohmann::json::parse(text, onEvent);
        } catch (const nlohmann::json::parse_error& error) {
            if (std::string_view(error.what()).find("expected end of input") == std::string_view::npos ||
                error.byte == 0)
                throw;
            names.clear();
            repairs.resize(before);
            end = error.byte - 1;
            list = nlohmann::json::parse(text.substr(0, end), onEvent);
        }
    } catch (const std::exception& error) {
        found.why = InUserWords(error.what());
        return servers;
    }
    const auto entries = list.is_object() ? list.find("Servers") : list.end();
    if (!list.is_null() && (!list.is_object() || (entries != list.end() && !entries->is_array()))) {
        found.why = "not a list of servers";
        return servers;
    }
    std::size_t item = 0;
    for (const auto& entry : entries != list.end() ? *entries : nlohmann::json::array()) {
        const std::string where = "server " + std::to_string(++item) + ": ";
        if (!entry.is_object()) {
            repairs.push_back("item " + std::to_string(item) + " of \"Servers\" is " + Shown(entry) +
                              ", not a server; it is left out.");
            continue;
        }
        ServerRecord server;
        const auto member = [&](const char* name, std::string& field) {
            if (const auto found = entry.find(name); found != entry.end() && !found->is_null()) {
                if (found->is_string())
                    field = found->get<std::string>();
                else
                    repairs.push_back(where + "\"" + name + "\" is " + Shown(*found) +
                                      ", not a text; it is left empty.");
            }
        };
        if (const auto port = entry.find("Port"); port != entry.end()) {
            // A number beyond 64 bits, or with a fraction or an exponent, is no whole number here.
            if (port->is_number_unsigned() && port->get<std::uint64_t>() <= 65535)
                server.port = static_cast<std::uint16_t>(port->get<std::uint64_t>());
            else
                repairs.push_back(where + "\"Port\" is " + Shown(*port) +
                                  ", not a port number (0 to 65535); it is left at 0.");
        }
        member("DisplayName", server.display_name);
        member("HostName", server.host_name);
        member("IpAddress", server.ip_address);
        member("UserName", server.user_name);
        member("Password", server.password);
        if (const auto zeph = entry.find("NZeph"); zeph != entry.end()) {
            if (zeph->is_boolean())
                server.nzeph = zeph->get<bool>();
            else
                repairs.push_back(where + "\"NZeph\" is " + Shown(*zeph) + ", not true or false; it is left at false.");
        }
        servers.push_back(std::move(server));
    }
    if (end != std::string::npos)
        repairs.push_back(Bytes(text.size() - end) + " after the end of the list " +
                          (text.size() - end == 1 ? "was" : "were") + " left out.");
    return servers;
}

} // namespace

std::string SettingsStore::Folder() const
{
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        base = config;
    else
        base = HomeFolder() + "/.config";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string folder = base + "/Orvanta";
    MakeFolders(folder);
    return folder;
}

std::string SettingsStore::PathOf(const std::string& file) const
{
    return Folder() + "/" + file;
}

bool SettingsStore::Write(const std::string& file, const std::string& text,
                          const std::function<bool(const std::string&)>& asStored)
{
    const std::string path = PathOf(file);
    std::string why;
    // A folder that cannot be made (a file in its place, a read-only parent) is the reason, not the
    // documents that cannot be reached inside it.
    const std::string folder = path.substr(0, path.find_last_of('/'));
    if (!MakeFolders(folder)) {
        ReportError(ErrorKind::IO,
                    "Cannot store " + file + ": cannot create the folder " + folder + ": " + std::strerror(errno));
        return false;
    }
    // What is there and cannot be read goes aside first, so that nothing the user had is lost.
    const FileContents current = ReadWholeFile(path, MaxDocumentBytes);
    // An empty file (or one of white space only) holds nothing to keep.
    const bool blank = current.text.find_first_not_of(" \t\r\n") == std::string::npos;
    const bool unreadable = current.status == FileContents::Status::Unreadable ||
                            (current.status == FileContents::Status::Read && !blank &&
                             !(asStored ? asStored(current.text) : IsJsonText(current.text)));
    std::string aside;
    if (unreadable && !MoveAside(path, aside, why)) {
        ReportError(ErrorKind::IO, "Cannot store " + file + ": " + why);
        return false;
    }
    if (WriteFileAtomically(path, text, why))
        return true;
    ReportError(ErrorKind::IO, "Cannot store " + file + ": " + why);
    return false;
}

std::string SettingsStore::ReadDocument(const std::string& name) const
{
    std::lock_guard lock(_mutex);
    // A document that cannot be read reads as never stored; it stays as it is until the next write
    // moves it aside.
    const FileContents file = ReadWholeFile(PathOf(name), MaxDocumentBytes);
    return file.status == FileContents::Status::Read ? file.text : "null";
}

bool SettingsStore::WriteDocument(const std::string& name, const std::string& text)
{
    std::lock_guard lock(_mutex);
    return Write(name, text);
}

std::string SettingsStore::ReadDockDocument() const
{
    return ReadDocument(DockDocument);
}

bool SettingsStore::WriteDockDocument(const std::string& layout, const std::string& version)
{
    if (!nlohmann::json::accept(layout)) {
        ReportError(ErrorKind::Argument, "The layout is not a JSON text", "json");
        return false;
    }
    // The layout goes in as written, so that it reads back exactly as its serializer made it.
    const std::string joined =
        "{\n  \"Version\": " + Dump(nlohmann::json(version)) + ",\n  \"Layout\": " + layout + "\n}";
    std::lock_guard lock(_mutex);
    return Write(DockDocument, joined);
}

std::string SettingsStore::ReadDeviceState(const std::string& identifier) const
{
    return ReadDocument(std::string(DeviceFolder) + "/" + Sha256Hex(identifier) + ".json");
}

bool SettingsStore::WriteDeviceState(const std::string& identifier, const std::string& text)
{
    return WriteDocument(std::string(DeviceFolder) + "/" + Sha256Hex(identifier) + ".json", text);
}

std::vector<ServerRecord> SettingsStore::ReadServers() const
{
    std::lock_guard lock(_mutex);
    // What does not read stays as it is until the next write moves it aside.
    const FileContents file = ReadWholeFile(PathOf(ServersFile), MaxDocumentBytes);
    if (file.status != FileContents::Status::Read)
        return {};
    ServersFound found;
    return ParseServers(file.text, found);
}

std::string SettingsStore::StoreServersAsRead()
{
    std::lock_guard lock(_mutex);
    const std::string path = PathOf(ServersFile);
    const std::string kept =
        std::string("is kept as \"") + ServersFile + ".corrupt-<time>\" beside it when it is next saved.";
    const FileContents file = ReadWholeFile(path, MaxDocumentBytes);
    // An empty file (or one of white space only) holds no list, as a missing one.
    if (file.status == FileContents::Status::Missing ||
        (file.status == FileContents::Status::Read && file.text.find_first_not_of(" \t\r\n") == std::string::npos))
        return {};
    ServersFound found;
    const std::vector<ServerRecord> servers =
        file.status == FileContents::Status::Read ? ParseServers(file.text, found) : std::vector<ServerRecord>();
    if (file.status == FileContents::Status::Unreadable)
        found.why = file.why;
    // What does not read stays as it is until the next write moves it aside.
    if (!found.why.empty())
        return std::string("\"") + ServersFile + "\" could not be read (" + found.why +
               "). No configured server is listed; the file " + kept;
    if (found.AsStored())
        return {};
    constexpr std::size_t shownRepairs = 10;
    const auto& repairs = found.repairs;
    std::string notice = std::string("\"") + ServersFile + "\" was read with " + std::to_string(repairs.size()) +
                         (repairs.size() == 1 ? " repair:" : " repairs:");
    for (std::size_t i = 0; i < repairs.size() && i < shownRepairs; ++i)
        notice += "\n" + repairs[i];
    if (repairs.size() > shownRepairs)
        notice += "\nand " + std::to_string(repairs.size() - shownRepairs) + " more.";
    notice += "\nEverything else was read as it stands. The file as it was ";
    // The next read finds the list as it was read, and says nothing.
    std::string aside, why;
    if (!MoveAside(path, aside, why))
        return notice + "could not be kept aside (" + why + "), so nothing is saved over it.";
    const std::string asideName = aside.substr(aside.find_last_of('/') + 1);
    if (WriteFileAtomically(path, ServersText(servers), why))
        return notice + "is kept beside it as \"" + asideName + "\".";
    // Back in its place, the list still reads as it did.
    if (std::rename(aside.c_str(), path.c_str()) == 0)
        return notice + "stays in its place, for what was read could not be saved (" + why + "); it " + kept;
    return notice + "is kept beside it as \"" + asideName + "\"; what was read could not be saved in its place (" +
           why + ").";
}

bool SettingsStore::WriteServers(const std::vector<ServerRecord>& servers)
{
    const std::string text = ServersText(servers);
    std::lock_guard lock(_mutex);
    return Write(ServersFile, text, [](const std::string& text) {
        ServersFound found;
        ParseServers(text, found);
        return found.AsStored();
    });
}

std::string SettingsStore::ServersText(const std::vector<ServerRecord>& servers)
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& server : servers)
        list.push_back({{"DisplayName", server.display_name},
                        {"HostName", server.host_name},
                        {"IpAddress", server.ip_address},
                        {"Port", server.port},
                        {"UserName", server.user_name},
                        {"Password", server.password},
                        {"NZeph", server.nzeph}});
    nlohmann::json document;
    document["Servers"] = std::move(list);
    return Dump(document);
}

} // namespace tessaro
