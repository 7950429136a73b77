/*
 * Runs a real server on loopback and puts it under clients that misbehave: silent connections,
 * half-finished sign-ins, password guesses, receiver settings out of range, and more connections
 * than there are file descriptors. RunningServer hosts the server in a thread of the test,
 * RawClient sends single protocol frames where a test must stop partway or send something odd, and
 * Client plays the honest user who must still be served. Tests bind RawClient to other 127.0.0.x
 * addresses when limits or delays must be seen per address. Many checks compare elapsed time with
 * the sign-in schedule, so shortened delays and the order of attempts are part of what is tested.
 */
#include "LoopbackSupport.h"

#include "../remote/HostileServer.h"
#include "tessaro/core/Sha256.h"
#include "tessaro/protocol/Authentication.h"
#include "tessaro/protocol/Socket.h"
#include "tessaro/remote/NetworkSource.h"
#include "tessaro/server/SignInThrottle.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace hostile;
using namespace loopback;
using namespace tessaro;
using namespace tessaro::protocol;

namespace {

// Goes through the hex text, the form that AliceId puts into a remote id, so the account and the
// client start from the same digest.
Digest256 DigestOf(const std::string& password)
{
    Digest256 digest{};
    DigestFromHex(Sha256Hex(password), digest);
    return digest;
}

// A client of our own that speaks the protocol by hand.
class RawClient
{
public:
    // Connects with a blocking socket. A failed connect does not throw; Connected() tells.
    explicit RawClient(std::uint16_t port, const char* from = nullptr)
    {
        _fd.Reset(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // Linux accepts any 127.x.y.z as a local source address without setup, so the server sees
        // a different client address. The port is still zero here, which lets the kernel pick one.
        // The same structure then becomes the destination, so address and port are both set anew
        // after the bind.
        if (from) {
            inet_pton(AF_INET, from, &address.sin_addr);
            bind(_fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        _connected = connect(_fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    bool Connected() const { return _connected; }
    int Fd() const { return _fd.Get(); }

    // Greeting to the answer of a sign-in as `user`: NoFailure for Opened, the refusal, or 105 when
    // the answer does not read. A proof from `passwordDigest` (or a random one without).
    OpenResult SignIn(const std::string& user, const std::string& passwordDigest, std::int32_t deviceType = 3,
                      Challenge* seen = nullptr)
    {
        // The long read limit leaves room for an answer that the server holds back by its sign-in
        // delay.
        FrameType type;
        std::vector<std::uint8_t> payload;
        if (!ReadFrame(Fd(), type, payload, 35000) || type != FrameType::ServerHello)
            return OpenResult::SourceRemoteServerProtocolError;
        Open open;
        open.deviceType = deviceType;
        open.user = user;
        open.clientNonce = RandomNonce();
        if (!SendMessage(Fd(), open) || !ReadFrame(Fd(), type, payload, 35000))
            return OpenResult::SourceRemoteServerProtocolError;
        // Passed over when the server answers the opening at once, either with Opened, as a server
        // without accounts does, or with a refusal for lack of room.
        if (type == FrameType::Challenge) {
            Challenge challenge;
            if (!ReadMessage(payload.data(), payload.size(), challenge))
                return OpenResult::SourceRemoteServerProtocolError;
            if (seen)
                *seen = challenge;
            Proof proof;
            // Stands unless the digest below parses. A random proof is well formed, so the server
            // has to check it and refuses it as a wrong password, not as a protocol error.
            proof.proof = RandomNonce();
            if (Digest256 digest{}; DigestFromHex(passwordDigest, digest)) {
                // The proof covers both nonces, the salt, the iterations and the device type. They
                // must be the very values exchanged in the opening and the challenge, because the
                // server builds the same message from its side, and any difference reads as a
                // wrong password.
                const auto keys = DeriveScramKeys(ScramPassword(digest), challenge.salt, challenge.iterations);
                proof.proof =
                    ScramClientProof(keys, ScramAuthMessage(user, open.clientNonce, challenge.serverNonce,
                                                            challenge.salt, challenge.iterations, deviceType, 0));
            }
            if (!SendMessage(Fd(), proof) || !ReadFrame(Fd(), type, payload, 35000))
                return OpenResult::SourceRemoteServerProtocolError;
        }
        if (type == FrameType::Opened)
            return OpenResult::NoFailure;
        // Any frame other than Opened or a readable Refused counts as a protocol error, so a
        // caller that expects a certain refusal cannot mistake a broken answer for it.
        Refused refused;
        return type == FrameType::Refused && ReadMessage(payload.data(), payload.size(), refused)
                   ? static_cast<OpenResult>(refused.result)
                   : OpenResult::SourceRemoteServerProtocolError;
    }

private:
    FileDescriptor _fd;
    bool _connected = false;
};

UserAccounts Alice()
{
    UserAccounts accounts;
    // MinIterations keeps the key derivation short, which matters where a test signs in a thousand
    // times and measures the delays rather than the hashing.
    accounts.SetPassword("alice", DigestOf("correct horse"), MinIterations);
    return accounts;
}

// The password field of the id carries the digest in hex, not the password itself. Tests pass
// other hex text here to try something else as the secret.
std::string AliceId(std::uint16_t port, const std::string& passwordDigest = Sha256Hex("correct horse"))
{
    return RemoteId("127.0.0.1", port, 0) + ";user=alice;password=" + passwordDigest;
}

// Idle connections from one address that never say a word, each opened again as soon as the server
// closes it.
class IdleFlood
{
public:
    // Opens the sockets before the thread starts; from then on only Run touches _fds, so they need
    // no lock. The counters are atomic because the test reads them meanwhile.
    IdleFlood(std::uint16_t port, int sockets) : _port(port)
    {
        for (int i = 0; i < sockets; ++i)
            _fds.push_back(Open());
        _thread = std::thread([this] { Run(); });
    }
    ~IdleFlood()
    {
        // Run looks at the flag after each poll, which waits at most 10 ms, so the join is short.
        // It has to come before the members that Run uses are destroyed.
        _stop = true;
        _thread.join();
    }
    int Greeted() const { return _greeted.load(); }
    int Reopened() const { return _reopened.load(); }

private:
    FileDescriptor Open() const
    {
        // Non-blocking, so connect returns at once and one slow connection does not hold up the
        // others. Its result is not looked at: a connect that fails shows up in poll as an error,
        // and Run opens the connection again.
        FileDescriptor fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(_port);
        connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
        return fd;
    }
    void Run()
    {
        std::vector<pollfd> fds(_fds.size());
        // One flag for each connection, so a greeting that arrives in several reads counts once.
        // It is cleared on reopening, which makes _greeted a count of connections, not of sockets.
        std::vector<bool> greeted(_fds.size());
        while (!_stop) {
            // Filled anew on every pass, because reopening may change the descriptor numbers.
            for (std::size_t i = 0; i < _fds.size(); ++i)
                fds[i] = {_fds[i].Get(), POLLIN, 0};
            if (poll(fds.data(), fds.size(), 10) <= 0)
                continue;
            for (std::size_t i = 0; i < _fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[4096];
                const ssize_t n = recv(_fds[i].Get(), buffer, sizeof buffer, 0);
                if (n > 0 && !greeted[i])
                    ++_greeted;
                greeted[i] = greeted[i] || n > 0;
                // Data, or nothing to read for now, leaves the connection as it is. What remains
                // is n == 0, the server's orderly close, or a real error such as a reset; both
                // lead to a new connection.
                if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR)))
                    continue;
                _fds[i] = Open();
                greeted[i] = false;
                ++_reopened;
            }
        }
    }

    std::uint16_t _port;
    std::vector<FileDescriptor> _fds;
    std::atomic<bool> _stop{false};
    std::atomic<int> _greeted{0};
    std::atomic<int> _reopened{0};
    std::thread _thread;
};

} // namespace

// With a limit of 2 and 16 silent connections open first, Alice could not sign in if connections
// counted against the limit before their sign-in.
TEST(HostileClient, IdleConnectionsTakeNoSlotAndMakeRoomForASignIn)
{
    ServerOptions options = QuietOptions();
    options.maxClients = 2;
    RunningServer server(options, Alice());
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 16; ++i)
        idle.push_back(std::make_unique<RawClient>(server.Port()));
    Client client;
    ASSERT_EQ(client.Open(AliceId(server.Port()), 3), OpenResult::NoFailure);
    client.Start(7'300'000);
    // Flowing audio proves the session is running before the second wave of 16 arrives, so that
    // wave meets a signed-in client it might push out.
    EXPECT_TRUE(WaitFor([&] { return client.Got().audioBlocks > 20; }));
    for (int i = 0; i < 16; ++i)
        idle.push_back(std::make_unique<RawClient>(server.Port()));

