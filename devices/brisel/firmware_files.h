// The update files as the library accepts them: each checked whole before anything is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brisel {

inline constexpr size_t kSyncSearchBytes = 2049;  // the bitstream's synchronisation pattern lies within these
inline constexpr size_t kEcuFirmwareLargest = 0x10000; // the firmware's byte offsets are 16 bits
inline constexpr size_t kEcuFpgaLargest = 0x200000;
inline constexpr size_t kEcuPageBytes = 264;

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::vector<uint8_t>> readWholeFile(const std::string& path);

// Where the head bitstream's data starts: three bytes before the end of the synchronisation
// pattern FF FF FF FF AA 99 55 66 (the head expects them), found within the first 2,049 bytes;
// nothing when the pattern is not there.
std::optional<size_t> findBitstreamStart(const uint8_t* data, size_t size);

// Whether a control-unit firmware image fits its 16-bit offsets (and is not empty).
bool ecuFirmwareAcceptable(size_t size);
// Whether a control-unit FPGA image fits the unit's flash (and is not empty: an empty image
// would overwrite the start of the unit's FPGA configuration with erased bytes, and nothing of it
// could be verified).
bool ecuFpgaAcceptable(size_t size);
// The number of 264-byte pages the control-unit update programs for an image of `size` bytes:
// one after each whole page, so that an image ending on a page boundary is followed by one erased page.
size_t ecuFpgaPages(size_t size);

// `data` cut into pages of `pageBytes` from `from`, the last one padded with 0xFF (erased flash).
std::vector<std::vector<uint8_t>> pagesOf(const uint8_t* data, size_t size, size_t from, size_t pageBytes);

} // namespace brisel
