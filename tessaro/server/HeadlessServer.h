#pragma once

#include <string>
#include <vector>

namespace tessaro {

// The engine's headless server (`orvanta --server ...`): reads the options (ServerOptions.h), the
// user-account file, and serves until the duration ends or SIGINT or SIGTERM arrives. With
// --add-user it only stores the user (the password from standard input) and ends.
class HeadlessServer
{
public:
    // False, with an engine error reported, when an option or the account file does not read or
    // a socket cannot be opened; nothing stored is changed then.
    static bool Execute(const std::vector<std::string>& args);
};

} // namespace tessaro
