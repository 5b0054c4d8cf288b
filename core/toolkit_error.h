// The process-wide toolkit error code that every export sets on failure.
#pragma once

#include <cstdint>

#include "core/include/quenda_codes.h"

namespace core {

void setLastError(uint32_t code);
// Read and clear in one step, as the client sees it.
uint32_t takeLastError();
uint32_t peekLastError();

} // namespace core
