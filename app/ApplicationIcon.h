#pragma once

#include <QIcon>

// The program's icon, drawn at the sizes its windows and the desktop ask for.
class ApplicationIcon
{
public:
    static QIcon Icon();
};
