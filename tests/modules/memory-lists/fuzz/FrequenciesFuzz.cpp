// "frequencies.json" as the memory lists read it: any file is a document or a refusal, and what is
// read is written again as a file that reads back to the same lists and entries.

#include "fuzz/FuzzSupport.h"
#include "modules/memory-lists/JsonFrequencyModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto model = JsonFrequencyModel::FromFileBytes(FuzzSupport::Bytes(data, size));
    if (!model)
        return 0;
    const std::string written = JsonFrequencyModel::ToJson(*model);
    QString error;
    const auto again = JsonFrequencyModel::FromJson(std::string_view(written), &error);
    FUZZ_CHECK(again.has_value(), "the written file does not read back: " + error.toStdString() + "\n" + written);
    FUZZ_CHECK(JsonFrequencyModel::ToJson(*again) == written, "the file changes as it is written again:\n" + written);
    return 0;
}
