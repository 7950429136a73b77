/*
 * Tests the two ways a server gets into an engine's device list, by announcing itself on the
 * network and by a record in the settings store, and then the server's firmware endpoint. The
 * first two tests write settings, call RefreshDeviceList and read the linked list afterwards, so a
 * setting must be stored before the refresh that is to see it. The last test leaves the engine out
 * and sends plain HTTP to a running server.
 */
#include "LoopbackSupport.h"

#include "../protocol/LoopbackSocket.h"
#include "tessaro/protocol/Socket.h"
#include "tessaro/settings/SettingsStore.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>

using namespace loopback;
using namespace tessaro;

namespace {

// Walks the engine's linked list and copies the records marked as discovered, in list order; the
// tests rely on that order when they index the result.
std::vector<DeviceRecord> Discovered(Engine& engine)
{
    std::vector<DeviceRecord> found;
    for (auto* node = engine.GetDeviceList()->First(); node; node = node->next)
        if (node->value.autoDiscovered)
            found.push_back(node->value);
    return found;
}

// Sends the request text exactly as given, so that malformed requests can be tried too, and
// returns status line, headers and body in one string.
std::string HttpGet(std::uint16_t port, const std::string& request)
{
    std::string why, answer;
    protocol::FileDescriptor fd = protocol::ConnectTcp("127.0.0.1", port, 5000, why);
    protocol::WriteFully(fd.Get(), request.data(), request.size(), 5000);
    char buffer[4096];
    // Until the server closes the connection.
    WaitFor([&] {
        const ssize_t n = recv(fd.Get(), buffer, sizeof buffer, 0);
        if (n > 0)
            answer.append(buffer, static_cast<std::size_t>(n));
        // EAGAIN only means that nothing has arrived yet, so WaitFor tries again; a close or any
        // other error ends the wait with what was read so far.
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    });
    return answer;
}

} // namespace

TEST(Discovery, AnnouncedServersAreListedPerModeOnlyWhileDiscoveryIsOn)
{
    ServerOptions options = QuietOptions();
    options.discoveryPort = loopback::FreePort(SOCK_DGRAM);
    options.name = "Bench";
    // Two modes are served and channel IQ is left out, so one server with one source gives two
    // entries, full IQ first and audio second.
    options.modes = protocol::FullIqMode | protocol::AudioMode;
    RunningServer server(options);
    Client client;
    client.Engine().SetDiscovery(options.discoveryPort, 1000);

    client.Engine().RefreshDeviceList(true);
    const std::vector<DeviceRecord> found = Discovered(client.Engine());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].deviceType, static_cast<std::int32_t>(DeviceType::NetworkIqDevice));
    EXPECT_EQ(found[1].deviceType, static_cast<std::int32_t>(DeviceType::NetworkAudioDevice));
    for (const DeviceRecord& entry : found) {
        EXPECT_EQ(entry.type, NetworkDeviceType);
        EXPECT_TRUE(entry.nZeph);
        // A search with rfind from position 0 can match only at the start, so this is a prefix
        // test; what follows the bracket is left open.
        EXPECT_EQ(entry.displayName.rfind("Bench: Test Signal Receiver (", 0), 0u) << entry.displayName;
        // The program's firmware check takes the address from the first of exactly two parts.
        const std::size_t semicolon = entry.id.find(';');
        EXPECT_EQ(entry.id.find(';', semicolon + 1), std::string::npos);
        EXPECT_EQ(entry.id.substr(0, semicolon), "host=127.0.0.1");
    }
    // The record's own fields are passed on unchanged, which shows that a discovered entry alone
    // is enough to connect.
    std::uint64_t id = 0;
    EXPECT_EQ(client.Engine().OpenDevice(found[1].type, found[1].deviceType, found[1].id, found[1].breadcrum, id),
              OpenResult::NoFailure);

    // Off in the stored global settings, or not asked for: nothing discovered.
    client.Engine().RefreshDeviceList(false);
    // The entries found by the earlier refresh must be gone as well, not just left without
    // additions.
    EXPECT_TRUE(Discovered(client.Engine()).empty());
    // The stored setting wins over the argument: the next refresh asks for discovery and still
    // lists nothing.
    client.Engine().Store().WriteDocument(GlobalSettingsDocument, R"({"DeviceDiscoveryEnabled": false})");
    client.Engine().RefreshDeviceList(true);
    EXPECT_TRUE(Discovered(client.Engine()).empty());
}

