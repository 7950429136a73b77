/*
 * Lists the embedded fonts, registers them with Qt and reads their licence texts from resources.
 * The load result is kept from the first call, so a failure is not retried.
 */
#include "Themes/ThemeFonts.h"

#include <QFile>
#include <QFontDatabase>

const std::vector<ThemeFonts::EmbeddedFont>& ThemeFonts::Fonts()
{
    static const std::vector<EmbeddedFont> fonts = {
        {QStringLiteral("SourceCodePro"), QStringLiteral("Source Code Pro"),
         QStringLiteral(":/fonts/source-code-pro/SourceCodePro-Regular.ttf"),
         QStringLiteral(":/fonts/source-code-pro/LICENSE.md")},
        {QStringLiteral("Montserrat"), QStringLiteral("Montserrat"),
         QStringLiteral(":/fonts/montserrat/Montserrat-Medium.ttf"), QStringLiteral(":/fonts/montserrat/OFL.txt")},
    };
    return fonts;
}

bool ThemeFonts::Load()
{
    static const bool loaded = [] {
        bool all = true;
        // Each font is added before `all` is tested, so one failure does not stop the later ones
        // from loading.
        for (const EmbeddedFont& font : Fonts())
            all = QFontDatabase::addApplicationFont(font.FontFile) >= 0 && all;
        return all;
    }();
    return loaded;
}

QString ThemeFonts::LicenceText(const EmbeddedFont& font)
{
    QFile file(font.LicenceFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString ThemeFonts::CopyrightLine(const EmbeddedFont& font)
{
    const QString text = LicenceText(font);
    // Without a newline indexOf gives -1, and left(-1) keeps the whole text.
    return text.left(text.indexOf(QLatin1Char('\n'))).trimmed();
}
