/*
 * Turns a programme's texts and flags into one repeating stretch of radio data bits, held one per
 * byte. Texts are first mapped to broadcast codes and cut or padded to whole segments. Each
 * segment then becomes four 16-bit words, which are given their check bits and appended to the
 * output. Nothing is kept between calls, so every round starts again at the name's first segment
 * with the flag clear.
 */
#include "tessaro/dsp/RdsGroupEncoder.h"

#include "tessaro/dsp/RdsBlockCode.h"
#include "tessaro/dsp/RdsCharacterSet.h"

namespace tessaro::dsp {

namespace {

constexpr int kTextRepeats = 3;
constexpr std::uint16_t kNoAlternativeFrequencies = 0xE0CD; // "no AF" and a filler

// UTF-8 to the broadcast set, one code per character; characters it lacks become blanks.
std::vector<std::uint8_t> Codes(const std::string& text)
{
    std::vector<std::uint8_t> codes;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t c = lead;
        std::size_t length = 1;
        if (lead >= 0xF0)
            length = 4, c = lead & 0x07;
        else if (lead >= 0xE0)
            length = 3, c = lead & 0x0F;
        else if (lead >= 0xC0)
            length = 2, c = lead & 0x1F;
        // A sequence cut off by the end of the string is built from the bytes present; the step by
        // its full length then ends the outer loop.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        const std::uint8_t code = rds::FromUnicode(c);
        codes.push_back(code ? code : 0x20);
        i += length;
    }
    return codes;
}

// Highest bit first, one bit per byte.
void Append(std::vector<std::uint8_t>& bits, std::uint32_t block)
{
    for (int bit = rds::kBlockBits - 1; bit >= 0; --bit)
        bits.push_back(static_cast<std::uint8_t>((block >> bit) & 1u));
}

} // namespace

// versionB only selects the third block's offset word; the words themselves go out as given.
std::vector<std::uint8_t> RdsGroupEncoder::GroupBits(const std::uint16_t (&blocks)[4], bool versionB)
{
    std::vector<std::uint8_t> bits;
    bits.reserve(rds::kGroupBits);
    Append(bits, rds::Encode(blocks[0], rds::Offset::A));
    Append(bits, rds::Encode(blocks[1], rds::Offset::B));
    Append(bits, rds::Encode(blocks[2], versionB ? rds::Offset::CPrime : rds::Offset::C));
    Append(bits, rds::Encode(blocks[3], rds::Offset::D));
    return bits;
}

std::vector<std::uint8_t> RdsGroupEncoder::Round(const RdsProgramme& p)
{
    std::vector<std::uint8_t> ps = Codes(p.programService);
    // Exactly eight codes, longer names being cut, so that segments 0 to 3 always index inside the
    // array.
    ps.resize(8, 0x20);
    // Both group types share these bits: type 10 with the traffic flag gives 0x0400 | 0x0140 =
    // 0x0540.
    const auto common = static_cast<std::uint16_t>((p.trafficProgramme ? 1u << 10 : 0u) | ((p.programType & 31u) << 5));
    std::vector<std::uint8_t> bits;
    unsigned psSegment = 0;
    auto serviceGroup = [&] {
        const auto b = static_cast<std::uint16_t>(common | (p.trafficAnnouncement ? 1u << 4 : 0u) |
                                                  (p.music ? 1u << 3 : 0u) | psSegment);
        const auto d = static_cast<std::uint16_t>((ps[2 * psSegment] << 8) | ps[2 * psSegment + 1]);
        const std::uint16_t blocks[4] = {p.piCode, b, kNoAlternativeFrequencies, d};
        const auto group = GroupBits(blocks);
        bits.insert(bits.end(), group.begin(), group.end());
        // Runs on across repeats and texts, so the name keeps cycling whatever the length of a
        // text.
        psSegment = (psSegment + 1) % 4;
    };
    std::vector<std::string> texts = p.radioTexts;
    if (texts.empty()) {
        for (int i = 0; i < 4; ++i)
            serviceGroup();
        return bits;
    }
    if (texts.size() % 2 != 0)
        texts.push_back(texts.back()); // the flag alternates over a whole round
    for (std::size_t t = 0; t < texts.size(); ++t) {
        std::vector<std::uint8_t> text = Codes(texts[t]);
        if (text.size() > 64)
            text.resize(64);
        // A full 64 codes go without the end mark; an empty text still makes one segment.
        if (text.size() < 64)
            text.push_back(0x0D);
        // Rounded up: five characters and the end mark are six codes, hence two segments padded to
        // eight.
        const std::size_t segments = (text.size() + 3) / 4;
        text.resize(segments * 4, 0x20);
        const auto flag = static_cast<std::uint16_t>(t % 2 ? 1u << 4 : 0u);
        for (int repeat = 0; repeat < kTextRepeats; ++repeat)
            for (std::size_t s = 0; s < segments; ++s) {
                serviceGroup();
                // At most 16 segments, so s stays within the four bits below the flag.
                const auto b = static_cast<std::uint16_t>((2u << 12) | common | flag | s);
                const auto c = static_cast<std::uint16_t>((text[4 * s] << 8) | text[4 * s + 1]);
                const auto d = static_cast<std::uint16_t>((text[4 * s + 2] << 8) | text[4 * s + 3]);
                const std::uint16_t blocks[4] = {p.piCode, b, c, d};
                const auto group = GroupBits(blocks);
                bits.insert(bits.end(), group.begin(), group.end());
            }
    }
    return bits;
}

} // namespace tessaro::dsp
