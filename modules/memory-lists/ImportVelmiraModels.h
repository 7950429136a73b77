#pragma once

#include "modules/memory-lists/StoredFrequencyModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

// Reads the memory banks of the other receiver program: comma-separated lines of nine columns
// (frequency, scan flag, mode, description, time, sub-mode, bandwidth, port, threshold), one channel
// each, into entries of one list.
class ImportVelmiraModels
{
public:
    // A file is read whole only up to these sizes; a larger one is refused.
    static constexpr qsizetype MaxFileBytes = 8 * 1024 * 1024;
    static constexpr int MaxLines = 100000;

    // A line the reader cannot take; it ends the whole import.
    class FormatError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Result
    {
        std::vector<StoredFrequencyPtr> Entries; // in file order; empty when Failed
        int Lines = 0;                           // lines read, blank ones included
        int Skipped = 0;                         // refused frequencies and blank lines
        bool Failed = false;
        int FailedLine = 0; // 1-based
        QString Why;
    };

    // Every line of `text`; a failing line leaves Entries empty and says why in the result.
    static Result FromCSV(const QString& text, const QUuid& listid, std::uint64_t maxFreq);
    // The file's bytes: UTF-8 unless a byte-order mark names UTF-16 or UTF-32; invalid sequences
    // become U+FFFD.
    static QString DecodeText(const QByteArray& bytes);

    // Joins a quoted description that the comma cut split in two; throws FormatError on too few fields.
    static QStringList& CheckFields(QStringList& fields);
    static std::int32_t DemodNameToIndex(const QString& mode, const QString& submode);
    static std::int32_t LowerBandwidth(const QString& mode, const QString& submode, std::int32_t filterBandwidth);
    static std::int32_t UpperBandwidth(const QString& mode, const QString& submode, std::int32_t filterBandwidth);
    static std::int32_t PortNameToIndex(const QString& portName);

    // Decimal digits with white space around them and an optional sign; none for anything else.
    static std::optional<std::uint64_t> ParseFrequency(const QString& text);
    static std::optional<std::int32_t> ParseInteger(const QString& text);
};
