/*
 * Gathers programme code, programme type, station name and radio text from groups and reports each
 * when it changes. ExecuteGroup takes the programme code first, because a new one resets
 * everything else, then reads the second block to learn what the rest of the group carries. Names
 * and texts come in segments that are collected across groups and reported once complete. Values
 * are held back until repeated where damage could have altered them, and the last reported ones
 * are kept so that repeats stay silent.
 */
#include "tessaro/dsp/RdsGroupDecoder.h"

#include "tessaro/dsp/RdsCharacterSet.h"

#include <algorithm>

namespace tessaro::dsp {

namespace {

// The five-bit programme type is the index, so the order of the entries must not change.
constexpr const char* kRdsProgramTypes[32] = {
    "None",
    "News",
    "Current Affairs",
    "Information",
    "Sport",
    "Education",
    "Drama",
    "Culture",
    "Science",
    "Varied",
    "Pop Music",
    "Rock Music",
    "Easy Listening",
    "Light Classical",
    "Serious Classical",
    "Other Music",
    "Weather",
    "Finance",
    "Children's Programmes",
    "Social Affairs",
    "Religion",
    "Phone In",
    "Travel",
    "Leisure",
    "Jazz Music",
    "Country Music",
    "National Music",
    "Oldies Music",
    "Folk Music",
    "Documentary",
    "Alarm Test",
    "Alarm",
};

constexpr const char* kRbdsProgramTypes[32] = {
    "None",
    "News",
    "Information",
    "Sports",
    "Talk",
    "Rock",
    "Classic Rock",
    "Adult Hits",
    "Soft Rock",
    "Top 40",
    "Country",
    "Oldies",
    "Soft",
    "Nostalgia",
    "Jazz",
    "Classical",
    "Rhythm and Blues",
    "Soft Rhythm and Blues",
    "Language",
    "Religious Music",
    "Religious Talk",
    "Personality",
    "Public",
    "College",
    "Spanish Talk",
    "Spanish Music",
    "Hip Hop",
    "Unassigned",
    "Unassigned",
    "Weather",
    "Emergency Test",
    "Emergency",
};

constexpr std::uint8_t kEndOfText = 0x0D;

std::string TrimmedRight(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace

const char* RdsGroupDecoder::ProgramTypeName(std::uint8_t pty, bool rbds)
{
    // The mask keeps any argument inside the 32 entries.
    return (rbds ? kRbdsProgramTypes : kRdsProgramTypes)[pty & 31];
}

void RdsGroupDecoder::SetIsRbdsPtyStandard(bool rbds)
{
    if (rbds == _rbds)
        return;
    _rbds = rbds;
    // The number stays the same but its name may not, so the type already known is reported again.
    EmitProgramType();
}

void RdsGroupDecoder::Emit(RdsGroupDecoderUpdate update)
{
    if (_callback)
        _callback(update);
}

void RdsGroupDecoder::Reset()
{
    // The standard and the callback are the listener's settings and survive; the callback must be
    // back in place before the empty update that announces the reset.
    const bool rbds = _rbds;
    UpdateCallback callback = std::move(_callback);
    *this = RdsGroupDecoder();
    _rbds = rbds;
    _callback = std::move(callback);
    Emit({});
}

void RdsGroupDecoder::ExecuteGroup(const RdsGroup& group)
{
    const std::uint16_t b = group.blocks[1];
    const bool haveB = group.valid[1];
    const bool versionB = haveB && ((b >> 11) & 1) != 0;
    if (group.valid[0])
        TakePi(group.blocks[0]);
    if (versionB && group.valid[2])
        TakePi(group.blocks[2]);
    // The second block tells the group's type, so without it the other blocks cannot be read.
    if (!haveB)
        return;

    const int pty = (b >> 5) & 31;
    // A type counts once two readable second blocks in a row carry it; a single stray value only
    // replaces the candidate.
    if (pty == _ptyCandidate) {
        if (pty != _pty) {
            _pty = pty;
            EmitProgramType();
        }
    } else {
        _ptyCandidate = pty;
    }
    // Flags only from a second block that passed unmended; characters from mended blocks only once
    // the same have come in twice.
    const bool mendedB = group.corrected[1];
    if (!mendedB)
        _trafficProgramme = ((b >> 10) & 1) != 0;

    const unsigned type = b >> 12;
    if (type == 0) {
        if (!mendedB)
            _trafficAnnouncement = ((b >> 4) & 1) != 0;
        if (group.valid[3])
            TakePsSegment(b & 3u, group.blocks[3], !mendedB && !group.corrected[3]);
    } else if (type == 2) {
        const bool flagB = ((b >> 4) & 1) != 0;
        const unsigned segment = b & 15u;
        const std::uint16_t c = group.blocks[2];
        const std::uint16_t d = group.blocks[3];
        // Version A carries four characters in the last two blocks. In version B the third block
        // repeats the programme code, which leaves two characters in the fourth.
        if (!versionB && group.valid[2] && group.valid[3]) {
            const std::uint8_t characters[4] = {static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c),
                                                static_cast<std::uint8_t>(d >> 8), static_cast<std::uint8_t>(d)};
            TakeRadioTextSegment(segment, flagB, characters, 4, !mendedB && !group.corrected[2] && !group.corrected[3]);
        } else if (versionB && group.valid[3]) {
            const std::uint8_t characters[2] = {static_cast<std::uint8_t>(d >> 8), static_cast<std::uint8_t>(d)};
            TakeRadioTextSegment(segment, flagB, characters, 2, !mendedB && !group.corrected[3]);
        }
    }
}

void RdsGroupDecoder::TakePi(std::uint16_t pi)
{
    // A code must come twice in a row to count. A version B group carries it twice, so one such
    // group can be enough.
    if (pi != _piCandidate) {
        _piCandidate = pi;
        return;
    }
    if (pi == _pi)
        return;
    if (_pi != 0) {
        // Another programme: nothing of the last one holds.
        Reset();
        // Reset has cleared the candidate as well; without this the new code would have to prove
        // itself again.
        _piCandidate = pi;
    }
    _pi = pi;
    RdsGroupDecoderUpdate update;
    update.updateType = RdsUpdateType::PiCode;
    update.piCode = pi;
    Emit(update);
}

void RdsGroupDecoder::TakePsSegment(unsigned segment, std::uint16_t characters, bool clean)
{
    // A segment from clean blocks shows as soon as it first comes in; one from mended blocks, and one
    // that differs from what shows (a damaged first one mended, or the station naming itself anew),
    // once it has come in twice alike.
    const bool shown = (_psSegments & (1u << segment)) != 0;
    if (shown && characters == static_cast<std::uint16_t>((_ps[2 * segment] << 8) | _ps[2 * segment + 1])) {
        _psPending[segment] = 0;
        return;
    }
    // The pending value is stored plus one so that 0 can mean nothing is pending: 0x4142 waits as
    // 0x4143, and even two zero characters wait as 1.
    if ((shown || !clean) && _psPending[segment] != characters + 1) {
        _psPending[segment] = characters + 1;
        return;
    }
    _psPending[segment] = 0;
    _ps[2 * segment] = static_cast<std::uint8_t>(characters >> 8);
    _ps[2 * segment + 1] = static_cast<std::uint8_t>(characters);
    _psSegments |= 1u << segment;
    // All four pairs are needed for the first report. The mask then stays full until a reset, so
    // each later change of a pair is reported by itself.
    if (_psSegments != 0xF)
        return;
    std::string text = rds::ToUtf8(_ps.data(), _ps.size());
    if (text == _psEmitted)
        return;
    _psEmitted = text;
    RdsGroupDecoderUpdate update;
    update.updateType = RdsUpdateType::Ps;
    update.programService = std::move(text);
    Emit(update);
}

void RdsGroupDecoder::TakeRadioTextSegment(unsigned segment, bool flagB, const std::uint8_t* characters, unsigned count,
                                           bool clean)
{
    const int flag = flagB ? 1 : 0;
    if (!clean) {
        // Mended: no new text begins with it, and its characters count once they have come in twice.
        std::uint64_t key = std::uint64_t{1} << 40 | std::uint64_t{segment} << 32;
        // Bit 40 keeps the key from ever being 0, which means nothing pending. Segment 3 with
        // characters 0x41 and 0x42 gives 0x10300004241.
        for (unsigned i = 0; i < count; ++i)
            key |= std::uint64_t{characters[i]} << (8 * i);
        if (flag != _rtFlag || _rtPending[segment] != key) {
            _rtPending[segment] = flag == _rtFlag ? key : 0;
            return;
        }
    }
    _rtPending[segment] = 0;
    if (flag != _rtFlag) {
        // A new text: the old one's segments say nothing about it.
        _rtFlag = flag;
        _rt.fill(' ');
        _rtSegments = 0;
        _rtPending.fill(0);
        _rtEmitted.clear();
    }
    // Segments are placed by their number, so they may come in any order.
    std::copy(characters, characters + count, _rt.begin() + segment * count);
    _rtSegments = static_cast<std::uint16_t>(_rtSegments | (1u << segment));

    // Complete once every segment up to the end of the text is in.
    const unsigned length = 16 * count;
    unsigned end = length;
    for (unsigned s = 0; s < 16 && end == length; ++s)
        if (_rtSegments & (1u << s))
            for (unsigned i = 0; i < count; ++i)
                if (_rt[s * count + i] == kEndOfText) {
                    end = s * count + i;
                    break;
                }
    // With four characters a segment, an end at index 21 lies in segment 21 / 4 = 5, and (2 << 5)
    // - 1 = 0x3F asks for segments 0 to 5. Without an end code all sixteen are needed, 0xFFFF.
    const unsigned lastSegment = end == length ? 15 : end / count;
    const auto needed = static_cast<std::uint16_t>((2u << lastSegment) - 1);
    if ((_rtSegments & needed) != needed)
        return;
    std::string text = TrimmedRight(rds::ToUtf8(_rt.data(), end));
    // The same text is reported again after the flag flips, because that cleared _rtEmitted; an
    // empty text straight after a flip matches the cleared value and stays silent.
    if (text == _rtEmitted)
        return;
    _rtEmitted = text;
    RdsGroupDecoderUpdate update;
    update.updateType = RdsUpdateType::RadioText;
    update.radioText = std::move(text);
    update.isAText = !flagB;
    Emit(update);
}

void RdsGroupDecoder::EmitProgramType()
{
    // Negative means no type has been confirmed yet, so a change of standard then reports nothing.
    if (_pty < 0)
        return;
    RdsGroupDecoderUpdate update;
    update.updateType = RdsUpdateType::Pty;
    update.programType = ProgramTypeName(static_cast<std::uint8_t>(_pty), _rbds);
    Emit(update);
}

} // namespace tessaro::dsp
