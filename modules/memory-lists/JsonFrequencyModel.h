#pragma once

#include "modules/memory-lists/StoredFrequencyModel.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class JsonRepairs;

// The document of "frequencies.json": every list (the adder included) and every entry of all lists.
class JsonFrequencyModel
{
public:
    JsonFrequencyModel(std::uint32_t version, std::optional<std::vector<ListPtr>> lists,
                       std::optional<std::vector<StoredFrequencyPtr>> storedFrequencies);

    std::uint32_t Version = 0;
    // Absent when the document has none (or null): the reader keeps what it holds.
    std::optional<std::vector<ListPtr>> Lists;
    std::optional<std::vector<StoredFrequencyPtr>> StoredFrequencies;

    // The file's text, from the record's contents at this moment.
    static std::string ToJson(const JsonFrequencyModel& model);

    // None with an empty `error` for the document null; none with `error` set when the text breaks
    // the reading rules anywhere (nothing of it is taken then). With `repairs`, a value that breaks
    // them keeps its default (a list or entry that is no object is left out), noted there.
    static std::optional<JsonFrequencyModel> FromJson(std::string_view utf8, QString* error = nullptr,
                                                      JsonRepairs* repairs = nullptr);
    static std::optional<JsonFrequencyModel> FromJson(const QString& text, QString* error = nullptr,
                                                      JsonRepairs* repairs = nullptr);
    // The bytes of a file: UTF-8, or what a byte-order mark names. With `repairs`, bytes that are not
    // UTF-8 are replaced as well.
    static std::optional<JsonFrequencyModel> FromFileBytes(const QByteArray& bytes, QString* error = nullptr,
                                                           JsonRepairs* repairs = nullptr);

    // The 36-character hyphenated form, hexadecimal digits of either case; none for anything else.
    static std::optional<QUuid> ParseGuid(std::string_view text);
};
