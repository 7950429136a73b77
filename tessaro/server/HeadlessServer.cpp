#include "tessaro/server/HeadlessServer.h"

#include "tessaro/core/Errors.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessaro {

namespace {

constexpr std::size_t MaxLine = 256;
constexpr int IdleSeconds = 60;

std::atomic<bool> stopSignalled{false};

void OnStopSignal(int)
{
    stopSignalled = true;
}

bool ParseNumber(const std::string& text, long min, long max, long& value)
{
    if (text.empty() || text.size() > 9)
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

void SendAll(int fd, const std::string& text)
{
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

struct Client
{
    int fd;
    std::string pending;
    std::chrono::steady_clock::time_point lastSeen;
};

} // namespace

bool HeadlessServer::Execute(const std::vector<std::string>& args, const std::string& buildHash,
                             const DeviceLister& lister)
{
    long port = 50000, maxClients = 4, duration = -1;
    std::string bind = "127.0.0.1";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](const char* name) -> const char* {
            const std::size_t n = std::strlen(name);
            return arg.compare(0, n, name) == 0 ? arg.c_str() + n : nullptr;
        };
        if (i == 0 && arg == "--server")
            continue;
        if (arg == "--help") {
            std::printf("Options: --port=N --bind=ADDRESS --max-clients=N --duration=SECONDS\n");
            return true;
        }
        if (const char* v = value("--port=")) {
            if (!ParseNumber(v, 1, 65535, port)) {
                ReportError(ErrorKind::Argument, "Invalid port: " + arg, "args");
                return false;
            }
        } else if (const char* v = value("--max-clients=")) {
            if (!ParseNumber(v, 1, 16, maxClients)) {
                ReportError(ErrorKind::Argument, "Invalid client count: " + arg, "args");
                return false;
            }
        } else if (const char* v = value("--duration=")) {
            if (!ParseNumber(v, 0, 86400 * 365, duration)) {
                ReportError(ErrorKind::Argument, "Invalid duration: " + arg, "args");
                return false;
            }
        } else if (const char* v = value("--bind=")) {
            bind = v;
        } else {
            ReportError(ErrorKind::Argument, "Unknown server option: " + arg, "args");
            return false;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, bind.c_str(), &address.sin_addr) != 1) {
        ReportError(ErrorKind::Argument, "Invalid bind address: " + bind, "args");
        return false;
    }
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    if (listener < 0 || setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0) {
        const std::string why = std::strerror(errno);
        if (listener >= 0)
            close(listener);
        ReportError(ErrorKind::IO, "Cannot listen on " + bind + ":" + std::to_string(port) + ": " + why);
        return false;
    }

    stopSignalled = false;
    struct sigaction action
    {
    }, oldInt{}, oldTerm{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);

    const auto started = std::chrono::steady_clock::now();
    std::vector<Client> clients;
    const std::string greeting = "TESSARO " + buildHash + "\n";
    while (!stopSignalled) {
        const auto now = std::chrono::steady_clock::now();
        if (duration >= 0 && now - started >= std::chrono::seconds(duration))
            break;
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (const Client& c : clients)
            fds.push_back({c.fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR)
            break;
        for (std::size_t i = clients.size(); i-- > 0;) {
            Client& client = clients[i];
            bool drop = now - client.lastSeen > std::chrono::seconds(IdleSeconds);
            if (!drop && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[512];
                const ssize_t n = recv(client.fd, buffer, sizeof buffer, 0);
                drop = n <= 0;
                if (n > 0) {
                    client.lastSeen = now;
                    client.pending.append(buffer, static_cast<std::size_t>(n));
                }
                std::size_t eol;
                while (!drop && (eol = client.pending.find('\n')) != std::string::npos) {
                    std::string line = client.pending.substr(0, eol);
                    client.pending.erase(0, eol + 1);
                    if (!line.empty() && line.back() == '\r')
                        line.pop_back();
                    if (line == "PING") {
                        SendAll(client.fd, "PONG\n");
                    } else if (line == "LIST") {
                        std::string reply;
                        for (const std::string& entry : lister())
                            reply += "DEVICE " + entry + "\n";
                        SendAll(client.fd, reply + "END\n");
                    } else if (line == "QUIT") {
                        SendAll(client.fd, "BYE\n");
                        drop = true;
                    } else {
                        SendAll(client.fd, "ERROR unknown command\n");
                    }
                }
                if (client.pending.size() > MaxLine) {
                    SendAll(client.fd, "ERROR line too long\n");
                    drop = true;
                }
            }
            if (drop) {
                close(client.fd);
                clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        if (fds[0].revents & POLLIN) {
            const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                if (clients.size() >= static_cast<std::size_t>(maxClients)) {
                    SendAll(fd, "BUSY\n");
                    close(fd);
                } else {
                    SendAll(fd, greeting);
                    clients.push_back({fd, {}, now});
                }
            }
        }
    }
    for (const Client& c : clients)
        close(c.fd);
    close(listener);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    return true;
}

} // namespace tessaro
