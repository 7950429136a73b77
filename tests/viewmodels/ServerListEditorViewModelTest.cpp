/*
 * Drives the server list editor against a recording backend preset with three entries, and once
 * against the real engine. A case changes the selected entry through the setters, reads the effect
 * in AvailableServers(), then saves and looks at what reached backend.ConfigServerList. The editor
 * takes the backend's list in when it is built and again on its reset command, so a case that
 * needs other entries replaces the list before one of these. Indices in the checks follow the
 * order in which SetUp lists the entries.
 */
#include "viewmodels/ServerListEditorViewModel.h"

#include "engine/CryptoSha256.h"
#include "engine/EngineTestSupport.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "support/RecordingTessaroBackend.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using Server = ITessaroBackend::Server;

namespace {

// A password saved in an earlier session. Having its own text lets the checks tell a digest that
// was kept from one hashed anew.
const QString StoredDigest = CryptoSha256::Sha256(QStringLiteral("old secret"));

// Builds one backend entry. A password left out arrives as a null QString and is replaced, so no
// entry carries a null text.
Server Record(const QString& name, const QString& ip, const QString& host, std::uint16_t port,
              const QString& password = QString())
{
    Server server;
    server.displayName = name;
    server.ipAddress = ip;
    server.hostName = host;
    server.port = port;
    server.userName = QStringLiteral("");
    server.password = password.isNull() ? QStringLiteral("") : password;
    return server;
}

class ServerList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Entry 0 has both addresses and a digest, entry 1 has neither IP address nor password,
        // and entry 2 has a port below the editor's minimum of 1024.
        backend.ConfigServerList = {Record("Shack", "192.168.1.20", "shack.local", 50000, StoredDigest),
                                    Record("Club", "", "club.example.org", 50001),
                                    Record("Old", "", "old.example.org", 80)};
    }

    // Made anew with the fixture for each test. The editors hold a pointer to it and are locals of
    // the test body, so they are gone before it is.
    RecordingTessaroBackend backend;
};

} // namespace

// Takes entry 0 through three saves: untouched, with a new password, and with the password
// cleared.
TEST_F(ServerList, PasswordsLeaveTheEditorOnlyAsDigests)
{
    ServerListEditorViewModel editor(&backend);
    ASSERT_EQ(editor.AvailableServers().size(), 3);
    // Entry 0 is selected from the start. Its digest shows as a fixed placeholder, while entry 1,
    // which has no password, shows an empty text.
    EXPECT_EQ(editor.Password(), "placeholder");
    EXPECT_EQ(editor.AvailableServers().at(0).HashedPassword, StoredDigest);
    EXPECT_EQ(editor.AvailableServers().at(1).Password, "");
    EXPECT_FALSE(editor.Modified());

    // Untouched: the stored digest as it was.
    editor.SaveConfigFile();
    // Saving must neither hash the placeholder nor hash the stored digest a second time; either
    // would lock the user out of the server.
    EXPECT_EQ(backend.ConfigServerList.at(0).password, StoredDigest);
    EXPECT_EQ(backend.ConfigServerList.at(1).password, "");

    editor.SetPassword(QStringLiteral("new secret"));
    EXPECT_TRUE(editor.Modified());
    editor.SaveConfigFile();
    EXPECT_EQ(backend.ConfigServerList.at(0).password, CryptoSha256::Sha256(QStringLiteral("new secret")));
    // SHA-256 gives 32 bytes, which are 64 hexadecimal digits.
    EXPECT_EQ(backend.ConfigServerList.at(0).password.size(), 64);

    // A cleared password is saved as an empty text, not as the digest of an empty text.
    editor.SetPassword(QString());
    editor.SaveConfigFile();
    EXPECT_EQ(backend.ConfigServerList.at(0).password, "");
    for (const Server& saved : backend.ConfigServerList)
        EXPECT_NE(saved.password, "new secret");
}

TEST_F(ServerList, ANewEntryIsAnUnnamedServerOnPort50000)
{
    ServerListEditorViewModel editor(&backend);
    // Club and Old have no IP address and still count as complete, because they have a name and a
    // host name.
    EXPECT_FALSE(editor.CheckForEmptyEntries());
    editor.AddServer();
    // The three preset entries take 0 to 2. The new one is appended and selected, so the setters
    // below act on it.
    EXPECT_EQ(editor.SelectedServerIndex(), 3);
    const AvailableServerModel added = editor.AvailableServers().at(3);
    EXPECT_EQ(added.DisplayNameList, "Unnamed Server");
    EXPECT_EQ(added.Port, 50000);
    EXPECT_EQ(editor.Port(), 50000);
    EXPECT_TRUE(editor.CheckForEmptyEntries());
    // There is neither an IP address nor a host name to connect to yet.
    EXPECT_FALSE(editor.CanTestServer());
    EXPECT_TRUE(editor.ServerSelected());
    EXPECT_TRUE(editor.Modified());

    editor.SetDisplayName(QStringLiteral("<b>Attic</b>"));
    EXPECT_EQ(editor.AvailableServers().at(3).DisplayNameList, "<b>Attic</b>");
    editor.SetDisplayName(QString());
    EXPECT_EQ(editor.AvailableServers().at(3).DisplayNameList, "Unnamed Server");

    // A host name is enough for a connection test even while the entry has no name.
    editor.SetHostName(QStringLiteral("attic"));
    EXPECT_TRUE(editor.CanTestServer());
    editor.SetDisplayName(QStringLiteral("Attic"));
    EXPECT_FALSE(editor.CheckForEmptyEntries());
}

