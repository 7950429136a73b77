// "frequencies.json" as the memory lists read it: any file is a document or a refusal, and what is
// read is written again as a file that reads back to the same lists and entries; the same for a read
// with repairs.

#include "fuzz/FuzzSupport.h"
#include "models/JsonRepairs.h"
#include "modules/memory-lists/JsonFrequencyModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    const auto model = JsonFrequencyModel::FromFileBytes(bytes);
    const auto write = [](const JsonFrequencyModel& record) {
        return std::optional(QString::fromStdString(JsonFrequencyModel::ToJson(record)));
    };
    if (model) {
        const std::string written = JsonFrequencyModel::ToJson(*model);
        QString error;
        const auto again = JsonFrequencyModel::FromJson(std::string_view(written), &error);
        FUZZ_CHECK(again.has_value(), "the written file does not read back: " + error.toStdString() + "\n" + written);
        FUZZ_CHECK(JsonFrequencyModel::ToJson(*again) == written,
                   "the file changes as it is written again:\n" + written);
    }

    // Read with repairs, as the pane reads the file; a file the strict read takes is UTF-8 already.
    JsonRepairs repairs;
    FuzzSupport::CheckRepaired(
        model, JsonFrequencyModel::FromFileBytes(bytes, nullptr, &repairs), true,
        [](const QString& text, QString* error) { return JsonFrequencyModel::FromJson(text, error); }, write);
    return 0;
}
