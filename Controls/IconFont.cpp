/*
 * Turns icon names in the style sheet's notation into glyphs of the bundled icon fonts, and those
 * into label text or icons. The first lookup loads the fonts and reads the code points from the
 * style sheet into one state that later calls share. Find then picks the name's code point and the
 * first suitable face that has it; Apply and Icon build on its result. Loading registers fonts
 * with Qt, so a QGuiApplication must exist before the first lookup.
 */
#include "Controls/IconFont.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QRegularExpression>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>

namespace {

constexpr auto ResourceFolder = ":/fontawesome/";
const QString FreeFamily = QStringLiteral("Font Awesome 6 Free");
const QString BrandsFamily = QStringLiteral("Font Awesome 6 Brands");

using FontFace = IconFont::FontFace;

struct FaceFile
{
    FontFace Face;
    const char* File;
};
constexpr std::array<FaceFile, 3> FaceFiles = {{
    {FontFace::Solid, "fa-solid-900.ttf"},
    {FontFace::Regular, "fa-regular-400.ttf"},
    {FontFace::Brands, "fa-brands-400.ttf"},
}};

struct State
{
    // Loaded means that loading was tried, Complete that all faces and at least one code point
    // were obtained.
    bool Loaded = false;
    bool Complete = false;
    // One raw font per face, to ask which face has a glyph.
    QHash<int, QRawFont> Faces;
    QHash<QString, char32_t> CodePoints;
};

State& TheState()
{
    static State state;
    return state;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The glyph rule that begins at `at` (".fa-"), `.fa-xmark {\n  --fa: "\f00d"; }`: its name and code
// point, and where it ends; nothing when the text there is not such a rule.
std::optional<std::pair<qsizetype, char32_t>> ReadRule(const QByteArray& text, qsizetype at, QString& name)
{
    const qsizetype size = text.size();
    // Skips the four characters of ".fa-", so the stored name lacks the prefix; CodePoint strips
    // it from its argument to match.
    qsizetype i = at + 4;
    const qsizetype nameStart = i;
    while (i < size && IsNameCharacter(text[i]))
        ++i;
    if (i == nameStart)
        return std::nullopt;
    const qsizetype nameEnd = i;
    const auto skipSpaces = [&] {
        while (i < size && IsSpace(text[i]))
            ++i;
    };
    const auto take = [&](QByteArrayView expected) {
        // The index never passes the end of the text, which slicing requires; at the very end the
        // slice is empty and nothing matches.
        if (!QByteArrayView(text).sliced(i).startsWith(expected))
            return false;
        i += expected.size();
        return true;
    };
    skipSpaces();
    if (!take("{"))
        return std::nullopt;
    skipSpaces();
    if (!take("--fa:"))
        return std::nullopt;
    skipSpaces();
    if (!take("\"\\"))
        return std::nullopt;
    char32_t codePoint = 0;
    int digits = 0;
    // A CSS escape has at most six hex digits. For f00d the value grows 15, 240, 3840, 61453,
    // which is 0xF00D.
    for (; i < size && digits < 6; ++i, ++digits) {
        const char c = text[i];
        const int value = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (value < 0)
            break;
        codePoint = codePoint * 16 + static_cast<char32_t>(value);
    }
    // The closing quote must follow directly, so a seventh digit or an uppercase letter rejects
    // the rule.
    if (digits == 0 || !take("\""))
        return std::nullopt;
    name = QString::fromLatin1(text.constData() + nameStart, nameEnd - nameStart);
    return std::pair{i, codePoint};
}

// The style sheet lists one rule per glyph name: `.fa-xmark {\n  --fa: "\f00d"; }`. Read by hand
// rather than by a regular expression: this runs on every start, before the window is made.
QHash<QString, char32_t> ReadCodePoints()
{
    QHash<QString, char32_t> codePoints;
    QFile css(QString::fromLatin1(ResourceFolder) + QStringLiteral("all.css"));
    if (!css.open(QIODevice::ReadOnly))
        return codePoints;
    const QByteArray text = css.readAll();
    QString name;
    for (qsizetype at = text.indexOf(".fa-"); at >= 0;) {
        const auto rule = ReadRule(text, at, name);
        // Zero and values beyond the last Unicode code point are left out; a name listed twice
        // keeps its later value.
        if (rule && rule->second != 0 && rule->second <= 0x10FFFF)
            codePoints.insert(name, rule->second);
        // After a rule the search goes on behind it, otherwise one byte further. In a list such as
        // ".fa-a, .fa-b {" the first name fails at the comma and the second is still found.
        at = text.indexOf(".fa-", rule ? rule->first : at + 1);
    }
    return codePoints;
}

State& LoadedState()
{
    State& state = TheState();
    if (state.Loaded)
        return state;
    // Set before the work, so a failed load is not repeated at each lookup.
    state.Loaded = true;
    bool complete = true;
    for (const FaceFile& face : FaceFiles) {
        QFile file(QString::fromLatin1(ResourceFolder) + QString::fromLatin1(face.File));
        QByteArray data;
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
        if (data.isEmpty() || QFontDatabase::addApplicationFontFromData(data) < 0) {
            // A face that fails makes the load incomplete but does not stop the others, whose
            // glyphs can still be found.
            complete = false;
            continue;
        }
        // The size is of no account, as these fonts are only asked whether they have a character.
        state.Faces.insert(static_cast<int>(face.Face), QRawFont(data, 16.0));
    }
    state.CodePoints = ReadCodePoints();
    state.Complete = complete && !state.CodePoints.isEmpty();
    return state;
}

bool FaceHas(const State& state, FontFace face, char32_t codePoint)
{
    const auto it = state.Faces.constFind(static_cast<int>(face));
    return it != state.Faces.constEnd() && it->isValid() && it->supportsCharacter(codePoint);
}

// The faces to try for a style, best first.
QList<FontFace> FacesFor(const QString& style)
{
    // A brand style has no fallback, while solid falls back to the brands, so a brand icon named
    // with the wrong style is still found.
    if (style == QLatin1String("fa-brands") || style == QLatin1String("fab"))
        return {FontFace::Brands};
    if (style == QLatin1String("fa-solid") || style == QLatin1String("fas"))
        return {FontFace::Solid, FontFace::Brands};
    // Regular, and the faces the free set lacks (light, thin, duotone ...): the lighter face first.
    return {FontFace::Regular, FontFace::Solid, FontFace::Brands};
}

// Style words begin with "fa-" as glyph names do, so Find tests for them first.
bool IsStyle(const QString& token)
{
    static const QStringList styles = {
        QStringLiteral("fa-solid"),  QStringLiteral("fas"),        QStringLiteral("fa-regular"), QStringLiteral("far"),
        QStringLiteral("fa-brands"), QStringLiteral("fab"),        QStringLiteral("fa-light"),   QStringLiteral("fal"),
        QStringLiteral("fa-thin"),   QStringLiteral("fat"),        QStringLiteral("fa-duotone"), QStringLiteral("fad"),
        QStringLiteral("fa-sharp"),  QStringLiteral("fa-classic"),
    };
    return styles.contains(token);
}

} // namespace

QString IconFont::Glyph::Text() const
{
    if (!IsValid())
        return {};
    // Going through UCS-4 lets a code point above 0xFFFF become the surrogate pair it needs.
    return QString::fromUcs4(&CodePoint, 1);
}

QFont IconFont::Glyph::Font(double pixelSize) const
{
    QFont font(Face == FontFace::Brands ? BrandsFamily : FreeFamily);
    // Solid and regular share one family name, so weight and style name must tell them apart.
    font.setWeight(Face == FontFace::Solid ? QFont::Black : QFont::Normal);
    font.setStyleName(Face == FontFace::Solid ? QStringLiteral("Solid") : QStringLiteral("Regular"));
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    // A glyph the face lacks must not come from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

bool IconFont::Load()
{
    return LoadedState().Complete;
}

std::optional<char32_t> IconFont::CodePoint(const QString& glyphName)
{
    const State& state = LoadedState();
    QString name = glyphName.trimmed();
    if (name.startsWith(QLatin1String("fa-")))
        name.remove(0, 3);
    const auto it = state.CodePoints.constFind(name);
    if (it == state.CodePoints.constEnd())
        return std::nullopt;
    return *it;
}

IconFont::Glyph IconFont::Find(const QString& iconName)
{
    const State& state = LoadedState();
    QString style = QStringLiteral("fa-solid");
    std::optional<char32_t> codePoint;
    // Words may come in any order: the last style counts, and the first glyph name with a code
    // point. In "fa-xmark fa-regular" the regular face is tried first. A name without a code point
    // is passed over.
    for (const QString& token : iconName.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (IsStyle(token))
            style = token;
        else if (!codePoint && token.startsWith(QLatin1String("fa-")))
            codePoint = CodePoint(token);
    }
    if (!codePoint)
        return {};
    // The style sheet may list a name that the wanted face lacks, so each face is asked in turn.
    for (const FontFace face : FacesFor(style)) {
        if (FaceHas(state, face, *codePoint))
            return Glyph{*codePoint, face};
    }
    return {};
}

void IconFont::Apply(QLabel& label, const QString& iconName, double pixelSize)
{
    const Glyph glyph = Find(iconName);
    label.setTextFormat(Qt::PlainText);
    // An unknown icon empties the label but leaves its font alone.
    if (glyph.IsValid())
        label.setFont(glyph.Font(pixelSize));
    label.setText(glyph.Text());
}

QIcon IconFont::Icon(const QString& iconName, const QColor& colour, int pixelSize)
{
    const Glyph glyph = Find(iconName);
    if (!glyph.IsValid() || pixelSize <= 0)
        return {};
    QPixmap pixmap(pixelSize, pixelSize);
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is handed to the icon.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The glyph is set slightly smaller than the pixmap to leave a margin: 14 pixels in an
        // icon of 16.
        painter.setFont(glyph.Font(pixelSize * 0.875));
        painter.setPen(colour);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph.Text());
    }
    return QIcon(pixmap);
}