    // Signed-in users are refused only when they fill the limit.
    Client second, third;
    // client and second make two, which is the limit, so third is refused. No disconnection at
    // client shows that neither the idle wave nor the third sign-in cost it its place.
    EXPECT_EQ(second.Open(AliceId(server.Port()), 2), OpenResult::NoFailure);
    EXPECT_EQ(third.Open(AliceId(server.Port()), 2), OpenResult::MaximumNumberOfClientsExceeded);
    EXPECT_EQ(client.Got().disconnections.load(), 0);
}

TEST(HostileClient, IdleConnectionsReopenedAtOnceFromTheUsersAddressLeaveItsSignInsWorking)
{
    UserAccounts accounts;
    accounts.SetPassword("alice", DigestOf("correct horse")); // the usual work for a client's answer
    RunningServer server(QuietOptions(), accounts);
    IdleFlood flood(server.Port(), 16);
    // Sign-ins start only after sixteen connections have had their greeting, so the flood is in
    // place from the first attempt.
    ASSERT_TRUE(WaitFor([&] { return flood.Greeted() >= 16; }));
    // Until the server has closed them twice over, for newer ones and at the end of their time.
    int signIns = 0, signedIn = 0;
    Client client;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // Both goals must be met: 15 sign-ins and 32 reopenings, twice the 16 sockets. If the server
    // closes idle connections too slowly, the deadline ends the loop and the check on Reopened()
    // fails instead of the test hanging.
    while ((signIns < 15 || flood.Reopened() < 32) && std::chrono::steady_clock::now() < deadline) {
        ++signIns;
        if (client.Open(AliceId(server.Port()), 3) == OpenResult::NoFailure)
            ++signedIn;
        client.Close();
    }
    std::printf("idle flood: %d of %d sign-ins while %d idle connections were opened again\n", signedIn, signIns,
                flood.Reopened());
    EXPECT_GE(flood.Reopened(), 32);
    // Not one attempt may fail; a single sign-in pushed out by the flood breaks the equality.
    EXPECT_EQ(signedIn, signIns);
}

// The counterpart of the idle tests: a connection that has sent its opening and received a
// challenge keeps its place, even against a newcomer with the right password.
TEST(HostileClient, ASignInUnderWayNeverGoesForANewcomerWhichIsRefusedInstead)
{
    ServerOptions options = QuietOptions();
    // The delays double from 1 ms, so the run of wrong proofs from one address further down costs
    // little time.
    options.signInDelays.first = 1ms;
    RunningServer server(options, Alice());
    // As many connections from one address as may be under way, each sent its challenge.
    std::vector<std::unique_ptr<RawClient>> challenged;
    for (std::size_t i = 0; i < options.unsignedPerAddress; ++i) {
        challenged.push_back(std::make_unique<RawClient>(server.Port()));
        FrameType type{};
        std::vector<std::uint8_t> payload;
        Open open;
        open.user = "alice";
        ASSERT_TRUE(ReadFrame(challenged.back()->Fd(), type, payload) && type == FrameType::ServerHello);
        ASSERT_TRUE(SendMessage(challenged.back()->Fd(), open) && ReadFrame(challenged.back()->Fd(), type, payload));
        // Reaching the challenge is what sets these connections apart from silent ones. Without it
        // the server could drop them to make room, and the refusal below would not come.
        ASSERT_EQ(type, FrameType::Challenge);
    }
    EXPECT_EQ(RawClient(server.Port()).SignIn("alice", Sha256Hex("correct horse")),
              OpenResult::MaximumNumberOfClientsExceeded);
    EXPECT_EQ(RawClient(server.Port(), "127.0.0.2").SignIn("alice", Sha256Hex("correct horse")), OpenResult::NoFailure);
    // Each still gets its answer.
    for (auto& client : challenged) {
        Proof proof;
        // A random proof is enough: an answer of authentication failure, rather than a closed
        // connection, shows that the connection outlived the newcomer and its sign-in was
        // finished.
        proof.proof = RandomNonce();
        FrameType type{};
        std::vector<std::uint8_t> payload;
        Refused refused;
        ASSERT_TRUE(SendMessage(client->Fd(), proof) && ReadFrame(client->Fd(), type, payload, 10000));
        EXPECT_TRUE(type == FrameType::Refused && ReadMessage(payload.data(), payload.size(), refused) &&
                    refused.result == static_cast<std::int32_t>(OpenResult::SourceAuthenticationFailure));
    }
    // Closes this end of the connections that filled the address's share before the honest client
    // signs in from the same address.
    challenged.clear();
    Client client;
    EXPECT_EQ(client.Open(AliceId(server.Port()), 3), OpenResult::NoFailure);
}

TEST(HostileClient, AConnectionThatDoesNotSignInInTimeIsDropped)
{
    ServerOptions options = QuietOptions();
    // The limit runs over the whole sign-in, not over each read. At a byte every 100 ms, about ten
    // bytes of the opening get through in this second, though no single read waits long.
    options.handshakeTime = 1s;
    RunningServer server(options, Alice());
    RawClient client(server.Port());
    FrameType type;
    std::vector<std::uint8_t> payload;
    ASSERT_TRUE(ReadFrame(client.Fd(), type, payload));
    // The opening goes out a byte at a time, each well within any per-read time-out.
    Open open;
    open.user = "alice";
    const auto frame = Encode(open);
    const auto started = std::chrono::steady_clock::now();
    for (std::uint8_t byte : frame) {
        // Once the server has closed the connection, send fails and the loop ends early.
        // MSG_NOSIGNAL makes that an error return instead of a SIGPIPE that would kill the test
        // program.
        if (send(client.Fd(), &byte, 1, MSG_NOSIGNAL) != 1)
            break;
        std::this_thread::sleep_for(100ms);
    }
    char buffer[256];
    // Reads away whatever was still on its way until the close (0) or a reset (-1). A server that
    // kept the connection would hold the test here.
    while (recv(client.Fd(), buffer, sizeof buffer, 0) > 0) {
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
}

TEST(HostileClient, GuessesWaitTheScheduleFromTheirAddressAndTheRightPasswordThenWorks)
{
    ServerOptions options = QuietOptions();
    // The waits become 0, 1, 2, 4, 4, ... ms, short enough for a thousand guesses yet long enough
    // to add up to something measurable.
    options.signInDelays.first = 1ms;
    options.signInDelays.longest = 4ms;
    RunningServer server(options, Alice());
    LogCapture log;
    constexpr int Guesses = 1000, Guessers = 4;
    std::atomic<int> next{0}, refused{0};
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::thread> guessers;
    for (int g = 0; g < Guessers; ++g)
        guessers.emplace_back([&] {
            // The shared counter hands out the values 0 to 999 exactly once over the four threads,
            // so 1000 guesses are made however the threads are scheduled. Each thread's last
            // increment goes past the end and does no harm.
            while (next++ < Guesses) {
                RawClient guesser(server.Port());
                refused += guesser.SignIn("alice", "") == OpenResult::SourceAuthenticationFailure ? 1 : 0;
            }
        });
    for (auto& guesser : guessers)
        guesser.join();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(refused.load(), Guesses);
    // Guessing at once earns each guesser no more than an answer a wait.
    SignInThrottle schedule(options.signInDelays);
    SignInThrottle::Clock::duration least{};
    // Each guesser makes about 250 guesses, the first of them without a wait, which leaves 249
    // delays: 1 + 2 + 247 * 4 = 991 ms. That is a lower bound, since the four share an address and
    // their failures add up faster than one guesser's alone.
    for (int failures = 1; failures < Guesses / Guessers; ++failures)
        least += schedule.DelayAfter(static_cast<std::uint32_t>(failures));
    EXPECT_GE(took, least);
    EXPECT_TRUE(log.Has("Failed sign-in as \"alice\" from 127.0.0.1 (1000 in a row"));

    // The right password still signs in, after the wait; another address never waited.
    EXPECT_EQ(RawClient(server.Port(), "127.0.0.2").SignIn("alice", Sha256Hex("correct horse")), OpenResult::NoFailure);
    Client client;
    EXPECT_EQ(client.Open(AliceId(server.Port()), 3), OpenResult::NoFailure);
}

TEST(HostileClient, TheDefaultScheduleDoublesFromAQuarterSecond)
{
    RunningServer server(QuietOptions(), Alice());
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RawClient(server.Port()).SignIn(i == 1 ? "nobody" : "alice", Sha256Hex("wrong")),
                  OpenResult::SourceAuthenticationFailure);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 750ms); // 0, then 0.25 s, then 0.5 s
    const auto right = std::chrono::steady_clock::now();
    EXPECT_EQ(RawClient(server.Port()).SignIn("alice", Sha256Hex("correct horse")), OpenResult::NoFailure);
    // After three failures the right password waits as well, 1 s by the table below. The check
    // asks for 900 ms to leave some slack.
    EXPECT_GE(std::chrono::steady_clock::now() - right, 900ms);

