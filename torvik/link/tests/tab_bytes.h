// An independent TAB writer for the tests: the byte layouts spelled out field by field.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace torvik::test {

struct TabBytes {
    std::vector<uint8_t> bytes;

    TabBytes& raw(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return *this;
    }
    TabBytes& u8(uint8_t v) { return raw(&v, 1); }
    TabBytes& i16(int16_t v) { return u8(uint8_t(v)).u8(uint8_t(uint16_t(v) >> 8)); }
    TabBytes& i32(int32_t v)
    {
        for (int s = 0; s < 32; s += 8)
            u8(uint8_t(uint32_t(v) >> s));
        return *this;
    }
    TabBytes& f32(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return i32(int32_t(u));
    }
    TabBytes& f64(double v)
    {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int s = 0; s < 64; s += 8)
            u8(uint8_t(u >> s));
        return *this;
    }
    // The counted string with its UTF-16 marker (lengths below 255 here).
    TabBytes& str(const std::u16string& s)
    {
        u8(0xFF).u8(0xFE).u8(0xFF).u8(uint8_t(s.size()));
        for (char16_t c : s)
            u8(uint8_t(c)).u8(uint8_t(c >> 8));
        return *this;
    }
    TabBytes& header(const char* tag) { return u8(uint8_t(tag[0])).u8(uint8_t(tag[1])).u8(uint8_t(tag[2])).u8(0); }
    // A fixed 8-bit name field of `width` bytes, zero padded.
    TabBytes& fixedName(const std::string& name, size_t width)
    {
        std::string field = name;
        field.resize(width, '\0');
        return raw(field.data(), width);
    }
};

} // namespace torvik::test
