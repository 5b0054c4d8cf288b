// The sensor head's serial flash through its port registers: page writes, continuous reads, the ready wait.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brisel {

inline constexpr uint32_t kHeadPageBytes = 528;
inline constexpr uint32_t kHeadPageStride = 1024; // page n at n x 1,024
inline constexpr uint32_t kDeadPixelBytes = 2048;

// Every call holds the library's lock for its whole sequence. Results: 0, a head status, -1 for a
// failed reply, 3 when the flash stays busy past the wait's bound.
int waitHeadFlashReady();
// Writes one page through buffer 1 (528 bytes).
int writeHeadPage(uint32_t address, const uint8_t* page);
int readHeadFlash(uint32_t address, uint8_t* data, size_t length);
// Writes the page, then waits until the flash is ready.
int writeHeadPageAndWait(uint32_t address, const uint8_t* page);
// Sends the protection register sequences within one chip select.
int protectHeadFlash(bool protect, int protectionBytes);

} // namespace brisel
