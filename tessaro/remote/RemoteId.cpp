/*
 * Builds the text id of a network receiver and takes one apart again. Reading works from the back
 * of the text to the front: the password and then the user are cut off first, so that what remains
 * is the plain id, and only then is that split into host, port and source.
 */
#include "tessaro/remote/RemoteId.h"

#include <charconv>

namespace tessaro {

namespace {

// Requiring the end pointer to reach the end of the text refuses "80x"; from_chars itself takes no
// leading space or sign here.
bool ParseNumber(const std::string& text, std::uint64_t max, std::uint64_t& value)
{
    if (text.empty())
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value <= max;
}

bool TakePrefix(std::string& text, const char* prefix)
{
    const std::string p = prefix;
    if (text.compare(0, p.size(), p) != 0)
        return false;
    text.erase(0, p.size());
    return true;
}

} // namespace

std::string RemoteId(const std::string& host, std::uint16_t port, std::uint32_t source)
{
    return "host=" + host + ";port=" + std::to_string(port) + ",source=" + std::to_string(source);
}

bool ParseRemoteId(const std::string& id, RemoteEndpoint& endpoint, std::string& plainId)
{
    endpoint = {};
    std::string base = id;
    // The credentials come last, the password as its fixed-length digest; a user name may hold ";".
    const std::string passwordKey = ";password=";
    // The last match counts, so when a digest follows, the same text inside a user name stays in
    // the name.
    const std::size_t password = base.rfind(passwordKey);
    if (password != std::string::npos) {
        endpoint.passwordDigest = base.substr(password + passwordKey.size());
        base.erase(password);
    }
    const std::size_t user = base.find(";user=");
    if (user != std::string::npos) {
        endpoint.user = base.substr(user + 6);
        base.erase(user);
    }
    // Set before the checks below, so the caller has it even when the result is false.
    plainId = base;

    const std::size_t semicolon = base.find(';');
    if (semicolon == std::string::npos)
        return false;
    std::string host = base.substr(0, semicolon), rest = base.substr(semicolon + 1);
    if (!TakePrefix(host, "host=") || host.empty() || !TakePrefix(rest, "port="))
        return false;
    // Without ",source=" the source is 0.
    std::string portText = rest, sourceText = "0";
    if (const std::size_t comma = rest.find(','); comma != std::string::npos) {
        portText = rest.substr(0, comma);
        sourceText = rest.substr(comma + 1);
        if (!TakePrefix(sourceText, "source="))
            return false;
    }
    std::uint64_t port = 0, source = 0;
    // The bounds make both casts below lossless.
    if (!ParseNumber(portText, 65535, port) || port == 0 || !ParseNumber(sourceText, 0xffffffffu, source))
        return false;
    endpoint.host = host;
    endpoint.port = static_cast<std::uint16_t>(port);
    endpoint.source = static_cast<std::uint32_t>(source);
    return true;
}

} // namespace tessaro
