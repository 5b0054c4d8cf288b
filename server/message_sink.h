// MessageSink: where the server's replies and unsolicited messages go, one whole message per call.
#pragma once

#include "server/outgoing_message.h"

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

    // Sends a message built in place, in order with those of `send`. A sink may keep the message's
    // storage instead of copying it (a pushed line then goes out from where the toolkit wrote it):
    // afterwards `message` holds its own storage, spent storage of the same capacity handed back,
    // or none (the caller allocates anew). This default copies it through `send`.
    virtual void sendBuilt(OutgoingMessage& message) { send(message.payload(), message.length()); }
};

} // namespace server
