#include "tessaro/server/ServerOptions.h"

#include <arpa/inet.h>
#include <cstring>

namespace tessaro {

namespace {

bool ParseNumber(const std::string& text, long min, long max, long& value)
{
    if (text.empty() || text.size() > 10)
        return false;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v < min || v > max)
        return false;
    value = v;
    return true;
}

bool ParseModes(const std::string& text, std::uint8_t& modes)
{
    modes = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string mode = text.substr(at, comma - at);
        if (mode == "full-iq")
            modes |= protocol::FullIqMode;
        else if (mode == "channel-iq")
            modes |= protocol::ChannelIqMode;
        else if (mode == "audio")
            modes |= protocol::AudioMode;
        else
            return false;
        at = comma + 1;
    }
    return modes != 0;
}

} // namespace

const char* ServerUsage()
{
    return "Options: --port=N --bind=ADDRESS --max-clients=N --duration=SECONDS --modes=full-iq,channel-iq,audio\n"
           "         --inactivity-timeout=SECONDS --session-limit=SECONDS --accounts=PATH --add-user=NAME\n"
           "         --iq-file=PATH --name=TEXT --discovery-port=N --firmware-endpoint --firmware-port=N\n";
}

bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& why)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (i == 0 && arg == "--server")
            continue;
        auto value = [&](const char* name) -> const char* {
            const std::size_t n = std::strlen(name);
            return arg.compare(0, n, name) == 0 ? arg.c_str() + n : nullptr;
        };
        long number = 0;
        auto numeric = [&](const char* v, long min, long max, const char* what) {
            if (ParseNumber(v, min, max, number))
                return true;
            why = std::string("Invalid ") + what + ": " + arg;
            return false;
        };
        if (arg == "--help") {
            options.help = true;
        } else if (arg == "--firmware-endpoint") {
            options.firmwareEndpoint = true;
        } else if (const char* v = value("--port=")) {
            if (!numeric(v, 1, 65535, "port"))
                return false;
            options.port = static_cast<std::uint16_t>(number);
        } else if (const char* v = value("--max-clients=")) {
            if (!numeric(v, 1, 16, "client count"))
                return false;
            options.maxClients = static_cast<int>(number);
        } else if (const char* v = value("--duration=")) {
            if (!numeric(v, 0, 86400L * 365, "duration"))
                return false;
            options.durationSeconds = number;
        } else if (const char* v = value("--inactivity-timeout=")) {
            if (!numeric(v, 0, 86400L * 365, "inactivity time-out"))
                return false;
            options.inactivitySeconds = number;
        } else if (const char* v = value("--session-limit=")) {
            if (!numeric(v, 0, 86400L * 365, "session limit"))
                return false;
            options.sessionLimitSeconds = number;
        } else if (const char* v = value("--discovery-port=")) {
            if (!numeric(v, 0, 65535, "discovery port"))
                return false;
            options.discoveryPort = static_cast<std::uint16_t>(number);
        } else if (const char* v = value("--firmware-port=")) {
            if (!numeric(v, 1, 65535, "firmware port"))
                return false;
            options.firmwarePort = static_cast<std::uint16_t>(number);
        } else if (const char* v = value("--modes=")) {
            if (!ParseModes(v, options.modes)) {
                why = "Invalid modes (full-iq, channel-iq, audio): " + arg;
                return false;
            }
        } else if (const char* v = value("--bind=")) {
            in_addr address{};
            if (inet_pton(AF_INET, v, &address) != 1) {
                why = "Invalid bind address: " + arg;
                return false;
            }
            options.bind = v;
        } else if (const char* v = value("--accounts=")) {
            options.accountsPath = v;
            if (options.accountsPath.empty()) {
                why = "Missing account file: " + arg;
                return false;
            }
        } else if (const char* v = value("--add-user=")) {
            options.addUser = v;
            if (options.addUser.empty() || options.addUser.size() > protocol::MaxNameText) {
                why = "Invalid user name: " + arg;
                return false;
            }
        } else if (const char* v = value("--iq-file=")) {
            if (!*v || options.iqFiles.size() + 1 >= protocol::MaxSources) {
                why = "Invalid IQ file: " + arg;
                return false;
            }
            options.iqFiles.emplace_back(v);
        } else if (const char* v = value("--name=")) {
            options.name = v;
            if (options.name.size() > 64) {
                why = "Invalid name (at most 64 bytes): " + arg;
                return false;
            }
        } else {
            why = "Unknown server option: " + arg;
            return false;
        }
    }
    if (!options.addUser.empty() && options.accountsPath.empty()) {
        why = "--add-user needs --accounts=PATH";
        return false;
    }
    return true;
}

} // namespace tessaro