    SignInThrottle throttle;
    // Indexed by the number of failures: none means no wait, the first gives 250 ms, and each one
    // more doubles it up to the fifth, 250 ms * 16 = 4 s, where it stays.
    const SignInThrottle::Clock::duration expected[] = {0ms, 250ms, 500ms, 1s, 2s, 4s, 4s, 4s};
    for (std::uint32_t failures = 0; failures < std::size(expected); ++failures)
        EXPECT_EQ(throttle.DelayAfter(failures), expected[failures]) << failures;
    // The longest wait and the time for the rest of a sign-in stay within what a client waits.
    EXPECT_LT(SignInSchedule{}.longest + ServerOptions{}.handshakeTime,
              std::chrono::milliseconds(NetworkSource::Options{}.handshakeMs));
}

// Four guessers try without pause at the user's own address and name. The honest sign-in must
// still succeed within the longest wait, not queue behind every guess.
TEST(HostileClient, AGuesserAtTheUsersAddressNeverKeepsTheUserOut)
{
    RunningServer server(QuietOptions(), Alice());
    const SignInSchedule schedule;
    std::atomic<bool> stop{false};
    std::atomic<int> refused{0}, other{0};
    std::vector<std::thread> guessers;
    for (int g = 0; g < 4; ++g)
        guessers.emplace_back([&] {
            while (!stop) {
                const OpenResult result = RawClient(server.Port()).SignIn("alice", Sha256Hex("guess"));
                // Attempts that end after the stop are not counted: Stop() cuts them off in mid
                // sign-in, and their protocol errors would otherwise land in other.
                if (!stop)
                    ++(result == OpenResult::SourceAuthenticationFailure ? refused : other);
            }
        });
    // Enough failures in a row that the schedule waits its longest.
    std::uint32_t failures = 1;
    // By the default schedule this ends at 5, the first count of failures that waits the full 4 s.
    while (SignInThrottle(schedule).DelayAfter(failures) < schedule.longest)
        ++failures;
    // Kept in a variable instead of asserted at once, because a failed ASSERT returns from the
    // test, and destroying guessers that are still joinable would end the whole program. The
    // assertion follows after the join.
    const bool guessing = WaitFor([&] { return refused.load() >= static_cast<int>(failures); }, 60s);

    Client client;
    const auto started = std::chrono::steady_clock::now();
    const OpenResult result = client.Open(AliceId(server.Port()), 3);
    const auto took = std::chrono::steady_clock::now() - started;
    stop = true;
    // Stopped before the join, so that guessers waiting for a delayed answer see their connection
    // end instead of sitting out the delay.
    server.Stop();
    for (auto& guesser : guessers)
        guesser.join();
    ASSERT_TRUE(guessing) << refused.load() << " guesses refused";
    std::printf("guesser at the user's address: %d guesses refused, the user in after %.2f s\n", refused.load(),
                std::chrono::duration<double>(took).count());
    EXPECT_EQ(result, OpenResult::NoFailure);
    EXPECT_LT(took, schedule.longest + 2s);
    // Every counted guess was refused as a wrong password; none was turned away for lack of room
    // or ended in a protocol error.
    EXPECT_EQ(other.load(), 0);
}