TEST_F(ServerList, PortsAreClampedByTheSetterAndOnSaving)
{
    ServerListEditorViewModel editor(&backend);
    // 80 is raised to 1024 and 70000 lowered to 65535. Cut to 16 bits instead, 70000 would become
    // 4464.
    editor.SetPort(80);
    EXPECT_EQ(editor.Port(), 1024);
    EXPECT_EQ(editor.AvailableServers().at(0).Port, 1024);
    editor.SetPort(70000);
    EXPECT_EQ(editor.Port(), 65535);

    // An entry kept as loaded (port 80) is saved clamped, never wrapped.
    EXPECT_EQ(editor.AvailableServers().at(2).Port, 80);
    // Selecting an entry does not clamp its port. This one has a host name, yet it cannot be
    // tested while its port is 80.
    editor.SetSelectedServerIndex(2);
    EXPECT_FALSE(editor.CanTestServer());
    editor.SaveConfigFile();
    EXPECT_EQ(backend.ConfigServerList.at(0).port, 65535);
    EXPECT_EQ(backend.ConfigServerList.at(2).port, 1024);
}

TEST_F(ServerList, TheAddressToTestIsAnIpv4AddressFoundAnywhereElseTheHostName)
{
    struct Case
    {
        const char* ip;
        const char* expected;
    };
    const Case cases[] = {
        {"192.168.1.20", "192.168.1.20"}, {"", "host.local"},           {"host-10.0.0.1", "host-10.0.0.1"},
        {"1.2.3", "host.local"},          {"1234.5.6.7", "1234.5.6.7"}, {"10.0.0.256", "10.0.0.256"},
        {"a.b.c.d", "host.local"},        {"fe80::1", "host.local"},
    };
    backend.ConfigServerList = {Record("One", "", "host.local", 50000)};
    ServerListEditorViewModel editor(&backend);
    for (const Case& c : cases) {
        editor.SetIpAddress(QString::fromLatin1(c.ip));
        EXPECT_EQ(editor.IPHostname(), c.expected) << c.ip;
    }
    // Index -1 clears the selection, which leaves no address to test.
    editor.SetSelectedServerIndex(-1);
    EXPECT_EQ(editor.IPHostname(), "");
    EXPECT_FALSE(editor.ServerSelected());
}

TEST_F(ServerList, DeletingSelectsTheEntryBefore)
{
    ServerListEditorViewModel editor(&backend);
    editor.SetSelectedServerIndex(2);
    // Index 3 is past the end of three entries, so the selection stays at 2.
    editor.SetSelectedServerIndex(3);
    EXPECT_EQ(editor.SelectedServerIndex(), 2);
    editor.DeleteServerCommand()->Execute();
    EXPECT_EQ(editor.SelectedServerIndex(), 1);
    EXPECT_EQ(editor.DisplayName(), "Club");

    // Reset drops the editor's edits and reads the backend's list again, which now holds a single
    // entry.
    backend.ConfigServerList = {Record("Only", "", "only.local", 50000)};
    editor.ResetButtonCommand()->Execute();
    EXPECT_EQ(editor.SelectedServerIndex(), 0);
    EXPECT_FALSE(editor.Modified());
    // With no entry before it to select, deleting the last one leaves nothing selected.
    editor.DeleteServer();
    EXPECT_TRUE(editor.AvailableServers().isEmpty());
    EXPECT_FALSE(editor.ServerSelected());
    EXPECT_FALSE(editor.CanTestServer());
    EXPECT_TRUE(editor.Modified());

    // Nothing selected: edits reach no entry and delete does nothing.
    editor.SetHostName(QStringLiteral("nowhere"));
    editor.DeleteServer();
    EXPECT_TRUE(editor.AvailableServers().isEmpty());
}

class ServerListOnTheEngine : public EngineTest
{
};

// Saves through one editor and reads back through two more, so that a second save of loaded data
// is covered too.
TEST_F(ServerListOnTheEngine, ASavedListReadsBackTheSame)
{
    TessaroNativeBackendImpl engine;
    {
        // This editor ends with the block, so the later ones can get the entries only from the
        // engine.
        ServerListEditorViewModel editor(&engine);
        EXPECT_TRUE(editor.AvailableServers().isEmpty());
        editor.AddServer();
        editor.SetDisplayName(QStringLiteral("Shack"));
        editor.SetIpAddress(QStringLiteral("192.168.1.20"));
        editor.SetUserName(QStringLiteral("op"));
        editor.SetPassword(QStringLiteral("secret"));
        editor.SetNZeph(true);
        editor.AddServer();
        editor.SetDisplayName(QStringLiteral("Club"));
        editor.SetHostName(QStringLiteral("club.example.org"));
        editor.SetPort(50001);
        editor.SaveConfigFile();
    }
    ServerListEditorViewModel first(&engine);
    // Saves the list as loaded. The digest must come through this second save unchanged.
    first.SaveConfigFile();
    ServerListEditorViewModel second(&engine);
    ASSERT_EQ(second.AvailableServers().size(), 2);
    EXPECT_EQ(second.AvailableServers(), first.AvailableServers());
    const AvailableServerModel shack = second.AvailableServers().at(0);
    EXPECT_EQ(shack.DisplayName, "Shack");
    EXPECT_EQ(shack.UserName, "op");
    EXPECT_TRUE(shack.NZeph);
    EXPECT_EQ(shack.HashedPassword, CryptoSha256::Sha256(QStringLiteral("secret")));
    EXPECT_EQ(shack.Password, "placeholder");
    EXPECT_EQ(second.AvailableServers().at(1).Port, 50001);
    EXPECT_EQ(second.AvailableServers().at(1).HashedPassword, "");
}
