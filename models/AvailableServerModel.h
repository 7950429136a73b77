#pragma once

#include <QString>
#include <cstdint>

// One entry of the remote-server editor. Plain data.
class AvailableServerModel
{
public:
    std::int32_t Port = 0;
    QString DisplayName;
    // What the editor's list shows: the display name, or "Unnamed Server" while that is empty.
    QString DisplayNameList;
    QString IpAddress;
    QString HostName;
    QString UserName;
    // As typed; an entry read from the engine holds a placeholder when a digest is stored.
    QString Password;
    // The SHA-256 digest the engine keeps, or an empty text.
    QString HashedPassword;
    bool PasswordModified = false;
    // One of the maker's network receivers.
    bool NZeph = false;

    bool operator==(const AvailableServerModel&) const = default;
};
