// Reading the global settings document: any text is a document or a refusal, and what is read is stored again as a text
// that reads back to the same document; the same for a read with repairs.

#include "fuzz/FuzzSupport.h"
#include "models/GlobalSettingsModel.h"
#include "models/JsonReader.h"
#include "models/JsonRepairs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto read = [](const QString& text, QString* error = nullptr) {
        return GlobalSettingsModel::FromJson(text, error);
    };
    const auto write = [](const GlobalSettingsModel& model) { return GlobalSettingsModel::ToJson(model); };
    FuzzSupport::CheckRoundTrip(FuzzSupport::Utf8Text(data, size), read, write);

    // Read with repairs, as the program reads the stored document.
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    JsonRepairs repairs;
    const QString text = JsonReader::DecodeFileText(bytes, &repairs);
    FuzzSupport::CheckRepaired(
        read(JsonReader::DecodeFileText(bytes)), GlobalSettingsModel::FromJson(text, nullptr, &repairs),
        !JsonReader::RepairedUtf8(std::string_view(bytes.constData(), bytes.size()), repairs), read, write);
    return 0;
}
