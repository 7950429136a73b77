#pragma once

#include <QString>
#include <vector>

// The text fonts embedded in the program, each with its licence text beside it.
class ThemeFonts
{
public:
    struct EmbeddedFont
    {
        QString ResourceKey; // the theme key of the font family ("SourceCodePro")
        QString Family;      // the family the font file registers
        QString FontFile;
        QString LicenceFile;
    };

    static const std::vector<EmbeddedFont>& Fonts();
    // Registers the embedded fonts with the font database, once; true when every one of them loaded. A font
    // left out of the build stays out, and its family falls back to the default one.
    static bool Load();
    // The font's licence text, and its first line (the copyright line); empty when not embedded.
    static QString LicenceText(const EmbeddedFont& font);
    static QString CopyrightLine(const EmbeddedFont& font);
};
