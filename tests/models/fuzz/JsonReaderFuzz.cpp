// The strict reader under every settings document: any bytes either fail with a reason or give a
// value no deeper than the limit, which the writer's one text form gives back unchanged.

#include "fuzz/FuzzSupport.h"
#include "models/JsonReader.h"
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
    const auto value = JsonReader::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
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
