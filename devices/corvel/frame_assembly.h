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
    // processed frame holds at the current height. True when it completes the frame.
    bool accept(const uint8_t* data, size_t size, uint32_t mode, uint32_t expectedBytes);
    // A receive time-out: true when it ends a frame not yet signalled.
    bool timeOut();
    // The thread's start: nothing received, frame signalled, buffer filled with 0xCC.
    void clear();

    bool frameDone() const { return frameDone_; }
    bool receiving() const { return receiving_; }
    uint32_t datagrams() const { return datagrams_; }
    uint32_t bytes() const { return bytes_; }
    const uint8_t* data() const { return buffer_.data(); }

private:
    std::array<uint8_t, kFrameBufferBytes> buffer_;
    uint32_t datagrams_ = 0;
    uint32_t bytes_ = 0;
    bool frameDone_ = true;
    bool receiving_ = false;
    bool restart_ = false;
};

} // namespace corvel
