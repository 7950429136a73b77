// The strict reader under every settings document: any bytes either fail with a reason or give a
// value no deeper than the limit, which the writer's one text form gives back unchanged.

#include "fuzz/FuzzSupport.h"
#include "models/JsonReader.h"
#include "models/JsonRepairs.h"
#include "models/JsonWriter.h"

#include <string>
#include <string_view>

namespace {

int Depth(const JsonValue& value)
{
    int deepest = 0;
    for (const auto& item : value.ArrayItems())
        deepest = std::max(deepest, Depth(item));
    for (const auto& member : value.ObjectMembers())
        deepest = std::max(deepest, Depth(member.second));
    return (value.IsArray() || value.IsObject() ? 1 : 0) + deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto value = JsonReader::Parse(input, &error);

    // A repairing parse, bytes that are not UTF-8 replaced first, takes what the strict one takes as the
    // same value (the parser ends at a NUL byte, so bytes past one may have been replaced unread).
    JsonRepairs repairs;
    const std::optional<QByteArray> fixed = JsonReader::RepairedUtf8(input, repairs);
    std::string repairError;
    const auto repaired =
        JsonReader::Parse(fixed ? std::string_view(fixed->constData(), static_cast<std::size_t>(fixed->size())) : input,
                          &repairError, &repairs);
    if (value)
        FUZZ_CHECK(repaired && *repaired == *value, "a repairing parse changes a strict document");
    if (!repaired)
        FUZZ_CHECK(!repairError.empty(), "a repairing parse refuses without a reason");

    if (!value) {
        FUZZ_CHECK(!error.empty(), "a refusal without a reason");
        return 0;
    }
    FUZZ_CHECK(Depth(*value) <= JsonReader::MaxDepth, "a value nested past the limit");
    JsonWriter writer;
    writer.Value(*value);
    const std::string text = writer.TakeText();
    const auto again = JsonReader::Parse(text, &error);
    FUZZ_CHECK(again.has_value(), "the written form does not read: " + error + "\n" + text);
    FUZZ_CHECK(*again == *value, "the written form reads as another value:\n" + text);
    return 0;
}
