/*
 * Hex digits are plain ASCII, so the Latin-1 decoding loses nothing.
 */
#include "engine/CryptoSha256.h"

#include <QCryptographicHash>

QString CryptoSha256::Sha256(const QString& input)
{
    return QString::fromLatin1(QCryptographicHash::hash(input.toUtf8(), QCryptographicHash::Sha256).toHex());
}
