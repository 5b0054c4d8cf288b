// Image-word decoding: the raw words of one laser line (formats 1 to 7) into image points per camera.
#pragma once

#include "framework/geometry/qd_list_lc.h"

#include <cstddef>
#include <cstdint>

namespace scandata {

// The most points a line of this format code holds; 0 for an unknown code.
size_t ImageWordCapacity(uint16_t formatCode);

// Decodes camera 1 or 2 of `words` (word 0 is the format code) into `out`, which has room for
// `capacity` points; answers the number written. Never reads past `count` words nor writes past
// `capacity`: a line that claims more words than it holds stops at the end of the array and keeps
// the points decoded so far; points beyond the capacity are dropped. No allocation.
size_t DecodeImageWords(const uint16_t* words, size_t count, int camera, _S_point_lc* out, size_t capacity);

// True when the line carries image points by the format's own test (formats 1 and 2 only).
bool HasImageWordPoints(const uint16_t* words, size_t count);

} // namespace scandata
