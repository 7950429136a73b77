/*
 * Makes gtest print Qt strings and string lists readably when an assertion fails: the PrintTo
 * overloads quote compared values, and the stream operator writes bare text after <<.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Texts in failure messages as text.
inline std::ostream& operator<<(std::ostream& out, const QString& text)
{
    return out << text.toStdString();
}

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i)
        *out << (i ? ", " : "") << '"' << texts[i].toStdString() << '"';
    *out << '}';
}
