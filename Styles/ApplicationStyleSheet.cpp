/*
 * Expands a style sheet template into the final sheet by replacing theme references in rule
 * bodies. Generate strips comments, then walks the text rule by rule: FindBrace delimits a body,
 * ResolveBody splits it at semicolons, and Resolve asks the registry for each reference's value.
 * Selectors and text outside rules are copied unchanged, so references there are not replaced.
 */
#include "Styles/ApplicationStyleSheet.h"

#include "Themes/ThemeRegistry.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QRegularExpression& Reference()
{
    // Group 1 is the text between the braces. It may not contain a brace itself, so references
    // cannot be nested.
    static const QRegularExpression reference(QStringLiteral(R"(@\{([^{}]*)\})"));
    return reference;
}

QString WithoutComments(const QString& text)
{
    // The lazy match ends at the first closing mark; a greedy one would swallow the rules between
    // two comments. The option lets a comment span lines.
    static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QString plain = text;
    plain.remove(comment);
    return plain;
}

// One declaration with its references replaced; empty when one of them has no value.
std::optional<QString> Resolve(const QString& declaration, const ThemeRegistry& registry, QStringList* dropped)
{
    QString resolved;
    // End of the last replaced reference; the text from here to the next match is still to be
    // copied.
    qsizetype copied = 0;
    for (auto match = Reference().globalMatch(declaration); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const std::optional<QString> value = registry.Qss(found.captured(1));
        if (!value) {
            if (dropped != nullptr)
                dropped->append(found.captured(1).trimmed());
            // The first missing value ends the work, so later references of the same declaration
            // are not reported.
            return std::nullopt;
        }
        resolved += declaration.mid(copied, found.capturedStart() - copied) + *value;
        copied = found.capturedEnd();
    }
    return resolved + declaration.mid(copied);
}

// The declarations of one rule's body, each resolved or left out with its semicolon.
QString ResolveBody(const QString& body, const ThemeRegistry& registry, QStringList* dropped)
{
    QString out;
    qsizetype start = 0;
    while (start < body.size()) {
        const qsizetype end = body.indexOf(QLatin1Char(';'), start);
        // The last declaration may lack a semicolon; a length of -1 then takes the rest of the
        // body.
        const QString declaration = body.mid(start, end < 0 ? -1 : end - start);
        if (const std::optional<QString> resolved = Resolve(declaration, registry, dropped)) {
            out += *resolved;
            if (end >= 0)
                out += QLatin1Char(';');
        }
        if (end < 0)
            break;
        start = end + 1;
    }
    return out;
}

// The braces of rules, stepping over those of references.
qsizetype FindBrace(const QString& text, QChar brace, qsizetype from)
{
    // Without the skip, the closing brace in "color: @{Key};" would be taken for the end of the
    // rule.
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('@') && i + 1 < text.size() && text[i + 1] == QLatin1Char('{')) {
            const qsizetype end = text.indexOf(QLatin1Char('}'), i + 2);
            if (end < 0)
                return -1;
            i = end;
        } else if (text[i] == brace) {
            return i;
        }
    }
    return -1;
}

} // namespace

QString ApplicationStyleSheet::Template()
{
    QFile file(QStringLiteral(":/styles/Application.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString ApplicationStyleSheet::Generate(const QString& templateText, const ThemeRegistry& registry,
                                        QStringList* dropped)
{
    // Comments go first because the scan below would treat braces and semicolons inside them as
    // syntax.
    const QString text = WithoutComments(templateText);
    QString sheet;
    sheet.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        const qsizetype open = FindBrace(text, QLatin1Char('{'), position);
        // No further rule opens, so the remainder, such as trailing blank lines, is copied as it
        // is.
        if (open < 0) {
            sheet += text.mid(position);
            break;
        }
        const qsizetype close = FindBrace(text, QLatin1Char('}'), open + 1);
        // A rule that never closes is copied from its selector on, with its references unreplaced.
        if (close < 0) {
            sheet += text.mid(position);
            break;
        }
        sheet += text.mid(position, open + 1 - position);
        sheet += ResolveBody(text.mid(open + 1, close - open - 1), registry, dropped);
        sheet += QLatin1Char('}');
        position = close + 1;
    }
    return sheet;
}

QString ApplicationStyleSheet::Generate()
{
    // If the embedded template cannot be opened, its text is empty and so is the resulting sheet.
    return Generate(Template(), ThemeRegistry::Instance());
}
