#pragma once

#include <QString>
#include <QStringList>

class ThemeRegistry;

// The application's one style sheet, generated from a template in which @{Key} stands for a theme value and
// @{Key|Part} for one part of it (see ThemeRegistry::Qss). A declaration that names a key the theme lacks,
// or a part it cannot give, is left out alone; the rest of its rule stays.
class ApplicationStyleSheet
{
public:
    // The embedded template.
    static QString Template();
    // `dropped`, when given, receives the references whose declarations were left out.
    static QString Generate(const QString& templateText, const ThemeRegistry& registry, QStringList* dropped = nullptr);
    // The embedded template with the program's theme.
    static QString Generate();
};
