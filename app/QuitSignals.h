#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a normal quit: the signal handler only writes the signal's
// number into a pipe, whose reading end a socket notifier watches on the thread that made this
// object; there `quit` runs. A signal that comes before the event loop runs waits in the pipe. One
// object at a time; its destructor gives the signals their default actions back.
class QuitSignals : public QObject
{
public:
    explicit QuitSignals(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitSignals() override;

    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void Drain();

    std::function<void()> _quit;
    int _readEnd = -1;
    QSocketNotifier* _notifier = nullptr;
};
