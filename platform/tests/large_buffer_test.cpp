// Large buffers: the size asked for, zero-filled and writable to the last byte, whatever pages back them.
#include "platform/large_buffer.h"

#include <algorithm>
#include <gtest/gtest.h>

using platform::LargeBuffer;

TEST(LargeBuffer, HoldsTheSizeAskedForZeroFilled)
{
    for (size_t size : {size_t(1), size_t(4096), size_t(2240988), size_t(6) << 20}) {
        LargeBuffer b(size);
        ASSERT_NE(b.data(), nullptr);
        EXPECT_EQ(b.size(), size);
        EXPECT_TRUE(std::all_of(b.data(), b.data() + size, [](uint8_t v) { return v == 0; })) << size;
        std::fill(b.data(), b.data() + size, uint8_t(0x5A));
        EXPECT_EQ(b.data()[size - 1], 0x5A);
    }
}
