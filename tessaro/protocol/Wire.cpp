/*
 * Packs and unpacks the variable-length values of a message: texts, sample lists and byte lists,
 * each behind its length or count. The writer cuts what is too long, while the reader fails on it.
 * A failure sticks in _ok, so every later Take returns null and a caller may read a whole message
 * and ask once at the end.
 */
#include "tessaro/protocol/Wire.h"

#include <algorithm>

namespace tessaro::protocol {

void WireWriter::Text(const std::string& text, std::size_t maxLength)
{
    // The length travels in 16 bits, so 65535 bytes is the ceiling whatever `maxLength` allows.
    const std::size_t length = std::min({text.size(), maxLength, std::size_t{0xffff}});
    (*this)(static_cast<std::uint16_t>(length));
    _out.insert(_out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

void WireWriter::Samples(const std::vector<std::int16_t>& values, std::size_t maxCount)
{
    const std::size_t count = std::min(values.size(), maxCount);
    (*this)(static_cast<std::uint32_t>(count));
    const std::size_t at = _out.size();
    _out.resize(at + 2 * count);
    // Low byte first: -2 becomes 0xfffe and goes out as fe, ff.
    for (std::size_t i = 0; i < count; ++i) {
        const auto v = static_cast<std::uint16_t>(values[i]);
        _out[at + 2 * i] = static_cast<std::uint8_t>(v);
        _out[at + 2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
}

void WireWriter::Bytes(const std::vector<std::uint8_t>& values, std::size_t maxCount)
{
    const std::size_t count = std::min(values.size(), maxCount);
    (*this)(static_cast<std::uint32_t>(count));
    _out.insert(_out.end(), values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count));
}

void WireReader::operator()(bool& value)
{
    const std::uint8_t byte = Get<std::uint8_t>();
    if (byte > 1)
        Fail();
    value = _ok && byte == 1;
}

const std::uint8_t* WireReader::Take(std::size_t length)
{
    // Compared with what is left rather than as _at + length, which could wrap around for a huge
    // length.
    if (!_ok || length > _size - _at) {
        Fail();
        return nullptr;
    }
    const std::uint8_t* from = _data + _at;
    _at += length;
    return from;
}

std::size_t WireReader::Count(std::size_t maxCount, std::size_t minElementSize)
{
    std::uint32_t count = 0;
    (*this)(count);
    // With 10 bytes left and elements of 2 bytes, a count of 6 fails here, before the caller
    // allocates for it. The max() keeps an element size of 0 from dividing by zero.
    if (!_ok || count > maxCount || count > (_size - _at) / std::max<std::size_t>(minElementSize, 1)) {
        Fail();
        return 0;
    }
    return count;
}

void WireReader::Text(std::string& text, std::size_t maxLength)
{
    std::uint16_t length = 0;
    (*this)(length);
    const std::uint8_t* from = length <= maxLength ? Take(length) : nullptr;
    if (!from) {
        Fail();
        text.clear();
        return;
    }
    text.assign(reinterpret_cast<const char*>(from), length);
}

void WireReader::Samples(std::vector<std::int16_t>& values, std::size_t maxCount)
{
    const std::size_t count = Count(maxCount, 2);
    // After a failed Count, this Take returns null too, which leaves the list empty.
    const std::uint8_t* from = Take(2 * count);
    values.resize(from ? count : 0);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(from[2 * i] | from[2 * i + 1] << 8));
}

void WireReader::Bytes(std::vector<std::uint8_t>& values, std::size_t maxCount)
{
    const std::size_t count = Count(maxCount, 1);
    const std::uint8_t* from = Take(count);
    if (from)
        values.assign(from, from + count);
    else
        values.clear();
}

} // namespace tessaro::protocol
