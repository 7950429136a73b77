// A datagram from the local network, as a server takes a query and a client an announcement: any
// bytes are one of them or nothing, and what reads is written again to the very bytes it came from.

#include "fuzz/FuzzSupport.h"
#include "tessaro/protocol/Discovery.h"

#include <algorithm>
#include <vector>

namespace {

template <typename Message> void CheckWrittenBack(const Message& message, const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> again;
    tessaro::protocol::WriteMessage(again, message);
    FUZZ_CHECK(again.size() == size && std::equal(again.begin(), again.end(), data),
               "a datagram is read otherwise than it is written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessaro::protocol;
    DiscoveryQuery query;
    const bool isQuery = ReadQuery(data, size, query);
    if (isQuery)
        CheckWrittenBack(query, data, size);
    Announcement announcement;
    if (ReadAnnouncement(data, size, announcement)) {
        FUZZ_CHECK(!isQuery, "a datagram that is both a query and an announcement");
        FUZZ_CHECK(announcement.port != 0 && announcement.name.size() <= 64 &&
                       announcement.sources.size() <= MaxAnnouncedSources,
                   "an announcement past its limits");
        CheckWrittenBack(announcement, data, size);
    }
    return 0;
}
