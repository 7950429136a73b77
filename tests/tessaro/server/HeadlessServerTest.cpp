/*
 * Exercises the headless server from the outside: its options, its usage text, its account file
 * and its run from start to end. Some tests call ParseServerOptions and HeadlessServer::Execute
 * inside the test process; others start the real program through a shell, where printed text,
 * standard input and exit status count. The account tests load the written file back through
 * UserAccounts and derive the keys again to see that a verifier fits its password. The last test
 * runs the server on a second thread and stops it with a signal to the test process itself.
 */
#include "LoopbackSupport.h"

#include "../protocol/LoopbackSocket.h"
#include "tessaro/core/Sha256.h"
#include "tessaro/protocol/Messages.h"
#include "tessaro/protocol/Socket.h"
#include "tessaro/server/HeadlessServer.h"

#include <QCoreApplication>
#include <QFile>
#include <arpa/inet.h>
#include <csignal>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace loopback;
using namespace tessaro;

namespace {

// The server program is expected in the same directory as the test binary. Callers put the path in
// single quotes for the shell, so that spaces in it do no harm.
std::string Program()
{
    return QCoreApplication::applicationDirPath().toStdString() + "/orvanta";
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

} // namespace

TEST(HeadlessServer, OptionsThatDoNotReadAreRefusedWithAClearReason)
{
    struct Case
    {
        std::vector<std::string> args;
        const char* why;
    };
    // One bad name refuses the whole mode list, and an empty list is refused too. Port 0 is no
    // valid port for the stream, although other tests here pass it for discovery.
    const Case cases[] = {
        {{"--server", "--port=70000"}, "Invalid port"},
        {{"--server", "--port=0"}, "Invalid port"},
        {{"--server", "--max-clients=17"}, "Invalid client count"},
        {{"--server", "--bind=localhost"}, "Invalid bind address"},
        {{"--server", "--modes=full-iq,fm"}, "Invalid modes"},
        {{"--server", "--modes="}, "Invalid modes"},
        {{"--server", "--inactivity-timeout=-1"}, "Invalid inactivity"},
        {{"--server", "--add-user=bob"}, "--add-user needs --accounts"},
        {{"--server", "--verbose"}, "Unknown server option"},
    };
    for (const Case& c : cases) {
        ServerOptions options;
        std::string why;
        EXPECT_FALSE(ParseServerOptions(c.args, options, why)) << c.args.back();
        // Only the beginning of the reason is fixed; the parser may add details after it.
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
        // Execute has to turn the same arguments down and return, where accepted ones would leave
        // it serving and this loop waiting.
        EXPECT_FALSE(HeadlessServer::Execute(c.args));
    }
    ServerOptions options;
    std::string why;
    ASSERT_TRUE(ParseServerOptions({"--server", "--port=5000", "--modes=audio,channel-iq", "--iq-file=/a.wav",
                                    "--firmware-endpoint", "--session-limit=60"},
                                   options, why));
    EXPECT_EQ(options.port, 5000);
    // The modes combine as bits, so the order in which they are named does not matter.
    EXPECT_EQ(options.modes, protocol::AudioMode | protocol::ChannelIqMode);
    EXPECT_EQ(options.iqFiles, std::vector<std::string>{"/a.wav"});
    EXPECT_TRUE(options.firmwareEndpoint);
    EXPECT_EQ(options.sessionLimitSeconds, 60);
}

TEST(HeadlessServer, HelpNamesEveryOptionWithWhatItDoesItsDefaultAndAnExample)
{
    // What the program prints, as a user calls it.
    std::string printed;
    FILE* help = popen(("'" + Program() + "' --server --help").c_str(), "r");
    ASSERT_NE(help, nullptr);
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, help)) > 0;)
        printed.append(buffer, n);
    // A zero status means that the shell ran the program and that asking for help counts as
    // success.
    EXPECT_EQ(pclose(help), 0);
    EXPECT_EQ(printed, ServerUsage());
    for (const char* expected :
         {"--port=N", "default: 50000", "--bind=ADDRESS", "default: 127.0.0.1", "--discovery-port=N", "default: 50001",
          "--accounts=PATH", "--modes=LIST", "default: full-iq,channel-iq,audio", "--add-user=NAME", "Examples:"})
        EXPECT_NE(printed.find(expected), std::string::npos) << expected;

    // One line for each option the parser takes, with its default and an example that parses.
    ASSERT_GE(ServerOptionList().size(), 15u);
    for (const ServerOptionInfo& option : ServerOptionList()) {
        SCOPED_TRACE(option.name);
        // The line break and indent before the name and the "=" or space after it tie the search
        // to the option's own line: "--port=" is then not found inside "--discovery-port=".
        const std::string head = std::string("\n  ") + option.name + (*option.value ? "=" : " ");
        const std::size_t at = printed.find(head);
        ASSERT_NE(at, std::string::npos);
        // The match begins at the line break before the option. With that at 100 and the next one
        // at 150, this takes 49 characters from 101, the line without either break.
        const std::string line = printed.substr(at + 1, printed.find('\n', at + 1) - at - 1);
        EXPECT_NE(line.find(option.description), std::string::npos);
        if (*option.byDefault) {
            EXPECT_NE(line.find(std::string("default: ") + option.byDefault), std::string::npos);
        }
        // An option whose example is just its own name has nothing more to show, so no example is
        // demanded in its line.
        if (std::string(option.example) != option.name) {
            EXPECT_NE(line.find(std::string("e.g. ") + option.example), std::string::npos);
        }
        ServerOptions options;
        std::string why;
        std::vector<std::string> args = {"--server", option.example};
        // This option is refused without an account file, so its example can parse only together
        // with one.
        if (std::string(option.name) == "--add-user")
            args.push_back("--accounts=users.json");
        EXPECT_TRUE(ParseServerOptions(args, options, why)) << why;
    }
}

