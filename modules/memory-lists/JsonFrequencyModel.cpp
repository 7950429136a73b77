/*
 * Turns the stored lists and entries into JSON text and back. Two field tables, one per record
 * type, drive both directions, so a field's name and its conversion are stated in one place. File
 * bytes and QString text all end in the same UTF-8 parse, whose document is read member by member
 * into locals; the model is built from them at the end. Breaches of the reading rules travel as
 * JsonReadError and become an empty result with a message, unless a JsonRepairs object lets the
 * read go on.
 */
#include "modules/memory-lists/JsonFrequencyModel.h"

#include "models/JsonFields.h"

#include <utility>

namespace {

void WriteGuid(JsonWriter& writer, const QUuid& id)
{
    // Without braces the text has exactly the 36 characters that ParseGuid demands on the way
    // back.
    writer.StringUtf8(id.toString(QUuid::WithoutBraces).toLatin1().toStdString());
}

QUuid ReadGuid(const JsonValue& value)
{
    if (!value.IsString())
        throw JsonReadError("expected a GUID string");
    const auto id = JsonFrequencyModel::ParseGuid(value.StringValue());
    if (!id)
        throw JsonReadError("expected a GUID of 36 characters");
    return *id;
}

// Unsigned members take no sign at all, not even "-0".
template <typename T> T ReadUnsigned(const JsonValue& value)
{
    // The sign is looked for in the number's text, because the value of "-0" equals 0 and would
    // not show it.
    if (value.IsNumber() && !value.NumberText().empty() && value.NumberText().front() == '-')
        throw JsonReadError("expected a whole number without a sign");
    return JsonCodec<T>::Read(value);
}

const JsonFieldTable<ListModel>& ListFields()
{
    // Built on the first call and shared by the later ones; the function returns a reference, so
    // the table has to be static.
    static const JsonFieldTable<ListModel> table = [] {
        JsonFieldTable<ListModel> t;
        t.Custom(
             "Id", [](JsonWriter& w, const ListModel& r) { WriteGuid(w, r.Id); },
             [](const JsonValue& v, ListModel& r) { r.Id = ReadGuid(v); })
            .Member("Title", &ListModel::Title)
            .Member("IsCloseable", &ListModel::IsCloseable)
            .Member("IsAdder", &ListModel::IsAdder);
        return t;
    }();
    return table;
}

const JsonFieldTable<StoredFrequencyModel>& EntryFields()
{
    static const JsonFieldTable<StoredFrequencyModel> table = [] {
        JsonFieldTable<StoredFrequencyModel> t;
        // The frequency goes through Custom so that reading it refuses a sign; the bandwidths and
        // indexes below are plain members.
        t.Custom(
             "FrequencyHz", [](JsonWriter& w, const StoredFrequencyModel& r) { w.Unsigned(r.FrequencyHz); },
             [](const JsonValue& v, StoredFrequencyModel& r) { r.FrequencyHz = ReadUnsigned<std::uint64_t>(v); })
            .Custom(
                "ListId", [](JsonWriter& w, const StoredFrequencyModel& r) { WriteGuid(w, r.ListId); },
                [](const JsonValue& v, StoredFrequencyModel& r) { r.ListId = ReadGuid(v); })
            .Member("Description", &StoredFrequencyModel::Description)
            .Member("DemodulatorIndex", &StoredFrequencyModel::DemodulatorIndex)
            .Member("FilterBandwidthLower", &StoredFrequencyModel::FilterBandwidthLower)
            .Member("FilterBandwidthUpper", &StoredFrequencyModel::FilterBandwidthUpper)
            .Member("AntennaIndex", &StoredFrequencyModel::AntennaIndex);
        return t;
    }();
    return table;
}

// An array of records, each made fresh; a null element is a record with its defaults.
template <typename Record>
std::vector<std::shared_ptr<Record>> ReadRecords(const JsonValue& value, const JsonFieldTable<Record>& fields)
{
    if (!value.IsArray())
        throw JsonReadError("expected an array");
    std::vector<std::shared_ptr<Record>> records;
    records.reserve(value.ArrayItems().size());
    JsonReadElements(value, [&](const JsonValue& item) {
        auto record = std::make_shared<Record>();
        if (!item.IsNull())
            fields.Read(item, *record);
        records.push_back(std::move(record));
    });
    return records;
}

template <typename Record>
void WriteRecords(JsonWriter& writer, const std::optional<std::vector<std::shared_ptr<Record>>>& records,
                  const JsonFieldTable<Record>& fields)
{
    // An absent list is written as null and an empty one as [], so that reading the text back
    // keeps the two apart.
    if (!records) {
        writer.Null();
        return;
    }
    writer.BeginArray();
    for (const auto& record : *records) {
        // A null pointer keeps its place in the array as null, but comes back from ReadRecords as
        // a record with defaults.
        if (record)
            fields.Write(writer, *record);
        else
            writer.Null();
    }
    writer.EndArray();
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

JsonFrequencyModel::JsonFrequencyModel(std::uint32_t version, std::optional<std::vector<ListPtr>> lists,
                                       std::optional<std::vector<StoredFrequencyPtr>> storedFrequencies)
    : Version(version), Lists(std::move(lists)), StoredFrequencies(std::move(storedFrequencies))
{}

std::string JsonFrequencyModel::ToJson(const JsonFrequencyModel& model)
{
    JsonWriter writer;
    writer.BeginObject();
    writer.Name("Version");
    writer.Unsigned(model.Version);
    writer.Name("Lists");
    WriteRecords(writer, model.Lists, ListFields());
    writer.Name("StoredFrequencies");
    WriteRecords(writer, model.StoredFrequencies, EntryFields());
    writer.EndObject();
    return writer.TakeText();
}

std::optional<JsonFrequencyModel> JsonFrequencyModel::FromJson(std::string_view utf8, QString* error,
                                                               JsonRepairs* repairs)
{
    // Cleared first, so that an error left from an earlier call cannot make the document null look
    // like a failure.
    if (error)
        error->clear();
    std::string why;
    const auto document = JsonReader::Parse(utf8, &why, repairs);
    if (!document) {
        if (error)
            *error = QString::fromStdString(why);
        return std::nullopt;
    }
    if (document->IsNull())
        return std::nullopt;
    try {
        if (!document->IsObject())
            throw JsonReadError("expected an object");
        JsonRepairs::Scope scope(repairs);
        std::uint32_t version = 0;
        std::optional<std::vector<ListPtr>> lists;
        std::optional<std::vector<StoredFrequencyPtr>> entries;
        // A name outside the three is passed over. A missing one leaves its local as it started:
        // version 0, or an absent list.
        for (const auto& [name, value] : document->ObjectMembers()) {
            JsonRepairs::Step step(name);
            try {
                if (name == "Version")
                    version = ReadUnsigned<std::uint32_t>(value);
                else if (name == "Lists")
                    lists = value.IsNull() ? std::nullopt : std::optional(ReadRecords(value, ListFields()));
                else if (name == "StoredFrequencies")
                    entries = value.IsNull() ? std::nullopt : std::optional(ReadRecords(value, EntryFields()));
            } catch (const JsonReadError& e) {
                // ReadRecords throws before the assignment, so a dropped member leaves no
                // half-filled list. Otherwise the error is thrown again with the member's name in
                // front, such as "Lists: expected an array", for the outer catch to report.
                if (!JsonRepairs::Dropped(value, e.what(), false))
                    throw JsonReadError(name + ": " + e.what());
            }
        }
        return JsonFrequencyModel(version, std::move(lists), std::move(entries));
    } catch (const JsonReadError& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

std::optional<JsonFrequencyModel> JsonFrequencyModel::FromJson(const QString& text, QString* error,
                                                               JsonRepairs* repairs)
{
    // Only a null QString stops here. Text that is empty but not null goes on to the parser, which
    // reports on it.
    if (text.isNull()) {
        if (error)
            *error = QStringLiteral("no text");
        return std::nullopt;
    }
    // Held in a local because the string view points into it until the parse has returned.
    const QByteArray utf8 = text.toUtf8();
    return FromJson(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), error, repairs);
}

std::optional<JsonFrequencyModel> JsonFrequencyModel::FromFileBytes(const QByteArray& bytes, QString* error,
                                                                    JsonRepairs* repairs)
{
    // FF FE also begins the UTF-32 little-endian mark, so one test covers both. The last mark
    // needs its explicit length: it starts with zero bytes, and as a plain C string it would end
    // before its first byte and match every file.
    const bool utf16or32 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
                           bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4));
    if (utf16or32)
        return FromJson(JsonReader::DecodeFileText(bytes, repairs), error, repairs);
    // UTF-8 is parsed in place; the reader refuses invalid sequences, which a repairing read replaces.
    const std::size_t skip = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // A mark is found only when its three bytes are there, so the subtraction cannot wrap: 103
    // bytes with the mark leave 100 to parse.
    const std::string_view utf8(bytes.constData() + skip, static_cast<std::size_t>(bytes.size()) - skip);
    if (repairs) {
        // The repaired copy is used when there is one and lives until its parse returns; without
        // one the original bytes are parsed below.
        if (const std::optional<QByteArray> repaired = JsonReader::RepairedUtf8(utf8, *repairs))
            return FromJson(std::string_view(repaired->constData(), static_cast<std::size_t>(repaired->size())), error,
                            repairs);
    }
    return FromJson(utf8, error, repairs);
}

// Checks the shape by hand before converting, because QUuid::fromString also takes text in braces
// and has no separate sign of failure. After the loop the conversion has only well-formed text to
// deal with.
std::optional<QUuid> JsonFrequencyModel::ParseGuid(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The groups are 8, 4, 4, 4 and 12 digits long, which puts the hyphens at 8, 8+1+4 = 13,
        // 18 and 23.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != '-' : !IsHex(text[i]))
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(QLatin1StringView(text.data(), static_cast<qsizetype>(text.size())));
    return id;
}
