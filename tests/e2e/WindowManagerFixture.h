#pragma once

// End-to-end tests under a window manager (openbox): the fixture of EndToEndFixture.h on a display
// that openbox manages, and the stacking order the manager keeps.

#include "EndToEndFixture.h"

#include <QRegularExpression>

namespace EndToEndFixture {

class UnderWindowManager : public EndToEndManaged
{
protected:
    // The managed windows from the bottom of the stack to its top (_NET_CLIENT_LIST_STACKING).
    QList<quint64> Stacking() const
    {
        QProcess property;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display.Name());
        property.setProcessEnvironment(environment);
        property.start(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
        QList<quint64> ids;
        if (!property.waitForFinished(30000))
            return ids;
        static const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
        for (auto match = id.globalMatch(QString::fromLatin1(property.readAllStandardOutput())); match.hasNext();)
            ids.append(match.next().captured().toULongLong(nullptr, 16));
        return ids;
    }

    // Whether the window `upper` lies above `lower` in the manager's stack.
    bool Above(const VirtualDisplay::Window& upper, const VirtualDisplay::Window& lower) const
    {
        const QList<quint64> stack = Stacking();
        const qsizetype up = stack.indexOf(upper.Id.toULongLong(nullptr, 16));
        const qsizetype down = stack.indexOf(lower.Id.toULongLong(nullptr, 16));
        return up >= 0 && down >= 0 && up > down;
    }
};

} // namespace EndToEndFixture
