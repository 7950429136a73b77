/*
 * Maps the one-byte codes of radio data text to Unicode and back. ToUnicode holds the mapping;
 * ToUtf8 runs each code through it and encodes the result, and FromUnicode searches a table built
 * from it, so a change to ToUnicode reaches both directions.
 */
#include "tessaro/dsp/RdsCharacterSet.h"

#include <array>

namespace tessaro::dsp::rds {

namespace {

// 0x20 .. 0x7F follow ASCII but for four places; 0x80 .. 0xFE hold the accented letters and signs.
constexpr char32_t kUpper[128] = {
    U'á', U'à', U'é', U'è', U'í', U'ì', U'ó', U'ò', U'ú', U'ù', U'Ñ', U'Ç', U'Ş', U'ß', U'¡', U'Ĳ', // 0x80
    U'â', U'ä', U'ê', U'ë', U'î', U'ï', U'ô', U'ö', U'û', U'ü', U'ñ', U'ç', U'ş', U'ğ', U'ı', U'ĳ', // 0x90
    U'ª', U'α', U'©', U'‰', U'Ğ', U'ě', U'ň', U'ő', U'π', U'€', U'£', U'$', U'←', U'↑', U'→', U'↓', // 0xA0
    U'º', U'¹', U'²', U'³', U'±', U'İ', U'ń', U'ű', U'µ', U'¿', U'÷', U'°', U'¼', U'½', U'¾', U'§', // 0xB0
    U'Á', U'À', U'É', U'È', U'Í', U'Ì', U'Ó', U'Ò', U'Ú', U'Ù', U'Ř', U'Č', U'Š', U'Ž', U'Đ', U'Ŀ', // 0xC0
    U'Â', U'Ä', U'Ê', U'Ë', U'Î', U'Ï', U'Ô', U'Ö', U'Û', U'Ü', U'ř', U'č', U'š', U'ž', U'đ', U'ŀ', // 0xD0
    U'Ã', U'Å', U'Æ', U'Œ', U'ŷ', U'Ý', U'Õ', U'Ø', U'Þ', U'Ŋ', U'Ŕ', U'Ć', U'Ś', U'Ź', U'Ŧ', U'ð', // 0xE0
    U'ã', U'å', U'æ', U'œ', U'ŵ', U'ý', U'õ', U'ø', U'þ', U'ŋ', U'ŕ', U'ć', U'ś', U'ź', U'ŧ', U' ', // 0xF0
};

// Three bytes are the longest form written, which is enough because the mapping stays below
// U+10000. The euro sign, 0x20AC, becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

char32_t ToUnicode(std::uint8_t code)
{
    if (code >= 0x80)
        return kUpper[code - 0x80];
    switch (code) {
    case 0x24:
        return U'¤';
    case 0x5E:
        return U'―';
    case 0x60:
        return U'‖';
    case 0x7E:
        return U'¯';
    case 0x7F:
        return U' ';
    default:
        return code < 0x20 ? U' ' : static_cast<char32_t>(code);
    }
}

std::string ToUtf8(const std::uint8_t* codes, std::size_t count)
{
    std::string text;
    // A lower bound only: codes outside ASCII take two or three bytes each.
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        AppendUtf8(text, ToUnicode(codes[i]));
    return text;
}

std::uint8_t FromUnicode(char32_t character)
{
    // Built once, on the first call, and only read afterwards.
    static const std::array<char32_t, 256> table = [] {
        std::array<char32_t, 256> t{};
        for (int code = 0; code < 256; ++code)
            t[static_cast<std::size_t>(code)] = ToUnicode(static_cast<std::uint8_t>(code));
        return t;
    }();
    // Control codes, 0x7F and 0xFF read as blanks too; the plain blank stands for them all.
    if (character == U' ')
        return 0x20;
    // The dollar sign gives 0xAB, since 0x24 reads as the currency sign; a caret has no code and
    // gives 0.
    for (int code = 0x20; code < 0xFF; ++code)
        if (code != 0x7F && table[static_cast<std::size_t>(code)] == character)
            return static_cast<std::uint8_t>(code);
    return 0;
}

} // namespace tessaro::dsp::rds
