/*
 * Turns command-line arguments into ServerOptions and prints the help, both from one table, so an
 * option added there is parsed and documented at once. Each row pairs the help texts with a
 * function that checks the value and stores it. ParseServerOptions finds the row for an argument,
 * calls its function and stops at the first failure with a reason in `why`. Checks that involve
 * two options wait until all arguments are read.
 */
#include "tessaro/server/ServerOptions.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>

namespace tessaro {

namespace {

// Accepts plain decimal digits only, so signs, spaces and empty text fail, and `value` is left
// alone on failure. "501" builds up as 5, 50, 501.
bool ParseNumber(const std::string& text, long min, long max, long& value)
{
    // Ten digits are at most 9,999,999,999, which a 64-bit long holds, so the sum below cannot
    // overflow there before the range is checked.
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

// Clears `modes` first, so the result is exactly the modes listed, in any order and with repeats
// harmless. On failure it may hold the modes read before the bad one.
bool ParseModes(const std::string& text, std::uint8_t& modes)
{
    modes = 0;
    std::size_t at = 0;
    // The <= lets an empty last item be seen and refused: "audio," leaves at = 6, equal to the
    // size, and the empty mode fails. For "channel-iq,audio" the commas are found at 10 and then
    // at the end, 16, so at goes 0, 11, 17 and the loop ends.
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

// Takes one option's value (null for a switch) into `options`; false with `why`.
using Apply = bool (*)(const std::string& arg, const char* value, ServerOptions& options, std::string& why);

// In seconds, 31,536,000; the upper bound of the options that take a time.
constexpr long Year = 86400L * 365;

// Always returns false, so a caller can set the reason and fail in one statement.
bool Invalid(std::string& why, const char* what, const std::string& arg)
{
    why = std::string("Invalid ") + what + ": " + arg;
    return false;
}

// Makes a table function for a whole-number field. The range is checked before the cast, so Min
// and Max must fit Type: 65536 cast to a 16-bit port would silently become 0. The lambda captures
// nothing, which lets it convert to the plain function pointer Apply.
#define NUMBER_OPTION(Field, Type, Min, Max, What)                                                                     \
    [](const std::string& arg, const char* value, ServerOptions& options, std::string& why) {                          \
        long number = 0;                                                                                               \
        if (!ParseNumber(value, Min, Max, number))                                                                     \
            return Invalid(why, What, arg);                                                                            \
        options.Field = static_cast<Type>(number);                                                                     \
        return true;                                                                                                   \
    }

// An empty info.value marks a switch, whose function gets a null value and must not read it; any
// other option is always given a string, possibly empty.
struct Option
{
    ServerOptionInfo info;
    Apply apply;
};

const std::vector<Option>& Options()
{
    // Built once on first use and never changed, so pointers to its rows stay valid. The texts of
    // a row are name, value, description, default and example, in that order; the default is only
    // help text and sets nothing, so it must be kept in line with ServerOptions by hand.
    static const std::vector<Option> options = {
        {{"--port", "N", "TCP port the clients connect to, 1 to 65535", "50000", "--port=50100"},
         NUMBER_OPTION(port, std::uint16_t, 1, 65535, "port")},
        {{"--bind", "ADDRESS", "IPv4 address to listen on; 0.0.0.0 for every interface", "127.0.0.1, this machine only",
          "--bind=0.0.0.0"},
         [](const std::string& arg, const char* value, ServerOptions& options, std::string& why) {
             in_addr address{};
             // inet_pton takes dotted IPv4 only, so host names and IPv6 addresses are refused
             // here. The parsed address is just a check; the text is what is kept.
             if (inet_pton(AF_INET, value, &address) != 1)
                 return Invalid(why, "bind address", arg);
             options.bind = value;
             return true;
         }},
        {{"--max-clients", "N", "signed-in clients at once, 1 to 16", "4", "--max-clients=8"},
         NUMBER_OPTION(maxClients, int, 1, 16, "client count")},
        {{"--modes", "LIST", "streaming modes offered, of full-iq, channel-iq and audio, comma-separated",
          "full-iq,channel-iq,audio", "--modes=channel-iq,audio"},
         [](const std::string& arg, const char* value, ServerOptions& options, std::string& why) {
             // Given twice, the later list replaces the earlier one instead of adding to it.
             if (ParseModes(value, options.modes))
                 return true;
             why = "Invalid modes (full-iq, channel-iq, audio): " + arg;
             return false;
         }},
        {{"--accounts", "PATH",
          "user-account file (mode 0600), with the server's secret in PATH.secret beside it; with it, every client "
          "must sign in",
          "none, so anyone who reaches the port may connect", "--accounts=/etc/orvanta/users.json"},
         [](const std::string& arg, const char* value, ServerOptions& options, std::string& why) {
             options.accountsPath = value;
             if (!options.accountsPath.empty())
                 return true;
             why = "Missing account file: " + arg;
             return false;
         }},
        {{"--add-user", "NAME",
          "store NAME in the --accounts file with the password read from standard input, then end", "none",
          "--add-user=alice"},
         [](const std::string& arg, const char* value, ServerOptions& options, std::string& why) {
             options.addUser = value;
             // The limit is in bytes, so a name with non-ASCII letters reaches it with fewer
             // characters.
             if (!options.addUser.empty() && options.addUser.size() <= protocol::MaxNameText)
                 return true;
             return Invalid(why, "user name", arg);
         }},
        {{"--iq-file", "PATH", "also serve this IQ recording (WAV or RF64); repeatable", "none",
          "--iq-file=/srv/iq/band_7100000HZ.wav"},
         [](const std::string& arg, const char* value, ServerOptions& options, std::string& why) {
             // The extra 1 counts the Test Signal Receiver, which is served as well. If MaxSources
             // were 8, seven recordings would be accepted and the eighth refused.
             if (!*value || options.iqFiles.size() + 1 >= protocol::MaxSources)
                 return Invalid(why, "IQ file", arg);
             options.iqFiles.emplace_back(value);
             return true;
         }},
        {{"--name", "TEXT", "the name clients see, at most 64 bytes", "the host name", "--name=Shack"},
         [](const std::string& arg, const char* value, ServerOptions& options, std::string& why) {
             // An empty name passes this check; only the length in bytes is limited.
             options.name = value;
             if (options.name.size() <= 64)
                 return true;
             why = "Invalid name (at most 64 bytes): " + arg;
             return false;
         }},
        {{"--discovery-port", "N", "UDP port that discovery queries reach; 0: not discoverable", "50001",
          "--discovery-port=0"},
         NUMBER_OPTION(discoveryPort, std::uint16_t, 0, 65535, "discovery port")},
        {{"--inactivity-timeout", "SECONDS", "disconnect a client that changes nothing for this long; 0: never", "0",
          "--inactivity-timeout=3600"},
         NUMBER_OPTION(inactivitySeconds, long, 0, Year, "inactivity time-out")},
        {{"--session-limit", "SECONDS", "disconnect a client this long after it opened; 0: never", "0",
          "--session-limit=7200"},
         NUMBER_OPTION(sessionLimitSeconds, long, 0, Year, "session limit")},
        {{"--duration", "SECONDS", "end after this long", "until SIGINT or SIGTERM", "--duration=600"},
         NUMBER_OPTION(durationSeconds, long, 0, Year, "duration")},
        {{"--firmware-endpoint", "", "answer HTTP GET /config/get_version on the firmware port", "off",
          "--firmware-endpoint"},
         [](const std::string&, const char*, ServerOptions& options, std::string&) {
             options.firmwareEndpoint = true;
             return true;
         }},
        {{"--firmware-port", "N", "TCP port of the firmware endpoint, 1 to 65535", "8080", "--firmware-port=8081"},
         NUMBER_OPTION(firmwarePort, std::uint16_t, 1, 65535, "firmware port")},
        {{"--help", "", "print this text and end", "", "--help"},
         [](const std::string&, const char*, ServerOptions& options, std::string&) {
             // Only sets the flag; parsing goes on, so a bad argument after --help still fails.
             options.help = true;
             return true;
         }},
    };
    return options;
}

#undef NUMBER_OPTION

} // namespace

// Copies the help texts, in table order, so callers can list the options without seeing the
// functions that apply them.
const std::vector<ServerOptionInfo>& ServerOptionList()
{
    static const std::vector<ServerOptionInfo> list = [] {
        std::vector<ServerOptionInfo> infos;
        for (const Option& option : Options())
            infos.push_back(option.info);
        return infos;
    }();
    return list;
}

std::string ServerUsage()
{
    std::string text = "Usage: orvanta --server [OPTION]...\n"
                       "Serves this machine's sources (the Test Signal Receiver and any IQ recordings) to Orvanta\n"
                       "on other machines, without a window, until SIGINT or SIGTERM.\n\n"
                       "Options:\n";
    for (const ServerOptionInfo& o : ServerOptionList()) {
        std::string left = std::string("  ") + o.name + (*o.value ? std::string("=") + o.value : std::string());
        // Descriptions start at column 32, or one space after a longer name. "
        // --inactivity-timeout=SECONDS" is 30 characters and gets two spaces; one of 32 would grow
        // to 33.
        left.resize(std::max<std::size_t>(left.size() + 1, 32), ' ');
        text += left + o.description;
        std::string notes;
        if (*o.byDefault)
            notes = std::string("default: ") + o.byDefault;
        // A switch's example is its own name and would tell nothing, so it is left out. --port
        // ends with "(default: 50000; e.g. --port=50100)", --firmware-endpoint with "(default:
        // off)" and --help with no brackets.
        if (std::strcmp(o.example, o.name) != 0)
            notes += (notes.empty() ? "e.g. " : "; e.g. ") + std::string(o.example);
        text += (notes.empty() ? "" : " (" + notes + ")") + "\n";
    }
    text += "\nExamples:\n"
            "  orvanta --server\n"
            "      serve the Test Signal Receiver to this machine only, on port 50000, without sign-in\n"
            "  printf '%s\\n' 'a long passphrase' | orvanta --server --accounts=users.json --add-user=alice\n"
            "      store the user alice (her password's salted verifier, never the password)\n"
            "  orvanta --server --bind=0.0.0.0 --accounts=users.json --iq-file=band_7100000HZ.wav "
            "--modes=channel-iq,audio\n"
            "      serve the network, signed-in users only, a recording beside the Test Signal Receiver\n";
    return text;
}

// Arguments are applied in order, so a repeated option overrides the earlier one, except
// --iq-file, which adds to the list. On failure `options` keeps what was set before the bad
// argument.
bool ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options, std::string& why)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Accepted only as the first argument; anywhere else it is an unknown option.
        if (i == 0 && arg == "--server")
            continue;
        const Option* found = nullptr;
        const char* value = nullptr;
        for (const Option& option : Options()) {
            const std::size_t n = std::strlen(option.info.name);
            // Requiring '=' right after the name keeps a longer word from matching: for
            // "--port=50100" n is 6 and the value starts at 7, while "--portal=1" has 'a' at 6. A
            // bare "--port" matches nothing and is reported as unknown.
            if (*option.info.value && arg.compare(0, n, option.info.name) == 0 && arg.size() > n && arg[n] == '=') {
                found = &option;
                // Points into the caller's string, so a function that keeps the value must copy
                // it, as the string fields do.
                value = arg.c_str() + n + 1;
                break;
            }
            // A switch must match exactly, so "--help=1" is unknown.
            if (!*option.info.value && arg == option.info.name) {
                found = &option;
                break;
            }
        }
        if (!found) {
            why = "Unknown server option: " + arg;
            return false;
        }
        if (!found->apply(arg, value, options, why))
            return false;
    }
    // Checked after the loop so that --add-user may come before --accounts.
    if (!options.addUser.empty() && options.accountsPath.empty()) {
        why = "--add-user needs --accounts=PATH";
        return false;
    }
    return true;
}

} // namespace tessaro
