// Reading the application-state document of the primary receiver: any text is a document or a refusal, and what is read
// is stored again as a text that reads back to the same document.

#include "fuzz/FuzzSupport.h"
#include "models/RadioDeviceModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::CheckRoundTrip(
        FuzzSupport::Utf8Text(data, size),
        [](const QString& text, QString* error = nullptr) { return RadioDeviceModel::FromJson(text, error); },
        [](const RadioDeviceModel& model) { return RadioDeviceModel::ToJson(model); });
    return 0;
}
