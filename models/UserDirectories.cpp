/*
 * Finds the home folder and the documents folder from the environment, with fallbacks.
 * DocumentsFolder tries the variable, then the user-dirs.dirs file, then "Documents" under the
 * home folder. Nothing is cached, and no folder is created or checked for existence.
 */
#include "models/UserDirectories.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <pwd.h>
#include <unistd.h>

namespace {

const QLatin1StringView DocumentsKey("XDG_DOCUMENTS_DIR");

// The path a user-dirs.dirs value names: "$HOME/..." or "/...", shell-quoted; none otherwise.
QString PathOfValue(const QString& quoted, const QString& home)
{
    if (quoted.size() < 2 || !quoted.startsWith(QLatin1Char('"')))
        return {};
    QString value;
    bool closed = false;
    for (qsizetype i = 1; i < quoted.size(); ++i) {
        const QChar c = quoted.at(i);
        // The character after a backslash is taken literally, so an escaped quote does not end the
        // value.
        if (c == QLatin1Char('\\') && i + 1 < quoted.size()) {
            value += quoted.at(++i);
        } else if (c == QLatin1Char('"')) {
            closed = true;
            break;
        } else {
            value += c;
        }
    }
    if (!closed)
        return {};
    if (value == QLatin1StringView("$HOME"))
        return home;
    // Dropping five characters removes "$HOME" but keeps the slash: "$HOME/Docs" with home
    // "/home/u" gives "/home/u/Docs".
    if (value.startsWith(QLatin1StringView("$HOME/")))
        return QDir::cleanPath(home + value.mid(5));
    if (value.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(value);
    return {};
}

QString DocumentsFromUserDirs(const QString& home)
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset or relative value is ignored in favour of ".config" under the home folder.
    if (!config.startsWith(QLatin1Char('/')))
        config = home + QLatin1StringView("/.config");
    QFile file(config + QLatin1StringView("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString found;
    QTextStream stream(&file);
    QString line;
    while (stream.readLineInto(&line)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('#')) || !trimmed.startsWith(DocumentsKey))
            continue;
        QString rest = trimmed.mid(DocumentsKey.size()).trimmed();
        // Rejects longer names with the same start: "XDG_DOCUMENTS_DIR_OLD=" leaves "_OLD=" here.
        if (!rest.startsWith(QLatin1Char('=')))
            continue;
        // An unusable value yields an empty path and leaves an earlier assignment standing.
        const QString path = PathOfValue(rest.mid(1).trimmed(), home);
        if (!path.isEmpty())
            found = path; // the last assignment counts, as in a shell
    }
    return found;
}

} // namespace

QString UserDirectories::HomeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
    // The entry belongs to the C library, so its path is copied into a QString at once.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return QString::fromLocal8Bit(entry->pw_dir);
    return QStringLiteral("/");
}

QString UserDirectories::DocumentsFolder()
{
    const QString fromEnvironment = qEnvironmentVariable(DocumentsKey.data());
    // An absolute value wins and is returned as given, without cleanPath; a relative one is passed
    // over.
    if (fromEnvironment.startsWith(QLatin1Char('/')))
        return fromEnvironment;
    const QString home = HomeFolder();
    const QString fromFile = DocumentsFromUserDirs(home);
    if (!fromFile.isEmpty())
        return fromFile;
    return QDir::cleanPath(home + QLatin1StringView("/Documents"));
}
