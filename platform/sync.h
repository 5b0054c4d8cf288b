// Results and time-outs shared by every wait on an event, a mutex or several events.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Waits take milliseconds; this value waits for ever, as the original platform's INFINITE.
inline constexpr std::uint32_t kWaitInfinite = 0xFFFFFFFFu;

enum class WaitStatus {
    Signaled,  // the object was signalled (for a mutex: the caller now owns it)
    Abandoned, // mutex only: its owner thread ended without releasing it; the caller now owns it
    Timeout,
    Failed,    // bad arguments or a system failure; nothing was acquired
};

// Outcome of a wait on several objects: `index` names the object that ended a
// wait for any (the lowest index when several were ready); 0 for a wait for all.
struct WaitOutcome {
    WaitStatus status = WaitStatus::Failed;
    std::size_t index = 0;
};

} // namespace platform
