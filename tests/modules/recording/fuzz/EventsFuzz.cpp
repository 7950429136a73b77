// "events.json" as the Timed Recordings pane reads it, on the clock of a zone with summer time: any
// file is a list of events or a refusal, and what is read is written again as a file that reads back
// to the same events.

#include "../LocalTimeZone.h"
#include "fuzz/FuzzSupport.h"
#include "models/JsonReader.h"
#include "modules/recording/JsonEventModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const LocalTimeZone berlin("Europe/Berlin");
    FuzzSupport::CheckRoundTrip(
        JsonReader::DecodeFileText(FuzzSupport::Bytes(data, size)),
        [](const QString& text, QString* error = nullptr) { return JsonEventModel::FromJson(text, error); },
        [](const JsonEventModel& model) { return JsonEventModel::ToJson(model); });
    return 0;
}
