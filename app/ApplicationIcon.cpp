#include "app/ApplicationIcon.h"

QIcon ApplicationIcon::Icon()
{
    // One file holding every size from 16 to 256 pixels.
    static const QIcon icon(QStringLiteral(":/assets/orvanta-logo.ico"));
    return icon;
}
