// The toolkit's start time: the high-resolution counter read when the library is loaded, in nanoseconds.
#pragma once

#include <cstdint>

namespace core {

// A counter value `counts` at `frequency` counts per second (above 0), in nanoseconds: whole seconds
// and the remainder converted apart, so that no product leaves 64 bits.
uint64_t counterNanoseconds(uint64_t counts, uint64_t frequency);

// The counter now, in nanoseconds.
uint64_t counterNowNanoseconds();

// The counter at load, in nanoseconds: set by the library's load-time initialisation, before any export
// can run, and never changed (QD_InitQUENDA and QD_EndQUENDA leave it).
uint64_t startTime();

} // namespace core
