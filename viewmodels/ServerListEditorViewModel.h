#pragma once

#include "engine/Command.h"
#include "engine/ViewModelBase.h"
#include "models/AvailableServerModel.h"

#include <QList>
#include <QString>
#include <cstdint>

class ITessaroBackend;

// The "Remote Devices" editor: the configured remote servers as entries, loaded from the engine and
// saved back, with edit fields that mirror the selected entry and write every edit straight into
// it. A typed password never leaves the editor: the engine gets its SHA-256 digest, and an entry
// with a stored digest shows "placeholder" until another password is typed. Entries keep what was
// typed (a name is plain text, never markup); ports are clamped into 1024..65535 by the Port
// setter and on saving. Names: ServerListEditorPropertyNames.h.
class ServerListEditorViewModel : public ViewModelBase
{
    Q_OBJECT

public:
    static constexpr std::int32_t MinPort = 1024;
    static constexpr std::int32_t MaxPort = 65535;
    static constexpr std::int32_t NewServerPort = 50000;

    // Loads the list at once.
    explicit ServerListEditorViewModel(ITessaroBackend* backend, QObject* parent = nullptr);

    // A copy of the entries, in order.
    QList<AvailableServerModel> AvailableServers() const { return _servers; }
    // Negative: nothing selected. A value at or past the end of the list is ignored.
    std::int32_t SelectedServerIndex() const { return _selectedServerIndex; }
    void SetSelectedServerIndex(std::int32_t value);

    QString DisplayName() const { return _displayName; }
    void SetDisplayName(const QString& value);
    QString HostName() const { return _hostName; }
    void SetHostName(const QString& value);
    QString IpAddress() const { return _ipAddress; }
    void SetIpAddress(const QString& value);
    QString UserName() const { return _userName; }
    void SetUserName(const QString& value);
    QString Password() const { return _password; }
    void SetPassword(const QString& value);
    std::int32_t Port() const { return _port; }
    void SetPort(std::int32_t value);
    bool NZeph() const { return _nZeph; }
    void SetNZeph(bool value);
    // What a connection test dials: the selected entry's IP address when it holds one, else its
    // host name; empty when nothing is selected.
    QString IPHostname() const;

    bool Modified() const { return _modified; }
    void SetModified(bool value);
    bool ServerSelected() const { return _serverSelected; }
    void SetServerSelected(bool value);
    bool CanTestServer() const { return _canTestServer; }
    void SetCanTestServer(bool value);

    Command* ResetButtonCommand() const { return _resetButtonCommand; }
    Command* DeleteServerCommand() const { return _deleteServerCommand; }

    void LoadConfigFile();
    void SaveConfigFile();
    void Reset();
    void AddServer();
    void DeleteServer();
    // Some entry has no display name, or neither a host name nor an IP address.
    bool CheckForEmptyEntries() const;
    void UpdateServerList();
    void UpdateCanTestServer();

    static constexpr const char* UnnamedServer = "Unnamed Server";
    static constexpr const char* PasswordPlaceholder = "placeholder";

private:
    AvailableServerModel* SelectedServer();
    const AvailableServerModel* SelectedServer() const;
    // Stores a changed edit field; when an entry is selected, `apply` writes it into the entry and
    // Modified is set.
    template <typename T, typename Apply> void Edit(T& field, const T& value, Apply apply);

    ITessaroBackend* _backend;
    QList<AvailableServerModel> _servers;
    std::int32_t _selectedServerIndex = 0;
    QString _displayName;
    QString _hostName;
    QString _ipAddress;
    QString _userName;
    QString _password;
    std::int32_t _port = 0;
    bool _nZeph = false;
    bool _modified = false;
    bool _serverSelected = false;
    bool _canTestServer = false;
    Command* _resetButtonCommand = nullptr;
    Command* _deleteServerCommand = nullptr;
};
