/*
 * Reads the program's headers and sources as text and fails where a folder includes a quoted path
 * from a folder that the test's table puts above it. IncludesIn collects the offending lines, and
 * the test compares them with an empty string, so a failure prints each file and line. A last
 * check keeps Qt's angle-bracket headers out of the lowest folder.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <string>

namespace {

QString SourceRoot()
{
    return QDir::cleanPath(QStringLiteral(ORVANTA_TEST_FIXTURES "/../.."));
}

// Every include in `folder` that `include` matches, one "file: line" a line.
std::string IncludesIn(const QString& folder, const QRegularExpression& include)
{
    QStringList found;
    QDirIterator files(SourceRoot() + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                       QDir::Files, QDirIterator::Subdirectories);
    // A folder without matching files gives an empty result, which counts as a pass, so the table
    // must follow when a folder is renamed.
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            // Trimming drops indentation and the line end, so the anchored patterns also find an
            // indented include.
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (include.match(line).hasMatch())
                found << QDir(SourceRoot()).relativeFilePath(file.fileName()) + QStringLiteral(": ") + line;
        }
    }
    return found.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(LayerIncludes, EachLayerIncludesOnlyTheLayersBelowIt)
{
    const struct
    {
        const char* folder;
        const char* above; // the folders it must not include
    } layers[] = {
        {"tessaro", "engine|models|Controls|controllers|module|viewmodels|Themes|Styles|Views|modules|app"},
        {"engine", "models|Controls|controllers|module|viewmodels|Themes|Styles|Views|modules|app"},
        {"models", "Controls|controllers|module|viewmodels|Themes|Styles|Views|modules|app"},
        {"Controls", "controllers|module|viewmodels|Themes|Styles|Views|modules|app"},
        {"controllers", "viewmodels|Themes|Styles|Views|modules|app"},
        {"viewmodels", "Views|modules|app"},
        {"Views", "modules|app"},
    };
    for (const auto& layer : layers) {
        // For "Views" this becomes ^#\s*include\s*"(modules|app)/, which matches
        // "app/QuitSignals.h" but not "application/x.h", because the slash must follow the folder
        // name.
        const QRegularExpression include(QStringLiteral("^#\\s*include\\s*\"(%1)/").arg(QLatin1String(layer.above)));
        EXPECT_EQ(IncludesIn(QLatin1String(layer.folder), include), "") << layer.folder;
    }
    EXPECT_EQ(IncludesIn(QStringLiteral("tessaro"), QRegularExpression(QStringLiteral("^#\\s*include\\s*<Q"))), "")
        << "the engine has no Qt";
}
