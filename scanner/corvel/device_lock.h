// The Corvel plug-in's device lock: one process-wide lock around every API_Corvel call.
#pragma once

#include <mutex>

namespace corvel_plugin {

std::recursive_mutex& DeviceLock();
using DeviceGuard = std::lock_guard<std::recursive_mutex>;

} // namespace corvel_plugin
