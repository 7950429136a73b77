/*
 * Turns the text of a CSV frequency list into stored entries for one list. FromCSV walks the
 * lines, lets CheckFields rejoin a split description, and then maps frequency, mode, bandwidth and
 * port with the small converters. A line either gives an entry, is counted as skipped, or fails
 * the whole import and discards the entries gathered so far. DecodeText is a separate earlier step
 * for the raw bytes; FromCSV does not call it.
 */
#include "modules/memory-lists/ImportVelmiraModels.h"

#include "modules/memory-lists/DemodulatorConverters.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <charconv>
#include <string>

namespace {

constexpr std::int32_t DefaultBandwidth = 6000;
constexpr std::int32_t MaxBandwidth = 250000;

// The digits of a number with its white space trimmed; `negative` tells a leading minus sign.
std::optional<std::string> Digits(const QString& text, bool& negative)
{
    QString trimmed = text.trimmed();
    negative = false;
    if (trimmed.startsWith(QLatin1Char('+')) || trimmed.startsWith(QLatin1Char('-'))) {
        negative = trimmed.front() == QLatin1Char('-');
        // Takes off one sign only, so "+-5" and "- 5" fail the digit test below.
        trimmed.remove(0, 1);
    }
    if (trimmed.isEmpty())
        return std::nullopt;
    // Compares with ASCII digits, so digits of other scripts are refused and from_chars gets plain
    // characters.
    for (const QChar c : trimmed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return trimmed.toStdString();
}

QString Field(const QStringList& fields, qsizetype index)
{
    return index < fields.size() ? fields.at(index) : QString();
}

// The mode whose edges a SAM entry takes, by its sub-mode.
QString EdgeMode(const QString& mode, const QString& submode)
{
    if (mode != QLatin1StringView("SAM"))
        return mode;
    if (submode == QLatin1StringView("upper"))
        return QStringLiteral("USB");
    if (submode == QLatin1StringView("lower"))
        return QStringLiteral("LSB");
    return QStringLiteral("AM");
}

} // namespace

std::optional<std::uint64_t> ImportVelmiraModels::ParseFrequency(const QString& text)
{
    bool negative = false;
    const auto digits = Digits(text, negative);
    if (!digits)
        return std::nullopt;
    std::uint64_t value = 0;
    const char* end = digits->data() + digits->size();
    const auto [ptr, ec] = std::from_chars(digits->data(), end, value);
    // Catches overflow: 18446744073709551616 is one too large and gives none.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    // "-0" passes as 0; any other negative number has no unsigned value.
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> ImportVelmiraModels::ParseInteger(const QString& text)
{
    bool negative = false;
    auto digits = Digits(text, negative);
    if (!digits)
        return std::nullopt;
    // The sign goes back before parsing so that -2147483648 is read; its digits alone would
    // overflow.
    if (negative)
        digits->insert(digits->begin(), '-');
    std::int32_t value = 0;
    const char* end = digits->data() + digits->size();
    const auto [ptr, ec] = std::from_chars(digits->data(), end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

QString ImportVelmiraModels::DecodeText(const QByteArray& bytes)
{
    // The decoder drops a byte-order mark and turns invalid input into U+FFFD.
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::Utf8));
    QString text = decoder.decode(bytes);
    return text.isNull() ? QStringLiteral("") : text;
}

QStringList& ImportVelmiraModels::CheckFields(QStringList& fields)
{
    if (fields.size() < 4)
        throw FormatError("fewer than four fields");
    if (!fields.at(3).startsWith(QLatin1Char('"')))
        return fields;
    if (fields.size() < 5)
        throw FormatError("a quoted description without its end");
    // A quoted description without a comma is already whole in field 3, so there is nothing to
    // join.
    if (!fields.at(4).endsWith(QLatin1Char('"')))
        return fields;
    if (fields.size() < 9)
        throw FormatError("a quoted description on a line of fewer than nine fields");
    // Undoes a split at one comma inside the quotes: "a and b" in fields 3 and 4 become "a,b" in
    // field 3, quotes kept, and fields 5 to 8 move down to 4 to 7. The list keeps its size, so the
    // old last field stays behind.
    fields[3] = fields.at(3) + QLatin1Char(',') + fields.at(4);
    for (int i = 4; i < 8; ++i)
        fields[i] = fields.at(i + 1);
    return fields;
}

std::int32_t ImportVelmiraModels::DemodNameToIndex(const QString& mode, const QString& submode)
{
    using DemodulatorConverters::DemodulatorToIndex;
    using D = DemodulatorConverters::Demodulator;
    if (mode == QLatin1StringView("USB"))
        return DemodulatorToIndex(D::USB);
    if (mode == QLatin1StringView("LSB"))
        return DemodulatorToIndex(D::LSB);
    // FM without one of these two sub-modes, an empty one included, counts as wide.
    if (mode == QLatin1StringView("FM"))
        return DemodulatorToIndex(submode == QLatin1StringView("NFM") || submode == QLatin1StringView("MFM") ? D::NFM
                                                                                                             : D::WFM);
    if (mode == QLatin1StringView("CW"))
        return DemodulatorToIndex(D::CW);
    if (mode == QLatin1StringView("SAM"))
        return DemodulatorToIndex(D::SAM);
    return DemodulatorToIndex(D::AM);
}

std::int32_t ImportVelmiraModels::LowerBandwidth(const QString& mode, const QString& submode,
                                                 std::int32_t filterBandwidth)
{
    const QString edges = EdgeMode(mode, submode);
    // Integer division drops the odd unit: 2701 gives 1350, so symmetric edges span 2700.
    const std::int32_t half = filterBandwidth / 2;
    if (edges == QLatin1StringView("USB"))
        return 0;
    if (edges == QLatin1StringView("LSB"))
        return -filterBandwidth;
    // CW is centred on 600, not 0: a width of 500 gives 350 here and 850 in UpperBandwidth.
    if (edges == QLatin1StringView("CW"))
        return 600 - half;
    return -half;
}

std::int32_t ImportVelmiraModels::UpperBandwidth(const QString& mode, const QString& submode,
                                                 std::int32_t filterBandwidth)
{
    const QString edges = EdgeMode(mode, submode);
    const std::int32_t half = filterBandwidth / 2;
    if (edges == QLatin1StringView("USB"))
        return filterBandwidth;
    if (edges == QLatin1StringView("LSB"))
        return 0;
    if (edges == QLatin1StringView("CW"))
        return 600 + half;
    return half;
}

std::int32_t ImportVelmiraModels::PortNameToIndex(const QString& portName)
{
    if (portName == QLatin1StringView("AntB"))
        return 1;
    // Two names share index 2; an unknown or empty name falls through to 0.
    if (portName == QLatin1StringView("AntC") || portName == QLatin1StringView("HiZ"))
        return 2;
    return 0;
}

ImportVelmiraModels::Result ImportVelmiraModels::FromCSV(const QString& text, const QUuid& listid,
                                                         std::uint64_t maxFreq)
{
    Result result;
    // Lines already counts the current line, so FailedLine is 1-based.
    const auto fail = [&result](const QString& why) {
        result.Entries.clear();
        result.Failed = true;
        result.FailedLine = result.Lines;
        result.Why = why;
        return result;
    };
    qsizetype start = 0;
    const qsizetype length = text.size();
    while (start < length) {
        // A line ends at LF, CR or CR LF; the last one needs none.
        qsizetype end = start;
        while (end < length && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        const QString line = text.mid(start, end - start);
        // Without this test the LF of a CR LF would count as a blank line of its own.
        const bool crlf =
            end + 1 < length && text.at(end) == QLatin1Char('\r') && text.at(end + 1) == QLatin1Char('\n');
        start = end + (crlf ? 2 : 1);

        // Counted before the blank test, so blank lines use up the limit too.
        if (++result.Lines > MaxLines)
            return fail(QStringLiteral("the file has more than %1 lines").arg(MaxLines));
        if (line.trimmed().isEmpty()) {
            ++result.Skipped;
            continue;
        }
        QStringList fields = line.split(QLatin1Char(','));
        try {
            CheckFields(fields);
        } catch (const FormatError& e) {
            return fail(QString::fromLatin1(e.what()));
        }
        const auto frequency = ParseFrequency(fields.at(0));
        // A line without a usable frequency, such as a heading, is skipped and does not fail the
        // import.
        if (!frequency || *frequency == 0 || *frequency > maxFreq) {
            ++result.Skipped;
            continue;
        }
        // Checked only after the frequency, so a short line is an error just when it holds a real
        // entry; fields 5 to 7 are read below.
        if (fields.size() < 8)
            return fail(QStringLiteral("fewer than eight fields"));
        const QString mode = fields.at(2), submode = fields.at(5);
        QString bandwidthText = fields.at(6);
        // "6K" becomes "6000".
        bandwidthText.replace(QLatin1Char('K'), QStringLiteral("000"));
        std::int32_t bandwidth = ParseInteger(bandwidthText).value_or(0);
        // Unreadable text arrives as 0 and gets the default like any width out of range. Nothing
        // is clamped: "300K" gives 6000, not 250000.
        if (bandwidth < 1 || bandwidth > MaxBandwidth)
            bandwidth = DefaultBandwidth;
        result.Entries.push_back(std::make_shared<StoredFrequencyModel>(
            *frequency, listid, fields.at(3), DemodNameToIndex(mode, submode), LowerBandwidth(mode, submode, bandwidth),
            UpperBandwidth(mode, submode, bandwidth), PortNameToIndex(Field(fields, 7))));
    }
    return result;
}
