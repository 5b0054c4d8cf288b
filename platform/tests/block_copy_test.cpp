// Block copies: every byte in its place, nothing written past the end, at every distance between the buffers.
#include "platform/block_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(BlockCopy, CopiesEveryByteAndNothingBeyondAtAnyDistance)
{
    constexpr size_t kPage = 4096;
    constexpr size_t kGuard = 64;
    // Around the small-copy threshold and the 64-byte blocks (whole, a 63-byte tail), a line, a frame.
    const size_t sizes[] = {0, 1, 63, 2047, 2048, 2049, 2111, 4096, 4159, 8188, 8208, 100003, 2228260};
    // Same offset, just past the source (the pieces), at the edge, well apart, just before.
    const size_t distances[] = {0, 1, 16, 63, 64, 2048, 4095};
    std::vector<uint8_t> source(2228260 + kPage);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i * 7 + i / 251);
    std::vector<uint8_t> target(2228260 + 4 * kPage);
    for (size_t size : sizes)
        for (size_t distance : distances) {
            // The source at a page start; the destination `distance` bytes past a page start.
            const uint8_t* from = reinterpret_cast<const uint8_t*>(
                (reinterpret_cast<uintptr_t>(source.data()) + kPage - 1) / kPage * kPage);
            if (from + size > source.data() + source.size())
                from = source.data();
            uint8_t* const pageStart = reinterpret_cast<uint8_t*>(
                (reinterpret_cast<uintptr_t>(target.data()) + kPage - 1) / kPage * kPage + kPage);
            uint8_t* const to = pageStart + distance;
            std::fill(target.begin(), target.end(), uint8_t(0xEE));
            platform::copyBlock(to, from, size);
            ASSERT_TRUE(std::equal(from, from + size, to)) << size << " at " << distance;
            for (size_t g = 1; g <= kGuard; ++g) {
                ASSERT_EQ(to[size + g - 1], 0xEE) << size << " at " << distance << ": written past the end";
                ASSERT_EQ(*(to - g), 0xEE) << size << " at " << distance << ": written before the start";
            }
        }
}
