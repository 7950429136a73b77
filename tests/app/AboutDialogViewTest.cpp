/*
 * Checks the about dialog's texts at three levels: how a text is found and decoded, what the shown
 * dialog contains, and whether the attributions keep up with what is really linked. The first test
 * plants its own files in a temporary folder; the other two read the texts the dialog loads by
 * itself. The last one runs readelf on the built program and engine, so both must lie beside the
 * test binary and the tool must be installed.
 */
#include "app/AboutDialogView.h"
#include "Themes/ThemeFonts.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The assertion leaves only this helper: a failure is recorded, but the calling test goes on. The
// file is closed on return, so its bytes can be read back at once.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The shared libraries a binary names in its dynamic section.
QStringList Needed(const QString& binary)
{
    QProcess readelf;
    // A missing tool or binary yields an empty list rather than an error, which is why the caller
    // asserts that the lists are not empty.
    readelf.start(QStringLiteral("readelf"), {"-d", binary});
    readelf.waitForFinished(60000);
    QStringList needed;
    // A line such as "(NEEDED)  Shared library: [libfoo.so.1]" yields "libfoo.so.1"; other entries
    // of the dynamic section do not match.
    static const QRegularExpression line(QStringLiteral(R"re(\(NEEDED\)\s+Shared library: \[(.+)\])re"));
    for (const QByteArray& text : readelf.readAllStandardOutput().split('\n')) {
        const auto match = line.match(QString::fromUtf8(text));
        if (match.hasMatch())
            needed.append(match.captured(1));
    }
    return needed;
}

} // namespace

TEST(AboutDialog, ReadsTheOneTextOfItsNameWithoutAByteOrderMark)
{
    QTemporaryDir folder;
    // The dash and the accented letters take several bytes in UTF-8, so decoding with the wrong
    // encoding would change the text and fail the comparison.
    const QString text = QStringLiteral("Licence — ünïcode\nsecond line\n");
    Write(folder.filePath("UTF8LicenseAgreement.txt"), "\xEF\xBB\xBF" + text.toUtf8());
    // The mark FF FE announces little-endian order, so each unit is written low byte first: the
    // dash, U+2014, becomes 14 20.
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : text)
        utf16.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
    Write(folder.filePath("UTF16AttributionsFonts.txt"), utf16);
    // Both names end in the one asked for below, which makes the request ambiguous; the prefixed
    // names above have a single match each.
    Write(folder.filePath("AttributionsSoftware.txt"), text.toUtf8());
    Write(folder.filePath("CopyAttributionsSoftware.txt"), text.toUtf8());

    EXPECT_EQ(AboutDialogView::ReadText("LicenseAgreement.txt", folder.path()), text);
    EXPECT_EQ(AboutDialogView::ReadText("AttributionsFonts.txt", folder.path()), text);
    // Two texts of one name, or none: an empty area.
    EXPECT_EQ(AboutDialogView::ReadText("AttributionsSoftware.txt", folder.path()), "");
    EXPECT_EQ(AboutDialogView::ReadText("Missing.txt", folder.path()), "");
}

TEST(AboutDialog, ShowsTheLicenceAndTheAcknowledgementsInFull)
{
    AboutDialogView about(new AboutDialogViewModel(), nullptr);
    EXPECT_EQ(about.windowTitle(), "About Orvanta");
    EXPECT_EQ(about.size(), QSize(550, 600));
    // Equal smallest and largest sizes mean that the user cannot resize the dialog.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_STREQ(AboutDialogView::Version, "1.0.4");
    for (QPlainTextEdit* area : {about.License(), about.AttribFonts(), about.AttribSoftware()}) {
        EXPECT_TRUE(area->isReadOnly());
        EXPECT_EQ(area->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        EXPECT_EQ(area->maximumHeight(), 200);
        EXPECT_FALSE(area->toPlainText().startsWith(QChar(0xFEFF)));
    }

    // Our own statement over the licence's full text, as COPYING has it.
    QFile copying(QStringLiteral(ORVANTA_TEST_FIXTURES "/../../COPYING"));
    ASSERT_TRUE(copying.open(QIODevice::ReadOnly));
    const QString licence = about.License()->toPlainText();
    EXPECT_TRUE(licence.contains("GNU General Public License as published by the Free"));
    EXPECT_TRUE(licence.contains("either version 3 of the License, or (at your option)"));
    // The whole licence has to appear, not just its title. Only the white space around it is
    // trimmed off before the search.
    EXPECT_TRUE(licence.contains(QString::fromUtf8(copying.readAll()).trimmed()));

    // Each embedded font's copyright line as its package gives it; the font licence once.
    const QString fonts = about.AttribFonts()->toPlainText();
    for (const ThemeFonts::EmbeddedFont& font : ThemeFonts::Fonts()) {
        const QString line = ThemeFonts::CopyrightLine(font);
        if (!line.isEmpty()) {
            EXPECT_TRUE(fonts.contains(line)) << line.toStdString();
        }
    }
    EXPECT_EQ(fonts.count("SIL OPEN FONT LICENSE Version 1.1"), 1);
    for (const char* notice : {"Reserved Font Name", "Creative Commons Attribution 4.0", "MIT License",
                               "Copyright (c) 2024 Fonticons, Inc."})
        EXPECT_TRUE(fonts.contains(QLatin1String(notice))) << notice;
}

TEST(AboutDialog, TheAttributionsNameEveryLibraryTheProgramAndTheEngineLink)
{
    AboutDialogView about(new AboutDialogViewModel(), nullptr);
    const QString software = about.AttribSoftware()->toPlainText();
    const QString folder = QCoreApplication::applicationDirPath();
    const QStringList program = Needed(folder + QStringLiteral("/orvanta"));
    const QStringList engine = Needed(folder + QStringLiteral("/libswig_bindings.so"));
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(program.isEmpty());
    ASSERT_FALSE(engine.isEmpty());
    for (const QString& library : program + engine) {
        // The sanitizers' run-time libraries come only with a sanitizer build.
        if (library.startsWith(QLatin1String("libasan")) || library.startsWith(QLatin1String("libubsan"))
            || library.startsWith(QLatin1String("libtsan")))
            continue;
        // The loader's name differs by processor, as in ld-linux-x86-64.so.2 and
        // ld-linux-aarch64.so.1, so only the common start is looked for. Other libraries must
        // appear with their full name, version suffix included, so a new major version needs a new
        // entry in the text.
        const QString named = library.startsWith(QLatin1String("ld-linux")) ? QStringLiteral("ld-linux") : library;
        EXPECT_TRUE(software.contains(named)) << library.toStdString();
    }
    EXPECT_TRUE(software.contains("Qt's source:"));
}
