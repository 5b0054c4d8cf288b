// Command datagrams written out byte by byte, reply checks and the flash checksum.
#include "devices/harlenp3/harlen_wire.h"

#include <gtest/gtest.h>
#include <random>

using namespace harlen;
using Bytes = std::vector<uint8_t>;

// Pins the bytes of the harlen command builders, so a changed field order or width fails here
// without a device. The second test takes replySize and echoesRegister from built commands and
// feeds hand-made replies to checkReply. The third compares flashChecksum with a separate
// implementation in this file.
TEST(HarlenWire, RequestsHaveTheTableLayout)
{
    EXPECT_EQ(registerRead(0x100D).request, (Bytes{5, 0, 0, 0, 0x00, 0x00, 0x10, 0x0D}));
    EXPECT_EQ(registerWrite(15, 0x13870009).request, (Bytes{5, 1, 0, 0, 0, 0, 0, 15, 0x13, 0x87, 0x00, 0x09}));
    EXPECT_EQ(modeSwitch(1).request, (Bytes{3, 1, 0, 0}));
    // The length 1024 is 0x0400 and goes high byte first into bytes 2 and 3; the four address
    // bytes follow in the same order.
    EXPECT_EQ(blockRead(0xC00004, 1024).request, (Bytes{7, 0, 0x04, 0x00, 0x00, 0xC0, 0x00, 0x04, 0, 0, 0, 0}));
    EXPECT_EQ(sectorErase(0xC10000).request, (Bytes{7, 2, 0, 1, 0x00, 0xC1, 0x00, 0x00, 0, 0, 0, 0}));
    const uint8_t abc[3] = {'a', 'b', 'c'};
    EXPECT_EQ(blockWrite(0x3B0400, abc, 3).request, (Bytes{7, 1, 0, 3, 0x00, 0x3B, 0x04, 0x00, 0x9D, 0x3B, 0, 0, 'a', 'b', 'c'}));
    const uint32_t pixels[2] = {5u << 16 | 10, 1087u << 16 | 2047};
    // A pixel goes out as two 16-bit halves: 1087 is 0x043F and 2047 is 0x07FF. The count sits in
    // byte 2, not in byte 3 like the small length of blockWrite.
    EXPECT_EQ(deadPixelList(pixels, 2).request, (Bytes{9, 1, 2, 0, 0, 5, 0, 10, 0x04, 0x3F, 0x07, 0xFF}));
    EXPECT_EQ(discoveryRequest(), (Bytes{0x42, 0x11, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01}));
}

TEST(HarlenWire, RepliesHaveTheirSizesCodesAndEcho)
{
    struct Case { Command c; size_t size; uint8_t code; };
    const uint32_t one = 1;
    const Case cases[] = {
        {registerRead(3), 12, 6}, {registerWrite(3, 0), 12, 6}, {modeSwitch(0), 4, 4},
        {blockRead(0, 100), 112, 8}, {sectorErase(0), 12, 8}, {deadPixelList(&one, 1), 8, 10},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.c.replySize, k.size);
        Bytes reply(k.size, 0);
        reply[0] = k.code;
        if (k.c.echoesRegister)
            std::copy(k.c.request.begin() + 4, k.c.request.begin() + 8, reply.begin() + 4);
        EXPECT_EQ(checkReply(k.c, reply.data()), 0);
        // Flipping bit 0 turns code 6 into 7, for instance, while the echo stays right, so the -3
        // comes from the code alone.
        reply[0] ^= 0x01;
        EXPECT_EQ(checkReply(k.c, reply.data()), -3);
    }
    // The right code with another register's number is still a wrong reply.
    Bytes reply = {6, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 7};
    EXPECT_EQ(checkReply(registerRead(3), reply.data()), -3);
    reply[7] = 3;
    EXPECT_EQ(checkReply(registerRead(3), reply.data()), 0);
    EXPECT_EQ(replyValue(reply.data()), 7u);
}

namespace {
// RFC 1071 written the textbook way: big sum of 16-bit words taken little-endian.
uint16_t referenceChecksum(const Bytes& b)
{
    uint64_t sum = 0;
    for (size_t i = 0; i < b.size(); i += 2) {
        uint16_t w = b[i];
        if (i + 1 < b.size())
            w = static_cast<uint16_t>(w | b[i + 1] << 8);
        sum += w;
    }
    // 512 words of 0xFFFF add up to 0x1FFFE00, which folds to 0xFE00 + 0x1FF = 0xFFFF.
    sum = (sum & 0xFFFF) + (sum >> 16);
    sum = (sum & 0xFFFF) + (sum >> 16);
    sum = (sum & 0xFFFF) + (sum >> 16);
    // For abc the words are 0x6261 and 0x0063, their sum is 0x62C4 and the complement 0x9D3B.
    return static_cast<uint16_t>(~sum & 0xFFFF);
}
} // namespace

TEST(HarlenWire, FlashChecksumMatchesAnIndependentSum)
{
    const uint8_t abc[3] = {'a', 'b', 'c'};
    EXPECT_EQ(flashChecksum(abc, 3), 0x9D3B);
    EXPECT_EQ(flashChecksum(nullptr, 0), 0xFFFF);
    std::mt19937 rng(7);
    for (size_t size : {1u, 2u, 1023u, 1024u}) {
        // -1 selects random bytes; the fixed seed makes them repeatable.
        for (int fill : {0x00, 0xFF, -1}) {
            Bytes b(size);
            for (auto& x : b)
                x = static_cast<uint8_t>(fill >= 0 ? fill : rng());
            EXPECT_EQ(flashChecksum(b.data(), b.size()), referenceChecksum(b)) << size << " " << fill;
        }
    }
}
