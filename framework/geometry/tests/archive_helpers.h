// Test helpers: store an object's Serialize into bytes and load it back.
#pragma once

#include "platform/archive.h"

#include <cstring>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Serialize serves both directions and is therefore not const; the cast lets tests store const
// objects.
template <class T> Bytes serialized(const T& object)
{
    platform::MemoryStream stream;
    platform::Archive ar(platform::Archive::Mode::Store, stream);
    const_cast<T&>(object).Serialize(ar);
    return stream.bytes();
}

// Loads into an existing object, so members that Serialize does not read keep their values.
template <class T> void deserialize(T& object, const Bytes& bytes)
{
    platform::MemoryStream stream(bytes);
    platform::Archive ar(platform::Archive::Mode::Load, stream);
    object.Serialize(ar);
}

// Copies the eight bytes in the machine's own order.
inline void appendDouble(Bytes& out, double v)
{
    uint8_t b[8];
    std::memcpy(b, &v, 8);
    out.insert(out.end(), b, b + 8);
}

// Concatenated without count or padding: two values give 16 bytes.
inline Bytes doublesBytes(std::initializer_list<double> values)
{
    Bytes out;
    for (double v : values)
        appendDouble(out, v);
    return out;
}