TEST(HeadlessServer, TheAccountFileHoldsSaltedVerifiersOnlyAndABrokenOneChangesNothing)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/users.json";
    UserAccounts accounts;
    Digest256 digest{};
    DigestFromHex(Sha256Hex("s3cret pass"), digest);
    // Both users get the same password on purpose, so that any difference between their stored
    // entries comes from the salt.
    accounts.SetPassword("alice", digest);
    accounts.SetPassword("bob", digest);
    std::string why;
    ASSERT_TRUE(accounts.Save(path, why)) << why;
    struct stat info
    {
    };
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Only the owner may read or write the file; the mask leaves out the file type bits that stat
    // returns in the same field.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Neither the password nor its digest (what signed in before) is stored; each user has a salt of
    // its own, so that one password gives two verifiers.
    const std::string stored = ReadAll(path);
    EXPECT_EQ(stored.find(Sha256Hex("s3cret pass")), std::string::npos);
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_NE(stored.find("\"StoredKey\""), std::string::npos);

    UserAccounts back;
    ASSERT_TRUE(UserAccounts::Load(path, false, back, why)) << why;
    protocol::ScramVerifier alice, bob;
    ASSERT_EQ(back.Find("alice", alice), UserAccounts::Entry::Verifier);
    ASSERT_EQ(back.Find("bob", bob), UserAccounts::Entry::Verifier);
    EXPECT_NE(alice.salt, bob.salt);
    EXPECT_FALSE(SameDigest(alice.storedKey, bob.storedKey));
    EXPECT_EQ(alice.iterations, protocol::DefaultIterations);
    // Deriving the keys again from the password with the loaded salt and iteration count must give
    // the stored key, which proves that the file holds all that a sign-in check needs.
    EXPECT_TRUE(
        SameDigest(protocol::DeriveScramKeys(protocol::ScramPassword(digest), alice.salt, alice.iterations).storedKey,
                   alice.storedKey));
    // The record passed in is only a place for the result here; the return value is what counts
    // for an unknown name.
    EXPECT_EQ(back.Find("carol", alice), UserAccounts::Entry::None);

    // The members of a well-formed entry, with keys of 64 hex digits, or 32 bytes. The broken case
    // that uses them is spoilt only by the second, two-byte salt added after them.
    const std::string verifier = R"("Salt": "00112233445566778899aabbccddeeff", "Iterations": 4096, )"
                                 R"("StoredKey": ")" +
                                 std::string(64, 'a') + R"(", "ServerKey": ")" + std::string(64, 'b') + "\"";
    // In order: an entry without any password data, a digest that is too short, a repeated salt,
    // an iteration count of only 100, a document that is not an object, and JSON that breaks off.
    for (const std::string& broken :
         {std::string(R"({"Users": [{"Name": "alice"}]})"),
          std::string(R"({"Users": [{"Name": "a", "PasswordSha256": "ab"}]})"),
          R"({"Users": [{"Name": "a", )" + verifier + ", \"Salt\": \"0011\"}]}",
          std::string(R"({"Users": [{"Name": "a", "Salt": "00112233445566778899aabbccddeeff", "Iterations": 100, )") +
              R"("StoredKey": ")" + std::string(64, 'a') + R"(", "ServerKey": ")" + std::string(64, 'b') + "\"}]}",
          std::string("[]"), std::string("{\"Users\": [")}) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(broken.c_str());
        file.close();
        EXPECT_FALSE(UserAccounts::Load(path, false, back, why)) << broken;
        // The reason starts with the path, so the user sees which file is meant.
        EXPECT_EQ(why.rfind(path, 0), 0u) << why;
        EXPECT_FALSE(HeadlessServer::Execute({"--server", "--accounts=" + path, "--discovery-port=0"}));
        // Neither the failed load nor the refused start may write to the file, so its owner can
        // still repair it.
        EXPECT_EQ(ReadAll(path), broken);
    }
    // An account file that is named but does not exist also stops the start, so the server does
    // not run on without the accounts asked for.
    EXPECT_FALSE(HeadlessServer::Execute({"--server", "--accounts=" + path + ".missing", "--discovery-port=0"}));
}

