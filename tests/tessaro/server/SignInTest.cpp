/*
 * Checks which credentials open a device, and that neither the password nor its digest crosses the
 * wire. Credentials are either appended to the device id, with the password as the hex text of its
 * SHA-256, or taken from a stored server record when the id has none. The first test connects
 * through a relay that records both directions, and searches the record once the client has
 * closed; the second connects directly.
 */
#include "LoopbackSupport.h"

#include "../protocol/LoopbackSocket.h"
#include "tessaro/core/Sha256.h"
#include "tessaro/protocol/Socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

using namespace loopback;
using namespace tessaro;

namespace {

// Passes connections on to the server and keeps every byte that went either way.
class CapturingProxy
{
public:
    explicit CapturingProxy(std::uint16_t target) : _target(target)
    {
        _listener = loopback::Bound(SOCK_STREAM, _port);
        listen(_listener.Get(), 4);
        // Started last, when the port is bound and the listener is listening, so the thread finds
        // a complete object and callers can connect as soon as the constructor returns.
        _thread = std::thread([this] { Run(); });
    }
    ~CapturingProxy()
    {
        _stop = true;
        _thread.join();
    }
    std::uint16_t Port() const { return _port; }
    std::string Captured()
    {
        std::lock_guard lock(_mutex);
        return _captured;
    }

private:
    void Run()
    {
        std::vector<std::pair<protocol::FileDescriptor, protocol::FileDescriptor>> links;
        while (!_stop) {
            // Rebuilt on each pass: the listener is entry 0 and link i takes entries 1 + 2i and 2
            // + 2i. Side 1 of link 1 is therefore entry 4.
            std::vector<pollfd> fds{{_listener.Get(), POLLIN, 0}};
            for (auto& [a, b] : links) {
                fds.push_back({a.Get(), POLLIN, 0});
                fds.push_back({b.Get(), POLLIN, 0});
            }
            // The 20 ms limit lets the loop notice _stop when nothing arrives, so the destructor's
            // join does not wait for traffic.
            poll(fds.data(), fds.size(), 20);
            for (std::size_t i = 0; i < links.size(); ++i) {
                for (int side = 0; side < 2; ++side) {
                    if (!(fds[1 + 2 * i + side].revents & (POLLIN | POLLHUP)))
                        continue;
                    int from = side == 0 ? links[i].first.Get() : links[i].second.Get();
                    int to = side == 0 ? links[i].second.Get() : links[i].first.Get();
                    char buffer[65536];
                    const ssize_t n = recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
                    if (n <= 0) {
                        // Passes on the end of this direction only; the other side may still have
                        // bytes to deliver.
                        shutdown(to, SHUT_WR);
                        continue;
                    }
                    {
                        // Held for the append alone, since the write below may block for up to 5
                        // seconds. Recording before forwarding means that whatever a peer has
                        // received is already in the capture.
                        std::lock_guard lock(_mutex);
                        _captured.append(buffer, static_cast<std::size_t>(n));
                    }
                    protocol::WriteFully(to, buffer, static_cast<std::size_t>(n), 5000);
                }
            }
            // Comes after the links are served: fds has entries only for the links known when it
            // was built, and a link added sooner would be looked up past its end.
            if (fds[0].revents & POLLIN) {
                protocol::FileDescriptor client(accept(_listener.Get(), nullptr, nullptr));
                std::string why;
                protocol::FileDescriptor server = protocol::ConnectTcp("127.0.0.1", _target, 5000, why);
                if (client.Valid() && server.Valid())
                    links.emplace_back(std::move(client), std::move(server));
            }
        }
    }

    std::uint16_t _target;
    std::uint16_t _port = 0;
    protocol::FileDescriptor _listener;
    std::atomic<bool> _stop{false};
    std::mutex _mutex;
    std::string _captured;
    std::thread _thread;
};

// Goes through the hex text to the raw digest, the form the accounts take, while ids and server
// records hold the hex text.
Digest256 DigestOf(const std::string& password)
{
    Digest256 digest{};
    DigestFromHex(Sha256Hex(password), digest);
    return digest;
}

} // namespace

TEST(SignIn, CredentialsAreCheckedByChallengeAndNeverTravel)
{
    const std::string password = "correct horse battery";
    UserAccounts accounts;
    accounts.SetPassword("alice", DigestOf(password));
    RunningServer server(QuietOptions(), accounts);
    CapturingProxy proxy(server.Port());
    const std::string id = RemoteId("127.0.0.1", proxy.Port(), 0);
    const std::string digest = Sha256Hex(password);

    struct Case
    {
        std::string credentials;
        OpenResult expected;
    };
    // The accepted case stays last, because the device it opens is used after the loop. An unknown
    // user with a valid digest gets the same answer as a wrong password, so the result does not
    // tell which part was wrong.
    const Case cases[] = {
        {"", OpenResult::SourceAuthenticationRequired},
        {";user=alice;password=" + Sha256Hex("wrong"), OpenResult::SourceAuthenticationFailure},
        {";user=mallory;password=" + digest, OpenResult::SourceAuthenticationFailure},
        {";user=alice;password=not-a-digest", OpenResult::SourceAuthenticationFailure},
        {";user=alice;password=" + digest, OpenResult::NoFailure},
    };
    Client client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credentials);
        EXPECT_EQ(client.Open(id + c.credentials, static_cast<std::int32_t>(DeviceType::NetworkAudioDevice)),
                  c.expected);
    }
    // The device keeps the id without the credentials.
    ASSERT_NE(client.Device(), nullptr);
    EXPECT_EQ(client.Device()->Identifier(), id);
    client.Start(7'300'000);
    EXPECT_TRUE(WaitFor([&] { return client.Got().audioBlocks > 20; }));
    client.Close();

    const std::string wire = proxy.Captured();
    // Proves that the searches below run over real traffic; they would all succeed on an empty
    // capture.
    EXPECT_GT(wire.size(), 10000u);
    // The digest is searched for as raw bytes as well as hex text, since a binary message could
    // carry either.
    const Digest256 raw = DigestOf(password);
    // The user's name travels, followed by the random nonce; the id's credential part never does.
    for (const std::string& secret :
         {password, digest, std::string(raw.begin(), raw.end()), std::string("user=alice"), std::string("password=")}) {
        EXPECT_EQ(wire.find(secret), std::string::npos);
    }
}

TEST(SignIn, CredentialsOfAConfiguredServerAreUsedWhenTheIdHasNone)
{
    UserAccounts accounts;
    accounts.SetPassword("bob", DigestOf("hunter2"));
    RunningServer server(QuietOptions(), accounts);
    Client client;
    ServerRecord record;
    record.ip_address = "127.0.0.1";
    record.port = server.Port();
    record.display_name = "Shack";
    record.user_name = "bob";
    record.password = Sha256Hex("hunter2");
    ASSERT_TRUE(client.Engine().Store().WriteServers({record}));
    // Had the record not been used, this would end in SourceAuthenticationRequired, as the empty
    // credentials do in the test above.
    EXPECT_EQ(client.Open(server.Id(), static_cast<std::int32_t>(DeviceType::NetworkIqDevice)), OpenResult::NoFailure);
}
