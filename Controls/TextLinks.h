#pragma once

#include <QString>
#include <QUrl>

// Links inside message texts. A text is only ever shown as text: the one link is built here from a
// checked address, and everything around it is escaped.
namespace TextLinks {

// The address when `text` is a valid absolute http or https address with a host; an invalid URL otherwise.
QUrl WebAddress(const QString& text);

// Rich text of `before`, the link `linkText` to `url` and `after`, in that order and nothing between them;
// the texts are escaped, their blanks and line breaks kept.
QString LinkedHtml(const QString& before, const QString& linkText, const QUrl& url, const QString& after);

} // namespace TextLinks
