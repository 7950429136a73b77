/*
 * Edits a list of remote servers held in memory: LoadConfigFile fills it from the backend, and
 * nothing goes back until SaveConfigFile runs. UpdateServerList copies the selected entry into the
 * edit fields, and the field setters go through Edit, which writes a change back to that entry and
 * sets Modified. The selection is just an index that SelectedServer checks on each call, so code
 * that changes the list or the index has to get UpdateServerList run afterwards to bring fields
 * and flags back in step.
 */
#include "viewmodels/ServerListEditorViewModel.h"

#include "engine/CryptoSha256.h"
#include "engine/ITessaroBackend.h"
#include "viewmodels/ServerListEditorPropertyNames.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

QString ListName(const QString& displayName)
{
    return displayName.isEmpty() ? QString::fromLatin1(ServerListEditorViewModel::UnnamedServer) : displayName;
}

// The engine takes no null texts: an absent text goes as an empty one.
QString NonNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Four dotted groups of one to three digits anywhere in the text.
bool ContainsIpv4Address(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}"));
    return pattern.match(text).hasMatch();
}

} // namespace

ServerListEditorViewModel::ServerListEditorViewModel(ITessaroBackend* backend, QObject* parent)
    : ViewModelBase(parent), _backend(backend)
{
    // The index starts at 0, so this load already selects the first entry when the backend has
    // one.
    LoadConfigFile();
    _resetButtonCommand = new Command([this](const QVariant&) { Reset(); }, {}, this);
    _deleteServerCommand = new Command([this](const QVariant&) { DeleteServer(); }, {}, this);
}

// The pointer goes into the list's own storage: use it at once, as appending, removing or
// reloading entries invalidates it. The non-const index operator also detaches the list, so copies
// handed out by AvailableServers() do not change with later edits.
AvailableServerModel* ServerListEditorViewModel::SelectedServer()
{
    return _selectedServerIndex >= 0 && _selectedServerIndex < _servers.size() ? &_servers[_selectedServerIndex]
                                                                               : nullptr;
}

const AvailableServerModel* ServerListEditorViewModel::SelectedServer() const
{
    return const_cast<ServerListEditorViewModel*>(this)->SelectedServer();
}

void ServerListEditorViewModel::SetSelectedServerIndex(std::int32_t value)
{
    // Only the upper bound is refused: -1 passes and clears the selection flags through
    // UpdateServerList. An unchanged index is not skipped, because AddServer on an empty list sets
    // 0 over 0 and still needs the fields filled.
    if (value >= _servers.size())
        return;
    _selectedServerIndex = value;
    RaisePropertyChanged(ServerListEditorProperty::SelectedServerIndex);
    UpdateServerList();
}

QString ServerListEditorViewModel::IPHostname() const
{
    const AvailableServerModel* server = SelectedServer();
    if (!server)
        return QString();
    return ContainsIpv4Address(server->IpAddress) ? server->IpAddress : server->HostName;
}

void ServerListEditorViewModel::SetModified(bool value)
{
    SetField(_modified, value, ServerListEditorProperty::Modified);
}

void ServerListEditorViewModel::SetServerSelected(bool value)
{
    SetField(_serverSelected, value, ServerListEditorProperty::ServerSelected);
}

void ServerListEditorViewModel::SetCanTestServer(bool value)
{
    SetField(_canTestServer, value, ServerListEditorProperty::CanTestServer);
}

template <typename T, typename Apply> void ServerListEditorViewModel::Edit(T& field, const T& value, Apply apply)
{
    if (field == value)
        return;
    // Stored before apply raises anything, so a listener that writes the same value back stops at
    // the comparison above. With nothing selected the value stays in the edit field alone, without
    // a notification.
    field = value;
    if (AvailableServerModel* server = SelectedServer()) {
        apply(*server);
        SetModified(true);
    }
}

void ServerListEditorViewModel::SetDisplayName(const QString& value)
{
    Edit(_displayName, value, [this, &value](AvailableServerModel& server) {
        server.DisplayName = value;
        // Only the list label gets the fallback name; DisplayName stays empty, so
        // CheckForEmptyEntries still reports the entry.
        server.DisplayNameList = ListName(value);
        RaisePropertyChanged(ServerListEditorProperty::DisplayName);
        RaisePropertyChanged(ServerListEditorProperty::AvailableServers);
        UpdateServerList();
    });
}

