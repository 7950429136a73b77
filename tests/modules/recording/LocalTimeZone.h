#pragma once

#include <QByteArray>
#include <cstdlib>
#include <ctime>

// Runs the code of its lifetime on the local clock of a named zone ("Europe/Berlin").
class LocalTimeZone
{
public:
    explicit LocalTimeZone(const char* zone) : _had(qEnvironmentVariableIsSet("TZ")), _was(qgetenv("TZ"))
    {
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalTimeZone()
    {
        if (_had)
            setenv("TZ", _was.constData(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    LocalTimeZone(const LocalTimeZone&) = delete;
    LocalTimeZone& operator=(const LocalTimeZone&) = delete;

private:
    bool _had;
    QByteArray _was;
};
