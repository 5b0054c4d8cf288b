// Little-endian fields of the server's messages: a bounded reader over a request and a reply writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace server {

// Reads fields at fixed offsets of a request payload. A read that would pass the payload's end
// reads nothing, answers zero and marks the reader failed, so a short request is never read past
// its end; handlers check `ok()` (or the row's minimum length) before calling the toolkit.
class PayloadReader {
public:
    PayloadReader(const uint8_t* payload, size_t length) : data_(payload), length_(length) {}

    size_t length() const { return length_; }
    bool ok() const { return ok_; }
    // True when `count` bytes from `offset` lie inside the payload (computed without overflow).
    bool has(uint64_t offset, uint64_t count) const { return offset <= length_ && count <= length_ - offset; }

    uint8_t u8(size_t offset) { return fixed<uint8_t>(offset); }
    uint16_t u16(size_t offset) { return fixed<uint16_t>(offset); }
    uint32_t u32(size_t offset) { return fixed<uint32_t>(offset); }
    uint64_t u64(size_t offset) { return fixed<uint64_t>(offset); }
    int32_t i32(size_t offset) { return fixed<int32_t>(offset); }
    float f32(size_t offset) { return fixed<float>(offset); }
    double f64(size_t offset) { return fixed<double>(offset); }
    // "flag": true only when the byte is 1.
    bool flag(size_t offset) { return u8(offset) == 1; }

    // `count` bytes from `offset`, or null (and failed) when they do not all lie inside.
    const uint8_t* bytes(uint64_t offset, uint64_t count)
    {
        if (!has(offset, count)) {
            ok_ = false;
            return nullptr;
        }
        return data_ + offset;
    }
    void copy(size_t offset, void* out, size_t count)
    {
        const uint8_t* from = bytes(offset, count);
        // Nothing to copy: an empty destination may have no storage at all.
        if (count == 0)
            return;
        if (from)
            std::memcpy(out, from, count);
        else
            std::memset(out, 0, count);
    }
    // A zero-terminated text starting at `offset`; `terminated` tells whether its zero lies inside
    // the payload (an unterminated text is not a text).
    std::string_view text(size_t offset, bool* terminated) const
    {
        *terminated = false;
        if (offset >= length_)
            return {};
        const void* zero = std::memchr(data_ + offset, 0, length_ - offset);
        if (!zero)
            return {};
        *terminated = true;
        return {reinterpret_cast<const char*>(data_ + offset), size_t(static_cast<const uint8_t*>(zero) - (data_ + offset))};
    }

private:
    template <typename T> T fixed(size_t offset)
    {
        T value{};
        copy(offset, &value, sizeof value);
        return value;  // the host is little-endian, as the wire
    }

    const uint8_t* data_;
    size_t length_;
    bool ok_ = true;
};

// Builds a reply payload field after field.
class ReplyWriter {
public:
    ReplyWriter() = default;
    explicit ReplyWriter(size_t reserve) { bytes_.reserve(reserve); }

    ReplyWriter& u8(uint8_t value) { return put(&value, 1); }
    ReplyWriter& u16(uint16_t value) { return put(&value, sizeof value); }
    ReplyWriter& u32(uint32_t value) { return put(&value, sizeof value); }
    ReplyWriter& i32(int32_t value) { return put(&value, sizeof value); }
    ReplyWriter& f64(double value) { return put(&value, sizeof value); }
    ReplyWriter& f64s(const double* values, size_t count) { return put(values, count * sizeof(double)); }
    ReplyWriter& put(const void* data, size_t count)
    {
        const auto* from = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), from, from + count);
        return *this;
    }
    ReplyWriter& zeros(size_t count)
    {
        bytes_.resize(bytes_.size() + count, 0);
        return *this;
    }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
};

static_assert(sizeof(double) == 8 && sizeof(float) == 4, "the wire's reals are IEEE 754 singles and doubles");

} // namespace server
