/*
 * Checks the icon font from the embedded files to the painted pixels. A name such as "fa-solid
 * fa-xmark" goes through Find, which gives a glyph with its face and text; Icon paints that glyph
 * into an icon and Apply sets it on a label with the matching font. The tests follow the same
 * path: first the loading and the name table, then the choice of face, then names that give no
 * glyph, and last the drawn result.
 */
#include "Controls/IconFont.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

using Face = IconFont::FontFace;

TEST(IconFont, TheEmbeddedFontsLoad)
{
    // Stops this test at once when loading fails, since the code point checks below would then say
    // nothing about the names.
    ASSERT_TRUE(IconFont::Load()) << "the icon font is not embedded: run scripts/setup.sh and configure again";
    EXPECT_TRUE(QFile::exists(":/fontawesome/LICENSE.txt"));
    EXPECT_EQ(IconFont::CodePoint("fa-xmark"), U'\uf00d');
    // CodePoint takes the icon name with or without its "fa-" prefix. Find is stricter: a bare
    // "xmark" gives no glyph there.
    EXPECT_EQ(IconFont::CodePoint("xmark"), U'\uf00d');
    // Some icons sit on an ordinary character instead of a private-use code point, so a code point
    // in the ASCII range is a valid answer.
    EXPECT_EQ(IconFont::CodePoint("fa-plus"), U'+');
    EXPECT_EQ(IconFont::CodePoint("fa-no-such-icon"), std::nullopt);
}

TEST(IconFont, EveryNameTheProgramUsesHasAGlyph)
{
    // Pairs a full name with the face that must supply its glyph. The fallback for a missing style
    // can end in the brands face too, as the last row shows.
    const struct
    {
        const char* Name;
        Face Expected;
    } names[] = {
        {"fa-solid fa-xmark", Face::Solid},
        {"fa-solid fa-info", Face::Solid},
        {"fa-solid fa-triangle-exclamation", Face::Solid},
        {"fa-solid fa-play", Face::Solid},
        {"fa-solid fa-stop", Face::Solid},
        {"fa-solid fa-star", Face::Solid},
        {"fa-solid fa-circle", Face::Solid},
        {"fa-solid fa-lock", Face::Solid},
        {"fa-solid fa-unlock", Face::Solid},
        {"fa-solid fa-folder", Face::Solid},
        {"fa-solid fa-file-import", Face::Solid},
        {"fa-solid fa-trash-can", Face::Solid},
        {"fa-solid fa-chart-column", Face::Solid},
        {"fa-solid fa-wave-square", Face::Solid},
        {"fa-regular fa-file", Face::Regular},
        // The free set lacks light and thin faces: regular where it has the glyph, else solid.
        {"fa-thin fa-plus", Face::Regular},
        {"fa-thin fa-minus", Face::Solid},
        {"fa-thin fa-volume-up", Face::Solid},
        {"fa-thin fa-volume-mute", Face::Solid},
        {"fa-thin fa-magnifying-glass-plus", Face::Solid},
        {"fa-thin fa-magnifying-glass-minus", Face::Solid},
        {"fa-thin fa-table-columns", Face::Solid},
        {"fa-thin fa-square-xmark", Face::Solid},
        {"fa-thin fa-repeat", Face::Solid},
        {"fa-thin fa-redo", Face::Solid},
        {"fa-thin fa-hand-paper", Face::Regular},
        {"fa-light fa-gears", Face::Solid},
        {"fa-light fa-sliders", Face::Solid},
        {"fa-light fa-display", Face::Solid},
        {"fa-light fa-wrench", Face::Solid},
        {"fa-light fa-user-plus", Face::Solid},
        {"fa-light fa-user-minus", Face::Solid},
        {"fa-light fa-pen", Face::Solid},
        {"fa-light fa-network-wired", Face::Solid},
        {"fa-light fa-filter", Face::Solid},
        {"fa-light fa-ellipsis", Face::Solid},
        {"fa-light fa-arrows-left-right-to-line", Face::Solid},
        {"fa-light fa-autoprefixer", Face::Brands},
    };
    for (const auto& test : names) {
        SCOPED_TRACE(test.Name);
        const IconFont::Glyph glyph = IconFont::Find(test.Name);
        // A missing glyph ends the whole test here, so names further down the table stay unchecked
        // until this one is mended; the trace tells which name it was.
        ASSERT_TRUE(glyph.IsValid());
        EXPECT_EQ(glyph.Face, test.Expected);
    }
}

TEST(IconFont, UnknownNamesDrawNothing)
{
    // The cases are an unknown icon, an empty name, a style without an icon, an icon without a
    // style, an icon asked of a face that lacks it, and a word that names no icon. "fa-brands
    // fa-xmark" shows that a brands request does not fall back to solid.
    for (const char* name : {"fa-solid fa-no-such-icon", "", "fa-solid", "xmark", "fa-brands fa-xmark", "fa-spin"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IconFont::Find(name).IsValid());
        EXPECT_TRUE(IconFont::Find(name).Text().isEmpty());
        EXPECT_TRUE(IconFont::Icon(name, Qt::white, 16).isNull());
        // Starts with a text so that the empty result proves Apply clears the label instead of
        // leaving it alone.
        QLabel label("before");
        IconFont::Apply(label, name, 20);
        EXPECT_TRUE(label.text().isEmpty());
    }
}

TEST(IconFont, GlyphsAreDrawnFromTheIconFont)
{
    const QPixmap pixmap = IconFont::Icon("fa-solid fa-xmark", Qt::red, 32).pixmap(32, 32);
    ASSERT_FALSE(pixmap.isNull());
    const QImage image = pixmap.toImage();
    int painted = 0;
    // Counts the pixels that are more than half opaque and clearly red. At 32 by 32 there are 1024
    // pixels, so the limit of 100 asks for about a tenth of the square.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 128 && qRed(image.pixel(x, y)) > 128 ? 1 : 0;
    // A cross covers a good part of its square, a missing-glyph box far less.
    EXPECT_GT(painted, 100);

    QLabel label;
    IconFont::Apply(label, "fa-solid fa-play", 36);
    EXPECT_EQ(label.text(), QString(QChar(0xf04b)));
    // The size is set in pixels; a font sized in points would report -1 here.
    EXPECT_EQ(label.font().pixelSize(), 36);
    EXPECT_EQ(label.font().family(), "Font Awesome 6 Free");
}