void ServerListEditorViewModel::SetHostName(const QString& value)
{
    Edit(_hostName, value, [this, &value](AvailableServerModel& server) {
        // Written before the notifications, because IPHostname() reads the entry and not the edit
        // field.
        server.HostName = value;
        RaisePropertyChanged(ServerListEditorProperty::HostName);
        RaisePropertyChanged(ServerListEditorProperty::IPHostname);
        UpdateCanTestServer();
    });
}

void ServerListEditorViewModel::SetIpAddress(const QString& value)
{
    Edit(_ipAddress, value, [this, &value](AvailableServerModel& server) {
        server.IpAddress = value;
        RaisePropertyChanged(ServerListEditorProperty::IpAddress);
        RaisePropertyChanged(ServerListEditorProperty::IPHostname);
        UpdateCanTestServer();
    });
}

void ServerListEditorViewModel::SetPort(std::int32_t value)
{
    // Tested before clamping so that an out-of-range port loaded from the backend survives being
    // set again: a stored 80 stays 80, where clamping first would turn it into 1024 and set
    // Modified.
    if (value == _port)
        return;
    const std::int32_t port = std::clamp(value, MinPort, MaxPort);
    // Compared again once clamped: 80 typed over 1024 changes nothing.
    Edit(_port, port, [this, port](AvailableServerModel& server) {
        server.Port = port;
        RaisePropertyChanged(ServerListEditorProperty::Port);
        UpdateCanTestServer();
    });
}

void ServerListEditorViewModel::SetNZeph(bool value)
{
    Edit(_nZeph, value, [this, value](AvailableServerModel& server) {
        server.NZeph = value;
        RaisePropertyChanged(ServerListEditorProperty::NZeph);
    });
}

void ServerListEditorViewModel::SetUserName(const QString& value)
{
    Edit(_userName, value, [this, &value](AvailableServerModel& server) {
        server.UserName = value;
        RaisePropertyChanged(ServerListEditorProperty::UserName);
        UpdateCanTestServer();
    });
}

void ServerListEditorViewModel::SetPassword(const QString& value)
{
    Edit(_password, value, [this, &value](AvailableServerModel& server) {
        server.Password = value;
        // Makes SaveConfigFile digest the typed text instead of passing the stored digest on;
        // clearing the field therefore removes the password.
        server.PasswordModified = true;
        RaisePropertyChanged(ServerListEditorProperty::Password);
        UpdateCanTestServer();
    });
}

void ServerListEditorViewModel::LoadConfigFile()
{
    const QList<ITessaroBackend::Server> stored = _backend->GetConfigServerList();
    _servers.clear();
    for (const ITessaroBackend::Server& record : stored) {
        AvailableServerModel server;
        server.DisplayName = record.displayName;
        server.DisplayNameList = record.displayName;
        server.IpAddress = record.ipAddress;
        server.HostName = record.hostName;
        server.Port = record.port;
        server.UserName = record.userName;
        // Kept apart from the shown text so that saving can return the digest unchanged while
        // PasswordModified is false.
        server.HashedPassword = record.password;
        server.NZeph = record.nZeph;
        // The digest itself is never shown.
        server.Password = record.password.isEmpty() ? QString() : QString::fromLatin1(PasswordPlaceholder);
        server.PasswordModified = false;
        _servers.append(server);
    }
    UpdateServerList();
    SetModified(false);
}

void ServerListEditorViewModel::SaveConfigFile()
{
    QList<ITessaroBackend::Server> records;
    records.reserve(_servers.size());
    for (const AvailableServerModel& server : _servers) {
        ITessaroBackend::Server record;
        record.ipAddress = NonNull(server.IpAddress);
        record.hostName = NonNull(server.HostName);
        record.displayName = NonNull(server.DisplayName);
        // Clamped, never wrapped: 70000 is kept as 65535.
        record.port = static_cast<std::uint16_t>(std::clamp(server.Port, MinPort, MaxPort));
        record.nZeph = server.NZeph;
        record.userName = NonNull(server.UserName);
        // Three outcomes: a newly typed password is digested, an untouched one keeps its stored
        // digest, and a cleared or absent one is saved as empty. The placeholder is not digested,
        // since loading it leaves PasswordModified false. The entries themselves do not change
        // here, so a second save digests the same typed text to the same result.
        if (server.PasswordModified && !server.Password.isEmpty())
            record.password = CryptoSha256::Sha256(server.Password);
        else if (!server.PasswordModified && !server.HashedPassword.isEmpty())
            record.password = server.HashedPassword;
        else
            record.password = QStringLiteral("");
        records.append(record);
    }
    _backend->SetConfigServerList(records);
}

