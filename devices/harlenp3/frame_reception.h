// Frame reception of API_HarlenP3: the receive thread, and the waiter that receives its own line frame.
#pragma once

#include "devices/harlenp3/frame_assembler.h"
#include "devices/harlenp3/harlen_library.h"

#include <cstdint>
#include <limits>

namespace harlen {

// One frame reception, from its arming to "HarlenEventAcqComplete", run by whoever holds the
// library's reception lock; it may be cut short at a deadline and taken up again by another.
class Reception {
public:
    // Begins it; the inactivity clock runs from `startedAt` (a tick), as if a datagram came then.
    Reception(HarlenDevice& d, uint32_t inactivityLimitMs, int64_t startedAt);

    // Receives until the frame ends or the tick count reaches `deadline`; true when it ended.
    bool run(int64_t deadline = std::numeric_limits<int64_t>::max());

    // Records the outcome of a reception that ended; `signal` sets "HarlenEventAcqComplete" for
    // a waiter blocked on it (the waiter that ran it needs none).
    void finish(bool signal);

private:
    HarlenDevice& d_;
    int64_t limit_;
    FrameAssembler assembler_;
    bool stream_;
    int64_t last_;
    // Until the head's data port is known, the first datagram of the head's address names the port
    // this frame comes from; only a frame that completes teaches it.
    uint16_t framePort_;
    bool strangersCounted_ = false;
};

// Marks the own-format launch just armed as its waiter's to receive.
void awaitWaiter();

// Receives, on the calling thread, the frame of the own-format launch that awaits its waiter, for
// at most `waitMs`; a reception not ended by then goes on on the receive thread, and `result` is
// then HARLEN_FRAME_TIMEOUT. False when no launch awaits (the thread receives: wait for its event).
bool receiveAsWaiter(HarlenDevice& d, uint32_t waitMs, int& result);

// Waits for a reception running on a caller's thread to end, and forgets one armed that never
// ran. For the close, once the thread has ended.
void forgetReceptions();

void runReceiveThread(HarlenDevice* d, uint32_t inactivityLimitMs);

} // namespace harlen
