// A simulated optical-tracker shared-state library ("QDNDIShared.so"): the process-wide state in atomics.
#include "scanner/framework/include/tracker_shared_state.h"

#include <atomic>

// Keeps three process-wide values behind plain C functions, exported unmangled so that they can be
// looked up by name. Each call is a single atomic operation, so threads need no lock.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::atomic<bool> g_trackerMode{false};
std::atomic<bool> g_armReady{false};
std::atomic<int32_t> g_triggers{0};
} // namespace

EXPORT void SetNDI(bool on) { g_trackerMode = on; }
EXPORT bool IsNDI() { return g_trackerMode; }
// Adds to the total: 2 and then 3 give 5.
EXPORT void UpdateTriggerCount(int32_t count) { g_triggers += count; }
EXPORT int32_t GetTriggerCount() { return g_triggers; }
EXPORT void SetArmReadyForTriggeredAcquisition(bool ready) { g_armReady = ready; }
#ifndef TRACKER_SIM_INCOMPLETE
EXPORT bool IsArmReadyForTriggeredAcquisition() { return g_armReady; }
#endif
