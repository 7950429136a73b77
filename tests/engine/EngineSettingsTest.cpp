/*
 * Drives the engine's root object and checks what its settings calls leave on disk and give back.
 * The fixture points XDG_CONFIG_HOME at a temporary folder before a test body runs, so the roots
 * made here, and the helper process started from here, read and write in the same place. Documents
 * go in as text and must come back as that text, across processes too. The server list also feeds
 * the device list, and the last test runs a headless server on a thread while a second root
 * connects to it over loopback.
 */
#include "EngineTestSupport.h"
#include "support/WaitUntil.h"

#include "engine/tessarobackendImports.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A loopback port the system just handed out and took back, so that tests running at once (the two
// sanitizer builds of this one among them) do not meet on it.
int FreePort()
{
    // Close-on-exec keeps the descriptor out of child processes such as the one RunWriter starts.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address still has port 0 here, which makes bind pick a free one; getsockname then writes
    // the chosen port back into the same structure. It runs only if bind succeeded.
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(fd);
    // The port is stored in network byte order, hence ntohs. A result of 0 means that no port was
    // found, so callers test for it.
    return bound ? ntohs(address.sin_port) : 0;
}

// Runs the helper that lies beside the test binary and returns what it printed. The child inherits
// this process's environment, and with it the test's own settings folder. The exit code is written
// only when the caller passes a place for it.
QString RunWriter(const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/EngineDocumentWriter"), arguments);
    process.waitForFinished(20000);
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

using EngineSettings = EngineTest;

TEST_F(EngineSettings, ADocumentNeverStoredReadsAsNullAndTheFolderExists)
{
    Tessaro root;
    EXPECT_EQ(root.GetApplicationStateConfig(), QStringLiteral("null"));
    EXPECT_EQ(root.GetGlobalSettingsConfig(), QStringLiteral("null"));
    EXPECT_EQ(root.GetDockWindowConfig(), QStringLiteral("null"));
    EXPECT_EQ(root.GetDeviceStateConfig(QStringLiteral("test-signal-0")), QStringLiteral("null"));
    const QString path = root.GetSettingsPath();
    EXPECT_EQ(path, SettingsFolder());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(EngineSettings, DocumentsOutliveTheProcessThatStoredThem)
{
    int exitCode = -1;
    // Line breaks, indentation and non-ASCII letters are there on purpose: a store that parsed and
    // rewrote the JSON, or lost the encoding, would fail the exact comparison below.
    const QString global = QStringLiteral("{\n  \"Volume\": 42,\n  \"Name\": \"\u00e9t\u00e9\"\n}");
    RunWriter({QStringLiteral("set"), QStringLiteral("global"), global}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    Tessaro root;
    EXPECT_EQ(root.GetGlobalSettingsConfig(), global);

    // The other direction: this process stores and the helper reads. The identifier is a file
    // path, which has to work as a plain key, and a different path must still read as "null".
    root.SetDeviceStateConfig(QStringLiteral("/tmp/rec_7100000HZ.wav"), QStringLiteral("{\"Lna\": 3}"));
    EXPECT_EQ(RunWriter({QStringLiteral("get"), QStringLiteral("/tmp/rec_7100000HZ.wav")}),
              QStringLiteral("{\"Lna\": 3}"));
    EXPECT_EQ(RunWriter({QStringLiteral("get"), QStringLiteral("/tmp/other.wav")}), QStringLiteral("null"));
}

TEST_F(EngineSettings, TheDockingLayoutReadsBackAsOneObject)
{
    Tessaro root;
    // The inner "$type" and "Id" keys belong to the layout. The engine wraps this text with the
    // version, so reading back gives {"Version": "0", "Layout": {...}} and not the bare layout.
    const QString layout = QStringLiteral("{\"$type\":\"RootDock\",\"Id\":\"Root\",\"Proportion\":0.5}");
    EXPECT_TRUE(root.SetDockWindowConfig(layout, QStringLiteral("0")));
    const QString joined = root.GetDockWindowConfig();
    const QJsonDocument document = QJsonDocument::fromJson(joined.toUtf8());
    ASSERT_TRUE(document.isObject()) << joined.toStdString();
    EXPECT_EQ(document.object().value(QStringLiteral("Version")).toString(), QStringLiteral("0"));
    EXPECT_EQ(document.object().value(QStringLiteral("Layout")).toObject().value(QStringLiteral("Id")).toString(),
              QStringLiteral("Root"));
    EXPECT_TRUE(joined.contains(layout)); // the layout exactly as it was written

    // A reset layout is stored as "null" and comes back inside the object.
    EXPECT_TRUE(root.SetDockWindowConfig(QStringLiteral("null"), QStringLiteral("0")));
    // isNull is also distinct from a missing key here: value() would give Undefined for that, and
    // the check would fail.
    EXPECT_TRUE(
        QJsonDocument::fromJson(root.GetDockWindowConfig().toUtf8()).object().value(QStringLiteral("Layout")).isNull());

    // A layout that is no JSON text is refused, and the stored one stays.
    EXPECT_THROW(root.SetDockWindowConfig(QStringLiteral("{broken"), QStringLiteral("0")), EngineError);
    EXPECT_TRUE(root.GetDockWindowConfig().contains(QStringLiteral("\"Layout\": null")));
}

TEST_F(EngineSettings, FilesArePrivateAndNeverNamedAfterAnIdentifier)
{
    Tessaro root;
    root.SetApplicationStateConfig(QStringLiteral("{}"));
    // Used as a path from one level below the settings folder, this identifier would land directly
    // in the configuration folder, which is where the check for "/escape" looks.
    root.SetDeviceStateConfig(QStringLiteral("../../escape"), QStringLiteral("{\"A\": 1}"));
    root.SetDeviceStateConfig(QStringLiteral("host:1234;user=x"), QStringLiteral("{\"B\": 2}"));
    EXPECT_EQ(root.GetDeviceStateConfig(QStringLiteral("../../escape")), QStringLiteral("{\"A\": 1}"));
    EXPECT_EQ(root.GetDeviceStateConfig(QStringLiteral("host:1234;user=x")), QStringLiteral("{\"B\": 2}"));
    EXPECT_FALSE(QFileInfo::exists(ConfigFolder() + QStringLiteral("/escape")));
    // Searches from the configuration folder, one level above the settings folder, and includes
    // hidden files, so that a file written beside the settings would be found as well.
    QDirIterator files(ConfigFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString file = files.next();
        ++count;
        EXPECT_FALSE(file.contains(QStringLiteral("escape")) || file.contains(QStringLiteral("host")));
        struct stat info
        {
        };
        ASSERT_EQ(stat(file.toUtf8().constData(), &info), 0);
        // The mask leaves the permission bits: read and write for the owner, nothing for group and
        // others.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file.toStdString();
    }
    // One file for the application state and one for each of the two devices. The count also
    // proves that the loop above ran and that the two identifiers did not share a file.
    EXPECT_EQ(count, 3);
}

TEST_F(EngineSettings, TheServerListKeepsItsOrderAndJoinsTheDeviceList)
{
    Tessaro root;
    root.Start();
    {
        // The list and its servers end with this block, so what is read back afterwards can't
        // depend on them.
        TessaroServerList list;
        for (int i = 0; i < 2; ++i) {
            tessaro_server_t server;
            server.set_display_name(i == 0 ? QStringLiteral("Shack") : QStringLiteral("Club"));
            server.set_host_name(QStringLiteral("localhost"));
            server.set_ip_address(QStringLiteral("127.0.0.1"));
            // The ports become 50001 and 50002, and only the second server has nzeph set, so a
            // swapped order shows in the checks below.
            server.set_port(static_cast<std::uint16_t>(50001 + i));
            server.set_user_name(QStringLiteral(""));
            server.set_password(QString::fromLatin1(QByteArray(64, 'a')));
            server.set_nzeph(i == 1);
            list.AddLast(server);
        }
        EXPECT_TRUE(root.SetConfigServerList(list));
    }
    TessaroServerList stored = root.GetConfigServerList();
    ASSERT_EQ(stored.Count(), 2u);
    tessaro_server_t first = stored.Get(stored.First());
    tessaro_server_t second = stored.Get(stored.Next(stored.First()));
    EXPECT_EQ(first.display_name(), QStringLiteral("Shack"));
    EXPECT_EQ(second.port(), 50002);
    EXPECT_TRUE(second.nzeph());
    EXPECT_EQ(first.password().size(), 64);

    // Without asking the network: one entry per streaming mode of each configured server.
    root.SetGlobalSettingsConfig(QStringLiteral("{\"DeviceDiscoveryEnabled\": false}"));
    root.RefreshDeviceList(true);
    TessaroDeviceList devices = root.GetDeviceList();
    // Three entries of the engine's own plus two servers with three streaming modes each: 3 + 2 *
    // 3 = 9.
    EXPECT_EQ(devices.Count(), 9u);
    // A configured server that nothing answers for: not responding.
    std::uint64_t id = 0;
    EXPECT_EQ(root.OpenDevice(QStringLiteral("SERVER"), TessaroDeviceType::NetworkIqDevice,
                              QStringLiteral("host=127.0.0.1;port=1,source=0"), 0, id),
              ITessaroDevice::OpenResult::SourceRemoteServerNotResponding);
    // A refused open must leave the caller's id at 0, the value it started with.
    EXPECT_EQ(id, 0u);

    TessaroServerList empty;
    EXPECT_TRUE(root.SetConfigServerList(empty));
    EXPECT_EQ(root.GetConfigServerList().Count(), 0u);
}

TEST_F(EngineSettings, AnUnreadableServerListReadsAsEmptyAndIsKeptAsideWhenItIsReplaced)
{
    Tessaro root;
    // Nothing has been stored yet, and opening a file for writing does not create the folders
    // above it.
    QDir().mkpath(SettingsFolder());
    QFile file(SettingsFolder() + QStringLiteral("/Servers.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"Servers\": [{\"Port\": \"not a number\"");
    // Closing flushes the buffered text, so the engine sees the broken document in full.
    file.close();
    EXPECT_EQ(root.GetConfigServerList().Count(), 0u);
    // Reading alone must not move the broken file; the copy appears only once a new list is stored
    // over it, and then exactly once.
    EXPECT_TRUE(QDir(SettingsFolder()).entryList({QStringLiteral("Servers.json.corrupt-*")}).isEmpty());
    TessaroServerList empty;
    EXPECT_TRUE(root.SetConfigServerList(empty));
    EXPECT_EQ(QDir(SettingsFolder()).entryList({QStringLiteral("Servers.json.corrupt-*")}).size(), 1);
}

TEST_F(EngineSettings, TheHeadlessServerServesAnotherRootAndEnds)
{
    Tessaro root;
    root.Start();
    const int port = FreePort();
    ASSERT_NE(port, 0);
    // Three seconds to serve in, longer in the slower sanitizer builds.
    TessaroStringList args;
    for (const QString& arg :
         {QStringLiteral("--server"), QStringLiteral("--port=%1").arg(port), QStringLiteral("--discovery-port=0"),
          QStringLiteral("--duration=%1").arg(TestWait::Scaled(3s).count())})
        args.AddLast(arg);
    // Execute blocks until the duration has passed, so it gets a thread. The lambda holds
    // references to root and args, which therefore have to live until the join.
    std::thread server([&] { root.GetServerManager().Execute(args); });

    // A second root opens the served Test Signal Receiver as a network receiver.
    Tessaro client;
    std::uint64_t id = 0;
    const QString address = QStringLiteral("host=127.0.0.1;port=%1,source=0").arg(port);
    auto result = ITessaroDevice::OpenResult::SourceRemoteServerNotResponding;
    // The server may not be listening yet when the first attempt is made. "Not responding"
    // therefore means try again, while a different result, good or bad, ends the wait and is
    // judged below.
    TestWait::WaitUntil(
        [&] {
            result = client.OpenDevice(QStringLiteral("NETWORK-ZEPH"), TessaroDeviceType::NetworkAudioDevice, address,
                                       0, id);
            return result != ITessaroDevice::OpenResult::SourceRemoteServerNotResponding;
        },
        3s);
    ASSERT_EQ(result, ITessaroDevice::OpenResult::NoFailure);
    EXPECT_NE(id, 0u);
    ITessaroDevice device = client.GetDevice(id);
    EXPECT_TRUE(device.GetHaveExclusiveControl());
    EXPECT_TRUE(device.GetSupportsNetworkStatistics());
    EXPECT_EQ(device.GetDeviceCenterFrequency(), 7'100'000u);
    client.CloseDevice(id);
    // Returns when the server's duration runs out by itself; nothing here tells it to stop.
    server.join();

    TessaroStringList bad;
    bad.AddLast(QStringLiteral("--server"));
    // Above 65535, the highest port number, so Execute has to throw and not cut the value down to
    // 16 bits.
    bad.AddLast(QStringLiteral("--port=70000"));
    EXPECT_THROW(root.GetServerManager().Execute(bad), EngineError);
}
