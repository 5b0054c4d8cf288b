// Block copies, backward where the destination lies just past the source within a page.
#include "platform/block_copy.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {
constexpr size_t kPage = 4096;
constexpr size_t kNear = 64;    // distances below this, past the source, take the slow case
constexpr size_t kSmall = 2048; // at or below the C library's threshold for `rep movsb`
constexpr size_t kBlock = 64;   // copied as one inline block of vector moves
} // namespace

void copyBlock(void* destination, const void* source, size_t size)
{
    auto* to = static_cast<uint8_t*>(destination);
    const auto* from = static_cast<const uint8_t*>(source);
    const size_t distance = (reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from)) & (kPage - 1);
    if (distance == 0 || distance >= kNear || size <= kSmall) {
        std::memcpy(to, from, size);
        return;
    }
    // From the end down: each load then lies below the stores just made, never at their offsets
    // within a page, so no load waits on a store it only seems to depend on.
    const size_t body = size & ~(kBlock - 1);
    std::memcpy(to + body, from + body, size - body);
    for (size_t at = body; at > 0;) {
        at -= kBlock;
        std::memcpy(to + at, from + at, kBlock);
    }
}

} // namespace platform