void ServerListEditorViewModel::Reset()
{
    LoadConfigFile();
    // With an empty list the index is left alone, as LoadConfigFile has already cleared the
    // selection flags.
    if (!_servers.isEmpty()) {
        _selectedServerIndex = 0;
        RaisePropertyChanged(ServerListEditorProperty::SelectedServerIndex);
        UpdateServerList();
    }
    RaisePropertyChanged(ServerListEditorProperty::AvailableServers);
}

void ServerListEditorViewModel::AddServer()
{
    AvailableServerModel server;
    // The display name itself stays empty, so CheckForEmptyEntries reports the new entry until it
    // is given a name and a host name or IP address.
    server.DisplayNameList = QString::fromLatin1(UnnamedServer);
    server.Port = NewServerPort;
    _servers.append(server);
    RaisePropertyChanged(ServerListEditorProperty::AvailableServers);
    SetSelectedServerIndex(static_cast<std::int32_t>(_servers.size() - 1));
    SetModified(true);
}

void ServerListEditorViewModel::DeleteServer()
{
    if (!SelectedServer())
        return;
    const std::int32_t oldIndex = _selectedServerIndex;
    _servers.removeAt(oldIndex);
    RaisePropertyChanged(ServerListEditorProperty::AvailableServers);
    // Needed when the only entry was removed: the list is then empty, the setter below refuses
    // index 0, and this call is what clears ServerSelected and CanTestServer. Otherwise the setter
    // refreshes again for the entry before the removed one, or for the new first entry: removing
    // index 2 selects 1, removing 0 selects 0.
    UpdateServerList();
    SetSelectedServerIndex(oldIndex > 0 ? oldIndex - 1 : 0);
    SetModified(true);
}

// An empty list gives false. One host name or IP address is enough, but the display name is
// required.
bool ServerListEditorViewModel::CheckForEmptyEntries() const
{
    return std::any_of(_servers.cbegin(), _servers.cend(), [](const AvailableServerModel& server) {
        return server.DisplayName.isEmpty() || (server.HostName.isEmpty() && server.IpAddress.isEmpty());
    });
}

void ServerListEditorViewModel::UpdateServerList()
{
    const AvailableServerModel* server = SelectedServer();
    if (!server) {
        _serverSelected = false;
        _canTestServer = false;
        RaisePropertyChanged(ServerListEditorProperty::ServerSelected);
        RaisePropertyChanged(ServerListEditorProperty::CanTestServer);
        return;
    }
    // All fields are copied before the first notification, so listeners see one entry's values
    // together and the pointer is not used after they have run. Assigning directly instead of
    // through the setters keeps a mere change of selection from setting Modified.
    _displayName = server->DisplayName;
    _ipAddress = server->IpAddress;
    _hostName = server->HostName;
    _port = server->Port;
    _userName = server->UserName;
    _password = server->Password;
    _nZeph = server->NZeph;
    for (QLatin1StringView name :
         {ServerListEditorProperty::DisplayName, ServerListEditorProperty::HostName,
          ServerListEditorProperty::IpAddress, ServerListEditorProperty::Port, ServerListEditorProperty::IPHostname,
          ServerListEditorProperty::UserName, ServerListEditorProperty::Password, ServerListEditorProperty::NZeph})
        RaisePropertyChanged(name);
    _serverSelected = true;
    RaisePropertyChanged(ServerListEditorProperty::ServerSelected);
    UpdateCanTestServer();
}

void ServerListEditorViewModel::UpdateCanTestServer()
{
    const AvailableServerModel* server = SelectedServer();
    if (!server)
        return;
    // Checks the entry's port again because loading does not clamp it: a stored 80 makes this
    // false until the port is changed. The address may be any text that is not empty.
    _canTestServer = (!server->IpAddress.isEmpty() || !server->HostName.isEmpty()) && server->Port >= MinPort &&
                     server->Port <= MaxPort;
    RaisePropertyChanged(ServerListEditorProperty::CanTestServer);
}
