/*
 * Gives the model tests their stored documents and temporary changes to the environment. A change
 * is recorded before it is made, and the destructor undoes the records from last to first, so the
 * object has to outlive the code that depends on the variables.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace ModelTestSupport {

// A fixture file of tests/fixtures/models, byte for byte.
inline QString Fixture(const char* name)
{
    QFile file(QStringLiteral(ORVANTA_TEST_FIXTURES "/models/") + QLatin1StringView(name));
    // A file that cannot be opened gives a null string, so the comparison in the test fails
    // instead of the program.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Sets or clears environment variables for one test and restores them afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    // A copy would hold the same saved values and restore them a second time, at a different
    // moment.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        // Going backwards matters when a variable was changed twice: the oldest record is applied
        // last and brings back the original value.
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }

    void Set(const char* name, const QString& value)
    {
        Save(name);
        qputenv(name, value.toUtf8());
    }
    void Unset(const char* name)
    {
        Save(name);
        qunsetenv(name);
    }

private:
    void Save(const char* name)
    {
        std::optional<QByteArray> value;
        // No value means the variable was not set, which differs from being set but empty and is
        // restored differently.
        if (qEnvironmentVariableIsSet(name))
            value = qgetenv(name);
        _saved.emplace_back(QByteArray(name), value);
    }

    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> _saved;
};

} // namespace ModelTestSupport