TEST(Discovery, ConfiguredServersAreListedOncePerMode)
{
    Client client;
    // The two records differ in what the list derives from them: the nzeph flag picks the device
    // type, and without a display name the label becomes host and port.
    ServerRecord zeph, plain;
    zeph.ip_address = "192.0.2.7";
    zeph.port = 50000;
    zeph.display_name = "Shack";
    zeph.nzeph = true;
    plain.host_name = "club.example";
    plain.port = 50010;
    ASSERT_TRUE(client.Engine().Store().WriteServers({zeph, plain}));
    // Discovery is switched off so that servers on the surrounding network cannot change the count
    // below.
    client.Engine().Store().WriteDocument(GlobalSettingsDocument, R"({"DeviceDiscoveryEnabled": false})");
    client.Engine().RefreshDeviceList(true);
    std::vector<DeviceRecord> entries;
    for (auto* node = client.Engine().GetDeviceList()->First(); node; node = node->next)
        entries.push_back(node->value);
    // Three entries of the engine plus two servers in three modes each: 3 + 2 * 3 = 9. The first
    // server takes indexes 3 to 5, the second 6 to 8.
    ASSERT_EQ(entries.size(), 9u);
    // After the engine's own three entries.
    EXPECT_EQ(entries[3].type, NetworkDeviceType);
    EXPECT_EQ(entries[3].displayName, "Shack (Full IQ)");
    EXPECT_EQ(entries[4].displayName, "Shack (IQ Lite)");
    EXPECT_EQ(entries[5].displayName, "Shack (Compact)");
    EXPECT_EQ(entries[5].deviceType, static_cast<std::int32_t>(DeviceType::NetworkAudioDevice));
    EXPECT_EQ(entries[3].id, "host=192.0.2.7;port=50000,source=0");
    EXPECT_FALSE(entries[3].autoDiscovered);
    EXPECT_EQ(entries[6].type, ServerDeviceType);
    EXPECT_EQ(entries[6].displayName, "club.example:50010 (Full IQ)");
    EXPECT_FALSE(entries[6].nZeph);
}

TEST(Discovery, TheFirmwareEndpointAnswersTheVersionQuery)
{
    ServerOptions options = QuietOptions();
    options.firmwareEndpoint = true;
    // With port 0 the number is not known beforehand, so it is read back from the running server
    // below.
    options.firmwarePort = 0;
    RunningServer server(options);
    const std::uint16_t port = server.Server().FirmwarePort();
    const std::string answer = HttpGet(port, "GET /config/get_version HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    // The body starts four characters after the blank line's position. Parsing runs with
    // exceptions off, so bad JSON gives a value that is no object and the assertion can print the
    // answer.
    const auto body = nlohmann::json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr, false);
    ASSERT_TRUE(body.is_object()) << answer;
    for (const char* field : {"version", "date", "build_type", "os_hash", "build"})
        EXPECT_TRUE(body["firmware"][field].is_string()) << field;
    // Each refusal has its own status: an unknown path, a known path with the wrong method, and a
    // request line that cannot be read.
    EXPECT_EQ(HttpGet(port, "GET /other HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 404", 0), 0u);
    EXPECT_EQ(HttpGet(port, "POST /config/get_version HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 405", 0), 0u);
    EXPECT_EQ(HttpGet(port, "garbage\r\n\r\n").rfind("HTTP/1.1 400", 0), 0u);
}