// The challenge must not give away whether a name exists. The results of the sign-ins do not
// matter here, only the challenges, and each attempt has its own address so that none waits for
// the failures of another.
TEST(HostileClient, AnUnknownUserIsChallengedAsAKnownOne)
{
    RunningServer server(QuietOptions(), Alice());
    Challenge known, unknown, again;
    RawClient(server.Port()).SignIn("alice", "", 3, &known);
    RawClient(server.Port(), "127.0.0.3").SignIn("mallory", "", 3, &unknown);
    RawClient(server.Port(), "127.0.0.4").SignIn("mallory", "", 3, &again);
    EXPECT_EQ(unknown.salt.size(), known.salt.size());
    // Compared with the default and not with known, because Alice() is made with MinIterations.
    EXPECT_EQ(unknown.iterations, DefaultIterations);
    // The salt of a made-up user has to stay the same when asked again, as a stored one would; one
    // that changed would show that there is no account. The server nonce must be new each time.
    EXPECT_EQ(unknown.salt, again.salt);
    EXPECT_NE(unknown.serverNonce, again.serverNonce);
}

TEST(HostileClient, TheChallengeOfAnUnknownUserOutlivesARestart)
{
    QTemporaryDir dir, otherDir;
    ServerOptions options = QuietOptions();
    options.accountsPath = dir.path().toStdString() + "/users.json";
    std::string why;
    UserAccounts accounts;
    ASSERT_TRUE(Alice().Save(options.accountsPath, why) &&
                UserAccounts::Load(options.accountsPath, false, accounts, why))
        << why;
    // The server lives only for the length of one call, so two calls in a row are a restart with
    // the same accounts and folder.
    auto challengeOf = [&](const ServerOptions& where, const std::string& user) {
        RunningServer server(where, accounts);
        Challenge challenge;
        RawClient(server.Port()).SignIn(user, "", 3, &challenge);
        return challenge;
    };
    const Challenge before = challengeOf(options, "mallory");
    const Challenge after = challengeOf(options, "mallory");
    EXPECT_EQ(before.salt, after.salt);
    EXPECT_EQ(before.iterations, after.iterations);
    EXPECT_EQ(challengeOf(options, "alice").salt, challengeOf(options, "alice").salt);

    // Kept private next to the account file; another folder has a secret of its own.
    const std::string secret = options.accountsPath + ".secret";
    // The word struct is needed, because the function stat hides the type of the same name.
    struct stat info
    {
    };
    ASSERT_EQ(stat(secret.c_str(), &info), 0);
    // The mask strips the bits for the file type and leaves the permissions: read and write for
    // the owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The accounts stay the same and only the folder changes, so a different salt can only come
    // from the secret kept there.
    ServerOptions elsewhere = options;
    elsewhere.accountsPath = otherDir.path().toStdString() + "/users.json";
    EXPECT_NE(challengeOf(elsewhere, "mallory").salt, before.salt);

    // A secret that does not read goes aside, and a new one is made.
    QFile file(QString::fromStdString(secret));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a secret");
    file.close();
    // Has to exist before the next server starts, as the secret is found unreadable during that
    // run.
    LogCapture log;
    const Challenge remade = challengeOf(options, "mallory");
    EXPECT_NE(remade.salt, before.salt);
    // The second start reads the secret the first one wrote. The single file set aside, checked
    // next, confirms that it did not have to make yet another.
    EXPECT_EQ(challengeOf(options, "mallory").salt, remade.salt);
    EXPECT_EQ(QDir(dir.path()).entryList({"users.json.secret.corrupt-*"}, QDir::Files).size(), 1);
    EXPECT_TRUE(log.Has("users.json.secret does not read"));
}

