#include "Themes/ThemeFonts.h"
#include "Controls/IconFont.h"
#include "Themes/ThemeRegistry.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

TEST(ThemeFonts, TheTextAndIconFontsLoadFromTheProgramsResources)
{
    ASSERT_TRUE(ThemeFonts::Load()) << "the text fonts are not embedded: run scripts/setup.sh and configure again";
    EXPECT_TRUE(IconFont::Load());
    const struct
    {
        const char* Key;
        const char* Style;
        bool FixedPitch;
        const char* Copyright;
    } fonts[] = {
        {"SourceCodePro", "Regular", true, "Adobe"},
        {"Montserrat", "Medium", false, "The Montserrat"},
    };
    for (const auto& test : fonts) {
        SCOPED_TRACE(test.Key);
        const auto family = ThemeRegistry::Instance().Get<ThemeFontFamily>(test.Key);
        ASSERT_TRUE(family);
        // QFontInfo reports the font Qt matched, not the one asked for, so a fallback font fails
        // the name comparison.
        const QFontInfo info{QFont(family->Family)};
        EXPECT_EQ(info.family(), family->Family);
        EXPECT_EQ(info.styleName(), QString::fromLatin1(test.Style));
        EXPECT_EQ(info.fixedPitch(), test.FixedPitch);
        const auto embedded = std::find_if(ThemeFonts::Fonts().begin(), ThemeFonts::Fonts().end(),
                                           [&](const auto& font) { return font.ResourceKey == test.Key; });
        ASSERT_NE(embedded, ThemeFonts::Fonts().end());
        EXPECT_TRUE(ThemeFonts::CopyrightLine(*embedded).contains(QLatin1String(test.Copyright)));
        EXPECT_TRUE(ThemeFonts::LicenceText(*embedded).contains(QLatin1String("SIL Open Font License")));
    }
}
