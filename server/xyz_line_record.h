// XyzLineRecord: one XYZ laser line fetched from the toolkit into the reply's byte layout, in one reused buffer.
#pragma once

#include "server/core_exports.h"
#include "server/outgoing_message.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace server {

// The most points the server fetches per line (both cameras), 24 bytes each, from a toolkit without
// the streamed fetch (which writes at most QD_LINE_POINTS_MAX).
constexpr uint32_t kMostLinePoints = 360'960;

// The record of opcode 33 and of a pushed line: [33][1][error][queued i32][N i32][N points][pose]
// [M i32][M points][line counter i32][trigger identifier i32], 151 + 24 (N + M) bytes. The message's
// storage is read by the socket's copy on another core, and ordinary stores into it would first wait
// for each of its cache lines: with QD_GetXYZLaserLineStreamed the toolkit writes the points into
// their places in the message past the caches (the second camera's moved behind the pose and M);
// without it, into one array of the record's own, which stays in the fetching core's caches, copied
// into the message past the caches. The message is allocated in 64 kB steps, for the most points
// of a streamed line or for the line's size, when the one at hand is too small or gone (a sink that
// keeps a sent message's storage hands spent storage back).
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
    // A message of at least `length` payload bytes at hand (the one held when it is large enough).
    void reserve(size_t length);

    OutgoingMessage message_;
    std::unique_ptr<double[]> points_;  // where the toolkit writes the points, at the most points
};

} // namespace server
