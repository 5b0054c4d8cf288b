// XyzLineRecord: one XYZ laser line fetched from the toolkit into the reply's byte layout, in one reused buffer.
#pragma once

#include "server/core_exports.h"
#include "server/outgoing_message.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace server {

// The most points the server fetches per line (both cameras), 24 bytes each.
constexpr uint32_t kMostLinePoints = 360'960;

// The record of opcode 33 and of a pushed line: [33][1][error][queued i32][N i32][N points][pose]
// [M i32][M points][line counter i32][trigger identifier i32], 151 + 24 (N + M) bytes. It is built
// in an outgoing message, allocated at its largest by a fetch that finds none (a sink that keeps a
// sent message's storage hands spent storage back): the toolkit writes the points straight into
// their place (8-byte aligned), and only a second camera's points move, to make room for the pose.
class XyzLineRecord {
public:
    XyzLineRecord();

    // Fetches the oldest line. On success the record is ready to send (`payload()`, `length()`);
    // on failure (the toolkit answered -1) it is the 3-byte [33][0][error]. The error byte is read
    // after the fetch.
    bool fetch(const CoreExports& core);

    const uint8_t* payload() const { return message_.payload(); }
    size_t length() const { return message_.length(); }
    // The record as a message, for `MessageSink::sendBuilt` (which may take its storage).
    OutgoingMessage& message() { return message_; }

private:
    OutgoingMessage message_;
    size_t lastLength_ = 0;  // the last line's record: about the next one's
};

} // namespace server
