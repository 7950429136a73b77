#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

// The primitive values of the wire, little-endian. A message describes its fields once, in a
// Visit(io) function that the writer and the reader both walk: the writer appends them, the reader
// takes them back with every length, count and range checked before anything is used or allocated.
namespace tessaro::protocol {

template <typename T>
concept WireNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

class WireWriter
{
public:
    explicit WireWriter(std::vector<std::uint8_t>& out) : _out(out) {}

    template <WireNumber T> void operator()(const T& value)
    {
        // What cannot travel (infinity, NaN) goes as 0.
        if constexpr (std::is_floating_point_v<T>)
            Put(std::bit_cast<std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>(
                value == value && value - value == 0 ? value : T{}));
        else
            Put(static_cast<std::make_unsigned_t<T>>(value));
    }
    void operator()(const bool& value) { Put(static_cast<std::uint8_t>(value ? 1 : 0)); }
    template <std::size_t N> void operator()(const std::array<std::uint8_t, N>& bytes)
    {
        const std::size_t at = _out.size();
        _out.resize(at + N);
        std::copy(bytes.begin(), bytes.end(), _out.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // An enumeration kept as a number: a value outside [min, max] goes as `fallback`.
    template <typename T>
    void Range(const T& value, std::type_identity_t<T> min, std::type_identity_t<T> max,
               std::type_identity_t<T> fallback)
    {
        (*this)(value < min || value > max ? fallback : value);
    }
    // A text of at most `maxLength` bytes (longer ones are cut).
    void Text(const std::string& text, std::size_t maxLength);
    // A count, then the elements; at most `maxCount` of them go.
    template <typename T, typename Each> void Array(const std::vector<T>& items, std::size_t maxCount, Each&& each)
    {
        const std::size_t count = std::min(items.size(), maxCount);
        (*this)(static_cast<std::uint32_t>(count));
        for (std::size_t i = 0; i < count; ++i)
            each(const_cast<T&>(items[i]));
    }
    void Samples(const std::vector<std::int16_t>& values, std::size_t maxCount);
    void Bytes(const std::vector<std::uint8_t>& values, std::size_t maxCount);

private:
    template <typename U> void Put(U value)
    {
        for (std::size_t i = 0; i < sizeof(U); ++i)
            _out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    std::vector<std::uint8_t>& _out;
};

class WireReader
{
public:
    WireReader(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}

    template <WireNumber T> void operator()(T& value)
    {
        if constexpr (std::is_floating_point_v<T>) {
            using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
            value = std::bit_cast<T>(Get<Bits>());
            // No infinity or NaN travels: every number on the wire is one a receiver can use.
            if (!(value == value) || value - value != 0)
                Fail();
        } else {
            value = static_cast<T>(Get<std::make_unsigned_t<T>>());
        }
        if (!_ok)
            value = T{};
    }
    void operator()(bool& value);
    template <std::size_t N> void operator()(std::array<std::uint8_t, N>& bytes)
    {
        if (const std::uint8_t* from = Take(N))
            std::copy(from, from + N, bytes.begin());
        else
            bytes.fill(0);
    }

    template <typename T>
    void Range(T& value, std::type_identity_t<T> min, std::type_identity_t<T> max, std::type_identity_t<T>)
    {
        (*this)(value);
        if (value < min || value > max)
            Fail();
        if (!_ok)
            value = min;
    }
    void Text(std::string& text, std::size_t maxLength);
    template <typename T, typename Each> void Array(std::vector<T>& items, std::size_t maxCount, Each&& each)
    {
        items.clear();
        const std::size_t count = Count(maxCount, 1);
        for (std::size_t i = 0; i < count && _ok; ++i)
            each(items.emplace_back());
        if (!_ok)
            items.clear();
    }
    void Samples(std::vector<std::int16_t>& values, std::size_t maxCount);
    void Bytes(std::vector<std::uint8_t>& values, std::size_t maxCount);

    // A count of at most `maxCount` elements of at least `minElementSize` bytes each that the rest
    // of the message can still hold; 0 (and failed) otherwise.
    std::size_t Count(std::size_t maxCount, std::size_t minElementSize);
    const std::uint8_t* Take(std::size_t length);
    void Fail() { _ok = false; }

    bool Ok() const { return _ok; }
    // Everything read, nothing failed and nothing left over.
    bool Done() const { return _ok && _at == _size; }

private:
    template <typename U> U Get()
    {
        const std::uint8_t* from = Take(sizeof(U));
        U value = 0;
        if (from)
            for (std::size_t i = 0; i < sizeof(U); ++i)
                value |= static_cast<U>(static_cast<U>(from[i]) << (8 * i));
        return value;
    }

    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _at = 0;
    bool _ok = true;
};

// A condition on what was read, such as a value between fields: a reader fails without it; a writer
// writes what it has.
inline void Require(WireWriter&, bool) {}
inline void Require(WireReader& reader, bool holds)
{
    if (!holds)
        reader.Fail();
}

// Encodes a message that has Visit(io) as its payload.
template <typename Message> void WriteMessage(std::vector<std::uint8_t>& out, const Message& message)
{
    WireWriter writer(out);
    const_cast<Message&>(message).Visit(writer);
}

// Decodes a payload that must hold exactly one message.
template <typename Message> bool ReadMessage(const std::uint8_t* data, std::size_t size, Message& message)
{
    WireReader reader(data, size);
    message.Visit(reader);
    return reader.Done();
}

} // namespace tessaro::protocol
