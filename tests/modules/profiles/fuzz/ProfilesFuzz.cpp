// "profiles.json" as the profiles pane reads it: any file is a list of profiles or a refusal, and
// what is read is written again as a file that reads back to the same profiles; the same for a read
// with repairs.

#include "fuzz/FuzzSupport.h"
#include "models/JsonReader.h"
#include "models/JsonRepairs.h"
#include "modules/profiles/JsonProfileModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto read = [](const QString& text, QString* error = nullptr) {
        return JsonProfileModel::FromJson(text, error);
    };
    const auto write = [](const JsonProfileModel& model) { return JsonProfileModel::ToJson(model); };
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    const QString text = JsonReader::DecodeFileText(bytes);
    FuzzSupport::CheckRoundTrip(text, read, write);

    // Read with repairs, as the pane reads the file.
    JsonRepairs repairs;
    const QString repairedText = JsonReader::DecodeFileText(bytes, &repairs);
    FuzzSupport::CheckRepaired(read(text), JsonProfileModel::FromJson(repairedText, nullptr, &repairs),
                               !JsonReader::RepairedUtf8(std::string_view(bytes.constData(), bytes.size()), repairs),
                               read, write);
    return 0;
}
