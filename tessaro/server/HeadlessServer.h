#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tessaro {

// The engine's headless server: a small line-based TCP service that names the engine and lists its
// sources. Options (after "--server"): --port=N (default 50000), --bind=IPv4 address (default
// 127.0.0.1), --max-clients=N (1..16, default 4), --duration=seconds (default: until SIGINT or
// SIGTERM), --help. Commands, one per line: PING, LIST, QUIT.
class HeadlessServer
{
public:
    using DeviceLister = std::function<std::vector<std::string>()>;

    // Runs until the duration ends or a stop signal arrives; false (with an engine error reported)
    // when the arguments are wrong or the port cannot be opened.
    static bool Execute(const std::vector<std::string>& args, const std::string& buildHash, const DeviceLister& lister);
};

} // namespace tessaro
