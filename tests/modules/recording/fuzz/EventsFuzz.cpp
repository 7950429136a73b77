// "events.json" as the Timed Recordings pane reads it, on the clock of a zone with summer time: any
// file is a list of events or a refusal, and what is read is written again as a file that reads back
// to the same events; the same for a read with repairs.

#include "../LocalTimeZone.h"
#include "fuzz/FuzzSupport.h"
#include "models/JsonReader.h"
#include "models/JsonRepairs.h"
#include "modules/recording/JsonEventModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const LocalTimeZone berlin("Europe/Berlin");
    const auto read = [](const QString& text, QString* error = nullptr) {
        return JsonEventModel::FromJson(text, error);
    };
    const auto write = [](const JsonEventModel& model) { return JsonEventModel::ToJson(model); };
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    const QString text = JsonReader::DecodeFileText(bytes);
    FuzzSupport::CheckRoundTrip(text, read, write);

    // Read with repairs, as the scheduler reads the file.
    JsonRepairs repairs;
    const QString repairedText = JsonReader::DecodeFileText(bytes, &repairs);
    FuzzSupport::CheckRepaired(read(text), JsonEventModel::FromJson(repairedText, nullptr, &repairs),
                               !JsonReader::RepairedUtf8(std::string_view(bytes.constData(), bytes.size()), repairs),
                               read, write);
    return 0;
}