TEST(HostileClient, ACopyOfTheAccountFileOrAnOldEntrySignsNobodyIn)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/users.json";
    std::string why;
    ASSERT_TRUE(Alice().Save(path, why)) << why;
    // An entry of the old form, as the server wrote it before.
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    nlohmann::json document = nlohmann::json::parse(file.readAll().toStdString());
    file.close();
    // Adds an entry that holds a bare password hash where a current one holds StoredKey and
    // ServerKey. Loading must still succeed; only signing in as that user is refused.
    document["Users"].push_back({{"Name", "olga"}, {"PasswordSha256", Sha256Hex("old password")}});
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(document.dump().c_str());
    file.close();
    UserAccounts accounts;
    ASSERT_TRUE(UserAccounts::Load(path, false, accounts, why)) << why;

    ServerOptions options = QuietOptions();
    // Three sign-ins from this address fail before the good one at the end, and each lengthens the
    // wait.
    options.signInDelays.first = 1ms;
    RunningServer server(options, accounts);
    LogCapture log;
    // Alice was saved alone and olga was appended, so index 0 is Alice.
    const auto& alice = document["Users"][0];
    // Uses the keys from the file as if they were the password digest. In SCRAM the stored key is
    // a hash of the client key, so it checks a proof but cannot make one; reading the file must
    // not be enough to sign in.
    for (const char* key : {"StoredKey", "ServerKey"}) {
        SCOPED_TRACE(key);
        Client client;
        EXPECT_EQ(client.Open(AliceId(server.Port(), alice[key].get<std::string>()), 3),
                  OpenResult::SourceAuthenticationFailure);
    }
    Client client;
    EXPECT_EQ(
        client.Open(RemoteId("127.0.0.1", server.Port(), 0) + ";user=olga;password=" + Sha256Hex("old password"), 3),
        OpenResult::SourceAuthenticationFailure);
    EXPECT_TRUE(log.Has("\"olga\" from 127.0.0.1 refused: the account file holds this user's password in the old "
                        "form; add the user again with --add-user"));
    // The right password still works with the very file whose contents were refused above, so the
    // refusals were not due to a broken account.
    EXPECT_EQ(client.Open(AliceId(server.Port()), 3), OpenResult::NoFailure);
}

