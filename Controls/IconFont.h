#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <optional>

class QLabel;

// The icon font: the Font Awesome free fonts embedded in the program, and icon names such as
// "fa-solid fa-xmark" turned into a glyph of one of them. The free set has no light or thin faces:
// those names are drawn with the regular face where it has the glyph, else with the solid one.
// An unknown name gives an invalid glyph, which draws nothing.
class IconFont
{
public:
    enum class FontFace { Solid, Regular, Brands };

    struct Glyph
    {
        char32_t CodePoint = 0;
        FontFace Face = FontFace::Solid;

        bool IsValid() const { return CodePoint != 0; }
        QString Text() const;
        QFont Font(double pixelSize) const;
    };

    // Registers the embedded fonts with the font database, once, after the application object exists;
    // true when all three faces and the glyph names are there. Every other operation loads on first use.
    static bool Load();

    // "fa-solid fa-xmark", "fas fa-xmark" or just "fa-xmark" (solid).
    static Glyph Find(const QString& iconName);
    // The code point of one glyph name, "fa-xmark" or "xmark".
    static std::optional<char32_t> CodePoint(const QString& glyphName);

    // Shows the icon as the label's text (nothing for an unknown name); the colour stays the label's.
    static void Apply(QLabel& label, const QString& iconName, double pixelSize);
    // The icon drawn into a square pixmap of `pixelSize`; a null icon for an unknown name.
    static QIcon Icon(const QString& iconName, const QColor& colour, int pixelSize);
};
