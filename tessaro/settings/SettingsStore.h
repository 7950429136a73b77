#pragma once

#include "tessaro/core/Records.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tessaro {

// The settings documents and the configured server list, kept in the settings folder
// ($XDG_CONFIG_HOME/Orvanta, else ~/.config/Orvanta). Every file is written atomically with mode
// 0600. A document never stored reads as "null", and so does one that cannot be read (not a regular
// file, larger than MaxDocumentBytes); such a file, and one that is not a JSON text (or a server list
// that reads only with repairs), is moved aside under a name of its own before it is replaced;
// reading never moves a file. Failures are reported as engine errors.
class SettingsStore
{
public:
    // The documents are kilobytes; a larger file is refused before it is read.
    static constexpr std::size_t MaxDocumentBytes = 4u << 20;

    // The settings folder, created when missing; never ends with "/".
    std::string Folder() const;

    std::string ReadDocument(const std::string& name) const;
    bool WriteDocument(const std::string& name, const std::string& text);

    // The docking layout is kept as one object {"Version": version, "Layout": layout}.
    std::string ReadDockDocument() const;
    bool WriteDockDocument(const std::string& layout, const std::string& version);

    // Hardware documents are keyed by the device identifier; the file is named by its digest, so no
    // identifier (an IQ-file path, a network id) ever becomes part of a path.
    std::string ReadDeviceState(const std::string& identifier) const;
    bool WriteDeviceState(const std::string& identifier, const std::string& text);

    // Read with repairs: bytes that are not UTF-8 replaced by U+FFFD, a member of the wrong kind at
    // its default, an entry that is no object left out; no servers when the file is no such list.
    std::vector<ServerRecord> ReadServers() const;
    bool WriteServers(const std::vector<ServerRecord>& servers);
    // Right after the start: a list read with repairs is moved aside and stored as read, so that the
    // next read finds it as it stands. What was found, for the user, once; empty when the list is
    // absent or read as it stands. One that cannot be read stays as it is until it is next written.
    std::string StoreServersAsRead();

private:
    static std::string ServersText(const std::vector<ServerRecord>& servers);
    std::string PathOf(const std::string& file) const;
    // `asStored` tells whether the file's current text holds its document as it stands (by default:
    // it is a JSON text); what does not is moved aside first.
    bool Write(const std::string& file, const std::string& text,
               const std::function<bool(const std::string&)>& asStored = {});

    mutable std::mutex _mutex;
};

inline constexpr const char* ApplicationStateDocument = "ApplicationState.json";
inline constexpr const char* ApplicationWindowDocument = "ApplicationWindow.json";
inline constexpr const char* GlobalSettingsDocument = "GlobalSettings.json";
inline constexpr const char* ModuleSettingsDocument = "ModuleSettings.json";

} // namespace tessaro
