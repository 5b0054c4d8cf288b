// FrameAssembly: the receive thread's reassembly of one frame from its datagrams (raw strips, processed frames).
#pragma once

#include "devices/corvel/corvel_wire.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace corvel {

// The datagrams of the current frame, one after another, with the counts the wait reports.
// Plain state: the library guards it with its frame lock.
class FrameAssembly {
public:
    FrameAssembly();

    // A launch: the next datagram starts a new frame.
    void launch();
    // One datagram of `size` bytes in acquisition mode `mode`; `expectedBytes` is what a whole
    // processed frame holds at the current height. True when it completes the frame. A datagram
    // that no launch waits for (the rest of a frame that ended early, a frame that came after its
    // wait gave up) is dropped and counted: it never becomes the start of the next launch's frame.
    bool accept(const uint8_t* data, size_t size, uint32_t mode, uint32_t expectedBytes);
    // A receive time-out: true when it ends a frame not yet signalled.
    bool timeOut();
    // The launch's wait gave up: what comes for it from now on is late.
    void expire();
    // The thread's start: nothing received, frame signalled, buffer filled with 0xCC.
    void clear();

    bool frameDone() const { return frameDone_; }
    bool receiving() const { return receiving_; }
    uint32_t datagrams() const { return datagrams_; }
    uint32_t bytes() const { return bytes_; }
    // Whether a launch waits for its frame.
    bool awaiting() const { return !frameDone_; }
    // Datagrams dropped because no launch waited for them, and the runs of them (late frames).
    uint64_t lateDatagrams() const { return lateDatagrams_; }
    uint64_t lateFrames() const { return lateFrames_; }
    const uint8_t* data() const { return buffer_.data(); }

private:
    std::array<uint8_t, kFrameBufferBytes> buffer_;
    uint32_t datagrams_ = 0;
    uint32_t bytes_ = 0;
    bool frameDone_ = true;
    bool receiving_ = false;
    bool late_ = false; // the last datagram was late
    uint64_t lateDatagrams_ = 0;
    uint64_t lateFrames_ = 0;
};

} // namespace corvel
