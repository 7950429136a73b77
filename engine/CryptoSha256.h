#pragma once

#include <QString>

class CryptoSha256
{
public:
    // SHA-256 of the UTF-8 bytes of `input`, as 64 lower-case hexadecimal digits.
    static QString Sha256(const QString& input);
};
