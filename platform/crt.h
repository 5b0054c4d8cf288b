// The original platform's C run-time pseudo-random generator (rand/srand).
#pragma once

namespace platform {

// Largest value rand() returns, as on the original platform.
constexpr int kRandMax = 32767;

// The original run time's linear congruential generator:
// x = x * 214013 + 2531011, result (x >> 16) & 0x7FFF.
// The state is per thread, as the original multithreaded run time keeps it: a thread
// that never calls srand starts from seed 1, and seeding in one thread does not move
// another thread's sequence. Each deliverable has its own copy (hidden visibility).
int rand();
void srand(unsigned int seed);

} // namespace platform
