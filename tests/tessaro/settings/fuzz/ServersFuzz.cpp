// The configured server list, "Servers.json" in the settings folder: any bytes read, with repairs, as
// a list of servers without the file being touched; the list is written and read back unchanged, and
// the file as it was is either written over (it held that list as it stands) or kept aside byte for
// byte.

#include "fuzz/FuzzSupport.h"
#include "tessaro/settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <tuple>

namespace {

bool Same(const tessaro::ServerRecord& a, const tessaro::ServerRecord& b)
{
    return std::tie(a.port, a.ip_address, a.host_name, a.display_name, a.user_name, a.password, a.nzeph) ==
           std::tie(b.port, b.ip_address, b.host_name, b.display_name, b.user_name, b.password, b.nzeph);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir config;
    static const bool set = setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1) == 0;
    FUZZ_CHECK(set && config.isValid(), "no settings folder");
    tessaro::SettingsStore store;
    QDir folder(QString::fromStdString(store.Folder()));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        folder.remove(name);
    const QByteArray input = FuzzSupport::Bytes(data, size);
    {
        QFile file(folder.filePath(QStringLiteral("Servers.json")));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(input) == input.size(), "cannot write the list");
    }

    const std::vector<tessaro::ServerRecord> servers = store.ReadServers();
    FUZZ_CHECK(folder.entryList(QDir::Files | QDir::Hidden) == QStringList{QStringLiteral("Servers.json")} &&
                   FuzzSupport::ReadAll(folder.filePath(QStringLiteral("Servers.json")).toStdString()) == input,
               "the list is changed by reading it");
    FUZZ_CHECK(store.WriteServers(servers), "the list is not written");
    const std::vector<tessaro::ServerRecord> again = store.ReadServers();
    FUZZ_CHECK(again.size() == servers.size() &&
                   std::equal(again.begin(), again.end(), servers.begin(), servers.end(), &Same),
               "the list changes as it is stored");
    QStringList aside = folder.entryList({QStringLiteral("Servers.json.corrupt-*")}, QDir::Files | QDir::Hidden);
    FUZZ_CHECK(aside.size() <= 1, "the list is kept aside more than once");
    if (!aside.isEmpty())
        FUZZ_CHECK(FuzzSupport::ReadAll(folder.filePath(aside.front()).toStdString()) == input,
                   "the list is not kept aside as it was");
    return 0;
}
