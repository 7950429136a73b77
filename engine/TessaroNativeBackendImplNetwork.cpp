/*
 * Copies the configured servers between the engine's own list type and Qt lists of Server, and
 * passes the headless server run and the build hash through to the engine. Reading and writing
 * mirror each other over the same seven fields, so a field added to Server has to go into both
 * loops or it is lost on a round trip. Both directions keep the order of the entries, and an empty
 * list stays empty.
 */
#include "engine/TessaroNativeBackendImpl.h"

#include "engine/TessaroRecords.h"

// Configured servers.

QList<ITessaroBackend::Server> TessaroNativeBackendImpl::GetConfigServerList()
{
    QList<Server> servers;
    TessaroServerList list = _tessaro.GetConfigServerList();
    for (TessaroListPosition position = list.First(); position; position = list.Next(position)) {
        tessaro_server_t record = list.Get(position);
        Server server;
        server.ipAddress = record.ip_address();
        server.hostName = record.host_name();
        server.displayName = record.display_name();
        server.userName = record.user_name();
        server.password = record.password();
        server.port = record.port();
        server.nZeph = record.nzeph();
        servers.append(server);
    }
    return servers;
}

void TessaroNativeBackendImpl::SetConfigServerList(const QList<Server>& configServerList)
{
    // The full list is built first and handed over in a single call after the loop.
    TessaroServerList list;
    for (const Server& server : configServerList) {
        tessaro_server_t record;
        record.set_display_name(server.displayName);
        record.set_host_name(server.hostName);
        record.set_ip_address(server.ipAddress);
        record.set_port(server.port);
        record.set_user_name(server.userName);
        record.set_password(server.password);
        record.set_nzeph(server.nZeph);
        list.AddLast(record);
    }
    _tessaro.SetConfigServerList(list);
}

QString TessaroNativeBackendImpl::StoreConfigServerListAsRead()
{
    return _tessaro.StoreConfigServerListAsRead();
}

// Headless server and build.

void TessaroNativeBackendImpl::ExecuteServer(const QStringList& arguments)
{
    // Execute() returns when the server ends, so this call blocks its thread until then.
    TessaroStringList list;
    for (const QString& argument : arguments)
        list.AddLast(argument);
    _tessaro.GetServerManager().Execute(list);
}

QString TessaroNativeBackendImpl::GetBuildHash()
{
    return _tessaro.GetBuildHash();
}
