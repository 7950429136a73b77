// "profiles.json" as the profiles pane reads it: any file is a list of profiles or a refusal, and
// what is read is written again as a file that reads back to the same profiles.

#include "fuzz/FuzzSupport.h"
#include "models/JsonReader.h"
#include "modules/profiles/JsonProfileModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::CheckRoundTrip(
        JsonReader::DecodeFileText(FuzzSupport::Bytes(data, size)),
        [](const QString& text, QString* error = nullptr) { return JsonProfileModel::FromJson(text, error); },
        [](const JsonProfileModel& model) { return JsonProfileModel::ToJson(model); });
    return 0;
}
