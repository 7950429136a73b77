// Reading a device's hardware-state document: any text is a document or a refusal, and what is read is stored again as
// a text that reads back to the same document.

#include "fuzz/FuzzSupport.h"
#include "models/HardwareSettingsModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::CheckRoundTrip(
        FuzzSupport::Utf8Text(data, size),
        [](const QString& text, QString* error = nullptr) { return HardwareSettingsModel::FromJson(text, error); },
        [](const HardwareSettingsModel& model) { return HardwareSettingsModel::ToJson(model); });
    return 0;
}
