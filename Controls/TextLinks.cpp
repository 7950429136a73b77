/*
 * Checks web addresses and builds rich text in which nothing but the link is markup.
 */
#include "Controls/TextLinks.h"

namespace TextLinks {

QUrl WebAddress(const QString& text)
{
    // Strict parsing rejects malformed text instead of repairing it.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

QString LinkedHtml(const QString& before, const QString& linkText, const QUrl& url, const QString& after)
{
    // The encoded form is plain ASCII, so Latin-1 loses nothing. It may still hold an ampersand,
    // as in a=1&b=2, which needs escaping inside the attribute.
    const QString href = QString::fromLatin1(url.toEncoded()).toHtmlEscaped();
    return QStringLiteral("<span style=\"white-space: pre-wrap;\">") + before.toHtmlEscaped() +
           QStringLiteral("<a href=\"") + href + QStringLiteral("\">") + linkText.toHtmlEscaped() +
           QStringLiteral("</a>") + after.toHtmlEscaped() + QStringLiteral("</span>");
}

} // namespace TextLinks
