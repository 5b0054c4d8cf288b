// TriECU register datagrams and the data packet's record layout, written out byte by byte.
#include "devices/triecu/triecu_wire.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace triecu;
using Bytes = std::vector<uint8_t>;

// Pins the wire format with literal bytes, so a slip in byte order or offset shows even when
// encoder and decoder agree with each other. Requests are compared whole, while sample replies go
// through the checkers, which give 0 or -3. A packet filled in by hand is decoded and the record
// is then read back as raw memory. The last test feeds packets of wrong size or magic and expects
// the caller's record to stay as it was.
TEST(TriEcuWire, RegisterRequestsAndRepliesHaveTheTableLayout)
{
    const auto read = registerRead(58);
    EXPECT_EQ(Bytes(read.begin(), read.end()), (Bytes{5, 0, 0, 0, 0, 0, 0, 58}));
    // 1025 is 0x0401, so the value is 0x04010012 and goes out high byte first as 04 01 00 12.
    const auto write = registerWrite(11, 1025u << 16 | 0x12);
    EXPECT_EQ(Bytes(write.begin(), write.end()), (Bytes{5, 1, 0, 0, 0, 0, 0, 11, 0x04, 0x01, 0x00, 0x12}));
    const auto restart = restartRequest();
    EXPECT_EQ(Bytes(restart.begin(), restart.end()), (Bytes{3, 0, 0, 0}));

    const uint8_t reply[12] = {6, 1, 0, 0, 0, 0, 0, 58, 0, 0, 1, 2};
    EXPECT_EQ(checkRegisterReply(reply, 58), 0);
    EXPECT_EQ(replyValue(reply), 258u);
    EXPECT_EQ(checkRegisterReply(reply, 57), -3);
    // The register number matches here, so the -3 can come only from the first byte, 5 where a
    // reply has 6.
    const uint8_t wrongCode[12] = {5, 1, 0, 0, 0, 0, 0, 58};
    EXPECT_EQ(checkRegisterReply(wrongCode, 58), -3);
    const uint8_t restarted[4] = {4, 0, 0, 0}, other[4] = {6, 0, 0, 0};
    EXPECT_EQ(checkRestartReply(restarted), 0);
    EXPECT_EQ(checkRestartReply(other), -3);
}

TEST(TriEcuWire, PacketBecomesARecordWithTheRecordLayout)
{
    Bytes p(62, 0);
    std::memcpy(p.data(), "QTE", 3);
    p[3] = 0x77; // not used
    // Status and trigger counter come first, then six high/low pairs. The pair 0xFFFFFFFF,
    // 0xFFFFFF9C lands in counts[1].
    const uint32_t words[14] = {0x80000001, 42, 0, 1000, 0xFFFFFFFF, 0xFFFFFF9C, 1, 0, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 14; ++i)
        for (int b = 0; b < 4; ++b)
            p[4 + 4 * i + b] = static_cast<uint8_t>(words[i] >> (24 - 8 * b));
    p[60] = 0x3C;
    p[61] = 0xC3;
    TrivEcuCoderRecord r;
    ASSERT_TRUE(decodePacket(p.data(), p.size(), r));
    // The record as bytes: host-order words at the offsets of the table.
    uint8_t raw[64];
    std::memcpy(raw, &r, 64);
    auto at = [&](size_t off) { uint32_t v; std::memcpy(&v, raw + off, 4); return v; };
    EXPECT_EQ(at(0), 0x80000001u);
    EXPECT_EQ(at(4), 42u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(at(8 + 8 * i), words[2 + 2 * i]) << i;
        EXPECT_EQ(at(12 + 8 * i), words[3 + 2 * i]) << i;
    }
    EXPECT_EQ(raw[56], 0x3C);
    EXPECT_EQ(raw[57], 0xC3);
    // The halves join to 0xFFFFFFFFFFFFFF9C, which is -100 as a signed 64-bit number.
    EXPECT_EQ(int64_t(uint64_t(r.counts[1].high) << 32 | r.counts[1].low), -100);
}

TEST(TriEcuWire, ShortLongOrForeignPacketsAreNotRecords)
{
    Bytes p(62, 0);
    std::memcpy(p.data(), "QTE", 3);
    TrivEcuCoderRecord r{};
    // A marker value: it must survive each refused packet below.
    r.triggerCounter = 99;
    EXPECT_FALSE(decodePacket(p.data(), 61, r));
    Bytes longer = p;
    longer.push_back(0);
    EXPECT_FALSE(decodePacket(longer.data(), longer.size(), r));
    for (int i = 0; i < 3; ++i) {
        Bytes bad = p;
        // Flips one bit in one letter, 'Q' becoming 'q' for instance, so the magic must match in
        // case and at all three positions.
        bad[i] ^= 0x20;
        EXPECT_FALSE(decodePacket(bad.data(), bad.size(), r)) << i;
    }
    EXPECT_EQ(r.triggerCounter, 99u);
    EXPECT_TRUE(decodePacket(p.data(), p.size(), r));
}
