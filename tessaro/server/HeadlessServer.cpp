/*
 * Turns the command line into a one-off account edit or a server run that lasts until a signal or
 * the set duration. The signal handler and the run share three atomics: a stop flag that the loop
 * reads, the descriptor that wakes its poll, and a count of handlers still running. The handlers
 * go in after the server has opened, and the earlier ones come back before it is destroyed.
 */
#include "tessaro/server/HeadlessServer.h"

#include "tessaro/core/EngineLog.h"
#include "tessaro/core/Errors.h"
#include "tessaro/core/Sha256.h"
#include "tessaro/server/NetworkServer.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace tessaro {

namespace {

std::atomic<bool> stopSignalled{false};
std::atomic<int> stopWakeFd{-1};
std::atomic<int> stopHandlersRunning{0}; // while not 0, a handler may still write to the wake descriptor

void OnStopSignal(int)
{
    const int savedErrno = errno;
    // Counted before the descriptor is read: Execute withdraws the descriptor and then waits for
    // the count, so it cannot miss a handler that still holds it.
    stopHandlersRunning.fetch_add(1);
    stopSignalled = true;
    const int fd = stopWakeFd.load();
    if (fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof one);
    }
    stopHandlersRunning.fetch_sub(1);
    errno = savedErrno;
}

bool AddUser(const ServerOptions& options)
{
    UserAccounts accounts;
    std::string why;
    if (!UserAccounts::Load(options.accountsPath, true, accounts, why)) {
        ReportError(ErrorKind::IO, "Cannot read the account file " + why);
        return false;
    }
    std::string password;
    if (isatty(STDIN_FILENO))
        std::fprintf(stderr, "Password for %s: ", options.addUser.c_str());
    std::getline(std::cin, password);
    // A password piped from a file with CRLF line ends arrives as "word\r", since getline removes
    // just the "\n"; left in, the "\r" would change the digest.
    while (!password.empty() && (password.back() == '\r' || password.back() == '\n'))
        password.pop_back();
    if (password.empty()) {
        ReportError(ErrorKind::Argument, "No password on standard input", "args");
        return false;
    }
    // The password input is its SHA-256 digest, as the program keeps it for a server.
    Digest256 digest{};
    DigestFromHex(Sha256Hex(password), digest);
    accounts.SetPassword(options.addUser, digest);
    if (!accounts.Save(options.accountsPath, why)) {
        ReportError(ErrorKind::IO, "Cannot write the account file " + options.accountsPath + ": " + why);
        return false;
    }
    std::printf("Stored user %s in %s\n", options.addUser.c_str(), options.accountsPath.c_str());
    return true;
}

} // namespace

bool HeadlessServer::Execute(const std::vector<std::string>& args)
{
    ServerOptions options;
    std::string why;
    if (!ParseServerOptions(args, options, why)) {
        ReportError(ErrorKind::Argument, why, "args");
        return false;
    }
    if (options.help) {
        std::printf("%s", ServerUsage().c_str());
        return true;
    }
    if (!options.addUser.empty())
        return AddUser(options);
    UserAccounts accounts;
    if (!options.accountsPath.empty() && !UserAccounts::Load(options.accountsPath, false, accounts, why)) {
        ReportError(ErrorKind::IO, "Cannot read the account file " + why);
        return false;
    }

    // A server's log tells what it does (sign-ins, read gaps), unless TESSARO_LOG asks otherwise.
    if (!LogLevelChosen())
        SetLogLevel(LogLevel::Info);
    NetworkServer server(options, accounts);
    if (!server.Open(why)) {
        ReportError(ErrorKind::IO, why);
        return false;
    }
    // Both are set before the handlers go in, so that the first signal finds a descriptor to write
    // to and a stop from an earlier run does not end this one.
    stopSignalled = false;
    stopWakeFd = server.Wake().Fd();
    struct sigaction action
    {
    }, oldInt{}, oldTerm{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);

    std::printf("Serving on %s:%u%s\n", options.bind.c_str(), static_cast<unsigned>(server.Port()),
                accounts.Empty() ? " (no sign-in)" : "");
    std::fflush(stdout);
    // A negative duration means no end. With 0 the run ends before its first poll, as Run compares
    // the time at the head of its loop.
    std::optional<NetworkServer::Clock::time_point> until;
    if (options.durationSeconds >= 0)
        until = NetworkServer::Clock::now() + std::chrono::seconds(options.durationSeconds);
    server.Run(&stopSignalled, until);

    // The order matters: with the old handlers back no new signal enters OnStopSignal, and only
    // then is the descriptor withdrawn and the count awaited.
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    stopWakeFd = -1;
    // A handler that took the descriptor before writes to it before the server closes it.
    while (stopHandlersRunning.load() != 0)
        std::this_thread::yield();
    return true;
}

} // namespace tessaro
