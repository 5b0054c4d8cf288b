// Copies of large blocks between buffers, clear of the C library's slow case on some processors.
#pragma once

#include <cstddef>

namespace platform {

// Copies `size` bytes from `source` to `destination`, which do not overlap (memcpy's contract).
// Where the destination lies 1 to 63 bytes past the source within a 4 KB page, a copy of more
// than 2 KB goes backward in 64-byte blocks: the C library copies such sizes forward (up to 512 KB
// with `rep movsb`, which some processors run many times slower at that distance: 8 KB in 3 us
// instead of 0.1 us), and a forward vector copy at that distance still waits on loads that seem to
// hit the stores just made (about half speed). A large buffer from malloc lies 16 bytes past a
// page start, as far from a page-aligned frame as that.
void copyBlock(void* destination, const void* source, size_t size);

} // namespace platform
