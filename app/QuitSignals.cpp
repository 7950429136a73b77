/*
 * Hands a signal over to the event loop through a pipe. The handler and the object share only
 * writeEnd, so it is set before the handlers are installed and cleared after the default actions
 * are back. If the pipe cannot be made, the signals keep their default actions.
 */
#include "app/QuitSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t writeEnd = -1;

void OnSignal(int number)
{
    // The write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const char byte = static_cast<char>(number);
    if (writeEnd >= 0) [[maybe_unused]]
        const auto written = ::write(writeEnd, &byte, 1); // a full pipe already asks to quit
    errno = saved;
}

void SetAction(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : Signals)
        ::sigaction(number, &action, nullptr);
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> quit, QObject* parent) : QObject(parent), _quit(std::move(quit))
{
    int ends[2];
    // Non-blocking, so that neither the handler nor Drain can hang on the pipe.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    _readEnd = ends[0];
    writeEnd = ends[1];
    _notifier = new QSocketNotifier(_readEnd, QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &QuitSignals::Drain);
    SetAction(&OnSignal);
}

QuitSignals::~QuitSignals()
{
    if (_readEnd < 0)
        return;
    SetAction(SIG_DFL);
    const int write = writeEnd;
    writeEnd = -1;
    ::close(write);
    ::close(_readEnd);
}

void QuitSignals::Drain()
{
    char bytes[64];
    bool any = false;
    // Empties the pipe, so several waiting signals make one quit.
    while (::read(_readEnd, bytes, sizeof bytes) > 0)
        any = true;
    if (any && _quit)
        _quit();
}
