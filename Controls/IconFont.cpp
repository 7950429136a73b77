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

// The style sheet lists one rule per glyph name: `.fa-xmark {\n  --fa: "\f00d"; }`.
QHash<QString, char32_t> ReadCodePoints()
{
    QHash<QString, char32_t> codePoints;
    QFile css(QString::fromLatin1(ResourceFolder) + QStringLiteral("all.css"));
    if (!css.open(QIODevice::ReadOnly))
        return codePoints;
    const QString text = QString::fromUtf8(css.readAll());
    static const QRegularExpression rule(QStringLiteral(R"(\.fa-([a-z0-9-]+)\s*\{\s*--fa:\s*"\\([0-9a-f]{1,6})\")"));
    for (auto match = rule.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        bool ok = false;
        const uint codePoint = found.captured(2).toUInt(&ok, 16);
        if (ok && codePoint != 0 && codePoint <= 0x10FFFF)
            codePoints.insert(found.captured(1), static_cast<char32_t>(codePoint));
    }
    return codePoints;
}

State& LoadedState()
{
    State& state = TheState();
    if (state.Loaded)
        return state;
    state.Loaded = true;
    bool complete = true;
    for (const FaceFile& face : FaceFiles) {
        QFile file(QString::fromLatin1(ResourceFolder) + QString::fromLatin1(face.File));
        QByteArray data;
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
        if (data.isEmpty() || QFontDatabase::addApplicationFontFromData(data) < 0) {
            complete = false;
            continue;
        }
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
    if (style == QLatin1String("fa-brands") || style == QLatin1String("fab"))
        return {FontFace::Brands};
    if (style == QLatin1String("fa-solid") || style == QLatin1String("fas"))
        return {FontFace::Solid, FontFace::Brands};
    // Regular, and the faces the free set lacks (light, thin, duotone ...): the lighter face first.
    return {FontFace::Regular, FontFace::Solid, FontFace::Brands};
}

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
    return QString::fromUcs4(&CodePoint, 1);
}

QFont IconFont::Glyph::Font(double pixelSize) const
{
    QFont font(Face == FontFace::Brands ? BrandsFamily : FreeFamily);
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
    for (const QString& token : iconName.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (IsStyle(token))
            style = token;
        else if (!codePoint && token.startsWith(QLatin1String("fa-")))
            codePoint = CodePoint(token);
    }
    if (!codePoint)
        return {};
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
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(glyph.Font(pixelSize * 0.875));
        painter.setPen(colour);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, glyph.Text());
    }
    return QIcon(pixmap);
}
