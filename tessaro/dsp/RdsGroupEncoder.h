#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessaro::dsp {

// What one programme broadcasts in its radio data.
struct RdsProgramme
{
    std::uint16_t piCode = 0;
    std::uint8_t programType = 0; // 0 .. 31
    bool trafficProgramme = false;
    bool trafficAnnouncement = false;
    bool music = true;
    std::string programService;          // UTF-8, up to 8 characters of the broadcast set
    std::vector<std::string> radioTexts; // UTF-8, up to 64 characters each; sent in turn
};

// Builds the groups a programme sends in one round, as bits in the order they go on the air (before
// the differential coding of the modulator): the service name (type 0A groups) between the segments
// of each radio text (type 2A), each text a few times over, the A/B flag changing from text to text.
class RdsGroupEncoder
{
public:
    static std::vector<std::uint8_t> Round(const RdsProgramme& programme);

    // The four information words of one group.
    static std::vector<std::uint8_t> GroupBits(const std::uint16_t (&blocks)[4], bool versionB = false);
};

} // namespace tessaro::dsp
