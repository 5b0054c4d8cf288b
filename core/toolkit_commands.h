// ADAPTER until its window lands: the scan command the start-up creates and the shut-down deletes,
// holding only what the core hands it.
#pragma once

#include <string>

namespace core {

struct ScanCommand {};

} // namespace core
