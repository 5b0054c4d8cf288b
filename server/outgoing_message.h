// OutgoingMessage: one message built where it is sent from, its length prefix in front of its payload.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace server {

// The storage starts with one spare byte, then the 4-byte length prefix, then the payload: the
// payload starts 5 bytes past a double's boundary, so a line record's points (payload offset 11)
// are 8-byte aligned where the toolkit writes them. Move-only; an empty message has no storage.
class OutgoingMessage {
public:
    OutgoingMessage() = default;
    // Storage for a payload of up to `capacity` bytes (left uninitialised).
    explicit OutgoingMessage(size_t capacity);

    explicit operator bool() const { return storage_ != nullptr; }
    size_t capacity() const { return capacity_; }

    uint8_t* payload() { return bytes() + kPayloadAt; }
    const uint8_t* payload() const { return bytes() + kPayloadAt; }
    size_t length() const { return length_; }
    // Sets the payload's length (at most the capacity) and writes the length prefix before it.
    void setLength(size_t length);
    // The longest payload this storage has held: what of it the system keeps in memory.
    size_t touched() const { return touched_; }

    // The bytes that go on the wire: the prefix, then the payload.
    const uint8_t* framed() const { return bytes() + kPrefixAt; }
    size_t framedLength() const { return length_ + kPayloadAt - kPrefixAt; }

private:
    static constexpr size_t kPrefixAt = 1;
    static constexpr size_t kPayloadAt = 5;
    uint8_t* bytes() const { return reinterpret_cast<uint8_t*>(storage_.get()); }

    std::unique_ptr<double[]> storage_;
    size_t capacity_ = 0;
    size_t length_ = 0;
    size_t touched_ = 0;
};

} // namespace server
