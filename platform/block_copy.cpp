// Block copies, in pieces where the destination lies just past the source within a page.
#include "platform/block_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {
constexpr size_t kPage = 4096;
constexpr size_t kNear = 64;    // distances below this, past the source, take the slow case
constexpr size_t kPiece = 2048; // at or below the C library's threshold for `rep movsb`
} // namespace

void copyBlock(void* destination, const void* source, size_t size)
{
    auto* to = static_cast<uint8_t*>(destination);
    const auto* from = static_cast<const uint8_t*>(source);
    const size_t distance = (reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from)) & (kPage - 1);
    if (distance == 0 || distance >= kNear || size <= kPiece) {
        std::memcpy(to, from, size);
        return;
    }
    for (size_t at = 0; at < size; at += kPiece)
        std::memcpy(to + at, from + at, std::min(kPiece, size - at));
}

} // namespace platform
