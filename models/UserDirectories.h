#pragma once

#include <QString>

// The user's folders by the XDG user-directory rules.
class UserDirectories
{
public:
    // XDG_DOCUMENTS_DIR from the environment (an absolute path) or from user-dirs.dirs in the
    // configuration folder ("$HOME/..." or an absolute path), else "Documents" in the home folder.
    static QString DocumentsFolder();

    // HOME when set and not empty, else the password database's entry, else "/".
    static QString HomeFolder();
};
