#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// What the fuzz targets share: a check that stops the run with the input that broke it, and
// the input as the kinds of text and file the readers take.
namespace FuzzSupport {

// A property that must hold for every input; libFuzzer keeps the input that breaks it.
#define FUZZ_CHECK(condition, what)                                                                                    \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            FuzzSupport::Fail(__FILE__, __LINE__, #condition, what);                                                   \
    } while (false)

[[noreturn]] inline void Fail(const char* file, int line, const char* condition, const std::string& what)
{
    std::fprintf(stderr, "%s:%d: %s failed: %s\n", file, line, condition, what.c_str());
    std::abort();
}

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input as the text of a settings document: UTF-8, invalid sequences replaced.
inline QString Utf8Text(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The input as a file in memory with a path of its own, for readers that open a path.
class MemoryFile
{
public:
    MemoryFile(const std::uint8_t* data, std::size_t size) : _fd(memfd_create("fuzz-input", MFD_CLOEXEC))
    {
        if (_fd < 0)
            Fail(__FILE__, __LINE__, "memfd_create", "no file in memory");
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = write(_fd, data + done, size - done);
            if (n <= 0)
                Fail(__FILE__, __LINE__, "write", "the input does not fit in memory");
            done += static_cast<std::size_t>(n);
        }
        _path = "/proc/self/fd/" + std::to_string(_fd);
    }
    ~MemoryFile() { close(_fd); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& Path() const { return _path; }
    // Cuts the file to `size` bytes, as a writer that is still at it or a disk that filled up does.
    void Truncate(std::size_t size) { (void)ftruncate(_fd, static_cast<off_t>(size)); }

private:
    int _fd;
    std::string _path;
};

// A whole file, or nothing when it does not read.
inline QByteArray ReadAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The writer of a document must give a text its reader reads back to the same document:
// `write(read(text))` is read again and written again, and both texts must agree.
template <typename Read, typename Write> void CheckRoundTrip(const QString& text, Read read, Write write)
{
    const auto first = read(text);
    if (!first)
        return;
    const std::optional<QString> written = write(*first);
    if (!written)
        return; // a value the writer refuses (a number that is not finite) is not stored
    QString error;
    const auto second = read(*written, &error);
    FUZZ_CHECK(second.has_value(),
               "the written document does not read back: " + error.toStdString() + "\n" + written->toStdString());
    const std::optional<QString> again = write(*second);
    FUZZ_CHECK(again && *again == *written, "the document changes as it is stored again:\n" + written->toStdString() +
                                                "\n---\n" + again.value_or(QString()).toStdString());
}

// A repairing read of the same input (`repaired`) takes every document the strict read takes (when the
// input is all UTF-8) as the same record, and what it keeps is written as a text the strict read takes
// back and that stays as it is when stored again.
template <typename Record, typename Read, typename Write>
void CheckRepaired(const std::optional<Record>& strict, const std::optional<Record>& repaired, bool utf8, Read read,
                   Write write)
{
    if (strict && utf8)
        FUZZ_CHECK(repaired && write(*repaired) == write(*strict),
                   "a repairing read changes a document the strict read takes");
    if (!repaired)
        return;
    const std::optional<QString> written = write(*repaired);
    if (!written)
        return;
    QString error;
    const auto back = read(*written, &error);
    FUZZ_CHECK(back.has_value(), "a repaired document is written as one that does not read back: " +
                                     error.toStdString() + "\n" + written->toStdString());
    FUZZ_CHECK(write(*back) == written,
               "a repaired document changes as it is stored again:\n" + written->toStdString());
}

} // namespace FuzzSupport
