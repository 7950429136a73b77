#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tessaro::dsp {

// Numbered as at the engine boundary.
enum class RdsUpdateType : std::int32_t { Reset = 0, PiCode = 1, Ps = 2, RadioText = 3, Pty = 4 };

// One change the decoder found; only the field of its kind means anything.
struct RdsGroupDecoderUpdate
{
    RdsUpdateType updateType = RdsUpdateType::Reset;
    std::uint16_t piCode = 0;
    std::string programService; // UTF-8
    std::string radioText;      // UTF-8
    std::string programType;    // UTF-8
    bool isAText = true;        // the radio text's A/B flag reads A
};

// One group as the block synchroniser hands it over: the four blocks' information words, whether each
// passed the check, and whether passing took a correction.
struct RdsGroup
{
    std::array<std::uint16_t, 4> blocks{};
    std::array<bool, 4> valid{};
    std::array<bool, 4> corrected{};
};

// Turns groups into the programme identification, the programme service name, the programme type and
// the radio text. Characters from blocks that passed the check unmended (the segment address too) are
// taken at once; from mended blocks, once the same have come in twice. A service-name segment that
// differs from the one shown is taken once it has come in twice alike; identification and type once
// two of them in a row agree. Texts are mapped from the broadcast character set.
class RdsGroupDecoder
{
public:
    using UpdateCallback = std::function<void(const RdsGroupDecoderUpdate&)>;

    void SetUpdateCallback(UpdateCallback callback) { _callback = std::move(callback); }
    // Programme types named after the North American table instead of the European one.
    void SetIsRbdsPtyStandard(bool rbds);

    void ExecuteGroup(const RdsGroup& group);
    // Forgets everything and reports a Reset.
    void Reset();

    static const char* ProgramTypeName(std::uint8_t pty, bool rbds);

    std::uint16_t PiCode() const { return _pi; }
    bool TrafficProgramme() const { return _trafficProgramme; }
    bool TrafficAnnouncement() const { return _trafficAnnouncement; }

private:
    void Emit(RdsGroupDecoderUpdate update);
    void TakePi(std::uint16_t pi);
    // `clean`: from blocks that passed the check unmended.
    void TakePsSegment(unsigned segment, std::uint16_t characters, bool clean);
    void TakeRadioTextSegment(unsigned segment, bool flagB, const std::uint8_t* characters, unsigned count, bool clean);
    void EmitProgramType();

    UpdateCallback _callback;
    bool _rbds = false;

    std::uint16_t _pi = 0;
    std::uint16_t _piCandidate = 0;
    int _pty = -1;
    int _ptyCandidate = -1;
    bool _trafficProgramme = false;
    bool _trafficAnnouncement = false;

    std::array<std::uint8_t, 8> _ps{};
    std::array<std::int32_t, 4> _psPending{};
    unsigned _psSegments = 0; // bit per segment taken
    std::string _psEmitted;

    std::array<std::uint8_t, 64> _rt{};
    std::uint16_t _rtSegments = 0;
    int _rtFlag = -1;
    std::array<std::uint64_t, 16> _rtPending{}; // mended segments seen once
    std::string _rtEmitted;
};

} // namespace tessaro::dsp
