#pragma once

#include "tessaro/protocol/Discovery.h"
#include "tessaro/protocol/Messages.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaro {

// The headless server's options (after "--server"):
//   --port=N                 TCP port, 1..65535 (50000)
//   --bind=ADDRESS           IPv4 address to listen on (127.0.0.1)
//   --max-clients=N          1..16 (4)
//   --duration=SECONDS       end after this long (until SIGINT or SIGTERM)
//   --modes=LIST             of full-iq, channel-iq and audio, comma-separated (all three)
//   --inactivity-timeout=S   disconnect a client that changes nothing for S seconds (0: never)
//   --session-limit=S        disconnect a client S seconds after it opened (0: never)
//   --accounts=PATH          user-account file; when given, clients must sign in
//   --add-user=NAME          store NAME with the password read from standard input, then end
//   --iq-file=PATH           also serve this IQ recording (repeatable)
//   --name=TEXT              the name the server announces (the host name)
//   --discovery-port=N       UDP port that discovery queries reach (50001; 0: not discoverable)
//   --firmware-endpoint      answer HTTP GET "/config/get_version" on the firmware port
//   --firmware-port=N        (8080)
//   --help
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

    // Not options: what a client may have waiting before it counts as not keeping up, and how long
    // it may take for one frame (its first one included) before it counts as gone.
    std::size_t sendQueueLimit = 32u << 20;
    long frameSeconds = 10;
};

// Reads the argument list ("--server" first or not); false with `why` for anything it does not take.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& why);

const char* ServerUsage();

} // namespace tessaro
