// MessageSink: where the server's replies and unsolicited messages go, one whole message per call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace server {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Frames and sends one payload (its length prefix is added here). Returns at once: bytes the
    // socket cannot take now are queued behind earlier ones, so messages never interleave. The
    // payload is borrowed for the call only.
    virtual void send(const uint8_t* payload, size_t length) = 0;
};

} // namespace server