// Each case spoils one thing in otherwise plain settings and must end that session alone. The
// well-behaved client started first and runs through all of them.
TEST(HostileClient, ReceiverSettingsNoProgramCouldSetEndTheSessionWith105)
{
    struct Case
    {
        const char* name;
        std::function<void(ReceiverSettings&)> spoil;
    };
    const Case cases[] = {
        {"a prescaled span of 1e300",
         [](ReceiverSettings& s) {
             s.prescale = true;
             s.prescaleSpan = 1e300;
         }},
        {"a tuned frequency of 9e18", [](ReceiverSettings& s) { s.tuneFrequency = 9'000'000'000'000'000'000; }},
        {"a display level of a billion", [](ReceiverSettings& s) { s.mainTopLevel = 1'000'000'000; }},
        {"an AGC attack of 1e30", [](ReceiverSettings& s) { s.agcAttack = 1e30f; }},
        {"a notch of 4 GHz",
         [](ReceiverSettings& s) {
             s.notches[1] = Notch{0, 4'000'000'000u};
         }},
    };
    RunningServer server(QuietOptions());
    Client good;
    ASSERT_EQ(good.Open(server.Id(), 3), OpenResult::NoFailure);
    good.Start(7'300'000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so a message logged for an earlier case cannot satisfy the
        // check.
        LogCapture log;
        RawClient client(server.Port());
        ASSERT_EQ(client.SignIn("", ""), OpenResult::NoFailure);
        // The client picks the receiver's number itself. Add and update must carry the same one,
        // and the add must go out first, or the update would name a receiver the server does not
        // know.
        ReceiverAdd add;
        add.receiver = 5;
        ReceiverUpdate update;
        update.receiver = 5;
        update.started = true;
        update.settings.mainOutputWidth = 640;
        c.spoil(update.settings);
        Stream stream;
        stream.on = true;
        ASSERT_TRUE(SendMessage(client.Fd(), stream) && SendMessage(client.Fd(), add) &&
                    SendMessage(client.Fd(), update));
        // The last frame says why; then the stream ends.
        FrameType type{};
        std::vector<std::uint8_t> payload, last;
        // Other frames may come before the refusal takes effect, so only the payload of the last
        // one before the stream ends is kept and read as a Disconnect.
        while (ReadFrame(client.Fd(), type, payload, 10000))
            last = payload;
        Disconnect reason;
        EXPECT_TRUE(ReadMessage(last.data(), last.size(), reason) && reason.reason == ProtocolErrorReason);
        EXPECT_TRUE(log.Has("protocol error"));
    }
    // A span within limits is framed as the local operation frames it, and the one who behaves goes on.
    const int rows = good.Got().mainRows;
    EXPECT_TRUE(WaitFor([&] { return good.Got().mainRows > rows + 5; }));
    EXPECT_EQ(good.Got().disconnections.load(), 0);
}

TEST(HostileClient, OutOfFileDescriptorsTheServerRestsInsteadOfSpinning)
{
    RunningServer server(QuietOptions());
    // The connections come from a process of their own, from many loopback addresses, and stay.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 0; i < 160; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(0x7f000002u + static_cast<std::uint32_t>(i / 8));
            bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(server.Port());
            connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
        // Keeps the sockets open until the parent kills the child. _exit, unlike a return, would
        // leave without running the test program's own clean-up a second time.
        pause();
        _exit(0);
    }
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit low = saved;
    // Only the soft limit goes down, far below the 160 connections waiting. The hard limit stays,
    // so the old value can be restored without privileges.
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    // Lets the server take what it can and run into the limit before the measurement starts.
    std::this_thread::sleep_for(1s);
    rusage before{}, after{};
    // Counts all threads of this process, the server's among them, but not the child. The test
    // thread sleeps in between, so it adds next to nothing.
    getrusage(RUSAGE_SELF, &before);
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(3s);
    getrusage(RUSAGE_SELF, &after);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    const double cpu =
        seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
    // Restored, and the child killed and reaped, before the check, so a failure leaves neither a
    // low limit for later tests nor a stray process.
    setrlimit(RLIMIT_NOFILE, &saved);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::printf("out of file descriptors: %.2f %% of a core\n", 100.0 * cpu / wall);
    // Over 3 s this allows about 0.15 s of CPU. A loop that retried a failing accept without a
    // rest would come near a whole core.
    EXPECT_LT(cpu / wall, 0.05) << cpu << " s of CPU in " << wall << " s";

    // With descriptors again, it accepts again.
    Client client;
    // Tried repeatedly, because the server may need a moment to clear away the killed child's
    // connections.
    EXPECT_TRUE(WaitFor([&] { return client.Open(server.Id(), 3) == OpenResult::NoFailure; }, 10s));
}
