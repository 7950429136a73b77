#pragma once

#include "tessaro/protocol/Discovery.h"
#include "tessaro/protocol/Messages.h"
#include "tessaro/server/SignInThrottle.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaro {

// The headless server's options (after "--server"); ServerOptionList() says what each does.
struct ServerOptions
{
    std::uint16_t port = 50000;
    std::string bind = "127.0.0.1";
    int maxClients = 4;
    long durationSeconds = -1;
    std::uint8_t modes = protocol::AllModes;
    long inactivitySeconds = 0;
    long sessionLimitSeconds = 0;
    std::string accountsPath;
    std::string addUser;
    std::vector<std::string> iqFiles;
    std::string name;
    std::uint16_t discoveryPort = protocol::DefaultDiscoveryPort;
    bool firmwareEndpoint = false;
    std::uint16_t firmwarePort = 8080;
    bool help = false;

    // Not options: what a client may have waiting before it counts as not keeping up, how old media
    // may grow in its queue before it goes, how long a signed-in client may take for one frame, and
    // how long one that is sent away has to read the end of its stream.
    std::size_t sendQueueLimit = 32u << 20;
    std::chrono::milliseconds mediaMaxAge{1000};
    long frameSeconds = 10;
    std::chrono::milliseconds finishGrace{2000};
    // Connections that have not signed in: the time for the whole sign-in, the time to answer the
    // greeting before one may go for a newer one, how many at once from one address (and sign-ins
    // under way) and in all, and the waits after failed ones.
    std::chrono::milliseconds handshakeTime{5000};
    std::chrono::milliseconds greetingTime{1000};
    std::size_t unsignedPerAddress = 8;
    std::size_t unsignedInAll = 64;
    SignInThrottle::Schedule signInDelays;
    // How long the listener rests when the process is out of file descriptors.
    std::chrono::milliseconds acceptPause{250};
};

// One option: its name, what its value looks like ("" for a switch), what it does, its default and
// an example of it.
struct ServerOptionInfo
{
    const char* name;
    const char* value;
    const char* description;
    const char* byDefault;
    const char* example;
};
const std::vector<ServerOptionInfo>& ServerOptionList();

// Reads the argument list ("--server" first or not); false with `why` for anything it does not take.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& why);

// The text --help prints: a line per option with its default and an example, then whole examples.
std::string ServerUsage();

} // namespace tessaro
