// MessageAssembler: received chunks turned into whole length-prefixed messages, bounded and re-entrant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace server {

// Message framing, both directions: a 32-bit little-endian total length counting its own 4 bytes,
// then the payload, whose first byte is the opcode.
constexpr size_t kLengthBytes = 4;
constexpr uint32_t kShortestMessage = 5;  // a length and an opcode
// The most points a client may give for one fit (opcodes 70 and 71): 48 MiB of points.
constexpr uint32_t kMostFitPoints = 2'097'152;
// The largest legal request: opcode 71 carrying a whole fit set (5 + 24 points each); every other
// request (index, probe and sphere-line uploads) is smaller.
constexpr uint32_t kLongestMessage = uint32_t(kLengthBytes + 5 + 24ull * kMostFitPoints);

class MessageAssembler {
public:
    // Called with each whole message's payload (the message from byte 4), in arrival order.
    using Dispatch = std::function<void(const uint8_t* payload, size_t length)>;

    enum class Result {
        Buffered,  // every whole message dispatched, the rest kept for later
        Refused,   // a length below kShortestMessage or above kLongestMessage: the connection must close
    };

    // Appends one received chunk and dispatches every message it completes. A call made while an
    // earlier call is still dispatching (a toolkit function that pumps the event loop) only appends:
    // the outer call dispatches the new messages in order after the current one returns, so
    // messages never nest. After a refusal every further byte is dropped.
    Result receive(const uint8_t* data, size_t size, const Dispatch& dispatch);

    size_t buffered() const { return buffer_.size() - head_ + nested_.size(); }
    bool refused() const { return refused_; }
    // The refused length field, for the log.
    uint32_t refusedLength() const { return refusedLength_; }

private:
    Result dispatchWhole(const Dispatch& dispatch);

    std::vector<uint8_t> buffer_;  // bytes of messages not yet dispatched, from head_
    size_t head_ = 0;
    std::vector<uint8_t> nested_;  // chunks received during a dispatch, appended after it
    bool busy_ = false;
    bool refused_ = false;
    uint32_t refusedLength_ = 0;
};

} // namespace server
