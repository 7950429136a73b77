// The other receiver program's memory-bank files (".qvbk"): any file gives entries within the
// receiver's range, or a refusal that names its line and keeps nothing.

#include "fuzz/FuzzSupport.h"
#include "modules/memory-lists/ImportVelmiraModels.h"

// Decodes the raw bytes to text, imports that text for one list and checks the result's rules; an
// abort in a check is how the fuzzer reports a bad input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::uint64_t MaxFrequency = 2'000'000'000;
    // A fixed id, so that the entries below can be compared with the list they were imported for.
    const QUuid list = QUuid::fromString(QLatin1StringView("{6b1d1f4e-3c52-4a0b-9a57-0f1b2c3d4e5f}"));
    const QString text = ImportVelmiraModels::DecodeText(FuzzSupport::Bytes(data, size));
    const ImportVelmiraModels::Result result = ImportVelmiraModels::FromCSV(text, list, MaxFrequency);
    // One line beyond the limit still passes, which leaves room for counting the line that breaks
    // it.
    FUZZ_CHECK(result.Lines <= ImportVelmiraModels::MaxLines + 1, "more lines read than allowed");
    if (result.Failed) {
        FUZZ_CHECK(result.Entries.empty(), "a failed import keeps entries");
        // Lines count from 1, so an import that fails with zero lines read trips this check as
        // well.
        FUZZ_CHECK(result.FailedLine >= 1 && result.FailedLine <= result.Lines, "a failure on no line");
        FUZZ_CHECK(!result.Why.isEmpty(), "a failure without a reason");
        return 0;
    }
    // An entry and a skipped line each use up a line; lines that are neither may make the sum
    // smaller.
    FUZZ_CHECK(static_cast<int>(result.Entries.size()) + result.Skipped <= result.Lines, "more entries than lines");
    for (const auto& entry : result.Entries) {
        FUZZ_CHECK(entry && entry->FrequencyHz > 0 && entry->FrequencyHz <= MaxFrequency,
                   "an entry outside the receiver's range");
        FUZZ_CHECK(entry->ListId == list, "an entry of another list");
    }
    return 0;
}
