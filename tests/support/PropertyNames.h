#pragma once

#include <QSignalSpy>
#include <QStringList>

// The names a spy on PropertyChanged(const QString&) caught, in order.
inline QStringList PropertyNames(const QSignalSpy& spy)
{
    QStringList names;
    for (const auto& arguments : spy)
        names.append(arguments.at(0).toString());
    return names;
}
