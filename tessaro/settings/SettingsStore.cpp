#include "tessaro/settings/SettingsStore.h"

#include "tessaro/core/Errors.h"
#include "tessaro/core/Sha256.h"
#include "tessaro/settings/AtomicFile.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <stdexcept>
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

bool SettingsStore::Write(const std::string& file, const std::string& text)
{
    const std::string path = PathOf(file);
    std::string why;
    // What is there and cannot be read goes aside first, so that nothing the user had is lost.
    const FileContents current = ReadWholeFile(path, MaxDocumentBytes);
    // An empty file (or one of white space only) holds nothing to keep.
    const bool blank = current.text.find_first_not_of(" \t\r\n") == std::string::npos;
    const bool unreadable = current.status == FileContents::Status::Unreadable ||
                            (current.status == FileContents::Status::Read && !blank &&
                             !nlohmann::json::accept(current.text));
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
    const std::string path = PathOf(ServersFile);
    const FileContents file = ReadWholeFile(path, MaxDocumentBytes);
    std::vector<ServerRecord> servers;
    if (file.status == FileContents::Status::Missing)
        return servers;
    try {
        if (file.status == FileContents::Status::Unreadable)
            throw std::runtime_error(file.why);
        const auto list = nlohmann::json::parse(file.text);
        for (const auto& entry : list.at("Servers")) {
            ServerRecord server;
            const auto port = entry.at("Port").get<std::int64_t>();
            if (port < 0 || port > 65535)
                throw std::out_of_range("port");
            server.port = static_cast<std::uint16_t>(port);
            server.display_name = entry.at("DisplayName").get<std::string>();
            server.host_name = entry.at("HostName").get<std::string>();
            server.ip_address = entry.at("IpAddress").get<std::string>();
            server.user_name = entry.at("UserName").get<std::string>();
            server.password = entry.at("Password").get<std::string>();
            server.nzeph = entry.at("NZeph").get<bool>();
            servers.push_back(std::move(server));
        }
    } catch (const std::exception&) {
        // Unreadable: keep it aside, untouched, and go on with no servers.
        std::string aside, why;
        MoveAside(path, aside, why);
        servers.clear();
    }
    return servers;
}

bool SettingsStore::WriteServers(const std::vector<ServerRecord>& servers)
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
    std::lock_guard lock(_mutex);
    return Write(ServersFile, Dump(document));
}

} // namespace tessaro