TEST(HeadlessServer, AddUserWritesTheNewFormAndKeepsAnOldEntry)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/users.json";
    // The old form keeps the plain SHA-256 digest of the password and has neither salt nor
    // iteration count.
    const std::string old = R"({"Users": [{"Name": "olga", "PasswordSha256": ")" + Sha256Hex("old") + "\"}]}";
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old.c_str());
    }
    // The password comes on standard input.
    const std::string command =
        "printf 'new pass\\n' | '" + Program() + "' --server --accounts='" + path + "' --add-user=nina >/dev/null";
    // The shell returns the status of the last command in the pipe, which is the server program's.
    ASSERT_EQ(std::system(command.c_str()), 0);
    UserAccounts accounts;
    std::string why;
    ASSERT_TRUE(UserAccounts::Load(path, false, accounts, why)) << why;
    protocol::ScramVerifier verifier;
    // The old entry loads without error but is reported as a form of its own, so a caller can tell
    // it from a verifier.
    EXPECT_EQ(accounts.Find("olga", verifier), UserAccounts::Entry::OldForm);
    ASSERT_EQ(accounts.Find("nina", verifier), UserAccounts::Entry::Verifier);
    Digest256 digest{};
    DigestFromHex(Sha256Hex("new pass"), digest);
    // The digest is taken without the line break that printf sends, so this holds only if the
    // program strips it from the password.
    EXPECT_TRUE(SameDigest(
        protocol::DeriveScramKeys(protocol::ScramPassword(digest), verifier.salt, verifier.iterations).serverKey,
        verifier.serverKey));
    EXPECT_NE(ReadAll(path).find(Sha256Hex("old")), std::string::npos) << "the old entry is kept as it was";
}

TEST(HeadlessServer, EndsAtItsDurationAndOnSigtermWhateverItsClientsDo)
{
    // The headless server takes a port by number: one the system just handed out and took back, so
    // that tests running at once do not meet on it.
    const int port = loopback::FreePort(SOCK_STREAM);
    ASSERT_NE(port, 0);
    const std::vector<std::string> args = {"--server", "--port=" + std::to_string(port), "--discovery-port=0",
                                           "--duration=600"};
    // The future's destructor waits for Execute, so a failed assertion further down would hold the
    // test until the server ends by itself. The arguments are captured by reference and must be
    // declared before the future.
    auto served = std::async(std::launch::async, [&] { return HeadlessServer::Execute(args); });

    // A client that opens a full-IQ stream, sends without end and never reads.
    protocol::FileDescriptor flood;
    std::string why;
    // The server may not listen yet, so each try makes a new connection. Reading a frame header
    // from it shows that the server has accepted this client and speaks the protocol.
    ASSERT_TRUE(WaitFor([&] {
        flood = protocol::ConnectTcp("127.0.0.1", static_cast<std::uint16_t>(port), 1000, why);
        std::uint8_t hello[protocol::FrameHeaderSize];
        return flood.Valid() && protocol::ReadFully(flood.Get(), hello, sizeof hello, 5000);
    }));
    protocol::Open open;
    protocol::Stream stream;
    stream.on = true;
    for (const auto& frame : {protocol::Encode(open), protocol::Encode(stream)})
        protocol::WriteFully(flood.Get(), frame.data(), frame.size(), 5000);
    std::atomic<bool> flooding{true};
    // Until the thread is joined only EXPECT is used, since returning early with a joinable thread
    // would terminate the program. The pause after a failed write keeps the loop from spinning
    // once the connection is gone.
    std::thread sender([&] {
        protocol::Ping ping;
        const auto frame = protocol::Encode(ping);
        while (flooding)
            if (!protocol::WriteFully(flood.Get(), frame.data(), frame.size(), 100))
                std::this_thread::sleep_for(1ms);
    });
    std::this_thread::sleep_for(500ms);
    // The server runs inside this process, so the signal goes to the process itself; without
    // handling by the server it would end the whole test program.
    kill(getpid(), SIGTERM);
    // The limit of 20 s is far below the duration of 600 s, so an end within it comes from the
    // signal.
    EXPECT_EQ(served.wait_for(20s), std::future_status::ready);
    flooding = false;
    sender.join();
    EXPECT_TRUE(served.get());

    // The second run takes the same port right after the first and must be able to bind it.
    // Execute returning true after at least one second shows that it served its time and was not
    // refused at once.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(
        HeadlessServer::Execute({"--server", "--port=" + std::to_string(port), "--discovery-port=0", "--duration=1"}));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1s);
}
