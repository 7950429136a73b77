#pragma once

#include <condition_variable>
#include <mutex>

// Wakes one waiting thread; the first Wait after a Set returns at once and takes the signal, so a Set
// with nobody waiting is kept for the next Wait. Several Sets before a Wait count as one.
class AutoResetEvent
{
public:
    void Set();
    void Wait();

private:
    std::mutex _mutex;
    std::condition_variable _condition;
    bool _signalled = false;
};
